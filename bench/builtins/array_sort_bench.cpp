// links: vx_data
// array_sort of 100,000 reals with the default comparator beside std::sort of the same doubles:
// what the snapshot and the merge sort over values cost against a plain sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/random.h"
#include "runner/core/value.h"

namespace {

constexpr int kCount = 100000;

std::vector<double> Draws()
{
    InitRandom(7);
    std::vector<double> v(kCount);
    for (double& d : v) d = fVXRandom(1000000.0);
    return v;
}

void BM_ArraySortDefault(benchmark::State& state)
{
    const std::vector<double> draws = Draws();
    RValue arr = MakeUndefined();
    arr.pRefArray = ARRAY_RefAlloc();
    arr.kind = VALUE_ARRAY;
    arr.pRefArray->Resize(kCount);
    RValue args[2] = {arr, MakeBool(true)};
    RValue result = MakeUndefined();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kCount; ++i) arr.pRefArray->m_pArray[i] = MakeReal(draws[i]);
        state.ResumeTiming();
        F_ArraySort(result, nullptr, nullptr, 2, args);
    }
    // With the collector off nothing reclaims the array; free it as its owner.
    arr.pRefArray->Free(false);
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_StdSortDoubles(benchmark::State& state)
{
    const std::vector<double> draws = Draws();
    std::vector<double> v;
    for (auto _ : state) {
        state.PauseTiming();
        v = draws;
        state.ResumeTiming();
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

}  // namespace

BENCHMARK(BM_ArraySortDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortDoubles)->Unit(benchmark::kMillisecond);
