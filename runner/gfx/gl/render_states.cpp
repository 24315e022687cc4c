/*
 * Keeps a pending and an applied copy of the render and sampler states, and sends GL only what
 * differs. Setters on g_States write the pending copy and mark a dirty bit; Flush walks the bits,
 * hands each value to the Graphics functions and records it as applied. Those functions translate
 * the state numbers to GL values, call GL where there is a call to make, and mirror the result in
 * the g_ globals. Nothing set through g_States reaches GL before a Flush, and code that changes GL
 * directly has to report it through NoteGLState to keep the applied copy true.
 */
#include "runner/gfx/gl/render_states.h"

#include <cstring>

#include "runner/core/console.h"
#include "runner/core/value_bytes.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/texture.h"

namespace {

// States travel as 32-bit words, so float states are carried as their bit pattern: 1.0f becomes
// 0x3F800000. The memcpy avoids the undefined behaviour of reading a float through an integer
// pointer.
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float BitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Indexed by eRenderState, so the order of the entries must follow the enum. Float states are
// stored as bits, and slot 0 is not read by Reset.
const uint32_t s_renderDefaults[eRS_MAX] = {
    0, 0, 3, 2, 1, 0,  5, 6, 0, 4, 0, 5, 1,           0,           0, 0, 1, FloatBits(0.0f), FloatBits(1.0f),
    0, 0, 0, 0, 3, 15, 0, 1, 1, 1, 8, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5, 6,
};
const uint32_t s_samplerDefaults[eSS_MAX] = {1, 1, 1, 1, 1, FloatBits(0.0f), FloatBits(16.0f), FloatBits(0.0f), 16, 2};

}  // namespace

// The constructor runs Reset, which reads the two default tables. They have to stay defined above
// this object, since initialisation within one file follows the order of definition.
RenderStateManager g_States;

// These globals change when a state is applied, not when it is set on g_States, so between a set
// and the next Flush they still show the old value.
bool g_ZEnable = false;
bool g_StencilEnable = false;
bool g_AlphaTestEnable = false;
bool g_FogState = false;
bool g_LightingEnable = false;
// Blend factors, stencil operations and the stencil function are held as GL enums, already
// converted, while g_CullMode keeps the unconverted state number.
int g_SrcBlend = GL_SRC_ALPHA, g_DestBlend = GL_ONE_MINUS_SRC_ALPHA;
int g_SrcBlendAlpha = GL_SRC_ALPHA, g_DestBlendAlpha = GL_ONE_MINUS_SRC_ALPHA;
int g_CullMode = 0;
uint32_t g_AlphaRef = 0;
float g_FogCol[4] = {0, 0, 0, 1};
float g_FogStart = 0, g_FogEnd = 1;
uint32_t g_ColourWriteEnable = 15;
int g_StencilFail = GL_KEEP, g_StencilZFail = GL_KEEP, g_StencilPass = GL_KEEP, g_StencilFunc = GL_ALWAYS;
int g_StencilRef = 0;
uint32_t g_StencilMask = 0xFFFFFFFFu;

int g_TextureFilterMag[kSamplerCount], g_TextureFilterMin[kSamplerCount];
int g_TextureWrapModeU[kSamplerCount], g_TextureWrapModeV[kSamplerCount];
int g_TextureFilterMip[kSamplerCount];
float g_TextureMinMip[kSamplerCount], g_TextureMaxMip[kSamplerCount], g_TextureMipBias[kSamplerCount];
int g_TextureMaxAniso[kSamplerCount];
int g_TexParamUpdateID = 0;

RenderStateManager::RenderStateManager() { Reset(); }

void RenderStateManager::UpdateAnyDirty()
{
    // The sampler words are folded into bit 0, so m_anyDirty says only whether something is dirty;
    // its bits can't be read as a map of states.
    m_anyDirty = m_renderDirty | ((m_samplerDirty[0] | m_samplerDirty[1]) ? 1 : 0);
}

