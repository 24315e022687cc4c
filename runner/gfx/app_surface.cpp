#include "runner/gfx/app_surface.h"

int32_t g_ApplicationSurface = APPLICATION_SURFACE_NONE;
bool g_Application_Surface_Autodraw = true;
bool g_NewApplicationSize = false;
int32_t g_NewApplicationWidth = -1, g_NewApplicationHeight = -1;
void* g_pCurrentViewSurfaceTexture = nullptr;
int32_t g_MouseTimer = -1;
