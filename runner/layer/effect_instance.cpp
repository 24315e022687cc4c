// Effect instances and their parameters on the host.
#include "runner/layer/effect_instance.h"

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/code_call.h"
#include "runner/core/default_hooks.h"
#include "runner/core/gc.h"
#include "runner/core/shared_proto.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/core/value_ops.h"

namespace {

// Moves effect parameters between the typed lists of a definition and script variables. Defaults
// and layer settings arrive through SetParam, pass through Convert and end as variables on the
// host; the get and set methods then work on those same variables, so the instance keeps no second
// copy. Lookups are gated by the definition, and once m_host is cleared the parameter methods do
// nothing or report failure.
constexpr int kVarFlags = ERV_Enumerable | ERV_Configurable | ERV_Writable;

RValue Convert(int32_t type, const EffectValues& values, int i)
{
    switch (type) {
    case EFFECT_PARAM_FLOAT:
        return MakeReal(values.numbers[size_t(i)]);
    case EFFECT_PARAM_INT:
    case EFFECT_PARAM_BOOL:
        return MakeInt32(int32_t(values.numbers[size_t(i)]));
    // A sampler travels as a sprite name and is stored as a sprite index. An empty name or an
    // unset hook gives -1.
    case EFFECT_PARAM_SAMPLER: {
        const std::string& n = values.names[size_t(i)];
        int sprite = g_EffectHooks.spriteFind && !n.empty() ? g_EffectHooks.spriteFind(n.c_str()) : -1;
        return MakeInt32(sprite);
    }
    default:
        return MakeUndefined();
    }
}

void StoreVar(VXObjectBase* host, const char* name, RValue& v)
{
    host->Add(name, v, kVarFlags);
    // The host's variable has its own hold on the value after Add, so the local one is released
    // here. Callers must not use v afterwards.
    FREE_RValue(&v);
}

}  // namespace

EffectInstance::EffectInstance(VXObjectBase* host, EffectInfo* info)
    : VXObjectBase(0, VALUE_UNSET), m_host(host), m_info(info), m_effectID(GetNextEffectID())
{
    m_objFlags = OBJF_EXTENSIBLE;
    GCRegisterNewObject(this);
    m_objectKind = OBJKIND_EFFECT_INSTANCE;
    m_classTag = "EffectInstance";
    // The host is a plain member rather than a script variable, so the collector is told of this
    // reference by hand, here and in Mark4GC.
    if (host) DeterminePotentialRoot(this, host);
}

EffectInstance::~EffectInstance() = default;

bool EffectInstance::Mark4GC(uint32_t* bitmap, int bitCount)
{
    // A false result from the base ends the marking here, and the host is not reported.
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    if (m_host) AddGCRefObj(m_host, false);
    return true;
}

void EffectInstance::PreFree()
{
    // Cleared before the base teardown, so a parameter call made from then on sees no host and
    // returns early.
    m_host = nullptr;
    VXObjectBase::PreFree();
}

void EffectInstance::Free(bool keepMap)
{
    PreFree();
    VXObjectBase::FreeVars(this, keepMap, nullptr);
    delete this;
}

void EffectInstance::ThreadFree(bool keepMap, GCContext* ctx)
{
    // Unlike Free, this path does not run PreFree; the variables are still released before the
    // object is deleted.
    VXObjectBase::FreeVars(this, keepMap, ctx);
    delete this;
}

void EffectInstance::SetDefaultValues()
{
    if (!m_info) return;
    // Parameters without defaults are skipped, so the host may have no variable for them until one
    // is set.
    for (const EffectParameterInfo& p : m_info->params)
        if (p.defaults.present) SetParam(p.name.c_str(), p.type, p.Count(), p.defaults);
}

void EffectInstance::SetParam(const char* name, int32_t type, int32_t count, const EffectValues& values)
{
    if (!values.present || !name || !m_host || count <= 0) return;
    // Both lists must reach count whatever the type is, since Convert indexes one or the other
    // without a check.
    if (values.numbers.size() < size_t(count) || values.names.size() < size_t(count)) return;
    RValue v = MakeUndefined();
    // One value is stored bare and two or more as an array: count 1 gives a number, count 4 an
    // array of four. An untyped single value becomes undefined, while untyped array elements
    // become 0.
    if (count < 2) {
        v = Convert(type, values, 0);
    } else {
        RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
        a->Resize(count);
        for (int i = 0; i < count; ++i)
            a->m_pArray[i] = type == EFFECT_PARAM_NONE ? MakeInt32(0) : Convert(type, values, i);
        v.pRefArray = a;
        v.flags = 0;
        v.kind = VALUE_ARRAY;
    }
    StoreVar(m_host, name, v);
}

