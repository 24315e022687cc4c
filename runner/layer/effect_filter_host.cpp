// Filter hosts: the filter pass re-renders the current target through the filter's shader.
#include "runner/layer/effect_filter_host.h"

#include <vector>

#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/shared_proto.h"
#include "runner/core/statics.h"
#include "runner/core/timing.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/surface.h"
#include "runner/layer/camera_manager.h"
#include "runner/layer/effect_instance.h"

namespace {

// The normal draw event, the only one during which a filter pass runs.
constexpr int kDrawEventType = 8;
constexpr int kDrawEventNumber = 0;

// The cast is unchecked: the methods below must be called with a FilterHost as self.
FilterHost* HostOf(CInstance* self) { return reinterpret_cast<FilterHost*>(self); }

// The functions made with this are thin adapters that let the host's C++ methods be called by name
// as script methods; each returns undefined.
#define HOST_METHOD(NAME) void NAME(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)

HOST_METHOD(F_FilterCleanup)
{
    (void)argc, (void)args;
    result = MakeUndefined();
    HostOf(self)->Cleanup();
}
HOST_METHOD(F_FilterStep)
{
    (void)argc, (void)args;
    result = MakeUndefined();
    HostOf(self)->Step();
}
HOST_METHOD(F_FilterLayerBegin)
{
    result = MakeUndefined();
    // A call without a layer id passes -1.
    HostOf(self)->LayerBegin(argc > 0 ? VXGetInt32(args, 0) : -1);
}
HOST_METHOD(F_FilterLayerEnd)
{
    result = MakeUndefined();
    HostOf(self)->LayerEnd(argc > 0 ? VXGetInt32(args, 0) : -1);
}
HOST_METHOD(F_FilterRoomStart)
{
    (void)argc, (void)args;
    result = MakeUndefined();
    HostOf(self)->RoomStart();
}
HOST_METHOD(F_FilterRoomEnd)
{
    (void)argc, (void)args;
    result = MakeUndefined();
    HostOf(self)->RoomEnd();
}

// Wraps a native routine in a function object and stores it on obj as a variable that can later be
// overwritten or reconfigured.
void AddMethod(VXObjectBase* obj, const char* name, TRoutine fn)
{
    RValue m = MakeUndefined();
    VXSetScriptRef(&m, fn);
    obj->Add(name, m.pObj, ERV_Configurable | ERV_Writable);
}

// Turns a size into a texel size: 256 gives 0.00390625, while anything below 1 gives 0, so an
// empty texture causes no division by zero.
float Reciprocal(float v) { return v < 1 ? 0.0f : 1.0f / v; }

// With all three matrices at identity, vertex positions are already clip coordinates, which the
// full-target quads in LayerEnd depend on.
void SetIdentity()
{
    vxMatrix id;
    id.SetIdentity();
    Graphics::SetMatrices(id.m, id.m, id.m);
}

}  // namespace

VXObjectBase* g_pFilterHostPrototype = nullptr;

// The names "layer_begin" and "layer_end" must match those used by Effect_LayerBegin and
// Effect_LayerEnd, which find the methods by name. Without a shader the handles stay at -1 and
// LayerEnd draws nothing.
FilterHost::FilterHost(Shader* shader, EffectInfo* info) : VXObjectBase(0, VALUE_UNSET), m_shader(shader), m_info(info)
{
    m_objFlags = OBJF_EXTENSIBLE;
    GCRegisterNewObject(this);
    m_objectKind = OBJKIND_FILTER_HOST;
    JS_SharedPrototypeObjectConstructor(this, &g_pFilterHostPrototype, "FilterHost", "FilterHostPrototype", nullptr, 0);
    AddMethod(this, "cleanup", F_FilterCleanup);
    AddMethod(this, "step", F_FilterStep);
    AddMethod(this, "layer_begin", F_FilterLayerBegin);
    AddMethod(this, "layer_end", F_FilterLayerEnd);
    AddMethod(this, "room_start", F_FilterRoomStart);
    AddMethod(this, "room_end", F_FilterRoomEnd);
    // Disposal runs the same routine as "cleanup". Both may be called on one host, because Cleanup
    // does nothing the second time.
    AddMethod(this, "@@Dispose@@", F_FilterCleanup);
    if (shader) {
        GetCommonShaderConstants();
        if (info) GetCustomShaderConstants();
    }
}

