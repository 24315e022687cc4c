// The Array.prototype functions that call a function for each element: every, some, forEach,
// map, filter, reduce and reduceRight. The callback may change the array under the walk, so
// each element is read again from the store at its turn, an element past a shrunken store is
// skipped, and the value handed to the callback is a counted copy.
#include "runner/core/code_call.h"
#include "runner/core/script_ref.h"
#include "runner/script/array_internal.h"
#include "runner/script/array_store.h"
#include "runner/script/js_array.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_throw.h"

using jsarray::Owned;

namespace {

struct Messages {
    const char* notCallable;
    const char* typeFailure;
};

const Messages kEvery = {"Could not call comparison function from Array.prototype.every",
                         "Type error occurred in function called by Array.prototype.every"};
const Messages kSome = {"Could not call comparison function from Array.prototype.some",
                        "Type error occurred in function called by Array.prototype.some"};
const Messages kForEach = {"Could not call comparison function from Array.prototype.forEach",
                           "Type error occurred in function called by Array.prototype.forEach"};
const Messages kMap = {"Could not call comparison function from Array.prototype.map",
                       "Type error occurred in function called by Array.prototype.map"};
const Messages kFilter = {"Could not call comparison function from Array.prototype.filter",
                          "Type error occurred in function called by Array.prototype.filter"};
const Messages kReduce = {"Could not call comparison function from Array.prototype.reduce",
                          "Type error occurred in function called by Array.prototype.reduce"};
const Messages kReduceRight = {"Could not call comparison function from Array.prototype.reduceRight",
                               "Type error occurred in function called by Array.prototype.reduceRight"};

// One walk: the Array's store, the callback and the object it runs with.
struct Walk {
    VXObjectBase* array;
    VXObjectBase* store;
    CScriptRef* fn;
    VXObjectBase* thisArg;
    uint32_t length;
    const Messages& messages;

    Walk(CInstance* self, int argc, RValue* args, const Messages& m, bool withThisArg) : messages(m)
    {
        store = jsarray::ThisStore(self);
        array = AsObject(self);
        if (argc < 1 || !JS_IsCallable(&args[0])) JSThrowTypeError(m.notCallable);
        fn = static_cast<CScriptRef*>(args[0].pObj);
        thisArg = withThisArg && argc > 1 && js::IsObject(args[1]) ? args[1].pObj : nullptr;
        length = store->m_slotCount;
    }

    // Element k as a counted copy in out; false for a hole or an element no longer there.
    bool Element(uint32_t k, Owned& out)
    {
        store = ArrayStore_Of(array);
        RValue* e = ArrayStore_Element(store, k);
        if (e == nullptr || js::IsUnset(*e)) return false;
        RValue copy;
        COPY_RValue(&copy, e);
        out.Take(copy);
        return true;
    }

    // Calls fn with (value, index, store) or, for reduce, (accumulator, value, index, store).
    // False when an exception is pending.
    bool Call(Owned& result, RValue* accumulator, RValue* value, uint32_t k)
    {
        RValue argv[4];
        int n = 0;
        if (accumulator != nullptr) argv[n++] = *accumulator;
        argv[n++] = *value;
        argv[n++] = MakeReal(double(k));
        argv[n++] = js::ObjectValue(store);
        RValue out = MakeUndefined();
        int status = Call_ScriptRef(thisArg, thisArg, &out, fn, n, argv);
        result.Take(out);
        if (status == JS_PENDING_EXCEPTION) return false;
        if (status != JS_OK) JSThrowTypeError(messages.typeFailure);
        return true;
    }
};

// every (stopOn false) and some (stopOn true).
void Test(RValue& result, CInstance* self, int argc, RValue* args, const Messages& m, bool stopOn)
{
    Walk w(self, argc, args, m, true);
    for (uint32_t k = 0; k < w.length; ++k) {
        Owned e, r;
        if (!w.Element(k, e)) continue;
        if (!w.Call(r, nullptr, &e.v, k)) return;
        if (JS_ToBoolean(&r.v) == stopOn) {
            result = MakeBool(stopOn);
            return;
        }
    }
    result = MakeBool(!stopOn);
}

void Reduce(RValue& result, CInstance* self, int argc, RValue* args, const Messages& m, bool fromRight)
{
    Walk w(self, argc, args, m, false);
    Owned acc;
    int64_t k = fromRight ? int64_t(w.length) - 1 : 0;
    const int64_t step = fromRight ? -1 : 1;
    if (argc >= 2) {
        COPY_RValue(&acc.v, &args[1]);
    } else {
        if (w.length == 0) return;  // nothing to start from: the result stays undefined
        w.Element(uint32_t(k), acc);
        k += step;
    }
    for (; k >= 0 && k < int64_t(w.length); k += step) {
        Owned e, r;
        if (!w.Element(uint32_t(k), e)) continue;
        if (!w.Call(r, &acc.v, &e.v, uint32_t(k))) return;
        acc.Take(r.v);
    }
    acc.GiveTo(result);
}

}  // namespace

void JS_Array_prototype_every(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Test(result, self, argc, args, kEvery, false);
}

void JS_Array_prototype_some(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Test(result, self, argc, args, kSome, true);
}

void JS_Array_prototype_forEach(RValue&, CInstance* self, CInstance*, int argc, RValue* args)
{
    Walk w(self, argc, args, kForEach, true);
    for (uint32_t k = 0; k < w.length; ++k) {
        Owned e, r;
        if (!w.Element(k, e)) continue;
        if (!w.Call(r, nullptr, &e.v, k)) return;
    }
}

void JS_Array_prototype_map(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Walk w(self, argc, args, kMap, true);
    Owned a;
    VXObjectBase* outStore = ArrayStore_Of(jsarray::NewArray(a.v, w.length));
    // As long as the source; what the callback never reaches stays a hole.
    outStore->m_slotCount = w.length;
    for (uint32_t k = 0; k < w.length; ++k) {
        Owned e, r;
        if (!w.Element(k, e)) continue;
        if (!w.Call(r, nullptr, &e.v, k)) return;
        SetArrayEntry(outStore, int(k), &r.v);
    }
    a.GiveTo(result);
}

void JS_Array_prototype_filter(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Walk w(self, argc, args, kFilter, true);
    Owned a;
    VXObjectBase* outStore = ArrayStore_Of(jsarray::NewArray(a.v, 8));
    int n = 0;
    for (uint32_t k = 0; k < w.length; ++k) {
        Owned e, r;
        if (!w.Element(k, e)) continue;
        if (!w.Call(r, nullptr, &e.v, k)) return;
        if (!JS_ToBoolean(&r.v)) continue;
        // The element as the callback left it.
        Owned now;
        w.Element(k, now);
        SetArrayEntry(outStore, n++, &now.v);
    }
    a.GiveTo(result);
}

void JS_Array_prototype_reduce(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Reduce(result, self, argc, args, kReduce, false);
}

void JS_Array_prototype_reduceRight(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    Reduce(result, self, argc, args, kReduceRight, true);
}
