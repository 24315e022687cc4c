/*
 * Rooms source that includes a header lying directly in run, yet calls nothing from it.
 */
#include "runner/run/helpers.h"

int Fixture_RoomCount() { return 1; }
