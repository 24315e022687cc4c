// The Array.prototype functions that work on any object through property access.
#include <string>

#include "runner/core/conversions.h"
#include "runner/core/strings.h"
#include "runner/script/array_internal.h"
#include "runner/script/array_store.h"
#include "runner/script/js_array.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object_natives.h"
#include "runner/script/js_property.h"
#include "runner/script/js_throw.h"

using jsarray::Owned;

namespace {

// Relative position of slice and splice: negative counts from the end (not below 0), positive
// is capped at the length.
uint32_t Relative(RValue* args, int n, uint32_t len)
{
    // The sum with len is done in 64 bits, so a negative k cannot wrap. With len 5, -2 gives 3, -9
    // gives 0 and 9 gives 5; the result is never above len, which splice relies on when it
    // subtracts.
    int64_t k = VXGetInt32(args, n);
    if (k < 0) return k + len < 0 ? 0 : uint32_t(k + len);
    return k > len ? len : uint32_t(k);
}

// An argument passed as undefined counts as not given, so slice(1, undefined) runs to the end.
bool Given(int argc, RValue* args, int n) { return argc > n && !js::IsAbsentOrUndefined(args[n]); }

// Appends the text of v; false when an exception is pending.
bool AppendText(std::string& text, RValue* v, const char* failure)
{
    Owned s;
    int status = F_JS_ToString(&s.v, v);
    if (status == JS_PENDING_EXCEPTION) return false;
    if (status != JS_OK) JSThrowTypeError(failure);
    text += js::TextOf(s.v);
    return true;
}

void SetText(RValue& result, const std::string& text) { VXCreateString(&result, text.c_str()); }

// A hole moves as a hole: deleting the target keeps the value that was there from surviving the
// shift. The source is left in place, so callers must overwrite or delete it afterwards.
void MoveElement(VXObjectBase* obj, uint32_t from, uint32_t to)
{
    if (jsarray::Has(obj, from)) {
        Owned v;
        v.v = MakeUnset();
        jsarray::Get(obj, from, &v.v);
        jsarray::Put(obj, to, &v.v);
    } else {
        jsarray::Delete(obj, to);
    }
}

}  // namespace

void JS_Array_prototype_join(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = jsarray::ThisObject(self);
    std::string sep = ",";
    if (argc > 0) {
        sep.clear();
        if (!AppendText(sep, &args[0], "Array.join : toString on seperator caused exception")) return;
    }
    const uint32_t len = jsarray::Length(obj);
    std::string text;
    bool previousAbsent = false;
    for (uint32_t i = 0; i < len; ++i) {
        // A separator is left out after a hole, but not after undefined or null. An array of 1, a
        // hole and 3 joins to "1,3", while 1, null and 3 joins to "1,,3".
        if (i > 0 && !previousAbsent) text += sep;
        Owned e;
        // Starts unset, so an absent element can be told from one that holds undefined. Both add
        // no text, but only the absent one suppresses the next separator.
        e.v = MakeUnset();
        jsarray::Get(obj, i, &e.v);
        previousAbsent = js::IsUnset(e.v);
        const uint32_t k = KIND_RValue(&e.v);
        if (previousAbsent || k == VALUE_UNDEFINED || k == VALUE_NULL) continue;
        if (!AppendText(text, &e.v, "Array.join : toString on element caused exception")) return;
    }
    SetText(result, text);
}

void JS_Array_prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = jsarray::ThisObject(self);
    const uint32_t len = jsarray::Length(obj);
    std::string text;
    bool previousAbsent = false;
    for (uint32_t i = 0; i < len; ++i) {
        if (i > 0 && !previousAbsent) text += ",";
        Owned e;
        e.v = MakeUnset();
        jsarray::Get(obj, i, &e.v);
        previousAbsent = js::IsUnset(e.v);
        const uint32_t k = KIND_RValue(&e.v);
        if (previousAbsent || k == VALUE_UNDEFINED || k == VALUE_NULL) continue;
        // Primitive elements are wrapped in an object first, because the toLocaleString method is
        // looked up on an object. The wrapper must live until the call below is done.
        Owned wrapped;
        int status = F_JS_ToObject(&wrapped.v, &e.v);
        if (status == JS_PENDING_EXCEPTION) return;
        if (status != JS_OK || !js::IsObject(wrapped.v))
            JSThrowTypeError("Array.toLocaleString : toString on element caused exception");
        Owned fn;
        fn.v = MakeUnset();
        F_JS_Object_Get(wrapped.v.pObj, &fn.v, "toLocaleString");
        // An element without a callable toLocaleString adds no text, but its separators stay.
        if (!JS_IsCallable(&fn.v)) continue;
        Owned text1;
        if (Call_RValue(wrapped.v.pObj, &text1.v, &fn.v, 0, nullptr) == JS_PENDING_EXCEPTION) return;
        const char* t = VXGetString(&text1.v, 0);
        text += t != nullptr ? t : "";
    }
    SetText(result, text);
}

