// Array built-ins: measuring, reading, writing, growing, shrinking, copying, comparing, sorting.
#include <cstring>
#include <vector>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/input_limits.h"
#include "runner/core/value.h"
#include "runner/data/compare.h"

// Pointed by array_sort at its second argument when that is a comparator. It borrows the argument
// and holds no counted copy.
RValue* g_pArraySortUserFunc = nullptr;

namespace {

bool IsArrayValue(const RValue* v) { return KIND_RValue(v) == VALUE_ARRAY; }
// Null stands for a missing argument, a value of another kind and an array value without storage
// alike, so callers need a single test.
RefDynamicArrayOfRValue* ArrayOf(RValue* args, int argc, int n)
{
    if (n >= argc) return nullptr;
    RValue* v = &args[n];
    if (KIND_RValue(v) == VALUE_PTR && v->ptr) v = static_cast<RValue*>(v->ptr);
    return IsArrayValue(v) ? v->pRefArray : nullptr;
}

// Answers the value rather than the array it holds, since SET_RValue_Array writes through the
// value.
RValue* FollowedArray(RValue* v) { return KIND_RValue(v) == VALUE_PTR && v->ptr ? static_cast<RValue*>(v->ptr) : v; }

// array_resize, array_insert and array_delete refuse such an array before they change anything in
// it.
bool Immutable(RefDynamicArrayOfRValue* a) { return (a->m_flags & ARRAY_FLAG_IMMUTABLE) != 0; }

// Writes with the array's own owner current, so writing through a built-in never copies it.
struct OwnerScope {
    // The owner current before the scope, put back by the destructor on whichever path leaves it.
    int64_t saved;
    explicit OwnerScope(RefDynamicArrayOfRValue* a) : saved(g_CurrentArrayOwner) { g_CurrentArrayOwner = a->m_owner; }
    ~OwnerScope() { g_CurrentArrayOwner = saved; }
};

// Reports the failure recorded in the globals once: the flag is cleared before the error is
// raised, and without the flag nothing happens. The format must take two ints, the index and then
// the length.
void OutOfRange(const char* fmt)
{
    if (!g_fIndexOutOfRange) return;
    g_fIndexOutOfRange = false;
    VXError(fmt, g_nIndexOutOfRange1, g_nMaxIndexRange1);
}

// Reads element i; false (and the out-of-range report) when i lies outside the array.
bool ReadElement(RValue* out, RefDynamicArrayOfRValue* a, int i)
{
    if (i < 0 || i >= a->m_length) {
        g_fIndexOutOfRange = true;
        g_nIndexOutOfRange1 = i;
        // This is the length, not the last valid index: reading element 3 of a three-element array
        // reports 3 and 3.
        g_nMaxIndexRange1 = a->m_length;
        return false;
    }
    COPY_RValue(out, &a->m_pArray[i]);
    return true;
}

// Only a negative index is refused. One past the end is passed on and grows the array, which is
// why writing has no upper check where ReadElement has one. False means nothing was written.
bool WriteElement(RValue* arrayValue, int i, RValue* v, const char* fmt)
{
    if (i < 0) {
        g_fIndexOutOfRange = true;
        g_nIndexOutOfRange1 = i;
        g_nMaxIndexRange1 = arrayValue->pRefArray->m_length;
        OutOfRange(fmt);
        return false;
    }
    SET_RValue_Array(arrayValue, v, nullptr, i);
    return true;
}

}  // namespace

// Anything but an array leaves the result as the caller passed it, where the two functions below
// answer 0 instead.
void F_ArrayLength(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc > 0 && IsArrayValue(&a[0]) && a[0].pRefArray) r = MakeReal(a[0].pRefArray->m_length);
}

// Length of row n. A missing argument, a row outside the array or a row that is not an array all
// keep the 0 set first.
void F_ArrayLength2D(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(0);
    if (argc < 2) return;
    int n = VXGetInt32(a, 1);
    RefDynamicArrayOfRValue* arr = IsArrayValue(&a[0]) ? a[0].pRefArray : nullptr;
    if (n < 0 || !arr || n >= arr->m_length) return;
    RValue* e = &arr->m_pArray[n];
    if (IsArrayValue(e) && e->pRefArray) r = MakeReal(e->pRefArray->m_length);
}

// The height is the number of rows, which is the outer array's own length.
void F_ArrayHeight2D(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeReal(0);
    if (argc == 1 && IsArrayValue(&a[0]) && a[0].pRefArray) r = MakeReal(a[0].pRefArray->m_length);
}

