// Script arrays: the array object, copy-on-write by owner, growth, and the
// access paths of compiled code, the interpreter and built-ins.
#include "runner/core/array.h"

#include <cstring>

#include "runner/core/array_object.h"
#include "runner/core/default_hooks.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/gc_internal.h"
#include "runner/core/memory.h"
#include "runner/core/object_table.h"
#include "runner/core/value.h"

// The owner that array writes are made for. An array shared with other holders is copied before a
// write when its own owner differs from this one; owner 0 means not yet claimed.
int64_t g_CurrentArrayOwner = 0;

// Details of the last failed index, filled by ReportOutOfRange for whoever reports the error.
bool g_fIndexOutOfRange = false;
int g_nIndexOutOfRange1 = 0;
int g_nIndexOutOfRange2 = 0;
int g_nMaxIndexRange1 = 0;
int g_nMaxIndexRange2 = 0;

// The object whose storage is being read, set by the caller around GET_RValue. When null, arrays
// made during the read are attributed to the global object.
VXObjectBase* g_pGetRValueContainer = nullptr;
// The array that holds the cell last handed out by a preparing GET_RValue; a plain element read
// resets it to null.
RefDynamicArrayOfRValue* g_pArraySetContainer = nullptr;

// ---------------------------------------------------------------------------
// The object
// ---------------------------------------------------------------------------

RefDynamicArrayOfRValue::RefDynamicArrayOfRValue()
    : VXObjectBase(0, VALUE_UNDEFINED), m_refCount(0), m_flags(0), m_pArray(nullptr), m_owner(0), m_length(0)
{
    m_objectKind = OBJKIND_ARRAY;
    GCRegisterNewObject(this);
    if (g_fGarbageCollection) g_slotObjects.NotePlain(m_tableIndex, m_generation);
}

RefDynamicArrayOfRValue::~RefDynamicArrayOfRValue()
{
    for (int i = 0; i < m_length; ++i) FREE_RValue(&m_pArray[i]);
    VXFree(m_pArray);
    m_pArray = nullptr;
    m_length = 0;
}

// Elements are queued only when the base class call returns true.
bool RefDynamicArrayOfRValue::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    GCQueueValues(m_pArray, m_length);
    return true;
}

void RefDynamicArrayOfRValue::Free(bool keepMap)
{
    VXObjectBase::FreeVars(this, keepMap, nullptr);
    delete this;
}

void RefDynamicArrayOfRValue::ThreadFree(bool keepMap, GCContext* ctx)
{
    VXObjectBase::FreeVars(this, keepMap, ctx);
    for (int i = 0; i < m_length; ++i) {
        RValue* e = &m_pArray[i];
        const uint32_t k = KIND_RValue(e);
        // String and array counts are the main thread's to change.
        if (ctx && (k == VALUE_STRING || k == VALUE_ARRAY)) ctx->AddReleaseValue(e, false);
        else FREE_RValue(e);
    }
    // The elements are dealt with, so a zero length keeps the destructor from freeing them a
    // second time when the array itself is deleted.
    m_length = 0;
    if (ctx) ctx->AddArrayToFree(this);
    else delete this;
}

// Changes the storage only. A shrink does not release the values it cuts off, so that is up to the
// caller beforehand. Growing may move the storage, which invalidates every pointer to an element.
bool RefDynamicArrayOfRValue::Resize(int length)
{
    if (length == m_length) return true;
    if (length < 0) {
        VXError("an array cannot have %d entries", length);
        return false;
    }
    // A growth the memory manager cannot serve leaves the array as it was.
    void* grown = VXRealloc(m_pArray, sizeof(RValue) * static_cast<size_t>(length));
    // A null result is accepted for length 0, where it does not mean that memory ran out.
    if (!grown && length > 0) {
        VXError("Memory allocation failed: an array cannot grow to %d entries (%llu bytes)", length,
                static_cast<unsigned long long>(sizeof(RValue) * static_cast<size_t>(length)));
        return false;
    }
    m_pArray = static_cast<RValue*>(grown);
    // New entries start as all-zero bytes, so they can be freed or assigned without being set
    // first.
    if (length > m_length)
        std::memset(static_cast<void*>(m_pArray + m_length), 0,
                    sizeof(RValue) * static_cast<size_t>(length - m_length));
    m_length = length;
    return true;
}

