// new, the construct hook of script functions, struct creation with a constructor and its
// static object, copying of inherited statics, and function objects made from a script id.
#include "runner/core/code_call.h"
#include "runner/core/function_table.h"
#include "runner/core/script_ref.h"
#include "runner/core/statics.h"
#include "runner/script/js_call.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_throw.h"

#include <cmath>

// Builds objects from constructor functions and function objects from script ids, and copies
// static variables between static objects. F_JSNew hands over to the constructor's m_constructFn;
// for functions made by F_JSScriptRef that is F_JSObjectConstructor, which takes the new object's
// prototype from slot 0, where F_JSScriptRef put it. F_JSNewKVLObject instead uses the
// constructor's static object as prototype and accepts a script id as well as a function. The
// copying of statics uses a marker slot, whose index is held here, to leave an already marked
// target alone; a negative index means there is no marker.
int g_staticSlotIndex = -1;

extern CScriptRefHasInstance g_JSHasInstanceHook;

namespace {

// Must match the length of the prefix without its terminator, since it is used both as the
// shortest accepted name and as the offset to the rest.
constexpr size_t kScriptNamePrefix = 11;  // "kvl_Script_"

// Without a number hook no script exists; without an exists hook every index in range does.
bool ScriptExists(int index)
{
    if (index < 0 || g_ScriptHooks.number == nullptr || index >= g_ScriptHooks.number()) return false;
    return g_ScriptHooks.exists == nullptr || g_ScriptHooks.exists(index);
}

// Reals are truncated toward zero, so 3.9 gives 3, while NaN, infinities and anything of magnitude
// 2^31 or more give 0. The test precedes the cast because an out-of-range cast is undefined. An
// int64 is narrowed without such a test.
int32_t Int32Of(const RValue& v)
{
    switch (KIND_RValue(&v)) {
    case VALUE_INT32:
        return v.v32;
    case VALUE_INT64:
        return int32_t(v.v64);
    case VALUE_REAL:
    case VALUE_BOOL:
        return std::isfinite(v.val) && std::fabs(v.val) < 2147483648.0 ? int32_t(v.val) : 0;
    default:
        return 0;
    }
}

// The method stored in the global object under the script's name, made on first use.
RValue ConstructorForScript(int index)
{
    const char* full = g_ScriptHooks.name ? g_ScriptHooks.name(index) : nullptr;
    // The undefined returned here is not a function object, so F_JSNewKVLObject turns it into its
    // TypeError.
    if (full == nullptr || std::strlen(full) < kScriptNamePrefix) return MakeUndefined();
    const char* name = full + kScriptNamePrefix;
    RValue found;
    // Once stored, the same function object is found on later calls, so everything built from one
    // script shares its constructor and static object.
    JS_GetOwnProperty(g_pGlobal, &found, name);
    if (js::IsAbsentOrUndefined(found)) {
        RValue method = MakeUndefined();
        VXSetScriptRef(&method, g_ScriptHooks.compiled ? g_ScriptHooks.compiled(index) : nullptr, nullptr);
        g_pGlobal->Add(name, method, 0);
        return method;
    }
    return found;
}

}  // namespace

// args[0] is the constructor and the rest are its arguments: with argc 3 the constructor gets 2.
// An object must be a script ref with a construct hook; an unset value gives a ReferenceError, and
// other values or no argument at all a TypeError.
void F_JSNew(RValue& result, CInstance*, CInstance* other, int argc, RValue* args)
{
    if (argc >= 1 && KIND_RValue(&args[0]) == VALUE_OBJECT) {
        VXObjectBase* obj = args[0].pObj;
        if (obj == nullptr || obj->m_objectKind != OBJKIND_SCRIPTREF)
            JSThrowTypeError("Trying to construct something that isn't a function");
        CScriptRef* ctor = static_cast<CScriptRef*>(obj);
        if (ctor->m_constructFn == nullptr)
            JSThrowTypeError("Trying to construct something that does not have a constructor");
        GCContextGuard ctx(ctor);
        // The constructor itself is passed as self, since no new object exists yet. Making the
        // object and setting result is the hook's task.
        ctor->m_constructFn(result, AsInstance(ctor), other, argc - 1, args + 1);
        return;
    }
    if (argc >= 1 && KIND_RValue(&args[0]) == VALUE_UNSET)
        JSThrowReferenceError("Trying to find a constructor which does not exist");
    JSThrowTypeError("Trying to construct something which isn't an object");
}