void F_ArrayGet(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    RValue* v = argc > 0 ? FollowedArray(&a[0]) : nullptr;
    if (!v || !IsArrayValue(v)) {
        uint32_t k = v ? v->kind : VALUE_UNSET;
        VXError("array_get :: argument 0 is not an array %d(%08x)", k, k);
        return;
    }
    if (!v->pRefArray || argc < 2) {
        VXError("array_get :: takes 2 arguments");
        return;
    }
    int i = VXGetInt32(a, 1);
    // A true third argument asks for the element's address instead of its value, so that the
    // caller can go on to index into it.
    bool prepare = argc >= 3 && VXGetBool(a, 2);
    RefDynamicArrayOfRValue* arr = v->pRefArray;
    if (!ReadElement(&r, arr, i)) {
        OutOfRange("array_get :: Index [%d] out of range [%d]");
        return;
    }
    // The read above has already proved the index, so its copy is dropped here. An element that is
    // not an array yet becomes an empty one, and its old value is released first.
    if (prepare) {
        FREE_RValue(&r);
        RValue* e = &arr->m_pArray[i];
        if (!IsArrayValue(e)) {
            FREE_RValue(e);
            e->pRefArray = ARRAY_RefAlloc();
            e->flags = 0;
            e->kind = VALUE_ARRAY;
        }
        r = MakeUndefined();
        // This points into the array's own storage, so it holds only until the array is resized or
        // the element replaced.
        r.ptr = e;
        r.kind = VALUE_PTR;
    }
}

namespace {

// The checks the single-element writers share; answers the array value or null after the error.
RValue* WriterTarget(const char* name, int argc, RValue* a)
{
    RValue* v = argc > 0 ? FollowedArray(&a[0]) : nullptr;
    if (argc != 3 || !v || !IsArrayValue(v) || !v->pRefArray) {
        if (v && IsArrayValue(v)) VXError("%s :: takes 3 arguments", name);
        else VXError("%s :: argument 0 is not an array", name);
        return nullptr;
    }
    return v;
}

}  // namespace

void F_ArraySet(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    RValue* v = WriterTarget("array_set", argc, a);
    if (!v) return;
    WriteElement(v, VXGetInt32(a, 1), &a[2], "array_set :: variable Index [%d] out of range [%d]");
}

void F_ArraySetPre(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    RValue* v = WriterTarget("array_set_pre", argc, a);
    if (!v) return;
    // A refused index ends the call here, so the result changes only when the write took place.
    if (!WriteElement(v, VXGetInt32(a, 1), &a[2], "array_set_pre :: variable Index [%d] out of range [%d]")) return;
    FREE_RValue(&r);
    COPY_RValue(&r, &a[2]);
}

void F_ArraySetPost(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    RValue* v = argc > 0 ? FollowedArray(&a[0]) : nullptr;
    if (argc < 3 || !v || !IsArrayValue(v) || !v->pRefArray) {
        VXError("array_set_post :: argument 0 is not an array");
        return;
    }
    int i = VXGetInt32(a, 1);
    // The old value is read before it is overwritten. The read also bounds the index, so this
    // function cannot grow the array the way array_set can.
    if (!ReadElement(&r, v->pRefArray, i)) {
        OutOfRange("array_set_post :: variable Index [%d] out of range [%d]");
        return;
    }
    SET_RValue_Array(v, &a[2], nullptr, i);
}

// Zero means equal. Lengths are compared first, so lengths 2 and 5 give -3 without a look at the
// elements, and an array without storage counts as empty.
int ArrayEquals(RValue* a, RValue* b)
{
    RefDynamicArrayOfRValue* x = a->pRefArray;
    RefDynamicArrayOfRValue* y = b->pRefArray;
    int lx = x ? x->m_length : 0, ly = y ? y->m_length : 0;
    if (lx != ly) return lx - ly;
    // Nested arrays are compared by content, through recursion. Every other pair, including an
    // array against a plain value, goes to VXCompareVal with the math epsilon. The first
    // difference decides.
    for (int i = 0; i < lx; ++i) {
        RValue* ex = &x->m_pArray[i];
        RValue* ey = &y->m_pArray[i];
        int c =
            IsArrayValue(ex) && IsArrayValue(ey) ? ArrayEquals(ex, ey) : VXCompareVal(ex, ey, g_KVLMathEpsilon, false);
        if (c != 0) return c;
    }
    return 0;
}

void F_ArrayEquals(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc != 2) {
        VXError("array_equals :: takes 2 arguments");
        return;
    }
    if (!IsArrayValue(&a[0])) {
        VXError("array_equals :: argument 0 is not an array");
        return;
    }
    if (!IsArrayValue(&a[1])) {
        VXError("array_equals :: argument 1 is not an array");
        return;
    }
    r = MakeBool(ArrayEquals(&a[0], &a[1]) == 0);
}

