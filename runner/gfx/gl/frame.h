#pragma once
// The frame around every draw: whether the graphics are up, the last viewport set and the
// visible room rectangle that culling reads.

extern bool g_GraphicsInitialised;
// The viewport last handed to GL, in target pixels.
extern int old_view_port_x, old_view_port_y, old_view_port_w, old_view_port_h;
// Set whenever the view, projection or world changes; the room extents are recomputed lazily.
extern bool g_RoomExtentsDirty;

void DirtyRoomExtents();
