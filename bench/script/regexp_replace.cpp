// A regular-expression replace over a 1 MB text, in MB per second of subject: a global replace
// that finds a match every few bytes, and a single replace whose only match is at the end.
#include <benchmark/benchmark.h>

#include <string>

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

// Both benchmarks run through Replace, which calls the engine's String and RegExp functions
// directly, so no script source is parsed. World sets up the script environment once per process,
// and Text builds the subject that both share through a static in Replace. World must come first,
// because the subject and the expression are hung on g_pGlobal.
void World()
{
    static bool made = false;
    // The library may call a benchmark function several times while it settles on an iteration
    // count, so every call after the first returns here.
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

// Words and numbers, about one number every eight bytes; the tail holds the one marker.
std::string Text()
{
    std::string s;
    s.reserve(kMB);
    unsigned seed = 1;
    // A piece is at most 9 characters (5 + 3 + 1), so the loop leaves at most kMB - 8 and the
    // marker ends by kMB - 5. The resize below therefore only pads with dots and never cuts the
    // marker.
    while (s.size() < kMB - 16) {
        seed = seed * 1103515245u + 12345u;
        s += "word ";
        s += std::to_string((seed >> 8) % 1000);
        s += ' ';
    }
    s += "END";
    s.resize(kMB, '.');
    return s;
}

// The caller owns the string and releases it with FREE_RValue.
RValue Make(const char* text)
{
    RValue v = MakeUndefined();
    VXCreateString(&v, text);
    return v;
}

void Replace(benchmark::State& state, const char* pattern, const char* flags, const char* replacement)
{
    World();
    static VXObjectBase* subject = nullptr;
    if (subject == nullptr) {
        RValue text = Make(Text().c_str());
        RValue obj = MakeUndefined();
        JS_String(obj, nullptr, nullptr, 1, &text);
        FREE_RValue(&text);
        subject = obj.pObj;
        g_pGlobal->Add("bench_subject", subject, 0);
    }
    RValue args[2] = {Make(pattern), Make(flags)};
    RValue rx = MakeUndefined();
    JS_RegExp(rx, nullptr, nullptr, 2, args);
    g_pGlobal->Add("bench_rx", rx.pObj, 0);
    RValue call[2] = {rx, Make(replacement)};
    for (auto _ : state) {
        RValue r = MakeUndefined();
        JS_String_prototype_replace(r, reinterpret_cast<CInstance*>(subject), nullptr, 2, call);
        benchmark::DoNotOptimize(r.pRefString);
        // Freed in every iteration so that results of about 1 MB don't pile up; the release is
        // part of the measured time.
        FREE_RValue(&r);
    }
    // Counts the subject, not the result, which in the global case grows by two characters per
    // match.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMB));
    FREE_RValue(&args[0]);
    FREE_RValue(&args[1]);
    FREE_RValue(&call[1]);
}

// $& stands for the whole match, so "word 42 " becomes "word <42> ".
void BM_RegExpReplaceGlobal1MB(benchmark::State& state) { Replace(state, "\\d+", "g", "<$&>"); }
BENCHMARK(BM_RegExpReplaceGlobal1MB)->Unit(benchmark::kMillisecond);

// Without the g flag one match is replaced: "END" becomes "[N]", $1 being the captured N.
void BM_RegExpReplaceLastMatch1MB(benchmark::State& state) { Replace(state, "E(N)D", "", "[$1]"); }
BENCHMARK(BM_RegExpReplaceLastMatch1MB)->Unit(benchmark::kMillisecond);

}  // namespace