// Elements made from a count count against the same bound as a string's bytes.
static bool ArraySizeAllowed(const char* name, int size)
{
    // Both factors are widened before multiplying, because a large int count times the element
    // size would overflow 32 bits and could slip under the bound.
    if ((int64_t)size * (int64_t)sizeof(RValue) <= g_InputLimits.maxStringBytes) return true;
    VXError("%s :: size %d is larger than the %lld elements an array may be made with", name, size,
            (long long)(g_InputLimits.maxStringBytes / (int64_t)sizeof(RValue)));
    return false;
}

void F_ArrayCreate(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    RefDynamicArrayOfRValue* arr = ARRAY_RefAlloc();
    arr->m_owner = g_CurrentArrayOwner;
    // The result becomes an empty array before the size is looked at, so a zero, negative or
    // refused size still answers an array.
    r = MakeUndefined();
    r.pRefArray = arr;
    r.kind = VALUE_ARRAY;
    int size = argc > 0 ? VXGetInt32(a, 0) : 0;
    if (size <= 0) return;
    if (!ArraySizeAllowed("array_create", size)) return;
    OwnerScope owner(arr);
    if (argc > 1) {
        // Filled from the top down: for size 3 the writes go to 2, 1, 0, so the first one brings
        // the array to its full length and the rest find their place ready.
        for (int i = size - 1; i >= 0; --i) SET_RValue_Array(&r, &a[1], nullptr, i);
    } else {
        // Without a fill value only the last element is written, and the growth it causes supplies
        // the ones below.
        RValue zero = MakeReal(0);
        SET_RValue_Array(&r, &zero, nullptr, size - 1);
    }
}

void F_ArrayCopy(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc != 5) {
        VXError("array_copy :: takes 5 arguments");
        return;
    }
    if (!IsArrayValue(&a[0]) || !a[0].pRefArray) {
        VXError("array_copy :: argument 0 is not an array");
        return;
    }
    if (!IsArrayValue(&a[2]) || !a[2].pRefArray) {
        VXError("array_copy :: argument 2 is not an array");
        return;
    }
    int destIndex = VXGetInt32(a, 1), srcIndex = VXGetInt32(a, 3), length = VXGetInt32(a, 4);
    // A length of zero or less and a negative destination end the call quietly, without an error.
    if (length <= 0 || destIndex < 0) return;
    // Copy out first: source and destination may be the same array, and growing the
    // destination moves its storage.
    std::vector<RValue> values;
    std::vector<int> at;
    // Going downwards puts the highest destination index first, so the first write grows the array
    // once. A source place that yields no element is skipped and its destination is left
    // untouched: with three source elements, start 2 and length 3, only element 2 is copied.
    for (int k = length - 1; k >= 0; --k) {
        RValue* e = ARRAY_RVAL_RValue(&a[2], srcIndex + k);
        if (!e || srcIndex + k < 0) continue;
        RValue c;
        COPY_RValue(&c, e);
        values.push_back(c);
        at.push_back(destIndex + k);
    }
    OwnerScope owner(a[0].pRefArray);
    for (size_t n = 0; n < values.size(); ++n) {
        // Each saved copy is released as soon as it is written, so the array keeps the only
        // reference this call added.
        SET_RValue_Array(&a[0], &values[n], nullptr, at[n]);
        FREE_RValue(&values[n]);
    }
}

void F_ArrayResize(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    int size = argc > 1 ? VXGetInt32(a, 1) : 0;
    RefDynamicArrayOfRValue* arr = ArrayOf(a, argc, 0);
    if (!arr) {
        VXError("array_resize :: argument 0 is not an array");
        return;
    }
    if (Immutable(arr)) {
        VXError("Unable to resize an immutable array");
        return;
    }
    if (size < 0) size = 0;
    // Checked before any element is released, so a refused size leaves the array as it was.
    if (!ArraySizeAllowed("array_resize", size)) return;
    // Elements beyond the new length are released while they can still be reached. When the array
    // grows, this loop does not run.
    for (int i = size; i < arr->m_length; ++i) FREE_RValue(&arr->m_pArray[i]);
    if (size != arr->m_length) arr->Resize(size);
}

void F_ArrayPush(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc < 1 || !IsArrayValue(&a[0]) || !a[0].pRefArray) {
        VXError("array_push :: argument 0 is not an array");
        return;
    }
    OwnerScope owner(a[0].pRefArray);
    int length = a[0].pRefArray->m_length;
    // The length was read before the loop because the first write changes it. Pushing x and y onto
    // two elements writes y at 3 and then x at 2.
    for (int k = argc - 1; k >= 1; --k) SET_RValue(&a[0], &a[k], nullptr, length + k - 1);
}

