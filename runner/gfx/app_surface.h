#pragma once
// The application surface's state that the rest of the runner reads: which surface it is, a
// pending resize, its size and whether it is presented by itself.
#include <cstdint>

constexpr int32_t APPLICATION_SURFACE_NONE = int32_t(0xFEEEDEAD);

extern int32_t g_ApplicationSurface;
// The application surface's size: set from the game data's header and by making or resizing the
// surface itself; 1 x 1 while its texture is freed.
extern int g_ApplicationWidth, g_ApplicationHeight;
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
