#pragma once
// The one cache of render and sampler states. Callers set pending values; a value differing from
// the one last sent to GL marks its state dirty, and the vertex batch applies every dirty state in
// one pass when it flushes. Code never sets these states in GL directly.
#include <cstdint>

class IValueBytes;

enum eRenderState : int {
    eRS_None = 0,
    eRS_ZEnable = 1,
    eRS_Reserved2 = 2,
    eRS_ShadeMode = 3,
    eRS_ZWriteEnable = 4,
    eRS_AlphaTestEnable = 5,
    eRS_SrcBlend = 6,
    eRS_DestBlend = 7,
    eRS_CullMode = 8,
    eRS_ZFunc = 9,
    eRS_AlphaRef = 10,
    eRS_AlphaFunc = 11,
    eRS_AlphaBlendEnable = 12,
    eRS_FogEnable = 13,
    eRS_Reserved14 = 14,
    eRS_FogColor = 15,
    eRS_FogTableMode = 16,
    eRS_FogStart = 17,
    eRS_FogEnd = 18,
    eRS_Reserved19 = 19,
    eRS_RangeFogEnable = 20,
    eRS_Lighting = 21,
    eRS_Reserved22 = 22,
    eRS_FogVertexMode = 23,
    eRS_ColorWriteEnable = 24,
    eRS_StencilEnable = 25,
    eRS_StencilFail = 26,
    eRS_StencilZFail = 27,
    eRS_StencilPass = 28,
    eRS_StencilFunc = 29,
    eRS_StencilRef = 30,
    eRS_StencilMask = 31,
    eRS_StencilWriteMask = 32,
    eRS_SeparateAlphaBlendEnable = 33,
    eRS_SrcBlendAlpha = 34,
    eRS_DestBlendAlpha = 35,
    eRS_MAX = 36,
};

enum eSamplerState : int {
    eSS_MagFilter = 0,
    eSS_MinFilter = 1,
    eSS_AddressU = 2,
    eSS_AddressV = 3,
    eSS_MipFilter = 4,
    eSS_MinMip = 5,
    eSS_MaxMip = 6,
    eSS_MipBias = 7,
    eSS_MaxAniso = 8,
    eSS_MipEnable = 9,
    eSS_MAX = 10,
};

enum eBlend : int {
    eBlend_Zero = 1,
    eBlend_One,
    eBlend_SrcColour,
    eBlend_InvSrcColour,
    eBlend_SrcAlpha,
    eBlend_InvSrcAlpha,
    eBlend_DestAlpha,
    eBlend_InvDestAlpha,
    eBlend_DestColour,
    eBlend_InvDestColour,
    eBlend_SrcAlphaSat
};
enum eCmpFunc : int {
    eCmp_Never = 1,
    eCmp_Less,
    eCmp_Equal,
    eCmp_LessEqual,
    eCmp_Greater,
    eCmp_NotEqual,
    eCmp_GreaterEqual,
    eCmp_Always
};
enum eStencilOp : int {
    eStencil_Keep = 1,
    eStencil_Zero,
    eStencil_Replace,
    eStencil_IncrSat,
    eStencil_DecrSat,
    eStencil_Invert,
    eStencil_Incr,
    eStencil_Decr
};
enum eCull : int { eCull_None = 0, eCull_CW = 1, eCull_CCW = 2 };
enum eFog : int { eFog_None = 0 };

constexpr int kSamplerCount = 8;
constexpr int kSamplerStates = kSamplerCount * eSS_MAX;  // 80
constexpr int kStateValues = eRS_MAX + kSamplerStates;  // 116
constexpr int kStateStackDepth = 32;

class RenderStateManager {
public:
    RenderStateManager();

    void SetRenderState(eRenderState state, uint32_t value);
    void SetSamplerState(int sampler, eSamplerState state, uint32_t value);
    uint32_t GetRenderState(eRenderState state) const;
    uint32_t GetSamplerState(int sampler, eSamplerState state) const;
    uint32_t GetCurrentSamplerState(int sampler, eSamplerState state) const;
    // The value GL holds for a state, as the last flush (or a note) left it.
    uint32_t GetAppliedRenderState(eRenderState state) const;
    // Code that must set a state in GL itself (the frame's clear, the present) records here what
    // GL now holds, so that the next flush sends the pending value again where they differ.
    void NoteGLState(eRenderState state, uint32_t value);

    void Flush();
    void Force();
    void Reset();
    void SaveStates();
    void RestoreStates();
    int WriteStatesToBuffer(IValueBytes* buffer) const;

    // Non-zero when anything is pending; the one word the batch tests before merging.
    uint64_t AnyDirty() const { return m_anyDirty; }
    uint64_t RenderDirty() const { return m_renderDirty; }
    uint64_t SamplerDirty(int word) const { return m_samplerDirty[word & 1]; }
    int StackDepth() const { return m_depth; }

private:
    void UpdateAnyDirty();

    uint64_t m_renderDirty = 0;
    uint64_t m_samplerDirty[2] = {~uint64_t(0), ~uint64_t(0)};
    uint32_t m_applied[kStateValues] = {};
    uint32_t m_pending[kStateValues] = {};
    uint64_t m_anyDirty = 0;
    uint32_t m_stack[kStateStackDepth][kStateValues] = {};
    int m_depth = 0;
};

extern RenderStateManager g_States;

// What the flush left in force; the built-in programs read these (fog, alpha test, lighting) and
// the blend and stencil calls are made from the stored GL values.
extern bool g_ZEnable;
extern bool g_StencilEnable;
extern bool g_AlphaTestEnable;
extern bool g_FogState;
extern bool g_LightingEnable;
extern int g_SrcBlend, g_DestBlend, g_SrcBlendAlpha, g_DestBlendAlpha;
extern int g_CullMode;
extern uint32_t g_AlphaRef;
extern float g_FogCol[4];
extern float g_FogStart, g_FogEnd;
extern uint32_t g_ColourWriteEnable;
extern int g_StencilFail, g_StencilZFail, g_StencilPass, g_StencilFunc;
extern int g_StencilRef;
extern uint32_t g_StencilMask;

// Per-stage sampler values, turned into texture parameters when a texture is bound.
extern int g_TextureFilterMag[kSamplerCount], g_TextureFilterMin[kSamplerCount];
extern int g_TextureWrapModeU[kSamplerCount], g_TextureWrapModeV[kSamplerCount];
extern int g_TextureFilterMip[kSamplerCount];
extern float g_TextureMinMip[kSamplerCount], g_TextureMaxMip[kSamplerCount], g_TextureMipBias[kSamplerCount];
extern int g_TextureMaxAniso[kSamplerCount];
extern int g_TexParamUpdateID;

int ConvertBlend(int blend, int* second);
int ConvertBlendAlpha(int blend, int* second);
int ConvertComparison(int cmp);
int ConvertCull(int cull);
float ConvertFogMode(int fog);
int ConvertStencilOp(int op);

namespace Graphics {
void SetRenderState(eRenderState state, uint32_t value);
void SetRenderStateEx(int state, uint32_t value);
void SetSamplerState(int sampler, eSamplerState state, uint32_t value);
// Kept so that every back end offers the same interface; this one needs none of them.
inline void PushRenderStates() {}
inline void PopRenderStates() {}
inline void ResetBlends() {}
inline void SetSamplerStateEx(int, int, uint32_t) {}
}  // namespace Graphics
