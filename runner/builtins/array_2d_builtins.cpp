// Two-dimensional array access: element j of the array held in element i.
#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/value.h"

namespace {

// One level of reference is followed, such as the pointer array_get answers when its third
// argument is true. A null pointer comes back as it is and then fails IsArray.
RValue* Followed(RValue* v) { return KIND_RValue(v) == VALUE_PTR && v->ptr ? static_cast<RValue*>(v->ptr) : v; }
bool IsArray(const RValue* v) { return KIND_RValue(v) == VALUE_ARRAY; }

// Two prefixes are kept because the messages spell the same function differently, as in
// array_set_2d for a bad index and array_set_2D for a bad entry.
struct Names {
    const char* counted;  // prefix of the count and kind messages
    const char* entry;  // prefix of the "first referenced entry" message
};

// Plain leaves the result alone, Pre answers the value just written, and Post answers the value
// that was replaced.
enum class Mode { Plain, Pre, Post };

void RangeError(const char* prefix, int index, int length)
{
    VXError("%s :: variable Index [%d] out of range [%d]", prefix, index, length);
}

void Set2D(RValue& r, int argc, RValue* a, Names n, Mode mode)
{
    RValue* outer = argc > 0 ? Followed(&a[0]) : nullptr;
    if (argc != 4 || !outer || !IsArray(outer)) {
        if (outer && IsArray(outer)) VXError("%s :: takes 4 arguments", n.counted);
        else VXError("%s :: argument 0 is not an array", n.counted);
        return;
    }
    if (!outer->pRefArray) {
        if (mode != Mode::Plain) VXError("%s :: takes 4 arguments", n.counted);
        return;
    }
    int i = VXGetInt32(a, 1), j = VXGetInt32(a, 2);
    if (i < 0) {
        RangeError(n.counted, i, outer->pRefArray->m_length);
        return;
    }
    // The owner is borrowed from here on, so every exit below puts the saved one back, and does so
    // before reporting an error.
    int64_t saved = g_CurrentArrayOwner;
    g_CurrentArrayOwner = outer->pRefArray->m_owner;
    // Element i becomes an array when it is not one yet, growing the outer array to reach it.
    if (i >= outer->pRefArray->m_length || !IsArray(&outer->pRefArray->m_pArray[i])) {
        RValue inner = MakeUndefined();
        inner.pRefArray = ARRAY_RefAlloc();
        inner.pRefArray->m_owner = g_CurrentArrayOwner;
        inner.kind = VALUE_ARRAY;
        SET_RValue_Array(outer, &inner, nullptr, i);
        FREE_RValue(&inner);
    }
    // Looked up only after the write above, because growing the outer array can move its storage
    // and leave an earlier element pointer dangling.
    RValue* e = &outer->pRefArray->m_pArray[i];
    if (!IsArray(e) || !e->pRefArray) {
        g_CurrentArrayOwner = saved;
        VXError("%s :: first referenced entry is not an array", n.entry);
        return;
    }
    // The inner array may have another owner than the outer one, so its own is made current before
    // anything is written into it.
    g_CurrentArrayOwner = e->pRefArray->m_owner;
    // Post has to read before the write, so element j must already exist. With an inner length of
    // 2, j = 5 is an error here, while Plain and Pre go on to write at 5 and grow the array.
    if (mode == Mode::Post) {
        if (j < 0 || j >= e->pRefArray->m_length) {
            g_CurrentArrayOwner = saved;
            RangeError(n.counted, j, e->pRefArray->m_length);
            return;
        }
        FREE_RValue(&r);
        COPY_RValue(&r, &e->pRefArray->m_pArray[j]);
    }
    if (j < 0) {
        g_CurrentArrayOwner = saved;
        RangeError(n.counted, j, e->pRefArray->m_length);
        return;
    }
    SET_RValue_Array(e, &a[3], nullptr, j);
    g_CurrentArrayOwner = saved;
    if (mode == Mode::Pre) {
        FREE_RValue(&r);
        COPY_RValue(&r, &a[3]);
    }
}

}  // namespace

// Unlike the setters, reading creates nothing: both indexes must lie inside their arrays, and each
// failure reports and leaves the result as it came.
void F_ArrayGet2D(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    RValue* outer = argc > 0 ? Followed(&a[0]) : nullptr;
    if (argc != 3 || !outer || !IsArray(outer) || !outer->pRefArray) {
        if (outer && IsArray(outer)) VXError("array_get_2D :: takes 3 arguments");
        else VXError("array_get_2D :: argument 0 is not an array");
        return;
    }
    int i = VXGetInt32(a, 1), j = VXGetInt32(a, 2);
    RefDynamicArrayOfRValue* arr = outer->pRefArray;
    if (i < 0 || i >= arr->m_length) {
        VXError("array_get_2d :: variable Index [%d] out of range [%d]", i, arr->m_length);
        return;
    }
    // The row may itself be a pointer to an array, so it is followed like the outer argument.
    RValue* e = Followed(&arr->m_pArray[i]);
    if (!IsArray(e) || !e->pRefArray) {
        VXError("array_get_2D :: first referenced entry is not an array");
        return;
    }
    if (j < 0 || j >= e->pRefArray->m_length) {
        VXError("array_get_2d :: variable Index [%d] out of range [%d]", j, e->pRefArray->m_length);
        return;
    }
    COPY_RValue(&r, &e->pRefArray->m_pArray[j]);
}

void F_ArraySet2D(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Set2D(r, argc, a, {"array_set_2d", "array_set_2D"}, Mode::Plain);
}
void F_ArraySet2DPre(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Set2D(r, argc, a, {"array_set_2d_pre", "array_set_2D_pre"}, Mode::Pre);
}
void F_ArraySet2DPost(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Set2D(r, argc, a, {"array_set_2d_post", "array_set_2D_post"}, Mode::Post);
}
