// A built-in called by index through the compiled game's entry point, against a plain C++ call
// of the same work. The ratio of the two is the cost of the calling convention.
#include <benchmark/benchmark.h>

#include <chrono>

#include "runner/core/code_call.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"

namespace {

void F_AddReals(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.val = args[0].val + args[1].val;
    result.kind = VALUE_REAL;
}

__attribute__((noinline)) double PlainAdd(double a, double b) { return a + b; }

void BM_PlainCall(benchmark::State& state)
{
    double a = 1.5, b = 2.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        double r = PlainAdd(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_PlainCall);

void BM_LegacyFunctionCall(benchmark::State& state)
{
    FINALIZE_Code_Function();
    for (int i = 0; i < 2000; ++i) Function_Add(i == 1234 ? "add_reals" : "filler", F_AddReals, 2, false);
    RValue a = MakeReal(1.5), b = MakeReal(2.25);
    RValue* args[] = {&a, &b};
    RValue result = MakeUndefined();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        VXKVL_CallLegacyFunction(nullptr, nullptr, &result, 2, 1234, args);
        benchmark::DoNotOptimize(result);
    }
    FINALIZE_Code_Function();
}
BENCHMARK(BM_LegacyFunctionCall);

}  // namespace

namespace {

// Both calls timed side by side in one run; "ratio" is legacy time over plain time.
void BM_LegacyToPlainRatio(benchmark::State& state)
{
    FINALIZE_Code_Function();
    Function_Add("add_reals", F_AddReals, 2, false);
    constexpr int kCalls = 1000;
    RValue a = MakeReal(1.5), b = MakeReal(2.25);
    RValue* args[] = {&a, &b};
    RValue result = MakeUndefined();
    double plainNs = 0, legacyNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            benchmark::DoNotOptimize(a);
            double r = PlainAdd(a.val, b.val);
            benchmark::DoNotOptimize(r);
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            benchmark::DoNotOptimize(a);
            VXKVL_CallLegacyFunction(nullptr, nullptr, &result, 2, 0, args);
            benchmark::DoNotOptimize(result);
        }
        auto t2 = std::chrono::steady_clock::now();
        plainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        legacyNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio"] = plainNs > 0 ? legacyNs / plainNs : 0;
    FINALIZE_Code_Function();
}
BENCHMARK(BM_LegacyToPlainRatio);

}  // namespace