void RenderStateManager::SetRenderState(eRenderState state, uint32_t value)
{
    int i = int(state);
    if (i < 0 || i >= eRS_MAX || m_pending[i] == value) return;
    // Setting a state back to what GL already has cancels the change: with 1 applied, setting 0
    // and then 1 leaves the bit clear and costs no GL call. One 64-bit word holds the bits, so
    // eRS_MAX can't go beyond 64.
    if (m_applied[i] == value) m_renderDirty &= ~(uint64_t(1) << i);
    else m_renderDirty |= uint64_t(1) << i;
    m_pending[i] = value;
    UpdateAnyDirty();
}

void RenderStateManager::SetSamplerState(int sampler, eSamplerState state, uint32_t value)
{
    if (sampler < 0 || sampler >= kSamplerCount || int(state) < 0 || int(state) >= eSS_MAX) return;
    // Sampler states are numbered sampler by sampler and stored behind the render states in the
    // same arrays, while their dirty bits count from 0 across two words: n = 64 is bit 0 of the
    // second word.
    int n = sampler * eSS_MAX + int(state);
    int slot = eRS_MAX + n;
    if (m_pending[slot] == value) return;
    uint64_t bit = uint64_t(1) << (n % 64);
    if (m_applied[slot] == value) m_samplerDirty[n / 64] &= ~bit;
    else m_samplerDirty[n / 64] |= bit;
    m_pending[slot] = value;
    UpdateAnyDirty();
}

// Answers with the value last asked for, flushed or not. An index out of range gives 0, which
// can't be told from a state that is 0.
uint32_t RenderStateManager::GetRenderState(eRenderState state) const
{
    return int(state) >= 0 && int(state) < eRS_MAX ? m_pending[state] : 0;
}

uint32_t RenderStateManager::GetAppliedRenderState(eRenderState state) const
{
    return int(state) >= 0 && int(state) < eRS_MAX ? m_applied[state] : 0;
}

// Records a value that GL was given without going through Flush. The pending value stands: if 1 is
// pending and 0 is noted, the state turns dirty and the next Flush sends 1 again.
void RenderStateManager::NoteGLState(eRenderState state, uint32_t value)
{
    int i = int(state);
    if (i < 0 || i >= eRS_MAX) return;
    m_applied[i] = value;
    if (m_pending[i] == value) m_renderDirty &= ~(uint64_t(1) << i);
    else m_renderDirty |= uint64_t(1) << i;
    UpdateAnyDirty();
}

uint32_t RenderStateManager::GetSamplerState(int sampler, eSamplerState state) const
{
    if (sampler < 0 || sampler >= kSamplerCount || int(state) < 0 || int(state) >= eSS_MAX) return 0;
    return m_pending[eRS_MAX + sampler * eSS_MAX + int(state)];
}

uint32_t RenderStateManager::GetCurrentSamplerState(int sampler, eSamplerState state) const
{
    if (sampler < 0 || sampler >= kSamplerCount || int(state) < 0 || int(state) >= eSS_MAX) return 0;
    return m_applied[eRS_MAX + sampler * eSS_MAX + int(state)];
}

void RenderStateManager::Flush()
{
    // With no context yet the states stay pending; the context's start-up forces them all.
    if (g_UsingGL2 < 0) return;
    if (m_renderDirty) {
        for (int i = 0; i < eRS_MAX; ++i) {
            if (!(m_renderDirty & (uint64_t(1) << i))) continue;
            Graphics::SetRenderState(eRenderState(i), m_pending[i]);
            m_applied[i] = m_pending[i];
        }
        // Force and Reset set whole words, including bits that belong to no state and that the
        // loop doesn't visit, so the word is cleared as a whole.
        m_renderDirty = 0;
    }
    if (m_samplerDirty[0] | m_samplerDirty[1]) {
        for (int n = 0; n < kSamplerStates; ++n) {
            if (!(m_samplerDirty[n / 64] & (uint64_t(1) << (n % 64)))) continue;
            Graphics::SetSamplerState(n / eSS_MAX, eSamplerState(n % eSS_MAX), m_pending[eRS_MAX + n]);
            m_applied[eRS_MAX + n] = m_pending[eRS_MAX + n];
        }
        m_samplerDirty[0] = m_samplerDirty[1] = 0;
    }
    m_anyDirty = 0;
}