// ---------------------------------------------------------------------------
// Counts and owner
// ---------------------------------------------------------------------------

int Array_GetRef(RefDynamicArrayOfRValue* a) { return a->m_refCount; }
int Array_IncRef(RefDynamicArrayOfRValue* a) { return ++a->m_refCount; }
// Only counts; the array is not freed at zero, so the caller must act on the result.
int Array_DecRef(RefDynamicArrayOfRValue* a) { return --a->m_refCount; }
void Array_SetOwner(RefDynamicArrayOfRValue* a)
{
    // The first claim stays: an array that already has an owner keeps it.
    if (a->m_owner == 0) a->m_owner = g_CurrentArrayOwner;
}
int64_t Array_GetOwner(RefDynamicArrayOfRValue* a) { return a->m_owner; }
int Array_GetLength(RefDynamicArrayOfRValue* a) { return a->m_length; }
RValue* Array_GetEntry(RefDynamicArrayOfRValue* a, int i) { return &a->m_pArray[i]; }

// The constructor leaves the count at 0; the caller gets the array with one reference, which is
// its own.
RefDynamicArrayOfRValue* ARRAY_RefAlloc()
{
    RefDynamicArrayOfRValue* a = new RefDynamicArrayOfRValue();
    a->m_refCount = 1;
    return a;
}

// Moves one holder from src to a new array: the copy starts with count 1 and src loses one. With
// three holders, src ends at 2. Elements go through COPY_RValue, so the copy is one level deep and
// nested arrays are not cloned here.
RefDynamicArrayOfRValue* CopyRefArrayAndUnref(RefDynamicArrayOfRValue* src, int64_t owner)
{
    if (!src) return nullptr;
    RefDynamicArrayOfRValue* a = new RefDynamicArrayOfRValue();
    a->m_refCount = 1;
    a->m_owner = owner;
    a->Resize(src->m_length);
    {
        GCContextGuard guard(a);
        for (int i = 0; i < src->m_length; ++i) COPY_RValue(&a->m_pArray[i], &src->m_pArray[i]);
    }
    --src->m_refCount;
    return a;
}

// Overwrites dst without freeing it, so dst must hold nothing that needs a release. An array is
// cloned for the current owner, which takes one reference from the source array.
void DEEP_COPY_RValue(RValue* dst, const RValue* src)
{
    dst->flags = src->flags;
    dst->kind = src->kind;
    switch (KIND_RValue(src)) {
    case VALUE_STRING:
        COPY_RValue_do__Post(dst, src);
        break;
    case VALUE_ARRAY:
        dst->pRefArray = CopyRefArrayAndUnref(src->pRefArray, g_CurrentArrayOwner);
        break;
    case VALUE_INT32:
        dst->v32 = src->v32;
        break;
    default:
        dst->v64 = src->v64;
        break;
    }
}

// ---------------------------------------------------------------------------
// Helpers of the access paths
// ---------------------------------------------------------------------------

static VXObjectBase* ContextOrGlobal()
{
    // Arrays made by a write belong to the object on top of the context stack, or to the global
    // object when the stack is empty.
    VXObjectBase* top = GetContextStackTop();
    return top ? top : g_pGlobal;
}

static VXObjectBase* GetRValueContainer() { return g_pGetRValueContainer ? g_pGetRValueContainer : g_pGlobal; }

// Does not release the old value of v; callers free it first. The container is the object that
// holds v, and it is passed with the new array to the collector's root check.
static void SetNewArray(RValue* v, int64_t owner, VXObjectBase* container)
{
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    a->m_owner = owner;
    v->pRefArray = a;
    v->flags = 0;
    v->kind = VALUE_ARRAY;
    DeterminePotentialRoot(container, a);
}

// The copy step of copy-on-write: v switches to its own copy, while the other holders keep the old
// array and its contents.
static void ReplaceWithCopy(RValue* v, VXObjectBase* container)
{
    v->pRefArray = CopyRefArrayAndUnref(v->pRefArray, g_CurrentArrayOwner);
    DeterminePotentialRoot(container, v->pRefArray);
}

static void ReportOutOfRange(int i, RefDynamicArrayOfRValue* a)
{
    g_fIndexOutOfRange = true;
    g_nIndexOutOfRange1 = i;
    g_nIndexOutOfRange2 = 0;
    g_nMaxIndexRange1 = a ? a->m_length : 0;
    g_nMaxIndexRange2 = -1;
}