// Here self is the function being constructed, as passed by F_JSNew, not the new object.
void F_JSObjectConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    VXObjectBase* obj = JS_NewPlainObject();
    FREE_RValue(&result);
    result = js::ObjectValue(obj);
    VXObjectBase* fnObj = AsObject(self);
    // Without a function as self the result remains a plain object.
    if (fnObj == nullptr || fnObj->m_objectKind != OBJKIND_SCRIPTREF) return;
    CScriptRef* fn = static_cast<CScriptRef*>(fnObj);
    RValue* protoCell = fn->InternalReadVXVar(0);
    // A prototype slot that is missing or holds a non-object leaves the new object with no
    // prototype.
    obj->m_protoObject = protoCell != nullptr && js::IsObject(*protoCell) ? protoCell->pObj : nullptr;
    if (obj->m_protoObject != nullptr) DeterminePotentialRoot(obj, obj->m_protoObject);
    if (fn->m_script != nullptr) {
        // The script's return value is dropped, so the new object is the result even if the
        // constructor returns something else.
        RValue ignored = MakeUndefined();
        Call_ScriptRef(obj, AsObject(other), &ignored, fn, argc, args);
        FREE_RValue(&ignored);
    }
}

// Makes the struct first, then works out the constructor, links the struct to the constructor's
// static object and runs the constructor on it. The result is already set when the constructor
// runs.
void F_JSNewKVLObject(RValue& result, CInstance*, CInstance* other, int argc, RValue* args)
{
    VXObjectBase* strct = JS_NewPlainObject();
    FREE_RValue(&result);
    result = js::ObjectValue(strct);

    RValue ctorValue = MakeUndefined();
    if (argc >= 1 && KIND_RValue(&args[0]) == VALUE_OBJECT) {
        ctorValue = args[0];
    } else if (argc >= 1 && KIND_RValue(&args[0]) == VALUE_UNSET) {
        JSThrowReferenceError("Trying to find a constructor which does not exist");
    } else if (argc >= 1) {
        int32_t id = Int32Of(args[0]);
        // Ids of script functions start at kFunctionIdScriptBase, so the subtraction gives the
        // script index. A value that names no existing script stays as it is and is rejected by
        // the kind test below.
        if (id >= kFunctionIdScriptBase && ScriptExists(id - kFunctionIdScriptBase))
            ctorValue = ConstructorForScript(id - kFunctionIdScriptBase);
        else ctorValue = args[0];
    }
    if (!js::IsObjectOfKind(ctorValue, OBJKIND_SCRIPTREF))
        JSThrowTypeError("Trying to construct something that isn't a function");
    CScriptRef* ctor = static_cast<CScriptRef*>(ctorValue.pObj);

    // With the static object as prototype, a lookup that misses in the struct can go on to the
    // constructor's statics.
    strct->m_protoObject = ctor->m_staticObject;
    if (ctor->m_staticObject != nullptr) DeterminePotentialRoot(strct, ctor->m_staticObject);
    GCContextGuard ctx(strct);
    // The constructor object is shared by all its structs, so its bound self has to be set to the
    // new struct before each call.
    ctor->m_boundSelf = js::ObjectValue(strct);
    DeterminePotentialRoot(ctor, strct);
    if (ctor->m_scriptName != nullptr) strct->m_classTag = ctor->m_scriptName;
    if (!(ctor->m_objFlags & OBJF_CONSTRUCTOR)) VXError("target function for 'new' must be a constructor");

    const int n = argc > 1 ? argc - 1 : 0;
    // VXKVL_CallMethod wants an array of pointers, not a row of values. Up to 8 fit on the stack;
    // a ninth argument moves the array to the heap.
    RValue* small[8];
    RValue** ptrs = n <= 8 ? small : new RValue*[n];
    // The pointers lead into the caller's own args, so that row must outlive the call.
    for (int i = 0; i < n; ++i) ptrs[i] = &args[i + 1];
    struct Free {
        RValue** p;
        RValue** keep;
        ~Free()
        {
            // The stack array must not be deleted, so the pointer is compared with it first.
            if (p != keep) delete[] p;
        }
    } guard{ptrs, small};
    RValue ignored = MakeUndefined();
    VXKVL_CallMethod(AsInstance(strct), other, &ignored, n, &ctorValue, ptrs);
    FREE_RValue(&ignored);
}

