// links: vx_data
// JSON text of about 1 MB read by json_parse into structs and arrays, and by json_decode into
// maps and lists, beside json-c's own parse of the same text: what the mapping adds to the
// tokenizer, in MB per second. json_stringify of the parsed value writes it back.
#include <benchmark/benchmark.h>
#include <json-c/json.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "runner/builtins/json_builtins.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/strings.h"
#include "runner/data/ds_handles.h"
#include "runner/script/js_hooks.h"
#include "runner/script/js_setup.h"

namespace {

// Player records as a save or a track list holds them, to about 1 MB.
const std::string& Document()
{
    static std::string text;
    if (!text.empty()) return text;
    text = "[";
    char record[256];
    for (int i = 0; text.size() < (1u << 20); ++i) {
        std::snprintf(record, sizeof record,
                      "%s{\"id\": %d, \"name\": \"player_%d\", \"score\": %d.25, \"time\": %lld, "
                      "\"tags\": [\"a\", \"b\", null], \"alive\": true}",
                      i ? ", " : "", i, i, i * 7, 8589934592LL + i);
        text += record;
    }
    text += "]";
    return text;
}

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
    InitJsonFunctions();
}

void CallBuiltin(const char* name, RValue& result, int argc, RValue* args)
{
    int id = -1;
    Code_Function_Find(name, &id);
    the_functions[id].f_routine(result, nullptr, nullptr, argc, args);
}

// One parse before timing: the first one grows the heap, which every later one reuses.
void WarmHeap()
{
    // Every variant frees its whole tree each round; without this the C heap would hand its top
    // back to the system each time and the next round would fault it in again, which measures
    // the kernel rather than the parse.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    json_object_put(json_tokener_parse(Document().c_str()));
}

void BM_JsonCTokenizerOnly(benchmark::State& state)
{
    World();
    WarmHeap();
    const std::string& text = Document();
    for (auto _ : state) {
        json_object* tree = json_tokener_parse(text.c_str());
        benchmark::DoNotOptimize(tree);
        json_object_put(tree);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_JsonParseToStructs(benchmark::State& state)
{
    World();
    WarmHeap();
    RValue arg = MakeUndefined();
    VXCreateString(&arg, Document().c_str());
    for (auto _ : state) {
        RValue result = MakeUndefined();
        CallBuiltin("json_parse", result, 1, &arg);
        state.PauseTiming();
        FREE_RValue(&result);
        DoFullGC();
        state.ResumeTiming();
    }
    FREE_RValue(&arg);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Document().size()));
}

void BM_JsonDecodeToMaps(benchmark::State& state)
{
    World();
    WarmHeap();
    const std::string wrapped = "{\"records\": " + Document() + "}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(JSON_Decode(wrapped.c_str()));
        state.PauseTiming();
        FreeAllDataStructures();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wrapped.size()));
}

void BM_JsonStringifyStructs(benchmark::State& state)
{
    World();
    WarmHeap();
    RValue arg = MakeUndefined();
    VXCreateString(&arg, Document().c_str());
    RValue parsed = MakeUndefined();
    CallBuiltin("json_parse", parsed, 1, &arg);
    int64_t bytes = 0;
    for (auto _ : state) {
        RValue text = MakeUndefined();
        CallBuiltin("json_stringify", text, 1, &parsed);
        bytes += int64_t(std::strlen(VXStringText(&text)));
        FREE_RValue(&text);
    }
    FREE_RValue(&parsed);
    FREE_RValue(&arg);
    DoFullGC();
    state.SetBytesProcessed(bytes);
}

}  // namespace

BENCHMARK(BM_JsonCTokenizerOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParseToStructs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonDecodeToMaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonStringifyStructs)->Unit(benchmark::kMillisecond);
