#include "runner/gfx/gl/frame.h"

bool g_GraphicsInitialised = false;
int old_view_port_x = 0, old_view_port_y = 0, old_view_port_w = 0, old_view_port_h = 0;
bool g_RoomExtentsDirty = true;

void DirtyRoomExtents() { g_RoomExtentsDirty = true; }
