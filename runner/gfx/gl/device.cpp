/*
 * Starts, resets and shuts down the graphics device, and keeps the drawing region, the viewport
 * and a shared white texture. GR_D3D_Init opens the window and sets defaults before anything is
 * drawn; GR_D3D_End frees textures and surfaces, and FINALIZE_Graphics_Display lets go of the
 * remaining GL resources. Region calls also work without graphics, while those that reach GL check
 * g_GraphicsInitialised first.
 */
#include "runner/gfx/gl/device.h"

#include <cstring>

#include "runner/core/memory.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/context_resources.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/scene.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"

// -1 means the texture does not exist; the id and the pointer are set and cleared together.
int g_SolidWhiteTexture = -1;
Texture* g_SolidWhiteTexturePtr = nullptr;
int region_width = 0, region_height = 0;
int g_ViewPortX = 0, g_ViewPortY = 0, g_ViewPortW = 0, g_ViewPortH = 0;

namespace {

// The region never grows past the display; before the shell has recorded one there is no
// limit to apply.
void ClampToDisplay(int& w, int& h)
{
    // Each side is limited by itself, so the shape may change: 2560x1080 on a 1920x1080 display
    // becomes 1920x1080.
    if (g_DisplayWidth > 0 && w > g_DisplayWidth) w = g_DisplayWidth;
    if (g_DisplayHeight > 0 && h > g_DisplayHeight) h = g_DisplayHeight;
}

void SetWholeViewPort(int w, int h)
{
    // Vertices already batched belong to the old viewport and must be drawn before it changes.
    Graphics::Flush();
    g_ViewPortX = 0, g_ViewPortY = 0, g_ViewPortW = w, g_ViewPortH = h;
    Graphics::SetViewPort(0, 0, w, h);
}

}  // namespace

namespace Graphics {

int FogType() { return 1; }

void Init()
{
    // ViewportCoversTarget compares the viewport with these sizes to decide whether a clear covers
    // the whole target.
    g_CurrFBOWidth = g_DeviceWidth;
    g_CurrFBOHeight = g_DeviceHeight;
    GraphicsPerf::Init();
}

}  // namespace Graphics

bool GR_D3D_Init(void* window, int width, int height, int flags)
{
    ClampToDisplay(width, height);
    // Recorded before the window is opened, so GR_D3D_Get_Region still answers when opening fails
    // and the runner goes on headless.
    region_width = width;
    region_height = height;
    if (!Graphics::OpenWindow(window, width, height, flags)) return false;
    vxMatrix identity;
    identity.SetIdentity();
    Graphics::SetMatrix(eMatrix_World, identity.m);
    GR_Texture_Init();
    g_States.Reset();
    GR_D3D_Settings_Init();
    Graphics::Clear(0, 1.0f, 0, 7);
    SetWholeViewPort(g_DeviceWidth, g_DeviceHeight);
    GR_D3D_Set_View_Area(0, 0, float(g_DeviceWidth), float(g_DeviceHeight), 0);
    Graphics::Init();
    _CreateBlankTexture();
    return true;
}

void _CreateBlankTexture()
{
    // A second call keeps the existing texture, so the id stays valid for whoever holds it.
    if (g_SolidWhiteTexture != -1) return;
    const uint8_t white[4] = {255, 255, 255, 255};
    g_SolidWhiteTexture = GR_Texture_Create_And_Fill(1, 1, white, 4);
    g_SolidWhiteTexturePtr = GR_Texture_Get_Surface(g_SolidWhiteTexture);
}

void _DestroyBlankTexture()
{
    if (g_SolidWhiteTexture == -1) return;
    GR_Texture_Free(g_SolidWhiteTexture);
    g_SolidWhiteTexture = -1;
    g_SolidWhiteTexturePtr = nullptr;
}

