// Weak references.
#include "runner/core/weak_ref.h"

#include "runner/core/array.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/value.h"

void (*g_pfnJSGenericObjectConstructor)(RValue& value, CInstance* self, CInstance* other, int argc,
                                        RValue* args) = nullptr;

CWeakRef::CWeakRef() : VXObjectBase(0, VALUE_UNSET), m_target(nullptr)
{
    m_objFlags = OBJF_EXTENSIBLE;
    GCRegisterNewObject(this);
    m_objectKind = OBJKIND_WEAKREF;
    // The set-up function takes the object inside a value, so the new object is wrapped in a
    // temporary one.
    RValue self;
    self.pObj = this;
    self.flags = 0;
    self.kind = VALUE_OBJECT;
    JS_WeakRefObjectConstructor(self, nullptr, nullptr, 0, nullptr);
}

CWeakRef::~CWeakRef() = default;

void JS_WeakRefObjectConstructor(RValue& value, CInstance*, CInstance*, int, RValue*)
{
    if (g_pfnJSGenericObjectConstructor) g_pfnJSGenericObjectConstructor(value, nullptr, nullptr, 0, nullptr);
    VXObjectBase* obj = value.pObj;
    // Set after the generic set-up, so this tag replaces one given there.
    obj->m_classTag = "WeakRef";
    VXObjectBase* prop = CreateProperty(obj, WeakRef_prop_GetRef, nullptr);
    // Add stores an object value with the given flags and runs the barrier.
    if (obj->IsExtensible()) obj->Add("ref", prop, 0);
}

void WeakRef_prop_GetRef(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    // Just this index value reads the target; any other, or a call without arguments, ends in the
    // error below.
    if (argc >= 1 && args[0].v64 == -2147483648LL) {
        CWeakRef* ref = reinterpret_cast<CWeakRef*>(self);
        if (VXObjectBase* target = ref->Target()) {
            result.pObj = target;
            result.flags = 0;
            result.kind = VALUE_OBJECT;
        } else {
            result = MakeUndefined();
        }
        return;
    }
    VXError("trying to index a property which is not an array");
}

VXObjectBase* CWeakRef::Target() const
{
    // An object an open sweep is about to free is already gone: handing it
    // out would let a script store an object that is then freed under it.
    return GCIsCondemned(m_target) ? nullptr : m_target;
}

void CWeakRef::SetReference(VXObjectBase* target)
{
    // Setting the same target again keeps its list entry; a different one, or null, first takes
    // this reference off the old target's list.
    if (m_target && m_target != target) m_target->DetachWeakReference(this);
    m_target = target;
}

void CWeakRef::PreFree()
{
    if (m_target) {
        // Leaves the target's list before this object goes, so the target keeps no pointer to it.
        // The null that follows makes a second call skip this step.
        m_target->DetachWeakReference(this);
        m_target = nullptr;
    }
    VXObjectBase::PreFree();
}

void CWeakRef::Free(bool keepMap)
{
    PreFree();
    VXObjectBase::FreeVars(this, keepMap, nullptr);
    delete this;
}

void CWeakRef::ThreadFree(bool keepMap, GCContext* ctx)
{
    // Unlike Free, this does not run PreFree, so nothing here takes the reference off its target's
    // list.
    VXObjectBase::FreeVars(this, keepMap, ctx);
    delete this;
}

// Drops just the pointer and leaves the target's list alone; that list is the caller's concern.
void WeakRef_ClearTarget(CWeakRef* ref) { ref->m_target = nullptr; }
