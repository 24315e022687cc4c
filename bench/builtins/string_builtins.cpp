// string_pos, string_replace_all and string_copy on a 1 MB text of mixed one- and two-byte
// characters, through the function table as scripts call them; bytes_per_second is the text's
// bytes walked per second.
#include <benchmark/benchmark.h>

#include <string>

#include "runner/builtins/string_builtins.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

namespace {

constexpr size_t kTextBytes = 1 << 20;

const std::string& Text()
{
    static std::string text;
    if (text.empty()) {
        while (text.size() < kTextBytes - 16) text += "falling blocks \xC3\xA9t\xC3\xA9 ";
        text += "NEEDLE";
    }
    return text;
}

TRoutine Builtin(const char* name)
{
    static bool registered = false;
    if (!registered) InitStringFunctions();
    registered = true;
    int id = -1;
    Code_Function_Find(name, &id);
    g_pFunction = &the_functions[id];
    return the_functions[id].f_routine;
}

RValue Str(const char* text)
{
    RValue v = MakeUndefined();
    VXCreateString(&v, text);
    return v;
}

void Run(benchmark::State& state, const char* name, RValue* args, int argc)
{
    TRoutine fn = Builtin(name);
    for (auto _ : state) {
        RValue result = MakeUndefined();
        fn(result, nullptr, nullptr, argc, args);
        benchmark::DoNotOptimize(result);
        FREE_RValue(&result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
    for (int i = 0; i < argc; ++i) FREE_RValue(&args[i]);
}

void BM_StringPos(benchmark::State& state)
{
    RValue args[2] = {Str("NEEDLE"), Str(Text().c_str())};
    Run(state, "string_pos", args, 2);
}

void BM_StringReplaceAll(benchmark::State& state)
{
    RValue args[3] = {Str(Text().c_str()), Str("blocks"), Str("pieces")};
    Run(state, "string_replace_all", args, 3);
}

void BM_StringCopy(benchmark::State& state)
{
    // From the middle to the end: the walk to the start and the copy together cover the text.
    RValue args[3] = {Str(Text().c_str()), MakeReal(200000), MakeReal(1e9)};
    Run(state, "string_copy", args, 3);
}

}  // namespace

BENCHMARK(BM_StringPos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringReplaceAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringCopy)->Unit(benchmark::kMillisecond);