bool GR_D3D_Reset()
{
    // Surfaces are freed before the shell's reset, and their contents do not come back. The
    // reset's result is returned, but the clear and the defaults follow either way.
    GR_Surface_FreeAll();
    bool ok = Graphics::GraphicsReset();
    Graphics::Clear(0, 1.0f, 0, 7);
    // Whatever the reset left in GL is unknown: the defaults go out again, every state with them.
    GR_D3D_Settings_Init();
    return ok;
}

void GR_D3D_Settings_Init()
{
    if (!g_GraphicsInitialised) return;
    g_DefaultTextureStage = 0;
    g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
    Graphics::SetTexture(0, nullptr);
    GR_D3D_Set_Texture_Interpolation(g_InterpolatePixels);
    Graphics::Flush();
    // Whatever GL holds now is unknown: every state goes out once.
    g_States.Force();
}

void GR_D3D_PartialReset() {}

void GR_D3D_End()
{
    _DestroyBlankTexture();
    GR_Surface_FreeAll();
    // The records above are freed even in a headless run; only the vertex buffers depend on
    // graphics having come up.
    if (!g_GraphicsInitialised) return;
    Graphics::ResetVBuffers();
    FreeAllVertexData();
}

void FINALIZE_Graphics_Display()
{
    // GL objects can be released only while a shader context is up and its entry points are
    // loaded.
    const bool live = g_GraphicsInitialised && g_UsingGL2 == 1 && g_GL.DeleteProgram != nullptr;
    if (live) {
        InvalidateOGLResources();
    } else {
        // The context went first: its objects went with it, only the records are left.
        for (int i = 0; i < g_ShaderCount; ++i)
            if (g_Shaders[i]) g_Shaders[i]->vertexShader = g_Shaders[i]->pixelShader = g_Shaders[i]->program = -1;
    }
    DeleteOGLResources();
}

bool GR_D3D_Refresh()
{
    // An empty scene between begin and end: nothing is drawn before the flip.
    Graphics::SceneBegin();
    Graphics::SceneEnd();
    Graphics::Flip();
    return true;
}

void GR_D3D_Set_View_Port(int x, int y, int w, int h)
{
    if (!g_GraphicsInitialised) return;
    Graphics::Flush();
    g_ViewPortX = x, g_ViewPortY = y, g_ViewPortW = w, g_ViewPortH = h;
    Graphics::SetViewPort(x, y, w, h);
}

void GR_D3D_Set_Region(int w, int h)
{
    ClampToDisplay(w, h);
    // An unchanged size returns early and leaves both the viewport and the view area as they are.
    if (w == region_width && h == region_height) return;
    region_width = w;
    region_height = h;
    // The viewport needs GL, but the view area below is set in a headless run too.
    if (g_GraphicsInitialised) SetWholeViewPort(w, h);
    GR_D3D_Set_View_Area(0, 0, float(w), float(h), 0);
}

void GR_D3D_Get_Region(int& width, int& height)
{
    width = region_width;
    height = region_height;
}

uint8_t* GR_D3D_Screenshot_Full(int* w, int* h)
{
    *w = region_width;
    *h = region_height;
    // w and h go in holding the region's size and are passed on by pointer.
    return GR_D3D_Screenshot_Part(0, 0, w, h);
}

uint32_t GR_D3D_GetPixel(int x, int y)
{
    // Bounds are those of the device, not the region. Outside them, or when the grab fails, the
    // result is 0, which a real pixel can also have.
    if (!g_GraphicsInitialised || x < 0 || y < 0 || x >= g_DeviceWidth || y >= g_DeviceHeight) return 0;
    int w = 1, h = 1;
    uint8_t* p = Graphics::GrabScreenRect(0, 0, x, y, &w, &h);
    if (!p) return 0;
    // The first byte ends up lowest: bytes 0x10, 0x20, 0x30, 0xFF give 0xFF302010. The grabbed
    // buffer belongs to this function and is freed once the value is built.
    uint32_t pixel = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    MemoryManager::Free(p);
    return pixel;
}
