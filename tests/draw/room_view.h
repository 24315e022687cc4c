#pragma once
// The drawing core on an offscreen context of size x size as room drawing leaves it for a draw:
// the blank texture made, the window the target, and a view of the room from its origin over the
// whole context; and back down before the context goes.
#include "runner/gfx/display.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/texture_table.h"

inline void RoomView_Up(int size)
{
    InitTextureResources();
    g_DeviceWidth = g_DeviceHeight = size;
    g_GraphicsInitialised = true;
    g_RenderTargetActive = 1;
    Graphics::SetViewPort(0, 0, size, size);
    GR_D3D_Set_View_Area(0, 0, float(size), float(size), 0);
    DirtyRoomExtents();
}

inline void RoomView_Down()
{
    GR_Texture_End();
    g_GraphicsInitialised = false;
    g_DeviceWidth = g_DeviceHeight = 0;
}
