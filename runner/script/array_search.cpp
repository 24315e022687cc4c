// The Array.prototype functions that work on the element store directly: unshift, indexOf and
// lastIndexOf.
#include "runner/core/conversions.h"
#include "runner/core/gc.h"
#include "runner/script/array_internal.h"
#include "runner/script/array_store.h"
#include "runner/script/js_array.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"

namespace {

bool Matches(VXObjectBase* store, uint32_t k, const RValue* search)
{
    RValue* e = ArrayStore_Element(store, k);
    return e != nullptr && !js::IsUnset(*e) && JS_Global_abstractStrictEqualityComparison(e, search);
}

}  // namespace

void JS_Array_prototype_unshift(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* store = jsarray::ThisStore(self);
    const uint32_t n = argc > 0 ? uint32_t(argc) : 0, c = store->m_slotCount;
    if (n > 0) {
        ArrayStore_Resize(store, n + c);
        // The elements move up as whole values, so no count changes; the slots they left are
        // then overwritten without a release.
        for (uint32_t i = c; i-- > 0;) store->m_slotValues[i + n] = store->m_slotValues[i];
        GCContextGuard ctx(store);
        for (uint32_t i = 0; i < n; ++i) {
            COPY_RValue(&store->m_slotValues[i], &args[i]);
            store->m_slotValues[i].flags = ERV_Writable | ERV_Configurable;
        }
    }
    result = MakeReal(double(n + c));
}

void JS_Array_prototype_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* store = jsarray::ThisStore(self);
    result = MakeReal(-1);
    const uint32_t len = store->m_slotCount;
    if (len == 0) return;
    const RValue search = argc > 0 ? args[0] : MakeUndefined();
    const int32_t from = argc >= 2 ? VXGetInt32(args, 1) : 0;
    if (from < 0 || uint32_t(from) >= len) return;
    for (uint32_t k = uint32_t(from); k < store->m_slotCount; ++k)
        if (Matches(store, k, &search)) {
            result = MakeReal(double(k));
            return;
        }
}

void JS_Array_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* store = jsarray::ThisStore(self);
    result = MakeReal(-1);
    const uint32_t len = store->m_slotCount;
    if (len == 0) return;
    const RValue search = argc > 0 ? args[0] : MakeUndefined();
    int64_t from = argc >= 2 ? int64_t(VXGetInt32(args, 1)) : int64_t(len) - 1;
    if (from < 0) return;
    if (from > int64_t(len) - 1) from = int64_t(len) - 1;
    for (int64_t k = from; k >= 0; --k)
        if (Matches(store, uint32_t(k), &search)) {
            result = MakeReal(double(k));
            return;
        }
}