// Copies the used cells of source into target, overwriting cells of the same slot, and then makes
// target the static object of self. The last step happens even if source has no variables.
void VXKVL_CopyStatic(CInstance* self, VXObjectBase* target, VXObjectBase* source)
{
    if (target == nullptr || source == nullptr) return;
    if (source->m_valueMap != nullptr) {
        GCContextGuard ctx(target);
        const VXVarMap& from = *source->m_valueMap;
        for (int i = 0; i < from.GetTableSize(); ++i) {
            // The marker belongs to one static object. If it were copied along, F_CopyStatic would
            // take the target for already done and skip it.
            if (!from.IsUsed(i) || from.At(i).k == g_staticSlotIndex) continue;
            js::StoreCell(target->InternalGetVXVar(from.At(i).k), *from.At(i).v);
        }
    }
    VXKVL_SetStaticObject(AsObject(self), target);
}

void F_CopyStatic(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || self == nullptr) return;
    int id = Int32Of(args[0]);
    // Accepts both forms, a function id at or above the base and a bare script index.
    int index = id >= kFunctionIdScriptBase ? id - kFunctionIdScriptBase : id;
    if (!ScriptExists(index) || g_ScriptHooks.staticSlot == nullptr) return;
    VXObjectBase** slot = g_ScriptHooks.staticSlot(index);
    VXObjectBase* source = slot != nullptr ? *slot : nullptr;
    VXObjectBase* target = VXKVL_GetStaticObject(AsObject(self));
    if (source == nullptr || target == nullptr) return;
    // A marker that is set means the target must not be filled again, which would overwrite its
    // present values with those of the source. With a negative slot index the copy goes ahead each
    // time.
    RValue* marker = g_staticSlotIndex >= 0 ? target->InternalReadVXVar(g_staticSlotIndex) : nullptr;
    if (marker != nullptr && !js::IsAbsentOrUndefined(*marker)) return;
    VXKVL_CopyStatic(self, target, source);
}

void F_JSScriptRef(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    // An id below the base turns negative here and ScriptExists refuses it, which leaves result
    // untouched.
    int index = Int32Of(args[0]) - kFunctionIdScriptBase;
    if (!ScriptExists(index)) return;
    CScriptRef* fn = JS_NewFunctionObject();
    FREE_RValue(&result);
    result = js::ObjectValue(fn);
    fn->m_hasInstanceHook = g_JSHasInstanceHook;
    fn->m_compiledFn = g_ScriptHooks.compiled ? g_ScriptHooks.compiled(index) : nullptr;
    fn->m_scriptName = g_ScriptHooks.name ? g_ScriptHooks.name(index) : nullptr;
    // This hook is what lets F_JSNew accept the function; without it construction ends in a
    // TypeError.
    fn->m_constructFn = F_JSObjectConstructor;
    // The declared argument count belongs to the script's code, which the interpreter reads.
    fn->Add("length", 0, 0);

    // The function and its prototype object refer to each other: "constructor" leads back to the
    // function, and slot 0 of the function leads to the prototype.
    VXObjectBase* proto = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    JS_PrepareObject(proto, g_VXJSStandardBuiltInObjectPrototype, "FunctionPrototype");
    proto->Add("constructor", static_cast<VXObjectBase*>(fn), ERV_Configurable | ERV_Writable);
    GCContextGuard ctx(fn);
    // Slot 0 is the cell F_JSObjectConstructor reads, so the two must agree on the index.
    js::StoreCell(fn->InternalGetVXVar(0), js::ObjectValue(proto, ERV_Configurable | ERV_Writable));
}
