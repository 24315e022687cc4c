// Reading and writing variables of self by id, the way compiled code reaches them: a game
// variable (a slot of the instance) and a built-in variable (a row's getter and setter).
#include <benchmark/benchmark.h>

#include "runner/builtins/builtin_variables.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/memory.h"
#include "runner/core/value.h"
#include "runner/core/variable_names.h"
#include "runner/instance/instance.h"

namespace {

// Only reals are ever stored under this id, so the loops can reuse one RValue without freeing it
// between rounds.
constexpr int kVar = VARIABLE_ID_BASE + 3;

struct World {
    World()
    {
        // Memory manager and built-in table are set up before the instance is allocated and "x" is
        // looked up.
        MemoryManager::Init();
        INITIALIZE_Variable_BuiltIn();
        self = CInstance::Alloc(1.0f, 2.0f, 100000, 0, false);
        RValue v = MakeReal(1);
        // Gives the variable a value up front, so the read benchmark finds it set even when a
        // filter runs that benchmark alone.
        Variable_SetValue_Direct(self, kVar, ARRAY_INDEX_NO_INDEX, &v);
        x = Variable_BuiltIn_Find("x");
    }
    CInstance* self;
    // The id looked up for the built-in, not a coordinate; it is passed where kVar goes.
    int x;
};

World& TheWorld()
{
    // Built on the first call and shared by all four benchmarks, so values written by one remain
    // for the next.
    static World w;
    return w;
}

void BM_GameVariableRead(benchmark::State& state)
{
    World& w = TheWorld();
    RValue r = MakeUnset();
    for (auto _ : state) {
        Variable_GetValue_Direct(w.self, kVar, ARRAY_INDEX_NO_INDEX, &r, false, false);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_GameVariableRead);

void BM_GameVariableWrite(benchmark::State& state)
{
    World& w = TheWorld();
    RValue v = MakeReal(0);
    for (auto _ : state) {
        v.val += 1;
        Variable_SetValue_Direct(w.self, kVar, ARRAY_INDEX_NO_INDEX, &v);
    }
    benchmark::DoNotOptimize(v);
}
BENCHMARK(BM_GameVariableWrite);

void BM_BuiltInVariableRead(benchmark::State& state)
{
    World& w = TheWorld();
    RValue r = MakeUnset();
    for (auto _ : state) {
        // Same call as in BM_GameVariableRead with only the id changed, so the two times compare
        // the two paths.
        Variable_GetValue_Direct(w.self, w.x, ARRAY_INDEX_NO_INDEX, &r, false, false);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_BuiltInVariableRead);

void BM_BuiltInVariableWrite(benchmark::State& state)
{
    World& w = TheWorld();
    RValue v = MakeReal(0);
    for (auto _ : state) {
        // Stores 1, 2, 3 and so on, so no write repeats the value before it.
        v.val += 1;
        Variable_SetValue_Direct(w.self, w.x, ARRAY_INDEX_NO_INDEX, &v);
    }
    benchmark::DoNotOptimize(v);
}
BENCHMARK(BM_BuiltInVariableWrite);

}  // namespace
