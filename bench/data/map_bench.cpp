// Map set and get by string key against the standard unordered map; the ratio counter says how
// many times slower the script map is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/core/checksum.h"
#include "runner/core/strings.h"
#include "runner/data/map.h"

namespace {

// The multiplier spreads the numbers, so neighbouring keys differ in several digits: i = 1 gives
// "key_7919", i = 2 gives "key_15838". No two keys are equal, and the largest run ends at 9999 *
// 7919 = 79,182,081, well inside an int.
std::vector<std::string> Keys(int n)
{
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("key_" + std::to_string(i * 7919));
    return keys;
}

// Built once ahead of the timed loops, so making script strings is not part of the figures.
// Whoever receives the vector must pass each element to FREE_RValue when done, as both callers do.
std::vector<RValue> KeyValues(const std::vector<std::string>& keys)
{
    std::vector<RValue> out;
    for (const std::string& k : keys) {
        RValue v = MakeUndefined();
        VXCreateString(&v, k.c_str());
        out.push_back(v);
    }
    return out;
}

void BM_StdSetGet(benchmark::State& state)
{
    const int n = (int)state.range(0);
    auto keys = Keys(n);
    for (auto _ : state) {
        // Constructed inside the loop so each pass starts empty; growth and destruction are
        // therefore timed along with the inserts and lookups.
        std::unordered_map<std::string, double> m;
        for (int i = 0; i < n; ++i) m[keys[i]] = i;
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += m.find(keys[i])->second;
        benchmark::DoNotOptimize(sum);
    }
    // A pass does n inserts and n lookups, so n = 100 counts as 200 items.
    state.SetItemsProcessed(state.iterations() * n * 2);
}

void BM_DsMapSetGet(benchmark::State& state)
{
    InitFastCRC();
    const int n = (int)state.range(0);
    auto keys = Keys(n);
    auto values = KeyValues(keys);
    for (auto _ : state) {
        CDS_Map m;
        for (int i = 0; i < n; ++i) {
            RValue v = MakeReal(i);
            m.Set(&values[i], &v);
        }
        double sum = 0;
        // The result is dereferenced without a null check, which holds only because the loop above
        // has just set every one of these keys.
        for (int i = 0; i < n; ++i) sum += m.Find(&values[i])->value.val;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
    // Freed only after the last pass, since each pass uses the same key values again.
    for (RValue& v : values) FREE_RValue(&v);
}

// Both sides in one run, so the ratio compares like with like.
void BM_Ratio(benchmark::State& state)
{
    InitFastCRC();
    const int n = (int)state.range(0);
    auto keys = Keys(n);
    auto values = KeyValues(keys);
    double dsTime = 0, stdTime = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        {
            // The inner scope destroys the map before the clock is read into b, so teardown is
            // charged to this side, just as the block below charges the standard map's teardown to
            // its own.
            CDS_Map m;
            for (int i = 0; i < n; ++i) {
                RValue v = MakeReal(i);
                m.Set(&values[i], &v);
            }
            double sum = 0;
            for (int i = 0; i < n; ++i) sum += m.Find(&values[i])->value.val;
            benchmark::DoNotOptimize(sum);
        }
        auto b = std::chrono::steady_clock::now();
        {
            std::unordered_map<std::string, double> m;
            for (int i = 0; i < n; ++i) m[keys[i]] = i;
            double sum = 0;
            for (int i = 0; i < n; ++i) sum += m.find(keys[i])->second;
            benchmark::DoNotOptimize(sum);
        }
        auto c = std::chrono::steady_clock::now();
        dsTime += std::chrono::duration<double>(b - a).count();
        stdTime += std::chrono::duration<double>(c - b).count();
    }
    // This is the ratio of the summed times, not a mean of per-pass ratios, so one disturbed pass
    // weighs little: 3 s against 1.5 s gives 2. The benchmark's own reported time covers both
    // halves together and says nothing about either map alone.
    state.counters["ds_over_std"] = stdTime > 0 ? dsTime / stdTime : 0;
    for (RValue& v : values) FREE_RValue(&v);
}

}  // namespace

BENCHMARK(BM_StdSetGet)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DsMapSetGet)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Ratio)->Arg(100)->Arg(1000)->Arg(10000);
