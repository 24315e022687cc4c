// String.prototype.match with the global flag over 1 MB of text, in MB per second of subject:
// 10,000 and 20,000 matches spread over the same megabyte. Linear matching keeps the time of the
// second under twice that of the first. Then one search of each pathological pattern of the
// hostile test game, in ms: each ends with the match limit's error within the 100 ms budget.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/core/error.h"

#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/script_ref.h"
#include "runner/core/strings.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_hooks.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_text_objects.h"

namespace {

// The hooks are installed before any object is made, and the global object is a root before
// INITIALIZE_JavaScript runs. Later calls return at once, so both benchmarks share one global
// object.
void World()
{
    static bool made = false;
    if (made) return;
    made = true;
    g_fGarbageCollection = true;
    JS_InstallHooks();
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].m_genIndex = g;
    g_NewObjGCgen = 4;
    g_pGlobal = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    g_pScopeHead = g_pGlobal;
    g_pGCObjectContainer = new GCObjectContainer(0);
    g_pGlobal->Add("ObjectContainer", static_cast<VXObjectBase*>(g_pGCObjectContainer), 0);
    g_GCGens[4].AddRoot(g_pGlobal);
    INITIALIZE_JavaScript();
    g_NewObjGCgen = 0;
}

constexpr size_t kMB = 1 << 20;

// A megabyte of dots with one "k" every kMB / matches bytes.
std::string Text(int matches)
{
    std::string s(kMB, '.');
    // The division rounds down, so the last letter always lands inside the text: 10000 matches
    // give a step of 104 and a last index of 1039896, 20000 give 52 and 1039948. matches must be
    // from 1 to kMB: 0 would divide by zero, and a larger count would make the step 0 and put
    // every letter at index 0.
    const size_t step = kMB / size_t(matches);
    for (int i = 0; i < matches; ++i) s[size_t(i) * step] = 'k';
    return s;
}

// The caller owns the string and releases it with FREE_RValue.
RValue Make(const char* text)
{
    RValue v = MakeUndefined();
    VXCreateString(&v, text);
    return v;
}

void BM_StringMatchGlobal1MB(benchmark::State& state)
{
    World();
    const int matches = int(state.range(0));
    RValue text = Make(Text(matches).c_str());
    RValue obj = MakeUndefined();
    JS_String(obj, nullptr, nullptr, 1, &text);
    FREE_RValue(&text);
    VXObjectBase* subject = obj.pObj;
    // Each size has its own name on the global object, which keeps the subject reachable through
    // the collections in the loop.
    g_pGlobal->Add(matches == 10000 ? "bench_subject_10000" : "bench_subject", subject, 0);
    RValue args[2] = {Make("k"), Make("g")};
    RValue rx = MakeUndefined();
    JS_RegExp(rx, nullptr, nullptr, 2, args);
    g_pGlobal->Add("bench_rx", rx.pObj, 0);
    for (auto _ : state) {
        RValue r = MakeUndefined();
        JS_String_prototype_match(r, reinterpret_cast<CInstance*>(subject), nullptr, 1, &rx);
        benchmark::DoNotOptimize(r.pObj);
        FREE_RValue(&r);
        // This collection is inside the timed region, so the MB per second include clearing away
        // each iteration's match results.
        DoFullGC();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMB));
    state.counters["matches"] = matches;
    FREE_RValue(&args[0]);
    FREE_RValue(&args[1]);
}
BENCHMARK(BM_StringMatchGlobal1MB)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Each subject is count copies of letter followed by tail. The second row shows the trouble: the
// "!" keeps $ from matching after 36 letters, and a backtracking matcher can split those letters
// into groups in 2^35 ways before it gives up.
const struct {
    const char* pattern;
    char letter;
    int count;
    const char* tail;
} kPathological[] = {
    {"a*a*[cd]", 'a', 4096, ""},      {"^(a+)+$", 'a', 36, "!"},     {"(a|aa)*$", 'a', 40, "b"},
    {"(\\w+\\s?)*$", 'w', 3000, "!"}, {"a*a*a*[cd]", 'a', 2000, ""}, {"^(\\d+)*$", '1', 40, "a"},
};

void BM_RegExpPathologicalSearch(benchmark::State& state)
{
    World();
    const auto& c = kPathological[state.range(0)];
    RValue text = Make((std::string(size_t(c.count), c.letter) + c.tail).c_str());
    RValue obj = MakeUndefined();
    JS_String(obj, nullptr, nullptr, 1, &text);
    FREE_RValue(&text);
    g_pGlobal->Add("bench_pathological", obj.pObj, 0);
    RValue pattern = Make(c.pattern);
    // The expression is built once, outside the loop, so only the search is timed.
    RValue rx = MakeUndefined();
    JS_RegExp(rx, nullptr, nullptr, 1, &pattern);
    g_pGlobal->Add("bench_rx", rx.pObj, 0);
    int errors = 0;
    for (auto _ : state) {
        RValue r = MakeUndefined();
        // The exception is caught inside the loop so that the remaining iterations still run. r
        // starts as undefined, so it can be released whether or not the search threw.
        try {
            JS_String_prototype_search(r, reinterpret_cast<CInstance*>(obj.pObj), nullptr, 1, &rx);
        } catch (const VXKVLException&) {
            ++errors;
        }
        FREE_RValue(&r);
    }
    state.SetLabel(c.pattern);
    // The count is divided by the iterations, so 1 means every search threw and 0 means none did.
    state.counters["errors"] = benchmark::Counter(errors, benchmark::Counter::kAvgIterations);
    FREE_RValue(&pattern);
}
// Both ends of the range are included, so 0 to 5 covers the six rows of kPathological; a row added
// there needs a higher upper end here.
BENCHMARK(BM_RegExpPathologicalSearch)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