static bool IsNativeProperty(const RValue* v)
{
    return KIND_RValue(v) == VALUE_OBJECT && v->pObj && v->pObj->m_objectKind == OBJKIND_NATIVE_PROPERTY;
}

static bool IsImmutable(const RefDynamicArrayOfRValue* a) { return (a->m_flags & ARRAY_FLAG_IMMUTABLE) != 0; }

// Grows the array to hold index i; false (after the error) when it cannot.
static bool GrowToHold(RefDynamicArrayOfRValue* a, int i)
{
    if (i < a->m_length) return true;
    // i + 1 would overflow an int here.
    if (i == INT32_MAX) {
        VXError("an array cannot have %d entries", i);
        return false;
    }
    return a->Resize(i + 1);
}

// ---------------------------------------------------------------------------
// Compiled code
// ---------------------------------------------------------------------------

RValue* ARRAY_RVAL_RValue(RValue* v, int i)
{
    if (KIND_RValue(v) == VALUE_UNSET) {
        VXError("ARRAY argument is unset");
        return nullptr;
    }
    // Apart from an unset value, failures are silent: a value that is no array, a negative index
    // and one past the end all give null, and nothing is created or grown.
    if (KIND_RValue(v) != VALUE_ARRAY || i < 0) return nullptr;
    RefDynamicArrayOfRValue* a = v->pRefArray;
    if (!a || i >= a->m_length) return nullptr;
    return &a->m_pArray[i];
}

// Returns the cell to write to, creating or growing the array as needed; index 4 on a non-array
// gives a new array of 5 entries. The pointer is good only until the array is next resized. Null
// means an immutable array, a negative index or a failed growth.
RValue* ARRAY_LVAL_RValue(RValue* v, int i)
{
    if (KIND_RValue(v) == VALUE_ARRAY && v->pRefArray) {
        RefDynamicArrayOfRValue* a = v->pRefArray;
        // An array with a single holder is written in place even under another owner, since nobody
        // else can see the change.
        if (g_CurrentArrayOwner != a->m_owner && a->m_refCount != 1) ReplaceWithCopy(v, ContextOrGlobal());
    } else {
        FREE_RValue(v);
        SetNewArray(v, g_CurrentArrayOwner, ContextOrGlobal());
    }
    RefDynamicArrayOfRValue* a = v->pRefArray;
    if (IsImmutable(a)) {
        VXError("Unable to write to immutable array");
        return nullptr;
    }
    if (i < 0 || !GrowToHold(a, i)) return nullptr;
    return &a->m_pArray[i];
}

// ---------------------------------------------------------------------------
// Native properties
// ---------------------------------------------------------------------------

enum { PROPERTY_SLOT_SELF = 0, PROPERTY_SLOT_GETTER = 1, PROPERTY_SLOT_SETTER = 2 };

// Stores a raw pointer with no reference count, so the slot does not by itself keep an object
// alive.
static void SetPointerSlot(VXObjectBase* obj, int slot, void* p)
{
    RValue* cell = obj->InternalGetVXVar(slot);
    cell->ptr = p;
    cell->flags = 0;
    cell->kind = VALUE_PTR;
}

// An absent slot, one of another kind and a stored null all read as null, which callers treat as
// not set.
static void* GetPointerSlot(VXObjectBase* obj, int slot)
{
    RValue* cell = obj->InternalReadVXVar(slot);
    return cell && KIND_RValue(cell) == VALUE_PTR ? cell->ptr : nullptr;
}

VXObjectBase* CreateProperty(VXObjectBase* self, VXPropertyFunc getter, VXPropertyFunc setter)
{
    // The three slots are those of the enum above: self, getter and setter.
    VXObjectBase* p = VXObjectBase::Alloc(3, VALUE_UNDEFINED, OBJKIND_NATIVE_PROPERTY, false);
    p->m_classTag = "Property";
    p->m_protoObject = nullptr;
    p->m_objFlags |= OBJF_EXTENSIBLE;
    JS_SetDefaultHooks(p);
    SetPointerSlot(p, PROPERTY_SLOT_SELF, self);
    SetPointerSlot(p, PROPERTY_SLOT_GETTER, reinterpret_cast<void*>(getter));
    SetPointerSlot(p, PROPERTY_SLOT_SETTER, reinterpret_cast<void*>(setter));
    return p;
}

