/*
 * Supplies the constant 1 that drawing's Fixture_DrawRooms passes on, calling nothing itself.
 */
#include "runner/run/rooms/room_fixture.h"

int Fixture_RoomCount() { return 1; }
