#include "runner/gfx/app_surface.h"

#include "runner/gfx/surface.h"

int32_t g_ApplicationSurface = APPLICATION_SURFACE_NONE;
int g_ApplicationWidth = 0, g_ApplicationHeight = 0;
bool g_Application_Surface_Autodraw = true;
bool g_NewApplicationSize = false;
int32_t g_NewApplicationWidth = -1, g_NewApplicationHeight = -1;
void* g_pCurrentViewSurfaceTexture = nullptr;
int32_t g_MouseTimer = -1;

void ApplicationSurface_RequestResize(int width, int height)
{
    g_NewApplicationSize = true;
    g_NewApplicationWidth = width;
    g_NewApplicationHeight = height;
}

bool ApplicationSurface_ApplyResize()
{
    if (!g_NewApplicationSize) return false;
    g_NewApplicationSize = false;
    // Between frames nothing targets the surface, so the resize is never refused as in use.
    if (GR_Surface_Exists(g_ApplicationSurface) && !FindActiveSurface(g_ApplicationSurface))
        GR_Surface_Resize(g_ApplicationSurface, g_NewApplicationWidth, g_NewApplicationHeight);
    return true;
}
