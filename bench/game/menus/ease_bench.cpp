// ease per call, the game's script as compiled code calls it, beside the same curves written as
// plain C++ in the same run. The memory manager's figures (the bytes in use) before and after the
// run are compared, shown as the counter "figures_changed": 0 when the calls kept nothing.
//
// Closing note: the goal is under 100 ns a call; the ratio to the plain formulas is what the
// value class, the argument reads and the stack-trace frame cost. Release build, this machine:
// the script 9.8 ns a call, the plain formulas 4.9 ns (a ratio of 2.0), nothing kept.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "runner/core/memory.h"

KVL_SCRIPT(ease);

namespace {

std::map<std::string, int64_t> MemoryFigures()
{
    std::map<std::string, int64_t> out;
    MemoryManager::DumpMemory([](void* user, const char* key,
                                 int64_t value) { (*static_cast<std::map<std::string, int64_t>*>(user))[key] = value; },
                              &out);
    return out;
}

int64_t Changed(const std::map<std::string, int64_t>& a, const std::map<std::string, int64_t>& b)
{
    int64_t n = 0;
    for (const auto& [key, value] : b) {
        auto it = a.find(key);
        if (it == a.end() || it->second != value) ++n;
    }
    return n;
}

void BM_EaseScript(benchmark::State& state)
{
    kvl::Value t(0.25), type(0);
    RValue* args[2] = {&t, &type};
    kvl::Value result = kvl::Undefined();
    int k = 0;
    const auto before = MemoryFigures();
    for (auto _ : state) {
        t = kvl::Value(0.1 + 0.05 * (k % 16));
        type = kvl::Value(k % 14);
        kvl_Script_ease(nullptr, nullptr, result, 2, args);
        benchmark::DoNotOptimize(result.val);
        ++k;
    }
    state.counters["figures_changed"] = double(Changed(before, MemoryFigures()));
}

double Plain(double t, int type)
{
    const double u = t - 1;
    const bool lo = t < 0.5 - 1e-5;
    switch (type) {
    case 0:
        return t;
    case 1:
        return t * t;
    case 2:
        return t * (2 - t);
    case 3:
        return lo ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case 4:
        return t * t * t;
    case 5:
        return u * u * u + 1;
    case 6:
        return lo ? 4 * t * t * t : u * (2 * t - 2) * (2 * t - 2) + 1;
    case 7:
        return t * t * t * t;
    case 8:
        return 1 - u * u * u * u;
    case 9:
        return lo ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
    case 10:
        return t * t * t * t * t;
    case 11:
        return 1 + u * u * u * u * u;
    case 12:
        return lo ? 16 * t * t * t * t * t : 1 + 16 * u * u * u * u * u;
    default:
        return std::pow(2.0, -10 * t) * std::sin((t - 0.075) * 2 * 3.14159265358979323846 / 0.3) + 1;
    }
}

void BM_EasePlain(benchmark::State& state)
{
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Plain(0.1 + 0.05 * (k % 16), k % 14));
        ++k;
    }
}

}  // namespace

BENCHMARK(BM_EaseScript);
BENCHMARK(BM_EasePlain);