void JS_Array_prototype_toString(RValue& result, CInstance* self, CInstance* other, int, RValue*)
{
    VXObjectBase* obj = jsarray::ThisObject(self);
    Owned join;
    join.v = MakeUnset();
    // Looked up on the object itself, so a join replaced by a script is the one that runs. Without
    // a callable join the work falls to Object.prototype.toString.
    F_JS_Object_Get(obj, &join.v, "join");
    if (JS_IsCallable(&join.v)) {
        Call_RValue(obj, &result, &join.v, 0, nullptr);
        return;
    }
    g_JSObjectPrototypeNatives[JS_OBJECT_PROTO_TOSTRING](result, self, other, 0, nullptr);
}

void JS_Array_prototype_pop(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = jsarray::ThisObject(self);
    const uint32_t len = jsarray::Length(obj);
    // An empty object is left untouched: result keeps its incoming value and no length is written,
    // unlike shift.
    if (len == 0) return;
    RValue last = MakeUnset();
    jsarray::Get(obj, len - 1, &last);
    FREE_RValue(&result);
    // The count held by last passes to result, which is why last is a plain RValue and not an
    // Owned; releasing it here as well would free the returned value. A hole is answered as
    // undefined.
    result = js::IsUnset(last) ? MakeUndefined() : last;
    jsarray::Delete(obj, len - 1);
    jsarray::PutLength(obj, len - 1);
}

void JS_Array_prototype_push(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = jsarray::ThisObject(self);
    // The common case of one item on an Array goes straight to its store.
    if (argc == 1) {
        if (VXObjectBase* store = ArrayStore_Of(obj)) {
            // The slot count is the index just past the end: with 3 slots the item goes to index
            // 3, and the count read back afterwards is the new length.
            SetArrayEntry(store, int(store->m_slotCount), &args[0]);
            result = MakeReal(double(store->m_slotCount));
            return;
        }
    }
    // Taken for other objects and for any number of items but one. The length is written once
    // after the items, even when there are none.
    uint32_t len = jsarray::Length(obj);
    for (int i = 0; i < argc; ++i) jsarray::Put(obj, len++, &args[i]);
    jsarray::PutLength(obj, len);
    result = MakeReal(double(len));
}

void JS_Array_prototype_reverse(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = jsarray::ThisObject(self);
    const uint32_t len = jsarray::Length(obj);
    // Pairs are swapped from the outside in, and an odd middle element stays: with len 5 the pairs
    // are 0 with 4 and 1 with 3.
    for (uint32_t lower = 0; lower < len / 2; ++lower) {
        const uint32_t upper = len - 1 - lower;
        // Presence and values of both sides are taken before anything is written, since the first
        // Put overwrites one of the two.
        const bool lowerHere = jsarray::Has(obj, lower), upperHere = jsarray::Has(obj, upper);
        Owned lo, up;
        lo.v = MakeUnset();
        up.v = MakeUnset();
        if (lowerHere) jsarray::Get(obj, lower, &lo.v);
        if (upperHere) jsarray::Get(obj, upper, &up.v);
        if (lowerHere && upperHere) {
            jsarray::Put(obj, lower, &up.v);
            jsarray::Put(obj, upper, &lo.v);
        } else if (upperHere) {
            // With one side absent, the value crosses over and the hole takes its old place, so
            // the number of holes is kept.
            jsarray::Put(obj, lower, &up.v);
            jsarray::Delete(obj, upper);
        } else if (lowerHere) {
            jsarray::Put(obj, upper, &lo.v);
            jsarray::Delete(obj, lower);
        }
    }
    result = js::ObjectValue(obj);
}

void JS_Array_prototype_shift(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = jsarray::ThisObject(self);
    const uint32_t len = jsarray::Length(obj);
    if (len == 0) {
        // Written even for an empty object, so one that had no length property gets a length of 0.
        jsarray::PutLength(obj, 0);
        return;
    }
    RValue first = MakeUnset();
    jsarray::Get(obj, 0, &first);
    FREE_RValue(&result);
    result = js::IsUnset(first) ? MakeUndefined() : first;
    // Must run upwards, so each element is read before the next move overwrites it. Elements a, b,
    // c become b, c, c, and the delete below removes the doubled last one.
    for (uint32_t k = 1; k < len; ++k) MoveElement(obj, k, k - 1);
    jsarray::Delete(obj, len - 1);
    jsarray::PutLength(obj, len - 1);
}

