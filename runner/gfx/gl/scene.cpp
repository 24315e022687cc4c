#include "runner/gfx/gl/scene.h"

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/graphics_perf.h"

int g_SceneBegin = 0;
bool FrameToggle = false;
bool g_fFlip = false;
bool g_SceneOpen = false;

namespace Graphics {

void SceneBegin()
{
    if (g_SceneOpen || !g_GraphicsInitialised) return;
    ++g_SceneBegin;
    FrameToggle = !FrameToggle;
    g_SceneOpen = true;
    // Work timed before the scene (the step) already began the overlay's frame.
    if (!g_BeginPerf) GraphicsPerf::BeginFrame();
    g_fFlip = false;
    // Anything may have bound textures between frames (the shell, an overlay).
    for (int stage = 0; stage < 8; ++stage) SetLastTextureDirty(stage);
}

void SceneEnd()
{
    if (!g_SceneOpen) return;
    GraphicsPerf::EndFrame();
    if (g_GraphicsInitialised) {
        Flush();
        VertexBatch_ArraysOff();
        ResetVBuffers();
        if (g_UsingGL2 == 1) g_GL.ActiveTexture(GL_TEXTURE0);
    }
    g_SceneOpen = false;
}

void Flip() { g_fFlip = true; }

}  // namespace Graphics

void GR_D3D_Start_Frame()
{
    if (!g_GraphicsInitialised) return;
    Graphics::SceneBegin();
}

void GR_D3D_Finish_Frame(bool present)
{
    if (!g_GraphicsInitialised) return;
    Graphics::SceneEnd();
    if (present) Graphics::Flip();
}
