// Value copy and release, the arithmetic operators and string concatenation.
#include <benchmark/benchmark.h>

#include "runner/core/memory.h"
#include "runner/core/value_ops.h"

namespace {

// Times single value operations in tight loops, with the operands built before the loop. The copy
// cases pair each COPY_RValue with a FREE_RValue on plain RValue, while the operator cases work
// through VXRValue. DoNotOptimize keeps each result alive so the work isn't dropped.
void BM_CopyReleaseReal(benchmark::State& state)
{
    RValue src = MakeReal(1.5);
    for (auto _ : state) {
        RValue dst;
        COPY_RValue(&dst, &src);
        benchmark::DoNotOptimize(dst);
        FREE_RValue(&dst);
    }
}
BENCHMARK(BM_CopyReleaseReal);

void BM_CopyReleaseString(benchmark::State& state)
{
    MemoryManager::Init();
    RValue src = MakeUndefined();
    VXCreateString(&src, "a shared text");
    for (auto _ : state) {
        RValue dst;
        COPY_RValue(&dst, &src);
        benchmark::DoNotOptimize(dst);
        FREE_RValue(&dst);
    }
    // Releases the source's own hold on the string, separate from the copies freed in the loop.
    FREE_RValue(&src);
}
BENCHMARK(BM_CopyReleaseString);

// One iteration is two assignments, from another value and from a C string literal.
void BM_AssignString(benchmark::State& state)
{
    VXRValue a("left"), b("right");
    for (auto _ : state) {
        a = b;
        a = "left";
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_AssignString);

void BM_AddReals(benchmark::State& state)
{
    VXRValue a(1.0), b(0.5);
    for (auto _ : state) {
        a += b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_AddReals);

// Each step feeds the next, so the order decides which pair of kinds an operator meets.
void BM_MixedKindOperators(benchmark::State& state)
{
    VXRValue i = VXRValue::Int32(7), r(2.5), l(3LL);
    for (auto _ : state) {
        VXRValue x = i * l;
        x = x + r;
        x = x / VXRValue::Int32(3);
        x = x % 2;
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_MixedKindOperators);

void BM_IntegerDivide(benchmark::State& state)
{
    // 1073741824 isn't a multiple of 3, so the division leaves a remainder.
    VXRValue a = VXRValue::Int32(1 << 30), b = VXRValue::Int32(3);
    for (auto _ : state) {
        VXRValue q = a / b;
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_IntegerDivide);

void BM_StringConcatenation(benchmark::State& state)
{
    MemoryManager::Init();
    VXRValue piece("abcdefgh");
    for (auto _ : state) {
        VXRValue s("");
        // Each append adds 8 characters, so argument 64 ends at 512.
        for (int i = 0; i < state.range(0); ++i) s += piece;
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringConcatenation)->Arg(8)->Arg(64);

}  // namespace
