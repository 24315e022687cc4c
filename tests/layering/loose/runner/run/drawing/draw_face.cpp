/*
 * Defined under drawing but declared by a header under rooms; returns constant 0.
 */
#include "runner/run/rooms/draw_face.h"

int Fixture_DrawFace() { return 0; }
