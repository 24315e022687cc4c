/*
 * Builds the objects behind method values, new structs, local frames and constructor statics. A
 * method value is a CScriptRef stored into an RValue; for a compiled function, the script tables
 * reached through g_ScriptHooks supply its name, constructor flag and static object. Script
 * statics are made on first demand, and the table slot then keeps the one object that method
 * values and lookups by id share. An object reaches its static through m_protoObject.
 */
#include "runner/core/statics.h"

#include <cstring>

#include "runner/core/code_call_entry.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/core/object_base.h"
#include "runner/core/script_ref.h"
#include "runner/core/strings.h"

TRoutine g_pfnStructText = nullptr;
int g_nInstanceVariables = 0;

namespace {

// Set once a constructor has named the struct, so nested constructors keep the first name.
constexpr uint32_t kObjFlagConstructorNamed = 0x8;

// Overwrites v without releasing what it held, so v must not own anything on entry.
CScriptRef* NewScriptRef(RValue* v)
{
    CScriptRef* ref = new CScriptRef(g_nInstanceVariables, VALUE_UNSET);
    v->pObj = ref;
    v->flags = 0;
    v->kind = VALUE_OBJECT;
    return ref;
}

void SetStructText(VXObjectBase* obj)
{
    if (!g_pfnStructText) return;
    RValue fn = MakeUndefined();
    VXSetScriptRef(&fn, g_pfnStructText);
    obj->Add("toString", fn, 6);
    FREE_RValue(&fn);
}

}  // namespace

void VXSetInstance(RValue* v)
{
    VXObjectBase* obj =
        VXObjectBase::Alloc(static_cast<unsigned>(g_nInstanceVariables), VALUE_UNDEFINED, OBJKIND_STRUCT, false);
    obj->m_objFlags |= OBJF_EXTENSIBLE;
    v->pObj = obj;
    v->flags = 0;
    v->kind = VALUE_OBJECT;
}

void VXSetScriptRef(RValue* v) { NewScriptRef(v); }

void VXSetScriptRef(RValue* v, TRoutine native)
{
    CScriptRef* ref = NewScriptRef(v);
    ref->m_builtin = native;
}

void VXSetScriptRef(RValue* v, PFUNC_VXCScript fn, VXObjectBase* self)
{
    CScriptRef* ref = NewScriptRef(v);
    if (self) {
        ref->m_boundSelf.pObj = self;
        ref->m_boundSelf.flags = 0;
        ref->m_boundSelf.kind = VALUE_OBJECT;
        DeterminePotentialRoot(ref, self);
    }
    ref->m_compiledFn = fn;
    // Without a script table or a function the count is 0, and the reference stays unnamed and has
    // no static object.
    int n = g_ScriptHooks.number && fn ? g_ScriptHooks.number() : 0;
    for (int i = 0; i < n; ++i) {
        if (!g_ScriptHooks.compiled || g_ScriptHooks.compiled(i) != fn) continue;
        // The top bit of the index field marks a constructor.
        if (g_ScriptHooks.indexField && (g_ScriptHooks.indexField(i) & 0x80000000u))
            ref->m_objFlags |= OBJF_CONSTRUCTOR;
        VXObjectBase** slot = g_ScriptHooks.staticSlot ? g_ScriptHooks.staticSlot(i) : nullptr;
        if (slot) {
            // The first reference to a script creates its static; later ones find it in the slot
            // and so share its variables.
            if (!*slot) {
                *slot = Code_CreateStatic();
                if (g_ScriptHooks.name) (*slot)->m_classTag = g_ScriptHooks.name(i);
            }
            ref->m_staticObject = *slot;
        }
        if (g_ScriptHooks.name) ref->m_scriptName = g_ScriptHooks.name(i);
        break;
    }
}

void F_KVL_Method_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = AsObject(self);
    const char* name = nullptr;
    if (obj && obj->m_objectKind == OBJKIND_SCRIPTREF) name = static_cast<CScriptRef*>(obj)->m_scriptName;
    if (name && *name) {
        char* text = VXKVL_AddString("function ", name);
        VXCreateString(&result, text);
        // VXCreateString has made its own copy, so the joined text is freed here.
        VXFree(text);
    } else {
        VXCreateString(&result, "function");
    }
}

void VXKVL_SetObjectConstructorName(VXObjectBase* obj, const char* name)
{
    if (!obj || (obj->m_objFlags & kObjFlagConstructorNamed)) return;
    obj->m_classTag = name;
    obj->m_objFlags |= kObjFlagConstructorNamed;
}

VXObjectBase* VXKVL_GetStaticObject(VXObjectBase* obj) { return obj ? obj->m_protoObject : nullptr; }

void VXKVL_SetStaticObject(VXObjectBase* obj, VXObjectBase* proto)
{
    // Static objects are collector roots, so the store needs no barrier.
    if (obj) obj->m_protoObject = proto;
}

// Script ids are offset by kFunctionIdScriptBase, so that base plus 3 means script 3, and anything
// lower has no static. The compiled table is asked first; Code_FindByIndex serves a script that
// the table lacks or gives no slot for.
VXObjectBase* VXKVL_GetStaticObject(int id)
{
    if (id < kFunctionIdScriptBase) return nullptr;
    int s = id - kFunctionIdScriptBase;
    bool scriptExists =
        g_ScriptHooks.number && s < g_ScriptHooks.number() && (!g_ScriptHooks.exists || g_ScriptHooks.exists(s));
    if (scriptExists && g_ScriptHooks.staticSlot) {
        VXObjectBase** slot = g_ScriptHooks.staticSlot(s);
        if (slot) {
            if (!*slot) *slot = Code_CreateStatic();
            return *slot;
        }
    }
    CCode* code = Code_FindByIndex(s);
    return code ? code->GetStatic() : nullptr;
}

VXObjectBase* Code_CreateStatic()
{
    VXObjectBase* obj = VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_STRUCT, false);
    obj->m_protoObject = nullptr;
    obj->m_classTag = "[[Method]]";
    obj->m_objFlags |= OBJF_EXTENSIBLE;
    SetStructText(obj);
    // Makes the object a collector root, which VXKVL_SetStaticObject relies on when it stores
    // without a barrier.
    AddGlobalObject(obj);
    return obj;
}

VXObjectBase* VXAllocLocalStackNew(int n)
{
    // A negative count becomes 0 before the cast to unsigned could turn it into a huge one. Slots
    // start as VALUE_UNSET, unlike the VALUE_UNDEFINED slots of a new struct.
    VXObjectBase* obj = VXObjectBase::Alloc(static_cast<unsigned>(n > 0 ? n : 0), VALUE_UNSET, OBJKIND_STRUCT, false);
    obj->m_classTag = "Locals";
    obj->m_protoObject = nullptr;
    return obj;
}
