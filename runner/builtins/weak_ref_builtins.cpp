// Weak references from scripts: watch an object without keeping it alive.
#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/value.h"
#include "runner/core/weak_ref.h"

namespace {

// Gives null for anything but a weak reference. The object kind is checked before the cast,
// because other objects share the same value kind.
CWeakRef* WeakRefOf(const RValue* v)
{
    if (KIND_RValue(v) != VALUE_OBJECT || !v->pObj || v->pObj->m_objectKind != OBJKIND_WEAKREF) return nullptr;
    return static_cast<CWeakRef*>(v->pObj);
}

}  // namespace

void F_WeakRefCreate(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc != 1) {
        VXError("incorrect number of arguments to weak_ref_create");
        return;
    }
    if (KIND_RValue(&a[0]) != VALUE_OBJECT || !a[0].pObj) {
        VXError("invalid argument passed to weak_ref_create");
        return;
    }
    CWeakRef* w = new CWeakRef();
    // The link is made both ways: the reference knows its target, and the target lists the
    // reference.
    w->SetReference(a[0].pObj);
    a[0].pObj->AddWeakReference(w);
    r = MakeUndefined();
    r.pObj = w;
    r.kind = VALUE_OBJECT;
}

void F_WeakRefAlive(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc != 1) {
        VXError("incorrect number of arguments to weak_ref_alive");
        return;
    }
    CWeakRef* w = WeakRefOf(&a[0]);
    r = MakeUndefined();
    // An argument that is no weak reference leaves the answer undefined rather than false.
    if (w) r = MakeBool(w->Target() != nullptr);
}

void F_WeakRefAnyAlive(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeUndefined();
    if (argc < 1 || argc > 3) {
        VXError("incorrect number of arguments to weak_ref_any_alive");
        return;
    }
    if (KIND_RValue(&a[0]) != VALUE_ARRAY) {
        VXError("first argument to weak_ref_any_alive is not an array");
        return;
    }
    RefDynamicArrayOfRValue* arr = a[0].pRefArray;
    if (!arr || !arr->m_pArray) {
        VXError("array passed to weak_ref_any_alive is invalid");
        return;
    }
    int length = arr->m_length;
    // 64-bit sums keep offset + count from overflowing.
    int64_t offset = argc > 1 ? VXGetInt32(a, 1) : 0;
    int64_t count = argc > 2 ? VXGetInt32(a, 2) : length;
    // A negative offset is not counted from the end; it uses up part of the count. Offset -2 with
    // count 5 looks at elements 0 to 2.
    int64_t start = offset > 0 ? offset : 0;
    // An empty range, like a start past the end, answers undefined.
    if (start >= length) return;
    int64_t end = offset + count < length ? offset + count : length;
    if (end <= start) return;
    // Every element is looked at: one that is no weak reference makes the answer undefined.
    r = MakeBool(false);
    for (int64_t i = start; i < end; ++i) {
        CWeakRef* w = WeakRefOf(&arr->m_pArray[i]);
        // Only the kind is changed here, and a later live reference sets only val, so the
        // undefined answer sticks.
        if (!w) r.kind = VALUE_UNDEFINED;
        else if (w->Target()) r.val = 1.0;
    }
}