void F_ArrayPop(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc < 1 || !IsArrayValue(&a[0]) || !a[0].pRefArray) {
        VXError("array_pop :: argument 0 is not an array");
        return;
    }
    RefDynamicArrayOfRValue* arr = a[0].pRefArray;
    if (arr->m_length == 0) {
        r = MakeUndefined();
        return;
    }
    RValue* last = &arr->m_pArray[arr->m_length - 1];
    // The value is copied out before its slot is released, so the result holds its own reference
    // when the array shrinks.
    COPY_RValue(&r, last);
    FREE_RValue(last);
    arr->Resize(arr->m_length - 1);
}

void F_ArrayInsert(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    int index = argc > 1 ? VXGetInt32(a, 1) : 0;
    if (index < 0) {
        VXError("array_insert :: base index cannot be negative");
        return;
    }
    if (argc < 1 || !IsArrayValue(&a[0]) || !a[0].pRefArray) {
        VXError("array_insert :: argument 0 is not an array");
        return;
    }
    RefDynamicArrayOfRValue* arr = a[0].pRefArray;
    if (Immutable(arr)) {
        VXError("Unable to resize an immutable array");
        return;
    }
    int n = argc > 2 ? argc - 2 : 0;
    int old = arr->m_length;
    if (n > 0) {
        // Room is made first and the tail then slides up by raw bytes, which leaves reference
        // counts alone. With four elements, index 1 and two new values, elements 1 to 3 move to 3
        // to 5.
        arr->Resize(old + n);
        if (index < old) {
            std::memmove(&arr->m_pArray[index + n], &arr->m_pArray[index], sizeof(RValue) * (old - index));
            // The gap still holds the bits of elements that have moved, so it is zeroed. Otherwise
            // the writes below would find values there that now belong to other slots.
            std::memset(static_cast<void*>(&arr->m_pArray[index]), 0, sizeof(RValue) * n);
        }
    }
    OwnerScope owner(arr);
    // New values start at argument 2, so k = 1 takes that one and puts it at index. An index
    // beyond the old end needs no slide, and these writes extend the array to reach it.
    for (int k = n; k >= 1; --k) SET_RValue(&a[0], &a[k + 1], nullptr, index + k - 1);
}

void F_ArrayDelete(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    int index = argc > 1 ? VXGetInt32(a, 1) : 0;
    int count = argc > 2 ? VXGetInt32(a, 2) : 0;
    if (index < 0) {
        VXError("array_delete :: base index cannot be negative");
        return;
    }
    if (count < 0) {
        VXError("array_delete :: count delete cannot be negative");
        return;
    }
    if (argc < 1 || !IsArrayValue(&a[0]) || !a[0].pRefArray) {
        VXError("array_delete :: argument 0 is not an array");
        return;
    }
    RefDynamicArrayOfRValue* arr = a[0].pRefArray;
    if (Immutable(arr)) {
        VXError("Unable to resize an immutable array");
        return;
    }
    // An index equal to the length passes; the count is then cut to 0 and nothing is deleted.
    if (index > arr->m_length) {
        VXError("array_delete :: index is not within the array bounds");
        return;
    }
    // Comparing with the room left avoids adding index and count, which could overflow. Length 5,
    // index 3 and count 10 leave a count of 2.
    if (count > arr->m_length - index) count = arr->m_length - index;
    if (count == 0) return;
    for (int i = index; i < index + count; ++i) FREE_RValue(&arr->m_pArray[i]);
    int tail = arr->m_length - index - count;
    // Closes the hole by moving bytes, after the deleted elements were released. With six
    // elements, index 1 and count 2, the tail is 3 and elements 3 to 5 land on 1 to 3.
    std::memmove(&arr->m_pArray[index], &arr->m_pArray[index + count], sizeof(RValue) * tail);
    // The byte move bypasses the usual setters, so the collector is told separately where the
    // values now lie.
    GCNoteValuesMoved(arr, &arr->m_pArray[index], tail);
    // The last slots keep stale bits of elements that moved down. They are cleared before the
    // array shrinks, so no value appears to be held twice.
    std::memset(static_cast<void*>(&arr->m_pArray[arr->m_length - count]), 0, sizeof(RValue) * count);
    arr->Resize(arr->m_length - count);
}

// Unlike OwnerScope this is not undone on return: the owner stays current for the writes that
// follow until something else sets it.
void F_ArraySetOwner(RValue&, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc > 0) g_CurrentArrayOwner = VXGetInt64(a, 0);
}
