// Named state changes: each is a pending value of the state cache, sent at the next flush.
#include <cstring>

#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/vertex_batch.h"

namespace {

// Render states hold 32-bit words, so a float goes in as its bit pattern, not as a rounded number:
// 1.0f becomes 0x3F800000, where a plain cast would store 1. Copying with memcpy does this without
// breaking the aliasing rules.
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Makes no range check of its own; both callers test StageOk first.
void SetSamplerPair(int stage, eSamplerState a, eSamplerState b, uint32_t value)
{
    g_States.SetSamplerState(stage, a, value);
    g_States.SetSamplerState(stage, b, value);
}

bool StageOk(int stage) { return stage >= 0 && stage < kSamplerCount; }

}  // namespace

// Colour and alpha get the same two factors, so the target's alpha is blended with the weights its
// colour is.
void GR_D3D_Set_Blend_Ext(int src, int dest)
{
    g_States.SetRenderState(eRS_SrcBlend, uint32_t(src));
    g_States.SetRenderState(eRS_SrcBlendAlpha, uint32_t(src));
    g_States.SetRenderState(eRS_DestBlend, uint32_t(dest));
    g_States.SetRenderState(eRS_DestBlendAlpha, uint32_t(dest));
}

// Modes other than 1, 2 and 3, negative ones included, end as ordinary alpha blending.
void GR_D3D_Set_Blend(int mode)
{
    switch (mode) {
    case 1:
        GR_D3D_Set_Blend_Ext(eBlend_SrcAlpha, eBlend_One);
        break;
    case 2:
        GR_D3D_Set_Blend_Ext(eBlend_SrcAlpha, eBlend_InvSrcColour);
        break;
    case 3:
        GR_D3D_Set_Blend_Ext(eBlend_Zero, eBlend_InvSrcColour);
        break;
    default:
        GR_D3D_Set_Blend_Ext(eBlend_SrcAlpha, eBlend_InvSrcAlpha);
        break;
    }
}

void GR_D3D_Set_Colour_Write_Enable(bool r, bool g, bool b, bool a)
{
    // One bit per channel, red lowest: red and alpha alone give 1 | 8 = 9, all four give 15.
    g_States.SetRenderState(eRS_ColorWriteEnable, uint32_t(r) | uint32_t(g) << 1 | uint32_t(b) << 2 | uint32_t(a) << 3);
}

void GR_D3D_Set_Culling(bool on) { g_States.SetRenderState(eRS_CullMode, on ? 2 : 0); }
void GR_D3D_Set_Lighting(bool on) { g_States.SetRenderState(eRS_Lighting, on ? 1 : 0); }
void GR_D3D_Set_Shading(bool smooth) { g_States.SetRenderState(eRS_ShadeMode, smooth ? 2 : 1); }

// Turning fog off touches the enable state alone; the colour and range set earlier stay in the
// cache.
void GR_D3D_Set_Fog(bool on, unsigned colour, short start, short end)
{
    if (!on) {
        g_States.SetRenderState(eRS_FogEnable, 0);
        return;
    }
    g_States.SetRenderState(eRS_FogEnable, 1);
    switch (Graphics::FogType()) {
    case 1:
        g_States.SetRenderState(eRS_FogTableMode, 3);
        break;
    case 2:
        g_States.SetRenderState(eRS_FogVertexMode, 3);
        g_States.SetRenderState(eRS_RangeFogEnable, 1);
        break;
    default:
        // Takes back the enable set before the switch, and returns before colour, start and end
        // are changed.
        g_States.SetRenderState(eRS_FogEnable, 0);
        return;
    }
    // The caller's top byte is replaced by full alpha: 0x12345678 is stored as 0xFF345678.
    g_States.SetRenderState(eRS_FogColor, 0xFF000000u | (colour & 0xFFFFFFu));
    g_States.SetRenderState(eRS_FogStart, FloatBits(float(start)));
    g_States.SetRenderState(eRS_FogEnd, FloatBits(float(end)));
}

void GR_D3D_Set_Z_Write_Enable(bool on) { g_States.SetRenderState(eRS_ZWriteEnable, on ? 1 : 0); }

void GR_D3D_Set_Alpha_Test_Enable(bool on)
{
    // Before graphics are up the request is dropped, not kept for later; the other setters here
    // have no such test.
    if (!g_GraphicsInitialised) return;
    g_States.SetRenderState(eRS_AlphaTestEnable, on ? 1 : 0);
}

void GR_D3D_Set_Alpha_Test_Ref(unsigned ref) { g_States.SetRenderState(eRS_AlphaRef, ref); }
void GR_D3D_Set_Alpha_Test_Func(unsigned func) { g_States.SetRenderState(eRS_AlphaFunc, func); }

void GR_D3D_Set_Texture_Interpolation(bool linear)
{
    // Writes each stage in turn, so it overrides what the per-stage call set before.
    for (int stage = 0; stage < kSamplerCount; ++stage) GR_D3D_Set_Texture_Interpolation_Ext(stage, linear);
}

void GR_D3D_Set_Texture_Interpolation_Ext(int stage, bool linear)
{
    if (StageOk(stage)) SetSamplerPair(stage, eSS_MagFilter, eSS_MinFilter, linear ? 1 : 0);
}

void GR_D3D_Set_Texture_Repeat(bool repeat)
{
    for (int stage = 0; stage < kSamplerCount; ++stage) GR_D3D_Set_Texture_Repeat_Ext(stage, repeat);
}

void GR_D3D_Set_Texture_Repeat_Ext(int stage, bool repeat)
{
    if (StageOk(stage)) SetSamplerPair(stage, eSS_AddressU, eSS_AddressV, repeat ? 0 : 1);
}

// The blending switch has no meaning on this back end; what is batched still goes out first.
void GR_D3D_Set_Texture_Blending(bool) { Graphics::Flush(); }

bool GR_D3D_Get_Alpha_Test_Enable() { return g_States.GetRenderState(eRS_AlphaTestEnable) != 0; }
unsigned GR_D3D_Get_Alpha_Test_Ref() { return g_States.GetRenderState(eRS_AlphaRef); }
unsigned GR_D3D_Get_Alpha_Test_Func() { return g_States.GetRenderState(eRS_AlphaFunc); }
// Reads stage 0 alone, so a different filter set on a later stage does not show here.
bool GR_D3D_Get_Texture_Interpolation() { return g_States.GetSamplerState(0, eSS_MagFilter) == 1; }
bool GR_D3D_Get_Texture_Repeat() { return g_States.GetSamplerState(0, eSS_AddressU) == 0; }
bool GR_D3D_Get_Texture_Repeat_Ext(int stage)
{
    // A stage out of range answers false without reaching the cache.
    return StageOk(stage) && g_States.GetSamplerState(stage, eSS_AddressU) == 0;
}
