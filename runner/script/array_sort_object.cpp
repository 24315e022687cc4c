// Array.prototype.sort. The comparison may be script code (a comparator, or a toString of an
// element) that grows, shrinks or clears the very array being sorted, or throws. So the sort
// works on a snapshot holding a counted copy of every element, moves only indices of that
// snapshot whatever the comparisons answer, and writes back only a finished order.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "runner/core/gc.h"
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

const char kNotCallable[] = "Could not call comparison function from Array.prototype.sort";
const char kNoText[] = "Could not convert array entry to string in call to Array.prototype.sort.";

// A comparison that left an exception pending ends the whole sort.
struct Abandon {};

struct Snapshot {
    std::vector<RValue> values;
    // The text of each primitive element, made once: converting those runs no script, so
    // the text cannot change between comparisons.
    std::vector<Owned> texts;
    std::vector<bool> hasText;

    explicit Snapshot(VXObjectBase* store)
        : values(store->m_slotCount), texts(store->m_slotCount), hasText(store->m_slotCount, false)
    {
        for (uint32_t i = 0; i < store->m_slotCount; ++i) COPY_RValue(&values[i], &store->m_slotValues[i]);
    }
    ~Snapshot()
    {
        for (RValue& v : values) FREE_RValue(&v);
    }
};

bool IsLast(const RValue& v) { return js::IsAbsentOrUndefined(v); }

class Sorter {
public:
    Sorter(Snapshot& snap, CScriptRef* fn) : m_snap(snap), m_fn(fn) {}

    // x is the element under test, y the pivot: -1, 0 or 1.
    int Compare(int x, int y)
    {
        RValue& a = m_snap.values[x];
        RValue& b = m_snap.values[y];
        if (m_fn != nullptr) return CompareByFunction(a, b);
        if (IsLast(a)) return 1;
        if (IsLast(b)) return -1;
        Owned ta, tb;
        const char* sa = Text(x, ta);
        const char* sb = Text(y, tb);
        int c = std::strcmp(sa, sb);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }

    // The quicksort of the store's order: the middle slot is the pivot; an element before it
    // only when it compares below. Recursion goes into the smaller part so the depth stays
    // logarithmic; the parts are independent, so the order they are done in does not matter.
    void Sort(std::vector<int>& order, int64_t first, int64_t last)
    {
        while (first < last) {
            std::swap(order[first], order[(first + last) / 2]);
            int64_t i = first;
            for (int64_t q = first + 1; q <= last; ++q)
                if (Compare(order[q], order[first]) < 0) std::swap(order[++i], order[q]);
            std::swap(order[first], order[i]);
            if (i - first < last - i) {
                Sort(order, first, i - 1);
                first = i + 1;
            } else {
                Sort(order, i + 1, last);
                last = i - 1;
            }
        }
    }

private:
    const char* Text(int i, Owned& scratch)
    {
        RValue& v = m_snap.values[i];
        if (m_snap.hasText[i]) return js::TextOf(m_snap.texts[i].v);
        const bool cacheable = !js::IsObject(v);
        Owned& into = cacheable ? m_snap.texts[i] : scratch;
        int status = F_JS_ToString(&into.v, &v);
        if (status == JS_PENDING_EXCEPTION) throw Abandon{};
        if (status != JS_OK || KIND_RValue(&into.v) != VALUE_STRING) JSThrowTypeError(kNoText);
        if (cacheable) m_snap.hasText[i] = true;
        return js::TextOf(into.v);
    }

    int CompareByFunction(RValue& a, RValue& b)
    {
        RValue argv[2] = {a, b};
        Owned r;
        int status = Call_ScriptRef(nullptr, nullptr, &r.v, m_fn, 2, argv);
        if (status == JS_PENDING_EXCEPTION) throw Abandon{};
        if (status != JS_OK) JSThrowTypeError(kNoText);
        double d;
        switch (KIND_RValue(&r.v)) {
        case VALUE_REAL:
        case VALUE_BOOL:
            d = r.v.val;
            break;
        case VALUE_INT32:
            d = r.v.v32;
            break;
        case VALUE_INT64:
            d = double(r.v.v64);
            break;
        default: {
            Owned n;
            if (F_JS_ToNumber(&n.v, &r.v) != JS_OK || KIND_RValue(&n.v) != VALUE_REAL) return 0;
            d = n.v.val;
        }
        }
        d = std::trunc(d);  // 0.5 counts as equal; NaN too
        return d < 0 ? -1 : d > 0 ? 1 : 0;
    }

    Snapshot& m_snap;
    CScriptRef* m_fn;
};

}  // namespace

void JS_Array_prototype_sort(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* store = jsarray::ThisStore(self);
    VXObjectBase* array = AsObject(self);
    CScriptRef* fn = nullptr;
    if (argc > 0) {
        if (!JS_IsCallable(&args[0])) JSThrowTypeError(kNotCallable);
        fn = static_cast<CScriptRef*>(args[0].pObj);
    }
    result = js::ObjectValue(array);

    Snapshot snap(store);
    std::vector<int> order(snap.values.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    Sorter sorter(snap, fn);
    try {
        sorter.Sort(order, 0, int64_t(order.size()) - 1);
    } catch (const Abandon&) {
        return;
    }

    // Written back over whatever the comparisons left in the store.
    store = ArrayStore_Of(array);
    if (store == nullptr) return;
    ArrayStore_Resize(store, uint32_t(order.size()));
    GCContextGuard ctx(store);
    for (size_t i = 0; i < order.size(); ++i) js::StoreCell(&store->m_slotValues[i], snap.values[order[i]]);
}