RValue* EffectInstance::GetParamVar(const char* name)
{
    // Names outside the definition give null even when the host has such a variable. The result
    // points at the host's own slot, not at a copy.
    if (!m_host || !m_info || !m_info->FindParam(name)) return nullptr;
    return m_host->FindValue(name);
}

bool EffectInstance::GetParamVars(RValue* result)
{
    if (!m_host || !m_info || m_info->params.empty()) return false;
    // Each parameter struct gets a prototype of its own, reached only through the struct.
    VXObjectBase* proto = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    proto->m_classTag = "[[EffectParameterObject]]";
    proto->m_objFlags |= OBJF_EXTENSIBLE;
    JS_SetDefaultHooks(proto);
    RValue toString = MakeUndefined();
    VXSetScriptRef(&toString, F_Shared_prototype_toString);
    proto->Add("toString", toString.pObj, ERV_Configurable | ERV_Writable);
    VXObjectBase* obj = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    JS_SharedPrototypeObjectConstructor(obj, nullptr, "EffectParameterObject", nullptr, nullptr, 0);
    obj->m_protoObject = proto;
    DeterminePotentialRoot(obj, proto);
    for (const EffectParameterInfo& p : m_info->params) {
        RValue* v = m_host->FindValue(p.name.c_str());
        // A parameter with no variable on the host still gets an entry, holding undefined. The
        // copy gives StoreVar something of its own to release.
        RValue copy = MakeUndefined();
        if (v) COPY_RValue(&copy, v);
        StoreVar(obj, p.name.c_str(), copy);
    }
    result->pObj = obj;
    result->flags = 0;
    result->kind = VALUE_OBJECT;
    return true;
}

void EffectInstance::GetParamNames(RValue* result)
{
    if (!m_host || !m_info || m_info->params.empty()) return;
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    a->Resize(int(m_info->params.size()));
    for (size_t i = 0; i < m_info->params.size(); ++i) VXCreateString(&a->m_pArray[i], m_info->params[i].name.c_str());
    // The old value is released only once the array is complete; on the early return above, result
    // is left as it was.
    FREE_RValue(result);
    result->pRefArray = a;
    result->flags = 0;
    result->kind = VALUE_ARRAY;
}

bool EffectInstance::SetParamVar(const char* name, const RValue* value)
{
    if (!m_host || !m_info || !m_info->FindParam(name)) return false;
    // A plain structure copy that takes no hold of its own, so it is not freed here; the caller
    // still owns the value.
    RValue v = *value;
    m_host->Add(name, v, kVarFlags);
    return true;
}

bool EffectInstance::SetParamVars(VXObjectBase* values)
{
    if (!m_host || !m_info || !values || m_info->params.empty()) return false;
    // Walks the definition rather than the struct, so extra members are ignored and absent ones
    // keep their current value. The result is true even when nothing matched.
    for (const EffectParameterInfo& p : m_info->params)
        if (RValue* v = values->FindValue(p.name.c_str())) SetParamVar(p.name.c_str(), v);
    return true;
}

bool IsRValueAnEffect(const RValue* v)
{
    // The kind is tested before pObj is read, as other kinds keep something else in that storage.
    // The object kind set by the constructor is what makes the cast in EffectFromRValue valid.
    return v && KIND_RValue(v) == VALUE_OBJECT && v->pObj && v->pObj->m_objectKind == OBJKIND_EFFECT_INSTANCE;
}

EffectInstance* EffectFromRValue(const RValue* v)
{
    return IsRValueAnEffect(v) ? static_cast<EffectInstance*>(v->pObj) : nullptr;
}

VXObjectBase* GetEffectFromRValue(const RValue* v)
{
    EffectInstance* e = EffectFromRValue(v);
    return e ? e->m_host : nullptr;
}

void CallObjectFunc(VXObjectBase* obj, const char* name, int argc, RValue* args)
{
    if (!obj) return;
    RValue* fn = obj->FindValue(name);
    // A missing or non-function member is skipped quietly, so an effect may leave out methods such
    // as "step" or "cleanup".
    if (!fn || KIND_RValue(fn) != VALUE_OBJECT || !fn->pObj || fn->pObj->m_objectKind != OBJKIND_SCRIPTREF) return;
    RValue result = MakeUndefined();
    RValue* argv[8] = {};
    for (int i = 0; i < argc && i < 8; ++i) argv[i] = &args[i];
    VXKVL_CallMethod(AsInstance(obj), AsInstance(obj), &result, argc, fn, argv);
    FREE_RValue(&result);
}
