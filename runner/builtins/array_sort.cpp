// array_sort. The comparator may be script code that resizes or clears the very array being
// sorted, or raises an error; so the elements are sorted as a snapshot, by a merge sort of our
// own that never steps outside its bounds whatever the comparator answers, and only a finished
// sort is written back.
#include <vector>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/value.h"
#include "runner/data/compare.h"

extern RValue* g_pArraySortUserFunc;

namespace {

// Holds one counted copy of every element until the sorted order is handed back.
struct Snapshot {
    std::vector<RValue> values;
    explicit Snapshot(RefDynamicArrayOfRValue* a) : values(a->m_length)
    {
        for (int i = 0; i < a->m_length; ++i) COPY_RValue(&values[i], &a->m_pArray[i]);
    }
    ~Snapshot()
    {
        for (RValue& v : values) FREE_RValue(&v);
    }
};

template <typename Less>
void MergeSort(std::vector<int>& order, Less less)
{
    const size_t n = order.size();
    std::vector<int> work(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) work[k++] = less(order[j], order[i]) ? order[j++] : order[i++];
            while (i < mid) work[k++] = order[i++];
            while (j < hi) work[k++] = order[j++];
        }
        order.swap(work);
    }
}

int CallComparator(const RValue* fn, RValue* x, RValue* y)
{
    CInstance* target = KIND_RValue(fn) == VALUE_OBJECT ? reinterpret_cast<CInstance*>(fn->pObj) : nullptr;
    RValue* argv[2] = {x, y};
    RValue result = MakeUndefined();
    VXKVL_CallMethod(target, target, &result, 2, fn, argv);
    int c = INT32_RValue(&result);
    FREE_RValue(&result);
    return c;
}

}  // namespace

void F_ArraySort(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    if (argc < 1 || KIND_RValue(&a[0]) != VALUE_ARRAY || !a[0].pRefArray) {
        VXError("array_sort :: argument 0 is not an array");
        return;
    }
    RValue order = argc > 1 ? a[1] : MakeBool(true);
    uint32_t k = KIND_RValue(&order);
    bool user = k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 ||
                (k == VALUE_OBJECT && order.pObj && order.pObj->m_objectKind == OBJKIND_SCRIPTREF);
    bool ascending = user || BOOL_RValue(&order);
    RefDynamicArrayOfRValue* arr = a[0].pRefArray;
    if (arr->m_flags & ARRAY_FLAG_IMMUTABLE) {
        VXError("Unable to resize an immutable array");
        return;
    }
    if (user) g_pArraySortUserFunc = &a[1];

    // The snapshot keeps every element alive while the comparator runs.
    Snapshot snap(arr);
    std::vector<int> idx(snap.values.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    RValue fn = user ? a[1] : MakeUndefined();
    MergeSort(idx, [&](int x, int y) {
        if (user) return CallComparator(&fn, &snap.values[x], &snap.values[y]) < 0;
        int c = VXCompareVal(&snap.values[x], &snap.values[y], g_KVLMathEpsilon, false);
        return ascending ? c < 0 : c > 0;
    });

    // Written back over whatever the comparator left: the elements it added are released.
    {
        GCContextGuard guard(arr);
        for (int i = 0; i < arr->m_length; ++i) FREE_RValue(&arr->m_pArray[i]);
        arr->Resize(static_cast<int>(idx.size()));
        for (size_t i = 0; i < idx.size(); ++i) COPY_RValue(&arr->m_pArray[i], &snap.values[idx[i]]);
    }
}
