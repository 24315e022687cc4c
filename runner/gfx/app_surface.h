#pragma once
// The application surface's state that the rest of the runner reads: which surface it is, a
// pending resize and whether it is presented by itself (its size, g_ApplicationWidth and
// g_ApplicationHeight, is set with the game data's header).
#include <cstdint>

constexpr int32_t APPLICATION_SURFACE_NONE = int32_t(0xFEEEDEAD);

extern int32_t g_ApplicationSurface;
extern bool g_Application_Surface_Autodraw;
extern bool g_NewApplicationSize;
extern int32_t g_NewApplicationWidth, g_NewApplicationHeight;
extern void* g_pCurrentViewSurfaceTexture;  // the texture of the view surface drawn into, none
extern int32_t g_MouseTimer;  // -1 when not running

// Asks for the application surface to take a new size. It is the target of the frame being
// drawn, so the change waits for ApplicationSurface_ApplyResize before the next frame.
void ApplicationSurface_RequestResize(int width, int height);
// Applies a pending request; answers whether one was pending. The surface (when it exists) takes
// the size; the request is used up either way.
bool ApplicationSurface_ApplyResize();