FilterHost::~FilterHost() = default;

// Deletes the object, so no pointer to it may be used afterwards. ThreadFree does the same with
// the caller's context but without PreFree.
void FilterHost::Free(bool keepMap)
{
    PreFree();
    VXObjectBase::FreeVars(this, keepMap, nullptr);
    delete this;
}

void FilterHost::ThreadFree(bool keepMap, GCContext* ctx)
{
    VXObjectBase::FreeVars(this, keepMap, ctx);
    delete this;
}

// Both time uniforms are looked up because a shader may declare either; LayerEnd gives them the
// same value.
void FilterHost::GetCommonShaderConstants()
{
    m_timeHandle = Shader_Get_Uniform_Handle(m_shader, "kv_vTime");
    m_pTimeHandle = Shader_Get_Uniform_Handle(m_shader, "kv_pTime");
    m_dimsHandle = Shader_Get_Uniform_Handle(m_shader, "kv_pSurfaceDimensions");
    m_texelHandle = Shader_Get_Uniform_Handle(m_shader, "kv_pSurfaceTexelSize");
    m_camHandle = Shader_Get_Uniform_Handle(m_shader, "kv_pCamOffset");
}

// Builds three arrays that run parallel to m_info->params, so index i means the same parameter in
// all of them. A sampler called "noise" also looks up "noiseDimensions" and "noiseTexelSize";
// other types keep -1 in those two arrays.
void FilterHost::GetCustomShaderConstants()
{
    const size_t n = m_info->params.size();
    m_paramHandles.assign(n, -1);
    m_dimHandles.assign(n, -1);
    m_texelHandles.assign(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const EffectParameterInfo& p = m_info->params[i];
        if (p.type == EFFECT_PARAM_SAMPLER) {
            m_paramHandles[i] = Shader_Get_Sampler_Index(m_shader, p.name.c_str());
            m_dimHandles[i] = Shader_Get_Uniform_Handle(m_shader, (p.name + "Dimensions").c_str());
            m_texelHandles[i] = Shader_Get_Uniform_Handle(m_shader, (p.name + "TexelSize").c_str());
        } else {
            m_paramHandles[i] = Shader_Get_Uniform_Handle(m_shader, p.name.c_str());
        }
    }
}

// The first call only records the start, so elapsed time is 0 until the second. With a start of
// 5000000 and a later time of 6500000, m_elapsed is 1500000, which LayerEnd sends as 1.5 seconds.
void FilterHost::Step()
{
    int64_t now = Timing_Time();
    if (m_startTime < 0) m_startTime = now;
    else m_elapsed = now - m_startTime;
}

// The surface may already have been freed elsewhere, hence the existence test. Setting the id back
// to -1 makes a repeated call harmless and lets the next LayerEnd create a new surface.
void FilterHost::Cleanup()
{
    if (m_surface >= 0 && GR_Surface_Exists(m_surface)) GR_Surface_Free(m_surface, true);
    m_surface = -1;
}

