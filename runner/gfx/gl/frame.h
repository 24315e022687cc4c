#pragma once
// The frame around every draw: whether the graphics are up, the viewport, the 2D view area and
// the visible room rectangle that culling reads, and grabbing the window's pixels.
#include <cstdint>

extern bool g_GraphicsInitialised;
// The viewport last handed to GL, in target pixels with y counted from the top.
extern int old_view_port_x, old_view_port_y, old_view_port_w, old_view_port_h;
extern float g_ViewAreaX, g_ViewAreaY, g_ViewAreaW, g_ViewAreaH, g_ViewAreaA;
// left, top, right, bottom of the room the view covers, and the same before the world matrix.
extern int g_roomExtents[4];
extern int g_transRoomExtents[4];
extern bool g_transRoomExtentsDirty;

void DirtyRoomExtents();
void SetViewExtents(float x, float y, float w, float h, float angle);
void UpdateTransRoomExtents();
void GR_D3D_Set_View_Area(float x, float y, float w, float h, float angle);

namespace Graphics {
void SetViewPort(int x, int y, int w, int h);
// w x h RGBA pixels of the window at (x, y), top row first; the caller frees the block with
// MemoryManager::Free. Null for an empty rectangle.
uint8_t* GrabScreenRect(int, int, int x, int y, int* w, int* h);
}  // namespace Graphics

// A rectangle of the window's pixels (top row first), clamped to the window so that it never
// reads outside the framebuffer; w and h come back as grabbed. Null when nothing is left.
uint8_t* GR_D3D_Screenshot_Part(int x, int y, int* w, int* h);
