// Weak references: point at a target without keeping it alive; the target's
// PreFree clears m_target when the target is freed.
#pragma once

#include "runner/core/object_base.h"

class CWeakRef : public VXObjectBase {
public:
    VXObjectBase* m_target;

    CWeakRef();
    ~CWeakRef() override;

    // Points at target, leaving the previous target's list. The creator then
    // calls target->AddWeakReference(this).
    void SetReference(VXObjectBase* target);
    // The target, or null once it is freed or unreachable and waiting to be.
    VXObjectBase* Target() const;

    void PreFree() override;
    void Free(bool keepMap) override;
    void ThreadFree(bool keepMap, GCContext* ctx) override;
};

// The constructor's set-up: class "WeakRef" and the read-only property "ref".
void JS_WeakRefObjectConstructor(RValue& value, CInstance* self, CInstance* other, int argc, RValue* args);
// The getter of "ref".
void WeakRef_prop_GetRef(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Makes the object held by value a plain script object (Object prototype and
// default hooks); set by the object model, skipped while unset.
extern void (*g_pfnJSGenericObjectConstructor)(RValue& value, CInstance* self, CInstance* other, int argc,
                                               RValue* args);