namespace {

// Reads the values from the host's own variables at every pass, so a changed variable shows at the
// next draw. A variable that is missing, undefined or unset leaves its uniform untouched. The
// filter's shader must be current when this runs.
void SetParamUniforms(FilterHost* h)
{
    if (!h->m_info) return;
    for (size_t i = 0; i < h->m_info->params.size() && i < h->m_paramHandles.size(); ++i) {
        const EffectParameterInfo& p = h->m_info->params[i];
        RValue* v = h->FindValue(p.name.c_str());
        if (!v || KIND_RValue(v) == VALUE_UNDEFINED || KIND_RValue(v) == VALUE_UNSET) continue;
        const int handle = h->m_paramHandles[i];
        if (KIND_RValue(v) == VALUE_ARRAY) {
            RefDynamicArrayOfRValue* a = v->pRefArray;
            // Empty arrays are skipped, and so are arrays given to a sampler, which takes one
            // sprite.
            if (!a || a->m_length <= 0 || p.type == EFFECT_PARAM_SAMPLER) continue;
            // The length sent is that of the value, not the count in the definition. Every type
            // here other than float goes out as integers.
            if (p.type == EFFECT_PARAM_FLOAT) {
                std::vector<float> f(size_t(a->m_length));
                for (int k = 0; k < a->m_length; ++k) f[size_t(k)] = float(REAL_RValue_Ex(&a->m_pArray[k]));
                Shader_Set_Uniform_FA(handle, a->m_length, f.data());
            } else {
                std::vector<int> n(size_t(a->m_length));
                for (int k = 0; k < a->m_length; ++k) n[size_t(k)] = INT32_RValue(&a->m_pArray[k]);
                Shader_Set_Uniform_IA(handle, a->m_length, n.data());
            }
            continue;
        }
        switch (p.type) {
        case EFFECT_PARAM_INT:
        case EFFECT_PARAM_BOOL: {
            int n[4] = {INT32_RValue(v)};
            Shader_Set_Uniform_I(handle, 1, n);
            break;
        }
        case EFFECT_PARAM_FLOAT: {
            float f[4] = {float(REAL_RValue_Ex(v))};
            Shader_Set_Uniform_F(handle, 1, f);
            break;
        }
        case EFFECT_PARAM_SAMPLER: {
            void* texture = nullptr;
            int w = 0, hgt = 0;
            // The handle is tested first because it also serves as the texture slot and sampler
            // state index below; a sampler with no slot is skipped before the sprite is looked up.
            if (handle < 0 || !g_EffectHooks.spriteTexture ||
                !g_EffectHooks.spriteTexture(INT32_RValue(v), &texture, &w, &hgt))
                break;
            Shader_Set_Texture(handle, texture);
            float dims[4] = {float(w), float(hgt)};
            float texel[4] = {Reciprocal(float(w)), Reciprocal(float(hgt))};
            Shader_Set_Uniform_F(h->m_dimHandles[i], 2, dims);
            Shader_Set_Uniform_F(h->m_texelHandles[i], 2, texel);
            // A repeating sampler sets 0 and a clamping one 1, for both axes; the two filter
            // states use 1 for linear and 0 for point.
            g_States.SetSamplerState(handle, eSS_AddressU, p.repeat ? 0 : 1);
            g_States.SetSamplerState(handle, eSS_AddressV, p.repeat ? 0 : 1);
            g_States.SetSamplerState(handle, eSS_MagFilter, p.filter ? 1 : 0);
            g_States.SetSamplerState(handle, eSS_MinFilter, p.filter ? 1 : 0);
            break;
        }
        default:
            break;
        }
    }
}

}  // namespace

