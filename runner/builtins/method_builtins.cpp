// Method values from scripts: bind a script or built-in to a self, and take methods apart.
#include <cstdint>
#include <cstring>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/core/script_ref.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/instance/with_obj_iterator.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"

namespace {

// The id scripts pass for "no instance": it makes an unbound method without complaint.
constexpr int kNoInstance = -16;
constexpr uint32_t kLowIndexMask = 0xFFFFFF;
constexpr uint32_t kNotAFunctionBit = 1u << 24;
constexpr uint32_t kConstructorScriptBit = 0x80000000u;

// The prototype every method shares. It is a global object, so it lives as long as the object
// container that holds it; a new container (a new game world) gets a new prototype. The container
// is known by its serial number: a new one may be given the address of the one freed before it,
// and the prototype kept for that one was freed with it.
VXObjectBase* s_methodPrototype = nullptr;
uint64_t s_methodPrototypeOwner = 0;

uint64_t ContainerSerial() { return g_pGCObjectContainer ? g_pGCObjectContainer->m_serial : 0; }

VXObjectBase* MethodPrototype()
{
    if (s_methodPrototype && s_methodPrototypeOwner == ContainerSerial()) return s_methodPrototype;
    VXObjectBase* proto = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    proto->m_protoObject = nullptr;
    proto->m_classTag = "[[Method]]";
    proto->m_objFlags |= OBJF_EXTENSIBLE;
    proto->m_getOwnHook = JS_DefaultGetOwnProperty;
    // Add stores the function as an object value and runs the barrier.
    proto->Add("toString", JS_SetupFunction(F_KVL_Method_toString, 0, false), 6);
    AddGlobalObject(proto);
    s_methodPrototype = proto;
    s_methodPrototypeOwner = ContainerSerial();
    return proto;
}

int ScriptCount() { return g_ScriptHooks.number ? g_ScriptHooks.number() : 0; }

bool ScriptExists(int s) { return s >= 0 && s < ScriptCount() && (!g_ScriptHooks.exists || g_ScriptHooks.exists(s)); }

PFUNC_VXCScript ScriptFunction(int s) { return g_ScriptHooks.compiled ? g_ScriptHooks.compiled(s) : nullptr; }

uint32_t ScriptIndexField(int s) { return g_ScriptHooks.indexField ? g_ScriptHooks.indexField(s) : 0; }

// The first script bound to fn, or -1.
int ScriptOfFunction(PFUNC_VXCScript fn)
{
    if (!fn) return -1;
    for (int s = 0, n = ScriptCount(); s < n; ++s)
        if (ScriptExists(s) && ScriptFunction(s) == fn) return s;
    return -1;
}

// The script compiled at code index `index`, or -1.
int ScriptOfCompileIndex(uint32_t index)
{
    for (int s = 0, n = ScriptCount(); s < n; ++s)
        if (ScriptExists(s) && (ScriptIndexField(s) & ~kConstructorScriptBit) == index) return s;
    return -1;
}

CScriptRef* MethodOf(const RValue* v)
{
    if (KIND_RValue(v) != VALUE_OBJECT || !JS_IsCallable_Object(v->pObj)) return nullptr;
    return static_cast<CScriptRef*>(v->pObj);
}

// The object `target` binds to: null for an unbound method. False when the id names nothing.
bool ResolveTarget(const RValue* target, CInstance* self, CInstance* other, VXObjectBase** bound)
{
    *bound = nullptr;
    uint32_t kind = KIND_RValue(target);
    if (kind == VALUE_UNDEFINED) return true;
    if (kind == VALUE_OBJECT) {
        *bound = target->pObj;
        return true;
    }
    int id = INT32_RValue(target);
    WithObjIterator it(id, self, other, false);
    *bound = *it;
    if (*bound || id == kNoInstance) return true;
    VXError("Unable to find instance for id %d", id);
    return false;
}

// The static struct a method of script s records, made on first use and kept in the script.
VXObjectBase* ScriptStatic(int s)
{
    VXObjectBase** slot = g_ScriptHooks.staticSlot ? g_ScriptHooks.staticSlot(s) : nullptr;
    if (slot && *slot) return *slot;
    VXObjectBase* st = Code_CreateStatic();
    if (g_ScriptHooks.name) st->m_classTag = g_ScriptHooks.name(s);
    if (slot) *slot = st;
    return st;
}

void MakeScriptMethod(RValue& result, int s, VXObjectBase* bound)
{
    RValue made = MakeUndefined();
    VXSetScriptRef(&made);
    CScriptRef* ref = static_cast<CScriptRef*>(made.pObj);
    // The new method is unreachable until it is returned; keep it out of a collection meanwhile.
    GCContextGuard guard(ref);
    ref->m_classTag = "method";
    ref->m_scriptName = g_ScriptHooks.name ? g_ScriptHooks.name(s) : nullptr;
    ref->m_staticObject = ScriptStatic(s);
    DeterminePotentialRoot(ref, ref->m_staticObject);
    ref->m_protoObject = MethodPrototype();
    DeterminePotentialRoot(ref, ref->m_protoObject);
    if (ScriptIndexField(s) & kConstructorScriptBit) ref->m_objFlags |= OBJF_CONSTRUCTOR;
    if (bound) {
        ref->m_boundSelf.pObj = bound;
        ref->m_boundSelf.flags = 0;
        ref->m_boundSelf.kind = VALUE_OBJECT;
        DeterminePotentialRoot(ref, bound);
    }
    ref->m_compiledFn = ScriptFunction(s);
    FREE_RValue(&result);
    result = made;
}

}  // namespace

