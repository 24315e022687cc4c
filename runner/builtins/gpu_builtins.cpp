// The gpu_* built-ins: thin setters and getters over the render-state cache. They change pending
// values only; the next batch flush sends them. Each checks the count it is given and changes
// nothing when it is wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/builtins/graphics_arrays.h"
#include "runner/builtins/graphics_builtins.h"
#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/map.h"
#include "runner/gfx/gl/render_states.h"

namespace {

#define GPU_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

struct StateKey {
    const char* key;
    int state;
    bool isFloat;
};

const StateKey kRenderKeys[] = {
    {"blendenable", eRS_AlphaBlendEnable, false},
    {"ztestenable", eRS_ZEnable, false},
    {"zfunc", eRS_ZFunc, false},
    {"zwriteenable", eRS_ZWriteEnable, false},
    {"fogenable", eRS_FogEnable, false},
    {"fogcolor", eRS_FogColor, false},
    {"fogstart", eRS_FogStart, true},
    {"fogend", eRS_FogEnd, true},
    {"cullmode", eRS_CullMode, false},
    {"srcblend", eRS_SrcBlend, false},
    {"destblend", eRS_DestBlend, false},
    {"srcblendalpha", eRS_SrcBlendAlpha, false},
    {"destblendalpha", eRS_DestBlendAlpha, false},
    {"sepalphaenable", eRS_SeparateAlphaBlendEnable, false},
    {"colorwriteenable", eRS_ColorWriteEnable, false},
    {"alphatestenable", eRS_AlphaTestEnable, false},
    {"alphatestref", eRS_AlphaRef, false},
    {"alphatestfunc", eRS_AlphaFunc, false},
};

const StateKey kSamplerKeys[] = {
    {"magfilter", eSS_MagFilter, false}, {"minfilter", eSS_MinFilter, false}, {"mipfilter", eSS_MipFilter, false},
    {"addressu", eSS_AddressU, false},   {"addressv", eSS_AddressV, false},   {"mipmip", eSS_MinMip, true},
    {"maxmip", eSS_MaxMip, true},        {"mipbias", eSS_MipBias, true},      {"maxaniso", eSS_MaxAniso, false},
    {"mipenable", eSS_MipEnable, false},
};

uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float BitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

uint32_t RS(int state) { return g_States.GetRenderState(eRenderState(state)); }
void SetRS(int state, uint32_t value) { g_States.SetRenderState(eRenderState(state), value); }
uint32_t SS(int stage, int state) { return g_States.GetSamplerState(stage, eSamplerState(state)); }
void SetSS(int stage, int state, uint32_t value) { g_States.SetSamplerState(stage, eSamplerState(state), value); }

// True when the count is right; otherwise the error, raised after the result is set.
bool Want(int argc, int want, const char* message)
{
    if (argc == want) return true;
    VXErrorC(message);
    return false;
}

// n values either as n arguments or as one array argument of at least n values.
bool ReadValues(int argc, RValue* args, int n, double* out, const char* countMessage, const char* arrayMessage)
{
    if (argc == n) {
        for (int i = 0; i < n; ++i) out[i] = VXGetReal(args, i);
        return true;
    }
    if (argc != 1) {
        VXErrorC(countMessage);
        return false;
    }
    const RefDynamicArrayOfRValue* a = KIND_RValue(&args[0]) == VALUE_ARRAY ? args[0].pRefArray : nullptr;
    if (!a || a->m_length < n) {
        VXErrorC(arrayMessage);
        return false;
    }
    for (int i = 0; i < n; ++i) out[i] = REAL_RValue_Ex(&a->m_pArray[i]);
    return true;
}

// --- render-state setters ---

void SetOne(int argc, RValue* args, int state, bool flag, const char* message)
{
    if (!Want(argc, 1, message)) return;
    SetRS(state, flag ? (VXGetBool(args, 0) ? 1 : 0) : uint32_t(VXGetInt32(args, 0)));
}

GPU_BUILTIN(F_GPUSetBlendEnable)
{
    SetReal(result, -1);
    SetOne(argc, args, eRS_AlphaBlendEnable, true,
           "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)");
}
GPU_BUILTIN(F_GPUSetZTestEnable)
{
    SetReal(result, -1);
    SetOne(argc, args, eRS_ZEnable, true,
           "gpu_set_ztestenable() - wrong number of parameters (takes a single true\false parameter)");
}
GPU_BUILTIN(F_GPUSetZFunc)
{
    SetReal(result, -1);
    SetOne(argc, args, eRS_ZFunc, false, "gpu_set_zfunc() - should be passed a single parameter");
}
GPU_BUILTIN(F_GPUSetZWriteEnable)
{
    SetReal(result, -1);
    SetOne(argc, args, eRS_ZWriteEnable, true,
           "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\false parameter)");
}
GPU_BUILTIN(F_GPUSetCullMode)
{
    SetReal(result, -1);
    SetOne(argc, args, eRS_CullMode, false, "gpu_set_cullmode() - should be passed a single parameter");
}

void SetBlend(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, bool separate)
{
    SetRS(eRS_SrcBlend, src);
    SetRS(eRS_DestBlend, dest);
    SetRS(eRS_SrcBlendAlpha, srcAlpha);
    SetRS(eRS_DestBlendAlpha, destAlpha);
    SetRS(eRS_SeparateAlphaBlendEnable, separate ? 1 : 0);
}

GPU_BUILTIN(F_GPUSetBlendMode)
{
    SetReal(result, -1);
    if (!Want(argc, 1, "gpu_set_blendmode() - should be passed a single parameter")) return;
    switch (VXGetInt32(args, 0)) {
    case 1:
        SetBlend(eBlend_SrcAlpha, eBlend_One, eBlend_SrcAlpha, eBlend_One, false);
        break;
    case 2:
        SetBlend(eBlend_SrcAlpha, eBlend_InvSrcColour, eBlend_SrcAlpha, eBlend_InvSrcColour, false);
        break;
    case 3:
        SetBlend(eBlend_Zero, eBlend_InvSrcColour, eBlend_Zero, eBlend_InvSrcColour, false);
        break;
    default:
        SetBlend(eBlend_SrcAlpha, eBlend_InvSrcAlpha, eBlend_SrcAlpha, eBlend_InvSrcAlpha, false);
        break;
    }
}

GPU_BUILTIN(F_GPUSetBlendModeExt)
{
    SetReal(result, -1);
    double v[2];
    if (!ReadValues(argc, args, 2, v, "gpu_set_blendmode_ext() - should be passed two parameters",
                    "gpu_set_blendmode_ext() - invalid array (must be 2 values)"))
        return;
    SetBlend(uint32_t(int(v[0])), uint32_t(int(v[1])), uint32_t(int(v[0])), uint32_t(int(v[1])), false);
}

GPU_BUILTIN(F_GPUSetBlendModeExtSepAlpha)
{
    SetReal(result, -1);
    double v[4];
    if (!ReadValues(argc, args, 4, v, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                    "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)"))
        return;
    SetBlend(uint32_t(int(v[0])), uint32_t(int(v[1])), uint32_t(int(v[2])), uint32_t(int(v[3])), true);
}

GPU_BUILTIN(F_GPUSetColourWriteEnable)
{
    SetReal(result, -1);
    double v[4];
    if (!ReadValues(argc, args, 4, v, "gpu_set_colourwriteenable() - should be passed four parameters",
                    "gpu_set_colourwriteenable() - invalid array (must be 4 values)"))
        return;
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i)
        if (v[i] != 0) mask |= 1u << i;
    SetRS(eRS_ColorWriteEnable, mask);
}