// Works in two passes, because a surface cannot be sampled while it is being drawn to: the target
// is drawn through the filter into m_surface, then m_surface is drawn back over the target without
// it. Everything changed on the way is saved first and put back at the end.
void FilterHost::LayerEnd(int)
{
    if (Current_Event_Type != kDrawEventType || Current_Event_Number != kDrawEventNumber) return;
    const int target = VXKVL_surface_get_target();
    if (target == -1 || !m_shader) return;
    const int w = GR_Surface_Get_Width(target), h = GR_Surface_Get_Height(target);
    if (w <= 0 || h <= 0) return;
    // The surface is kept between frames; it is created when missing and resized only when the
    // target's size differs.
    if (m_surface < 0 || !GR_Surface_Exists(m_surface)) {
        m_surface = GR_Surface_Create(w, h, -1);
        if (m_surface < 0) return;
    } else if (GR_Surface_Get_Width(m_surface) != w || GR_Surface_Get_Height(m_surface) != h) {
        GR_Surface_Resize(m_surface, w, h);
    }

    // Draws what is already batched before any state changes, or those vertices would be drawn
    // with the filter's shader and states.
    Graphics::Flush();
    g_States.SaveStates();
    vxMatrix world, view, projection;
    Graphics::GetMatrix(eMatrix_World, world.m);
    Graphics::GetMatrix(eMatrix_View, view.m);
    Graphics::GetMatrix(eMatrix_Projection, projection.m);
    const float depth = GR_Depth;
    Shader* previous = g_NextActiveUserShader;
    float cam[4] = {};
    // Without an active camera the offset sent to the shader is 0, 0.
    if (CCamera* c = g_CM.GetActiveCamera()) cam[0] = c->GetViewX(), cam[1] = c->GetViewY();

    // On failure only the render states need undoing, since shader, matrices and depth have not
    // been changed yet.
    if (!VXKVL_surface_set_target_ext(0, m_surface)) {
        g_States.RestoreStates();
        return;
    }
    Shader_Set(m_shader);
    // The shader has to be in effect before the uniforms below are set, so the flush cannot move
    // after them.
    FlushShader();
    // Depth and blending are off and all four colour channels are written, so both passes replace
    // pixels, alpha included, instead of mixing with what is there.
    g_States.SetRenderState(eRS_ZEnable, 0);
    g_States.SetRenderState(eRS_ZWriteEnable, 0);
    g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
    g_States.SetRenderState(eRS_ColorWriteEnable, 0xF);
    g_States.SetRenderState(eRS_CullMode, eCull_None);
    SetIdentity();

    // Microseconds become seconds in double precision and are narrowed last, so a long running
    // time loses less.
    const float seconds = float(double(m_elapsed) / 1000000.0);
    float t[4] = {seconds}, dims[4] = {float(w), float(h)}, texel[4] = {Reciprocal(float(w)), Reciprocal(float(h))};
    Shader_Set_Uniform_F(m_timeHandle, 1, t);
    Shader_Set_Uniform_F(m_pTimeHandle, 1, t);
    Shader_Set_Uniform_F(m_dimsHandle, 2, dims);
    Shader_Set_Uniform_F(m_texelHandle, 2, texel);
    Shader_Set_Uniform_F(m_camHandle, 2, cam);
    SetParamUniforms(this);

    GR_Depth = 0;
    // Starting at -1, -1 with a size of 2 by 2, the quad spans -1 to 1 on both axes and so covers
    // the whole surface.
    GR_Surface_DrawStretched(target, -1, -1, 2, 2, 0xFFFFFF, 1);
    // The quad must be drawn before the target is reset, or it would land on the wrong surface.
    Graphics::Flush();

    VXKVL_surface_reset_target();
    SetIdentity();
    Shader_Set(nullptr);
    FlushShader();
    GR_Surface_DrawStretched(m_surface, -1, -1, 2, 2, 0xFFFFFF, 1);
    Graphics::Flush();

    g_States.RestoreStates();
    // Puts back the user shader that was chosen before the pass, which may be none.
    Shader_Set(previous);
    FlushShader();
    GR_Depth = depth;
    Graphics::SetMatrices(world.m, view.m, projection.m);
}

VXObjectBase* NewFilterHost(int shaderIndex, EffectInfo* info) { return new FilterHost(GetShader(shaderIndex), info); }

void Effect_LayerBegin(const RValue* effect, int layerID)
{
    RValue arg = MakeReal(layerID);
    // The call goes by method name, so the object needs only a method called "layer_begin", not
    // the FilterHost type.
    CallObjectFunc(GetEffectFromRValue(effect), "layer_begin", 1, &arg);
}

void Effect_LayerEnd(const RValue* effect, int layerID)
{
    RValue arg = MakeReal(layerID);
    CallObjectFunc(GetEffectFromRValue(effect), "layer_end", 1, &arg);
}
