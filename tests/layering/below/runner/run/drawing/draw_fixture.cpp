/*
 * Drawing code calling down into rooms; the room count of 1 passes through unchanged.
 */
#include "runner/run/rooms/room_fixture.h"

int Fixture_DrawRooms() { return Fixture_RoomCount(); }
