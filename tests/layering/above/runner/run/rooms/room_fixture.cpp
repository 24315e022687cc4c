/*
 * Rooms code calling up into drawing: the count is whatever Fixture_DrawRooms returns.
 */
#include "runner/run/drawing/draw_fixture.h"

int Fixture_RoomCount() { return Fixture_DrawRooms(); }
