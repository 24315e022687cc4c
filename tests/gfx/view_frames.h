#pragma once
// Frames of the view's target as the shell frames them, for the tests of where the target's
// colour is held and how the window comes to show it; and the pixels they read back.
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/core/memory.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/view_frame.h"
#include "runner/gfx/surface.h"

namespace view_frames {

// Nothing tested, culled or blended: a copy may stand for the draw.
inline void PlainStates()
{
    for (eRenderState s :
         {eRS_CullMode, eRS_ZEnable, eRS_FogEnable, eRS_AlphaBlendEnable, eRS_AlphaTestEnable, eRS_StencilEnable})
        g_States.SetRenderState(s, 0);
    g_States.SetRenderState(eRS_ColorWriteEnable, 15);
}

// Rows of RGBA bytes as 0x00BBGGRR (the window may keep no alpha); the block is freed.
inline std::vector<uint32_t> Colours(uint8_t* p, int size)
{
    std::vector<uint32_t> out(size_t(size) * size_t(size));
    if (!p) return out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint32_t(p[i * 4]) | uint32_t(p[i * 4 + 1]) << 8 | uint32_t(p[i * 4 + 2]) << 16;
    MemoryManager::Free(p);
    return out;
}

// The framebuffer bound now, top row first.
inline std::vector<uint32_t> BoundPixels(int size)
{
    int w = size, h = size;
    return Colours(GR_D3D_Screenshot_Part(0, 0, &w, &h), size);
}

// What the surface drawn as a quad by nearest texel, scaled from (x, y), leaves in the bound
// framebuffer, top row first. The sampler's filters stay nearest afterwards.
inline std::vector<uint32_t> QuadByNearestTexel(int surface, float x, float y, float xscale, float yscale, int size)
{
    PlainStates();
    g_States.SetSamplerState(0, eSS_MagFilter, 0);
    g_States.SetSamplerState(0, eSS_MinFilter, 0);
    GR_Surface_Draw(surface, x, y, xscale, yscale, 0, 0xFFFFFF, 1.0f);
    Graphics::Flush();
    return BoundPixels(size);
}

struct Frame {
    std::unique_ptr<GLRenderTarget> target;
    void Begin()
    {
        pushRenderBufferStack();
        bindFBO(int(target->renderBuffer()), int(target->width()), int(target->height()));
        GL_WatchFramebuffer(int(target->renderBuffer()));
    }
    // The frame's drawing done and the window bound, nothing presented.
    void Close()
    {
        Graphics::Flush();
        popRenderBufferStack();
        bindFBO(0, -1, -1);
    }
    // Closed and the target copied into the window.
    void End()
    {
        Close();
        GLFrame_PresentTarget(target->renderBuffer(), int(target->width()), int(target->height()),
                              GLFrame_WindowKeepsFrames());
    }
};

}  // namespace view_frames