void JS_Array_prototype_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = jsarray::ThisObject(self);
    const uint32_t len = jsarray::Length(obj);
    // With len 5, slice(1, -1) gives k 1 and final 4, so elements 1 to 3 land at 0 to 2. An end at
    // or before the start gives an empty array.
    const uint32_t k = Given(argc, args, 0) ? Relative(args, 0, len) : 0;
    const uint32_t final = Given(argc, args, 1) ? Relative(args, 1, len) : len;
    Owned a;
    VXObjectBase* out = jsarray::NewArray(a.v, final > k ? final - k : 0);
    for (uint32_t i = 0; k + i < final; ++i) {
        // A hole is skipped but i still advances, so later elements keep their distance from the
        // start.
        if (!jsarray::Has(obj, k + i)) continue;
        Owned e;
        e.v = MakeUnset();
        jsarray::Get(obj, k + i, &e.v);
        jsarray::Define(out, i, &e.v);
    }
    a.GiveTo(result);
}

void JS_Array_prototype_splice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = jsarray::ThisObject(self);
    const uint32_t len = jsarray::Length(obj);
    const uint32_t start = Given(argc, args, 0) ? Relative(args, 0, len) : 0;
    // Without a count, a start alone removes everything from it; no arguments remove nothing.
    int64_t wanted = argc >= 2 ? int64_t(VXGetInt32(args, 1)) : (argc == 1 ? int64_t(len) : 0);
    if (wanted < 0) wanted = 0;
    // Capped at what lies past start. As start is at most len, the subtraction cannot wrap; with
    // len 5 and start 3, a wanted count of 10 becomes 2.
    const uint32_t deleteCount = uint32_t(wanted < int64_t(len - start) ? wanted : int64_t(len - start));
    const uint32_t itemCount = argc > 2 ? uint32_t(argc - 2) : 0;

    Owned a;
    VXObjectBase* removed = jsarray::NewArray(a.v, deleteCount);
    // The removed elements are collected before the tail moves, because the moves and the new
    // items overwrite their places.
    for (uint32_t k = 0; k < deleteCount; ++k) {
        if (!jsarray::Has(obj, start + k)) continue;
        Owned e;
        jsarray::Get(obj, start + k, &e.v);
        jsarray::Define(removed, k, &e.v);
    }
    if (itemCount < deleteCount) {
        // The tail moves down, lowest first, so no source is overwritten before it is read. With
        // len 5, start 1, two removed and one item, 3 goes to 2 and 4 goes to 3.
        for (uint32_t k = start; k < len - deleteCount; ++k) MoveElement(obj, k + deleteCount, k + itemCount);
        // Clears the places left behind at the top; in the same example only index 4 is deleted.
        for (uint32_t k = len; k > len - deleteCount + itemCount; --k) jsarray::Delete(obj, k - 1);
    } else if (itemCount > deleteCount) {
        // The tail moves up, so it must go highest first. With len 5, start 1, one removed and two
        // items, 4 goes to 5, 3 to 4 and 2 to 3, leaving 1 and 2 for the items. Equal counts need
        // no move.
        for (uint32_t k = len - deleteCount; k > start; --k) MoveElement(obj, k + deleteCount - 1, k + itemCount - 1);
    }
    for (uint32_t j = 0; j < itemCount; ++j) jsarray::Put(obj, start + j, &args[2 + j]);
    jsarray::PutLength(obj, len - deleteCount + itemCount);
    a.GiveTo(result);
}

void JS_Array_prototype_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = jsarray::ThisObject(self);
    Owned a;
    VXObjectBase* out = jsarray::NewArray(a.v, 8);
    VXObjectBase* outStore = ArrayStore_Of(out);
    int n = 0;
    // Adds one item at n, which runs on across all items. An Array contributes its elements;
    // anything else is added as its text, so the number 5 arrives as "5". False means an exception
    // is pending.
    auto append = [&](RValue* item) {
        VXObjectBase* from = js::IsObject(*item) ? ArrayStore_Of(item->pObj) : nullptr;
        if (from != nullptr) {
            // Holes close up: only the elements present are copied.
            for (uint32_t i = 0; i < from->m_slotCount; ++i) {
                RValue* e = ArrayStore_Element(from, i);
                if (e != nullptr && !js::IsUnset(*e)) SetArrayEntry(outStore, n++, e);
            }
            return true;
        }
        Owned text;
        int status = F_JS_ToString(&text.v, item);
        if (status == JS_PENDING_EXCEPTION) return false;
        if (status != JS_OK) JSThrowTypeError("Array.concat : toString on element caused exception");
        SetArrayEntry(outStore, n++, &text.v);
        return true;
    };
    RValue thisValue = js::ObjectValue(obj);
    if (!append(&thisValue)) return;
    // Leaving early keeps result as it was, and the half-built array is released by its Owned.
    for (int i = 0; i < argc; ++i)
        if (!append(&args[i])) return;
    a.GiveTo(result);
}