int MethodGetIndex(const RValue* method)
{
    CScriptRef* ref = MethodOf(method);
    if (!ref) return -1;
    if (ref->m_compiledFn) {
        for (int s = ScriptCount() - 1; s >= 0; --s)
            if (ScriptExists(s) && ScriptFunction(s) == ref->m_compiledFn) return kFunctionIdScriptBase + s;
        return -1;
    }
    if (ref->m_builtin) {
        for (int i = the_numb - 1; i >= 0; --i)
            if (the_functions[i].f_routine == ref->m_builtin) return i;
    }
    return -1;
}

void F_Method(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    // Arguments that were not passed read as undefined, never as whatever lies past the array.
    RValue a[2] = {MakeUndefined(), MakeUndefined()};
    for (int i = 0; i < argc && i < 2; ++i) a[i] = args[i];

    VXObjectBase* bound = nullptr;
    if (!ResolveTarget(&a[0], self, other, &bound)) return;

    int script = -1;
    if (KIND_RValue(&a[1]) == VALUE_OBJECT) {
        if (!a[1].pObj || a[1].pObj->m_objectKind != OBJKIND_SCRIPTREF) return;
        script = ScriptOfFunction(static_cast<CScriptRef*>(a[1].pObj)->m_compiledFn);
    } else {
        uint32_t index = static_cast<uint32_t>(VXGetInt32(a, 1));
        if (index != 0xFFFFFFFFu && (index & kLowIndexMask) < static_cast<uint32_t>(the_numb)) {
            const RFunction& f = the_functions[index & kLowIndexMask];
            FREE_RValue(&result);
            result.pObj = JS_SetupFunction(f.f_routine, f.f_argnumb, false);
            result.flags = 1;
            result.kind = VALUE_OBJECT;
            return;
        }
        if (index & kNotAFunctionBit) return;
        uint32_t low = index & kLowIndexMask;
        if (low < static_cast<uint32_t>(kFunctionIdScriptBase)) {
            script = ScriptOfCompileIndex(low);
        } else {
            int s = static_cast<int>(low) - kFunctionIdScriptBase;
            script = ScriptExists(s) ? s : -1;
        }
    }
    if (script < 0) return;
    MakeScriptMethod(result, script, bound);
}

void F_MethodGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || !MethodOf(&args[0])) {
        result = MakeUndefined();
        return;
    }
    result = MakeReal(MethodGetIndex(&args[0]));
}

void F_MethodGetSelf(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = MakeUndefined();
    CScriptRef* ref = argc > 0 ? MethodOf(&args[0]) : nullptr;
    if (!ref || KIND_RValue(&ref->m_boundSelf) != VALUE_OBJECT || !ref->m_boundSelf.pObj) return;
    VXObjectBase* bound = ref->m_boundSelf.pObj;
    if (bound->m_objectKind == OBJKIND_INSTANCE) {
        result = MakeReal(reinterpret_cast<CInstance*>(bound)->i_id);
        return;
    }
    result.pObj = bound;
    result.flags = 0;
    result.kind = VALUE_OBJECT;
}

void F_IsMethod(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = MakeReal(argc > 0 && MethodOf(&args[0]) ? 1.0 : 0.0);
}

char* VXKVL_string(RValue* value)
{
    RValue text = MakeUndefined();
    F_String(text, nullptr, nullptr, 1, value);
    const char* s = VXStringText(&text);
    size_t n = s ? std::strlen(s) : 0;
    char* out = static_cast<char*>(VXAlloc(n + 1));
    if (n) std::memcpy(out, s, n);
    out[n] = 0;
    FREE_RValue(&text);
    return out;
}

// Compiled code builds its method values itself; the entry only hands the value back.
RValue& VXKVL_method(CInstance*, RValue& value, RValue&) { return value; }