void RValue_AssignProperty(RValue* v, VXObjectBase* self, VXPropertyFunc getter, VXPropertyFunc setter)
{
    v->pObj = CreateProperty(self, getter, setter);
    v->flags = 0;
    v->kind = VALUE_OBJECT;
}

// A property created with a self stays bound to it; one created with null uses the object it is
// accessed through.
static VXObjectBase* PropertySelf(VXObjectBase* prop, VXObjectBase* self)
{
    VXObjectBase* bound = static_cast<VXObjectBase*>(GetPointerSlot(prop, PROPERTY_SLOT_SELF));
    return bound ? bound : self;
}

// Reads a value through its getter if it is a native property, and copies it otherwise. The index
// is passed to the getter as its one argument.
void GET_RValue_Property(RValue* out, RValue* v, VXObjectBase* self, int i)
{
    if (!IsNativeProperty(v)) {
        // Freeing out first would destroy the value about to be copied.
        if (out == v) return;
        FREE_RValue(out);
        COPY_RValue(out, v);
        return;
    }
    VXObjectBase* prop = v->pObj;
    auto getter = reinterpret_cast<VXPropertyFunc>(GetPointerSlot(prop, PROPERTY_SLOT_GETTER));
    if (!getter) {
        VXError("Unable to get property");
        return;
    }
    VXObjectBase* callSelf = PropertySelf(prop, self);
    if (!callSelf) {
        VXError("Dynamically bound property called with NULL self");
        return;
    }
    RValue arg = MakeInt64(i);
    CInstance* inst = reinterpret_cast<CInstance*>(callSelf);
    getter(*out, inst, inst, 1, &arg);
    const uint32_t k = KIND_RValue(out);
    // A getter may hand back a newly made object, so it is passed to the collector's root check
    // before anything else stores it.
    if ((k == VALUE_ARRAY || k == VALUE_OBJECT || k == VALUE_ACCESSOR) && out->ptr)
        DeterminePotentialRoot(GetContextStackTop(), static_cast<VXObjectBase*>(out->ptr));
}

void SET_RValue_Property(RValue* target, RValue* v, VXObjectBase* self, int i)
{
    if (!IsNativeProperty(target)) {
        if (target == v) return;
        // v may be held only by target (an element of the array target holds).
        RValue keep;
        // Taking the copy before the free keeps the value alive; only then is the old target
        // released.
        COPY_RValue(&keep, v);
        FREE_RValue(target);
        *target = keep;
        return;
    }
    VXObjectBase* prop = target->pObj;
    auto setter = reinterpret_cast<VXPropertyFunc>(GetPointerSlot(prop, PROPERTY_SLOT_SETTER));
    if (!setter) {
        VXError("Unable to set property");
        return;
    }
    VXObjectBase* callSelf = PropertySelf(prop, self);
    if (!callSelf) {
        VXError("Dynamically bound property called with NULL self");
        return;
    }
    RValue args[2];
    args[0] = *v;
    args[1] = MakeInt64(i);
    // The setter's own result is not used, but it may hold a reference and so is freed afterwards.
    RValue scratch = MakeUndefined();
    CInstance* inst = reinterpret_cast<CInstance*>(callSelf);
    setter(scratch, inst, inst, 1, args);
    FREE_RValue(&scratch);
}

// ---------------------------------------------------------------------------
// General access
// ---------------------------------------------------------------------------