// Resends every state whatever the applied copy says, for when GL's real state is unknown. Without
// a context Flush returns early and all the bits stay set for later.
void RenderStateManager::Force()
{
    m_renderDirty = ~uint64_t(0);
    m_samplerDirty[0] = m_samplerDirty[1] = ~uint64_t(0);
    m_anyDirty = ~uint64_t(0);
    Flush();
}

void RenderStateManager::Reset()
{
    // Slot 0 has no default: it keeps its applied value and the pending one is made to match.
    for (int i = 1; i < eRS_MAX; ++i) m_applied[i] = m_pending[i] = s_renderDefaults[i];
    m_pending[0] = m_applied[0];
    for (int n = 0; n < kSamplerStates; ++n)
        m_applied[eRS_MAX + n] = m_pending[eRS_MAX + n] = s_samplerDefaults[n % eSS_MAX];
    // Both copies now agree although GL has been told nothing, so every bit is set by hand to make
    // the next Flush send the defaults.
    m_renderDirty = ~uint64_t(0);
    m_samplerDirty[0] = m_samplerDirty[1] = ~uint64_t(0);
    m_anyDirty = ~uint64_t(0);
}

void RenderStateManager::SaveStates()
{
    // Render and sampler states share one array, so a single copy saves both. Pending values are
    // saved, including those not flushed yet.
    std::memcpy(m_stack[m_depth], m_pending, sizeof m_pending);
    if (m_depth == kStateStackDepth - 1) dbg_csol->Output("GPU state stack has run out of space\n");
    else ++m_depth;
}

void RenderStateManager::RestoreStates()
{
    if (m_depth < 1) {
        dbg_csol->Output("Attempting to drop below bottom of GPU state stack\n");
        m_depth = 0;
    } else {
        --m_depth;
    }
    const uint32_t* saved = m_stack[m_depth];
    // Going through the setters instead of copying the array back marks dirty only what differs
    // from the applied values. GL itself changes at the next Flush.
    for (int i = 0; i < eRS_MAX; ++i) SetRenderState(eRenderState(i), saved[i]);
    for (int n = 0; n < kSamplerStates; ++n)
        SetSamplerState(n / eSS_MAX, eSamplerState(n % eSS_MAX), saved[eRS_MAX + n]);
}

int RenderStateManager::WriteStatesToBuffer(IValueBytes* buffer) const
{
    // Writes the pending render states from slot 1 on, without the sampler states, and returns how
    // many were written. A double holds any 32-bit value exactly.
    for (int i = 1; i < eRS_MAX; ++i) {
        buffer->scratch = MakeReal(double(m_pending[i]));
        buffer->Write(eBuffer_U32, &buffer->scratch);
    }
    return eRS_MAX - 1;
}

