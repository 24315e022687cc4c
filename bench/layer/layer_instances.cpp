// Putting 10,000 instances on layers and taking them off again, as rooms start and end and as
// instances are made and destroyed: each goes onto the dynamic layer of its depth (ten depths,
// the layers made and dropped as they fill and empty). The records come from the pools, so after
// the first round nothing is allocated. Reports the time of one add or remove.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/layer/room_layers.h"

namespace {

constexpr int kInstances = 10000;

void BM_AddAndRemoveInstancesOnLayers(benchmark::State& state)
{
    g_isPelk = true;
    CLayerManager::Init();
    SRoomLayers room;
    std::vector<CInstance*> instances;
    for (int i = 0; i < kInstances; ++i) {
        CInstance* inst = CInstance::Alloc(0, 0, 100000 + i, -1, false);
        inst->i_depth = float((i % 10) * 100);
        instances.push_back(inst);
    }
    for (auto _ : state) {
        for (CInstance* inst : instances) CLayerManager::AddInstance(&room, inst);
        benchmark::DoNotOptimize(room.m_layerCount);
        for (CInstance* inst : instances) CLayerManager::RemoveInstance(&room, inst);
    }
    // Nanoseconds per add or remove (the report prints the figure with a seconds suffix).
    state.counters["ns_per_op"] = benchmark::Counter(
        2.0 * kInstances * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * 2 * kInstances);
    for (CInstance* inst : instances) delete inst;
    CLayerManager::CleanRoomLayers(&room);
}
BENCHMARK(BM_AddAndRemoveInstancesOnLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