bool GET_RValue(RValue* out, RValue* v, VXObjectBase* self, int i, bool prepare, bool write)
{
    const bool hasIndex = i != ARRAY_INDEX_NO_INDEX;
    if (KIND_RValue(v) != VALUE_ARRAY) {
        if (!(prepare && hasIndex)) {
            if (hasIndex && !IsNativeProperty(v)) VXError("trying to index a variable which is not an array");
            GET_RValue_Property(out, v, self, i);
            return true;
        }
        // A prepared access replaces a plain value with an empty array; owner 0 lets
        // Array_SetOwner claim it just below.
        FREE_RValue(v);
        SetNewArray(v, 0, GetRValueContainer());
    }
    RefDynamicArrayOfRValue* a = v->pRefArray;
    // Even a plain read claims an unowned array for the current owner.
    if (a) Array_SetOwner(a);
    if (!hasIndex) {
        if (out == v) return true;
        FREE_RValue(out);
        COPY_RValue(out, v);
        return true;
    }
    if (i >= 0 && a && prepare && write) {
        // Copy before growing, so that the other holders keep their length.
        if (g_CurrentArrayOwner != a->m_owner) {
            ReplaceWithCopy(v, GetRValueContainer());
            a = v->pRefArray;
        }
        GrowToHold(a, i);
    }
    if (i >= 0 && a && i < a->m_length && a->m_pArray) {
        RValue* e = &a->m_pArray[i];
        if (!prepare) {
            GET_RValue_Property(out, e, self, i);
            g_pArraySetContainer = nullptr;
            return true;
        }
        if (KIND_RValue(e) != VALUE_ARRAY) {
            FREE_RValue(e);
            SetNewArray(e, 0, a);
        }
        FREE_RValue(out);
        // This points straight into a's storage, so a must not be resized before the cell is used.
        out->ptr = e;
        out->flags = 0;
        out->kind = VALUE_PTR;
        g_pArraySetContainer = a;
        return true;
    }
    ReportOutOfRange(i, a);
    FREE_RValue(out);
    *out = MakeReal(0.0);
    return false;
}

// The target must already hold an array; SET_RValue sees to that and to copy-on-write before
// calling. The memory log context pushed here has to be popped on every way out.
void SET_RValue_Array(RValue* target, RValue* v, VXObjectBase* self, int i)
{
    MemoryManager::memLogPushContext("Array Set Value");
    RefDynamicArrayOfRValue* a = target->pRefArray;
    if (IsImmutable(a)) {
        MemoryManager::memLogPopContext();
        VXError("Unable to write to immutable array");
        return;
    }
    if (i >= a->m_length) {
        RValue* old = a->m_pArray;
        // v may be an element of this same array, and growing can move the storage. Its position
        // is kept and the pointer rebuilt: for v at entry 2 of 3 and a write to index 5, v becomes
        // entry 2 of the new 6-entry block.
        const bool inside = old && v >= old && v < old + a->m_length;
        const ptrdiff_t at = inside ? v - old : 0;
        if (!GrowToHold(a, i)) {
            MemoryManager::memLogPopContext();
            return;
        }
        if (inside) v = a->m_pArray + at;
    }
    if (i < 0) {
        ReportOutOfRange(i, a);
        MemoryManager::memLogPopContext();
        return;
    }
    {
        // The array is the collector's context while the element is stored, as it is the object
        // that will hold the value.
        GCContextGuard guard(a);
        SET_RValue_Property(&a->m_pArray[i], v, self, i);
    }
    MemoryManager::memLogPopContext();
}

// Without an index the whole value is replaced, through the setter if the target is a native
// property. With one, the target is made into an array this owner may write to, then the element
// is stored.
void SET_RValue(RValue* target, RValue* v, VXObjectBase* self, int i)
{
    const bool hasIndex = i != ARRAY_INDEX_NO_INDEX;
    const uint32_t k = KIND_RValue(target);
    if (!hasIndex && k != VALUE_ARRAY) {
        SET_RValue_Property(target, v, self, i);
        return;
    }
    if (k == VALUE_OBJECT && hasIndex && IsNativeProperty(target)) {
        SET_RValue_Property(target, v, self, i);
        return;
    }
    if (!hasIndex) {
        if (target == v) return;
        // A whole array is shared, not copied, on assignment. Claiming it now means a later write
        // under another owner makes its own copy.
        if (KIND_RValue(v) == VALUE_ARRAY && v->pRefArray) Array_SetOwner(v->pRefArray);
        RValue keep;
        // v may live inside the array that target is about to release, so it is copied first.
        COPY_RValue(&keep, v);
        FREE_RValue(target);
        *target = keep;
        return;
    }
    if (k == VALUE_ARRAY && target->pRefArray) {
        RefDynamicArrayOfRValue* a = target->pRefArray;
        // A copy is made only if the array is both shared and owned by someone else; either
        // condition alone lets the write go in place.
        if (g_CurrentArrayOwner != a->m_owner && a->m_refCount != 1) ReplaceWithCopy(target, ContextOrGlobal());
    } else {
        FREE_RValue(target);
        SetNewArray(target, 0, ContextOrGlobal());
    }
    // Claims an array just made with owner 0; one that already has an owner is unchanged.
    Array_SetOwner(target->pRefArray);
    SET_RValue_Array(target, v, self, i);
}