GPU_BUILTIN(F_GPUSetAlphaTestEnable)
{
    SetReal(result, -1);
    SetOne(argc, args, eRS_AlphaTestEnable, true,
           "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\false parameter)");
}
GPU_BUILTIN(F_GPUSetAlphaTestRef)
{
    SetReal(result, -1);
    SetOne(argc, args, eRS_AlphaRef, false,
           "gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)");
}

GPU_BUILTIN(F_GPUSetFog)
{
    SetReal(result, -1);
    double v[4];
    if (!ReadValues(argc, args, 4, v,
                    "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                    "gpu_set_fog() - invalid array (must be 4 values)"))
        return;
    bool on = v[0] != 0;
    SetRS(eRS_FogEnable, on ? 1 : 0);
    if (!on) return;
    SetRS(eRS_FogColor, (uint32_t(int64_t(v[1])) & 0xFFFFFFu) | 0xFF000000u);
    SetRS(eRS_FogStart, FloatBits(float(v[2])));
    SetRS(eRS_FogEnd, FloatBits(float(v[3])));
}

// --- sampler setters: the plain form sets all stages, the _ext form one ---

enum class SamplerKind { Filter, Repeat, Int, Float, Aniso };

struct SamplerSetter {
    SamplerKind kind;
    int state;
    const char* plainMessage;
    const char* extMessage;
};

void ApplySampler(const SamplerSetter& s, int stage, RValue* value)
{
    switch (s.kind) {
    case SamplerKind::Filter: {
        uint32_t v = VXGetBool(value, 0) ? 1 : 0;
        SetSS(stage, eSS_MagFilter, v);
        SetSS(stage, eSS_MinFilter, v);
        break;
    }
    case SamplerKind::Repeat: {
        uint32_t v = VXGetBool(value, 0) ? 0 : 1;
        SetSS(stage, eSS_AddressU, v);
        SetSS(stage, eSS_AddressV, v);
        break;
    }
    case SamplerKind::Int:
    case SamplerKind::Aniso:
        SetSS(stage, s.state, uint32_t(VXGetInt32(value, 0)));
        break;
    case SamplerKind::Float:
        SetSS(stage, s.state, FloatBits(VXGetFloat(value, 0)));
        break;
    }
}

bool AnisoInRange(const SamplerSetter& s, RValue* value)
{
    if (s.kind != SamplerKind::Aniso) return true;
    int v = VXGetInt32(value, 0);
    if (v >= 1 && v <= 16) return true;
    dbg_csol->Output("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
    return false;
}

void SamplerAll(const SamplerSetter& s, RValue& result, int argc, RValue* args)
{
    SetReal(result, -1);
    if (!Want(argc, 1, s.plainMessage) || !AnisoInRange(s, args)) return;
    for (int stage = 0; stage < kSamplerCount; ++stage) ApplySampler(s, stage, args);
}

void SamplerExt(const SamplerSetter& s, RValue& result, int argc, RValue* args)
{
    SetReal(result, -1);
    if (!Want(argc, 2, s.extMessage)) return;
    int stage = VXGetInt32(args, 0);
    if (stage < 0 || stage >= kSamplerCount || !AnisoInRange(s, args + 1)) return;
    ApplySampler(s, stage, args + 1);
}

const SamplerSetter kTexFilter = {SamplerKind::Filter, eSS_MagFilter,
                                  "gpu_set_texfilter() - should be passed a single parameter",
                                  "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)"};
const SamplerSetter kTexRepeat = {SamplerKind::Repeat, eSS_AddressU,
                                  "gpu_set_texrepeat() - should be passed a single parameter",
                                  "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)"};
const SamplerSetter kMipFilter = {
    SamplerKind::Int, eSS_MipFilter, "gpu_set_texmipfilter() - should be passed a single parameter",
    "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)"};
const SamplerSetter kMipBias = {SamplerKind::Float, eSS_MipBias,
                                "gpu_set_texmipbias() - should be passed a single parameter",
                                "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)"};
const SamplerSetter kMinMip = {SamplerKind::Float, eSS_MinMip,
                               "gpu_set_texminmip() - should be passed a single parameter",
                               "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)"};
const SamplerSetter kMaxMip = {SamplerKind::Float, eSS_MaxMip,
                               "gpu_set_texmaxmip() - should be passed a single parameter",
                               "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)"};
const SamplerSetter kMaxAniso = {
    SamplerKind::Aniso, eSS_MaxAniso, "gpu_set_texmaxaniso() - should be passed a single parameter",
    "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)"};
const SamplerSetter kMipEnable = {
    SamplerKind::Int, eSS_MipEnable, "gpu_set_texmipenable() - should be passed a single parameter",
    "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)"};

#define SAMPLER_SETTERS(table, plain, ext)                        \
    GPU_BUILTIN(plain) { SamplerAll(table, result, argc, args); } \
    GPU_BUILTIN(ext) { SamplerExt(table, result, argc, args); }
SAMPLER_SETTERS(kTexFilter, F_GPUSetTexFilter, F_GPUSetTexFilterExt)
SAMPLER_SETTERS(kTexRepeat, F_GPUSetTexRepeat, F_GPUSetTexRepeatExt)
SAMPLER_SETTERS(kMipFilter, F_GPUSetTexMipFilter, F_GPUSetTexMipFilterExt)
SAMPLER_SETTERS(kMipBias, F_GPUSetTexMipBias, F_GPUSetTexMipBiasExt)
SAMPLER_SETTERS(kMinMip, F_GPUSetTexMinMip, F_GPUSetTexMinMipExt)
SAMPLER_SETTERS(kMaxMip, F_GPUSetTexMaxMip, F_GPUSetTexMaxMipExt)
SAMPLER_SETTERS(kMaxAniso, F_GPUSetTexMaxAniso, F_GPUSetTexMaxAnisoExt)
SAMPLER_SETTERS(kMipEnable, F_GPUSetTexMipEnable, F_GPUSetTexMipEnableExt)

// --- render-state getters ---

#define RS_GETTER(fn, state, asFlag, message)                   \
    GPU_BUILTIN(fn)                                             \
    {                                                           \
        (void)args;                                             \
        SetReal(result, 0);                                     \
        if (!Want(argc, 0, message)) return;                    \
        uint32_t v = RS(state);                                 \
        SetReal(result, asFlag ? (v != 0 ? 1 : 0) : double(v)); \
    }
RS_GETTER(F_GPUGetBlendEnable, eRS_AlphaBlendEnable, true, "gpu_get_blendenable() - shouldn't take any arguments")
RS_GETTER(F_GPUGetZTestEnable, eRS_ZEnable, true, "gpu_get_ztestenable() - shouldn't take any arguments")
RS_GETTER(F_GPUGetZFunc, eRS_ZFunc, false, "gpu_get_zfunc() - shouldn't take any arguments")
RS_GETTER(F_GPUGetZWriteEnable, eRS_ZWriteEnable, true, "gpu_get_zwriteenable() - shouldn't take any arguments")
RS_GETTER(F_GPUGetCullMode, eRS_CullMode, false, "gpu_get_cullmode() - shouldn't take any arguments")
RS_GETTER(F_GPUGetBlendModeSrc, eRS_SrcBlend, false, "gpu_get_blendmode_src() - shouldn't take any arguments")
RS_GETTER(F_GPUGetBlendModeDest, eRS_DestBlend, false, "gpu_get_blendmode_dest() - shouldn't take any arguments")
RS_GETTER(F_GPUGetBlendModeSrcAlpha, eRS_SrcBlendAlpha, false,
          "gpu_get_blendmode_srcalpha() - shouldn't take any arguments")
RS_GETTER(F_GPUGetBlendModeDestAlpha, eRS_DestBlendAlpha, false,
          "gpu_get_blendmode_destalpha() - shouldn't take any arguments")
RS_GETTER(F_GPUGetAlphaTestEnable, eRS_AlphaTestEnable, true,
          "gpu_get_alphatestenable() - shouldn't take any arguments")
RS_GETTER(F_GPUGetAlphaTestRef, eRS_AlphaRef, false, "gpu_get_alphatestref() - shouldn't take any arguments")

GPU_BUILTIN(F_GPUGetFog)
{
    (void)argc, (void)args;
    CreateArray(&result, 4, double(RS(eRS_FogEnable) != 0 ? 1 : 0), double(RS(eRS_FogColor)),
                double(BitsFloat(RS(eRS_FogStart))), double(BitsFloat(RS(eRS_FogEnd))));
}

GPU_BUILTIN(F_GPUGetBlendMode)
{
    (void)args;
    SetReal(result, -1);
    if (!Want(argc, 0, "gpu_get_blendmode() - shouldn't take any arguments")) return;
    uint32_t src = RS(eRS_SrcBlend), dest = RS(eRS_DestBlend);
    if (src != RS(eRS_SrcBlendAlpha) || dest != RS(eRS_DestBlendAlpha)) return;
    int mode = -1;
    if (src == eBlend_Zero && dest == eBlend_InvSrcColour) mode = 3;
    else if (src == eBlend_SrcAlpha && dest == eBlend_One) mode = 1;
    else if (src == eBlend_SrcAlpha && dest == eBlend_InvSrcColour) mode = 2;
    else if (src == eBlend_SrcAlpha && dest == eBlend_InvSrcAlpha) mode = 0;
    SetReal(result, mode);
}

GPU_BUILTIN(F_GPUGetBlendModeExt)
{
    (void)args;
    SetReal(result, -1);
    if (!Want(argc, 0, "gpu_get_blendmode_ext() - shouldn't take any arguments")) return;
    CreateArray(&result, 2, double(RS(eRS_SrcBlend)), double(RS(eRS_DestBlend)));
}

GPU_BUILTIN(F_GPUGetBlendModeExtSepAlpha)
{
    (void)args;
    SetReal(result, -1);
    if (!Want(argc, 0, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments")) return;
    CreateArray(&result, 4, double(RS(eRS_SrcBlend)), double(RS(eRS_DestBlend)), double(RS(eRS_SrcBlendAlpha)),
                double(RS(eRS_DestBlendAlpha)));
}

GPU_BUILTIN(F_GPUGetColourWriteEnable)
{
    (void)args;
    SetReal(result, 0);
    if (!Want(argc, 0, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
    uint32_t m = RS(eRS_ColorWriteEnable);
    CreateArray(&result, 4, double(m & 1), double((m >> 1) & 1), double((m >> 2) & 1), double((m >> 3) & 1));
}

// --- sampler getters ---

enum class SamplerRead { FilterOn, RepeatOn, Int, Float };

void SamplerGet(RValue& result, int argc, RValue* args, bool ext, double start, int state, SamplerRead read,
                const char* message)
{
    SetReal(result, start);
    if (!Want(argc, ext ? 1 : 0, message)) return;
    int stage = ext ? VXGetInt32(args, 0) : 0;
    if (stage < 0 || stage >= kSamplerCount) return;
    uint32_t v = SS(stage, state);
    switch (read) {
    case SamplerRead::FilterOn:
        SetReal(result, v == 1 ? 1 : 0);
        break;
    case SamplerRead::RepeatOn:
        SetReal(result, v == 0 ? 1 : 0);
        break;
    case SamplerRead::Int:
        SetReal(result, double(v));
        break;
    case SamplerRead::Float:
        SetReal(result, double(BitsFloat(v)));
        break;
    }
}

#define SS_GETTERS(plain, ext, start, state, read, plainMessage, extMessage)                        \
    GPU_BUILTIN(plain) { SamplerGet(result, argc, args, false, start, state, read, plainMessage); } \
    GPU_BUILTIN(ext) { SamplerGet(result, argc, args, true, start, state, read, extMessage); }
SS_GETTERS(F_GPUGetTexFilter, F_GPUGetTexFilterExt, 0, eSS_MagFilter, SamplerRead::FilterOn,
           "gpu_get_texfilter() - shouldn't take any arguments",
           "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index")
SS_GETTERS(F_GPUGetTexRepeat, F_GPUGetTexRepeatExt, 0, eSS_AddressU, SamplerRead::RepeatOn,
           "gpu_get_texrepeat() - shouldn't take any arguments",
           "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index")
SS_GETTERS(F_GPUGetTexMipFilter, F_GPUGetTexMipFilterExt, -1, eSS_MipFilter, SamplerRead::Int,
           "gpu_get_texmipfilter() - shouldn't take any arguments",
           "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index")
SS_GETTERS(F_GPUGetTexMipBias, F_GPUGetTexMipBiasExt, -1, eSS_MipBias, SamplerRead::Float,
           "gpu_get_texmipbias() - shouldn't take any parameters",
           "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index")
SS_GETTERS(F_GPUGetTexMinMip, F_GPUGetTexMinMipExt, -1, eSS_MinMip, SamplerRead::Float,
           "gpu_get_texminmip() - shouldn't take any parameters",
           "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index")
SS_GETTERS(F_GPUGetTexMaxMip, F_GPUGetTexMaxMipExt, -1, eSS_MaxMip, SamplerRead::Float,
           "gpu_get_texmaxmip() - shouldn't take any parameters", "gpu_get_texmaxmip_ext() - should take stage index")
SS_GETTERS(F_GPUGetTexMaxAniso, F_GPUGetTexMaxAnisoExt, -1, eSS_MaxAniso, SamplerRead::Int,
           "gpu_get_texmaxaniso() - shouldn't take any parameters",
           "gpu_get_texmaxaniso_ext() - should take stage index")
SS_GETTERS(F_GPUGetTexMipEnable, F_GPUGetTexMipEnableExt, -1, eSS_MipEnable, SamplerRead::Int,
           "gpu_get_texmipenable() - shouldn't take any parameters",
           "gpu_get_texmipenable_ext() - should take stage index")

// --- the state stack and the state map ---

GPU_BUILTIN(F_GPUPushState)
{
    (void)argc, (void)args;
    SetReal(result, -1);
    g_States.SaveStates();
}

GPU_BUILTIN(F_GPUPopState)
{
    (void)argc, (void)args;
    SetReal(result, -1);
    g_States.RestoreStates();
}

double StateAsReal(uint32_t v, bool isFloat) { return isFloat ? double(BitsFloat(v)) : double(v); }

GPU_BUILTIN(F_GPUGetState)
{
    (void)argc, (void)args;
    DS_AutoMutex lock;
    CDS_Map* map = new CDS_Map();
    for (const StateKey& k : kRenderKeys) map->Add(k.key, StateAsReal(RS(k.state), k.isFloat), nullptr);
    char key[32];
    for (const StateKey& k : kSamplerKeys)
        for (int stage = 0; stage < kSamplerCount; ++stage) {
            std::snprintf(key, sizeof key, "%s%d", k.key, stage);
            map->Add(key, StateAsReal(SS(stage, k.state), k.isFloat), nullptr);
        }
    SetReal(result, DS_TableAdd(themaps, map));
}

uint32_t StateFromReal(double d, bool isFloat) { return isFloat ? FloatBits(float(d)) : uint32_t(int64_t(d)); }

void LoadStateEntry(const char* key, const RValue* value)
{
    for (const StateKey& k : kRenderKeys)
        if (std::strcmp(key, k.key) == 0) {
            SetRS(k.state, StateFromReal(REAL_RValue_Ex(value), k.isFloat));
            return;
        }
    for (const StateKey& k : kSamplerKeys) {
        size_t n = std::strlen(k.key);
        if (std::strncmp(key, k.key, n) != 0) continue;
        long stage = std::strtol(key + n, nullptr, 10);
        if (stage >= 0 && stage < kSamplerCount)
            SetSS(int(stage), k.state, StateFromReal(REAL_RValue_Ex(value), k.isFloat));
        return;
    }
}

GPU_BUILTIN(F_GPUSetState)
{
    SetReal(result, -1);
    if (!Want(argc, 1, "gpu_set_state() - wrong number of arguments - should take ds_map")) return;
    DS_AutoMutex lock;
    CDS_Map* map = GetDsMap(VXGetInt32(args, 0));
    if (!map) {
        VXErrorC("gpu_set_state() - ds_map index is invalid");
        return;
    }
    for (CDS_MapNode* node = map->FirstNode(); node; node = map->NextNode(node)) {
        if (KIND_RValue(&node->key) != VALUE_STRING) continue;
        const char* key = VXStringText(&node->key);
        if (key) LoadStateEntry(key, &node->value);
    }
}

}  // namespace

void InitGpuFunctions()
{
    Function_Add("gpu_set_blendenable", F_GPUSetBlendEnable, 1, false);
    Function_Add("gpu_set_ztestenable", F_GPUSetZTestEnable, 1, false);
    Function_Add("gpu_set_zfunc", F_GPUSetZFunc, 1, false);
    Function_Add("gpu_set_zwriteenable", F_GPUSetZWriteEnable, 1, false);
    Function_Add("gpu_set_cullmode", F_GPUSetCullMode, 1, false);
    Function_Add("gpu_set_blendmode", F_GPUSetBlendMode, 1, false);
    Function_Add("gpu_set_blendmode_ext", F_GPUSetBlendModeExt, -1, false);
    Function_Add("gpu_set_blendmode_ext_sepalpha", F_GPUSetBlendModeExtSepAlpha, -1, false);
    Function_Add("gpu_set_colorwriteenable", F_GPUSetColourWriteEnable, -1, false);
    Function_Add("gpu_set_colourwriteenable", F_GPUSetColourWriteEnable, -1, false);
    Function_Add("gpu_set_alphatestenable", F_GPUSetAlphaTestEnable, 1, false);
    Function_Add("gpu_set_alphatestref", F_GPUSetAlphaTestRef, 1, false);
    Function_Add("gpu_set_fog", F_GPUSetFog, -1, false);
    Function_Add("gpu_set_texfilter", F_GPUSetTexFilter, 1, false);
    Function_Add("gpu_set_tex_filter", F_GPUSetTexFilter, 1, false);
    Function_Add("gpu_set_texfilter_ext", F_GPUSetTexFilterExt, 2, false);
    Function_Add("gpu_set_tex_filter_ext", F_GPUSetTexFilterExt, 2, false);
    Function_Add("gpu_set_texrepeat", F_GPUSetTexRepeat, 1, false);
    Function_Add("gpu_set_tex_repeat", F_GPUSetTexRepeat, 1, false);
    Function_Add("gpu_set_texrepeat_ext", F_GPUSetTexRepeatExt, 2, false);
    Function_Add("gpu_set_tex_repeat_ext", F_GPUSetTexRepeatExt, 2, false);
    Function_Add("gpu_set_tex_mip_filter", F_GPUSetTexMipFilter, 1, false);
    Function_Add("gpu_set_tex_mip_filter_ext", F_GPUSetTexMipFilterExt, 2, false);
    Function_Add("gpu_set_tex_mip_bias", F_GPUSetTexMipBias, 1, false);
    Function_Add("gpu_set_tex_mip_bias_ext", F_GPUSetTexMipBiasExt, 2, false);
    Function_Add("gpu_set_tex_min_mip", F_GPUSetTexMinMip, 1, false);
    Function_Add("gpu_set_tex_min_mip_ext", F_GPUSetTexMinMipExt, 2, false);
    Function_Add("gpu_set_tex_max_mip", F_GPUSetTexMaxMip, 1, false);
    Function_Add("gpu_set_tex_max_mip_ext", F_GPUSetTexMaxMipExt, 2, false);
    Function_Add("gpu_set_tex_max_aniso", F_GPUSetTexMaxAniso, 1, false);
    Function_Add("gpu_set_tex_max_aniso_ext", F_GPUSetTexMaxAnisoExt, 2, false);
    Function_Add("gpu_set_tex_mip_enable", F_GPUSetTexMipEnable, 1, false);
    Function_Add("gpu_set_tex_mip_enable_ext", F_GPUSetTexMipEnableExt, 2, false);

    Function_Add("gpu_get_blendenable", F_GPUGetBlendEnable, 0, false);
    Function_Add("gpu_get_ztestenable", F_GPUGetZTestEnable, 0, false);
    Function_Add("gpu_get_zfunc", F_GPUGetZFunc, 0, false);
    Function_Add("gpu_get_zwriteenable", F_GPUGetZWriteEnable, 0, false);
    Function_Add("gpu_get_cullmode", F_GPUGetCullMode, 0, false);
    Function_Add("gpu_get_fog", F_GPUGetFog, 0, false);
    Function_Add("gpu_get_blendmode", F_GPUGetBlendMode, 0, false);
    Function_Add("gpu_get_blendmode_ext", F_GPUGetBlendModeExt, 0, false);
    Function_Add("gpu_get_blendmode_ext_sepalpha", F_GPUGetBlendModeExtSepAlpha, 0, false);
    Function_Add("gpu_get_blendmode_src", F_GPUGetBlendModeSrc, 0, false);
    Function_Add("gpu_get_blendmode_dest", F_GPUGetBlendModeDest, 0, false);
    Function_Add("gpu_get_blendmode_srcalpha", F_GPUGetBlendModeSrcAlpha, 0, false);
    Function_Add("gpu_get_blendmode_destalpha", F_GPUGetBlendModeDestAlpha, 0, false);
    Function_Add("gpu_get_colorwriteenable", F_GPUGetColourWriteEnable, 0, false);
    Function_Add("gpu_get_colourwriteenable", F_GPUGetColourWriteEnable, 0, false);
    Function_Add("gpu_get_alphatestenable", F_GPUGetAlphaTestEnable, 0, false);
    Function_Add("gpu_get_alphatestref", F_GPUGetAlphaTestRef, 0, false);
    Function_Add("gpu_get_texfilter", F_GPUGetTexFilter, 0, false);
    Function_Add("gpu_get_tex_filter", F_GPUGetTexFilter, 0, false);
    Function_Add("gpu_get_texfilter_ext", F_GPUGetTexFilterExt, 1, false);
    Function_Add("gpu_get_tex_filter_ext", F_GPUGetTexFilterExt, 1, false);
    Function_Add("gpu_get_texrepeat", F_GPUGetTexRepeat, 0, false);
    Function_Add("gpu_get_tex_repeat", F_GPUGetTexRepeat, 0, false);
    Function_Add("gpu_get_texrepeat_ext", F_GPUGetTexRepeatExt, 1, false);
    Function_Add("gpu_get_tex_repeat_ext", F_GPUGetTexRepeatExt, 1, false);
    Function_Add("gpu_get_tex_mip_filter", F_GPUGetTexMipFilter, 0, false);
    Function_Add("gpu_get_tex_mip_filter_ext", F_GPUGetTexMipFilterExt, 1, false);
    Function_Add("gpu_get_tex_mip_bias", F_GPUGetTexMipBias, 0, false);
    Function_Add("gpu_get_tex_mip_bias_ext", F_GPUGetTexMipBiasExt, 1, false);
    Function_Add("gpu_get_tex_min_mip", F_GPUGetTexMinMip, 0, false);
    Function_Add("gpu_get_tex_min_mip_ext", F_GPUGetTexMinMipExt, 1, false);
    Function_Add("gpu_get_tex_max_mip", F_GPUGetTexMaxMip, 0, false);
    Function_Add("gpu_get_tex_max_mip_ext", F_GPUGetTexMaxMipExt, 1, false);
    Function_Add("gpu_get_tex_max_aniso", F_GPUGetTexMaxAniso, 0, false);
    Function_Add("gpu_get_tex_max_aniso_ext", F_GPUGetTexMaxAnisoExt, 1, false);
    Function_Add("gpu_get_tex_mip_enable", F_GPUGetTexMipEnable, 0, false);
    Function_Add("gpu_get_tex_mip_enable_ext", F_GPUGetTexMipEnableExt, 1, false);

    Function_Add("gpu_push_state", F_GPUPushState, 0, false);
    Function_Add("gpu_pop_state", F_GPUPopState, 0, false);
    Function_Add("gpu_get_state", F_GPUGetState, 0, false);
    Function_Add("gpu_set_state", F_GPUSetState, 1, false);
}