// Maps 2 to 11 through the table, so 5 gives table[3], GL_SRC_ALPHA; 1 and anything out of range
// give GL_ZERO. The optional second result is always -1.
int ConvertBlend(int blend, int* second)
{
    static const int table[] = {
        GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,           GL_ONE_MINUS_SRC_ALPHA,
        GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,           GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
    if (second) *second = -1;
    return blend >= 2 && blend <= 11 ? table[blend - 2] : GL_ZERO;
}

// Same numbering as ConvertBlend, but the colour factors become their alpha counterparts: 3 is
// GL_SRC_COLOR there and GL_SRC_ALPHA here.
int ConvertBlendAlpha(int blend, int* second)
{
    static const int table[] = {
        GL_ONE,       GL_SRC_ALPHA,           GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,           GL_ONE_MINUS_SRC_ALPHA,
        GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA,           GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
    if (second) *second = -1;
    return blend >= 2 && blend <= 11 ? table[blend - 2] : GL_ZERO;
}

// Relies on GL's comparison enums being consecutive from GL_NEVER: 4 gives GL_NEVER + 3, which is
// GL_LEQUAL. Values outside 1 to 7 give GL_ALWAYS.
int ConvertComparison(int cmp) { return cmp >= 1 && cmp <= 7 ? GL_NEVER + (cmp - 1) : GL_ALWAYS; }

// Returns the winding to treat as front, or -1 for no culling. The winding is swapped between
// g_RenderTargetActive being 1 and not, and is worked out at the time of the call, so a later
// change of target doesn't alter a front face already set.
int ConvertCull(int cull)
{
    bool window = g_RenderTargetActive == 1;
    if (cull == 1) return window ? GL_CCW : GL_CW;
    if (cull == 2) return window ? GL_CW : GL_CCW;
    return -1;
}

float ConvertFogMode(int fog) { return fog ? float(GL_LINEAR) : 0.0f; }

int ConvertStencilOp(int op)
{
    switch (op) {
    case 2:
        return GL_ZERO;
    case 3:
        return GL_REPLACE;
    // 4 and 7 share GL_INCR, and 5 and 8 share GL_DECR, which both clamp at the ends of the
    // stencil range instead of wrapping.
    case 4:
    case 7:
        return GL_INCR;
    case 5:
    case 8:
        return GL_DECR;
    case 6:
        return GL_INVERT;
    default:
        return GL_KEEP;
    }
}

namespace Graphics {

namespace {
void EnableIf(GLenum cap, bool on)
{
    if (on) g_GL.Enable(cap);
    else g_GL.Disable(cap);
}

// GL takes the factors together, so a change to one resends the others from the globals. Unless
// g_UsingGL2 is 1, the colour factors serve for alpha as well.
void ApplyBlend()
{
    if (g_UsingGL2 == 1)
        g_GL.BlendFuncSeparate(GLenum(g_SrcBlend), GLenum(g_DestBlend), GLenum(g_SrcBlendAlpha),
                               GLenum(g_DestBlendAlpha));
    else g_GL.BlendFunc(GLenum(g_SrcBlend), GLenum(g_DestBlend));
}
}  // namespace

void SetRenderState(eRenderState state, uint32_t value)
{
    switch (state) {
    case eRS_ZEnable:
        g_ZEnable = value != 0;
        EnableIf(GL_DEPTH_TEST, g_ZEnable);
        break;
    case eRS_ZWriteEnable:
        g_GL.DepthMask(value != 0);
        break;
    case eRS_AlphaTestEnable:
        // No GL call here: like the fog and lighting states, this is only kept in a global.
        g_AlphaTestEnable = value != 0;
        break;
    case eRS_SrcBlend:
        g_SrcBlend = ConvertBlend(int(value), nullptr);
        ApplyBlend();
        break;
    case eRS_DestBlend:
        g_DestBlend = ConvertBlend(int(value), nullptr);
        ApplyBlend();
        break;
    case eRS_CullMode: {
        g_CullMode = int(value);
        int front = ConvertCull(int(value));
        if (front < 0) {
            g_GL.Disable(GL_CULL_FACE);
        } else {
            g_GL.Enable(GL_CULL_FACE);
            g_GL.FrontFace(GLenum(front));
        }
        break;
    }
    case eRS_ZFunc:
        g_GL.DepthFunc(GLenum(ConvertComparison(int(value))));
        break;
    case eRS_AlphaRef:
        g_AlphaRef = value;
        break;
    case eRS_AlphaBlendEnable:
        EnableIf(GL_BLEND, value != 0);
        break;
    case eRS_FogEnable:
        g_FogState = value != 0;
        break;
    case eRS_FogColor:
        // Red is in the low byte: 0x00FF8000 gives red 0, green 128/255 and blue 1. The top byte
        // is ignored and alpha is fixed at 1.
        g_FogCol[0] = float(value & 0xff) / 255.0f;
        g_FogCol[1] = float((value >> 8) & 0xff) / 255.0f;
        g_FogCol[2] = float((value >> 16) & 0xff) / 255.0f;
        g_FogCol[3] = 1.0f;
        break;
    case eRS_FogStart:
        g_FogStart = BitsFloat(value);
        break;
    case eRS_FogEnd:
        g_FogEnd = BitsFloat(value);
        break;
    case eRS_Lighting:
        g_LightingEnable = value != 0;
        break;
    case eRS_ColorWriteEnable:
        g_ColourWriteEnable = value;
        // Bits 0 to 3 are red, green, blue and alpha, so 15 writes everything and 7 leaves the
        // target's alpha alone.
        g_GL.ColorMask((value & 1) != 0, (value & 2) != 0, (value & 4) != 0, (value & 8) != 0);
        break;
    case eRS_StencilEnable:
        g_StencilEnable = value != 0;
        EnableIf(GL_STENCIL_TEST, g_StencilEnable);
        break;
    case eRS_StencilFail:
    case eRS_StencilZFail:
    case eRS_StencilPass: {
        int op = ConvertStencilOp(int(value));
        (state == eRS_StencilFail ? g_StencilFail : state == eRS_StencilZFail ? g_StencilZFail : g_StencilPass) = op;
        // One GL call sets all three operations, so the two that didn't change are taken from
        // their globals. The stencil function, reference and mask below work the same way.
        g_GL.StencilOp(GLenum(g_StencilFail), GLenum(g_StencilZFail), GLenum(g_StencilPass));
        break;
    }
    case eRS_StencilFunc:
    case eRS_StencilRef:
    case eRS_StencilMask:
        if (state == eRS_StencilFunc) g_StencilFunc = ConvertComparison(int(value));
        else if (state == eRS_StencilRef) g_StencilRef = int(value);
        else g_StencilMask = value;
        g_GL.StencilFunc(GLenum(g_StencilFunc), g_StencilRef, g_StencilMask);
        break;
    case eRS_StencilWriteMask:
        g_GL.StencilMask(value);
        break;
    case eRS_SrcBlendAlpha:
    case eRS_DestBlendAlpha:
        if (g_UsingGL2 != 1) break;
        (state == eRS_SrcBlendAlpha ? g_SrcBlendAlpha : g_DestBlendAlpha) = ConvertBlendAlpha(int(value), nullptr);
        ApplyBlend();
        break;
    default:
        break;
    }
}

// Applies the state at once, past g_States, whose applied copy doesn't learn of it.
void SetRenderStateEx(int state, uint32_t value) { SetRenderState(eRenderState(state), value); }

void SetSamplerState(int sampler, eSamplerState state, uint32_t value)
{
    if (sampler < 0 || sampler >= kSamplerCount) return;
    switch (state) {
    case eSS_MagFilter:
        g_TextureFilterMag[sampler] = int(value);
        break;
    case eSS_MinFilter:
        g_TextureFilterMin[sampler] = int(value);
        break;
    case eSS_AddressU:
        g_TextureWrapModeU[sampler] = int(value);
        break;
    case eSS_AddressV:
        g_TextureWrapModeV[sampler] = int(value);
        break;
    case eSS_MipFilter:
        g_TextureFilterMip[sampler] = int(value);
        break;
    case eSS_MinMip:
        g_TextureMinMip[sampler] = BitsFloat(value);
        break;
    case eSS_MaxMip:
        g_TextureMaxMip[sampler] = BitsFloat(value);
        break;
    case eSS_MipBias:
        g_TextureMipBias[sampler] = BitsFloat(value);
        break;
    case eSS_MaxAniso:
        g_TextureMaxAniso[sampler] = int(value);
        break;
    default:
        break;
    }
    // The counter moves on every call that passes the range check, even when the value is the same
    // as before.
    ++g_TexParamUpdateID;
    UpdateCurrentTextureSettings(sampler);
}

}  // namespace Graphics
