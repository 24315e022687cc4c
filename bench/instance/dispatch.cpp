// Dispatching a step event with one compiled handler to every instance of a room.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/core/value.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"

namespace {

// What a compiled step handler costs at least: one field update of self.
bool StepHandler(CInstance* self, CInstance*, CCode*, RValue*, int)
{
    self->i_x += 1.0f;
    return true;
}

void BM_StepEventTo10000Instances(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    FINALIZE_Object_Main();
    Object_Init();
    CObjectKV* parent = new CObjectKV(0);
    CObjectKV* child = new CObjectKV(1);
    // The instances belong to the child, which has no step event of its own; the handler is on the
    // parent, so the benchmark covers an inherited event.
    child->m_parentIndex = 0;
    Object_Insert(parent);
    Object_Insert(child);
    static int s_code;
    CEvent* step = new CEvent();
    step->m_owner = 0;
    step->m_code = reinterpret_cast<CCode*>(&s_code);
    parent->AddEvent(ev_step, ev_step_normal, step);
    // Runs once both objects are inserted and the parent has its event, since it works on the
    // links and events set up above.
    PatchParents();
    g_pfnEventCodeRun = StepHandler;

    SRoomInstances room;
    g_pRunInstances = &room;
    std::vector<CInstance*> instances;
    for (int i = 0; i < count; ++i) {
        // Object index 1 is the child.
        CInstance* inst = CInstance::Alloc(0.0f, 0.0f, 100000 + i, 1, true);
        room.AddActive(inst);
        instances.push_back(inst);
    }

    for (auto _ : state) {
        // The walk reads i_activenext after the handler returns, which is sound because
        // StepHandler neither removes nor deletes instances.
        for (CInstance* inst = room.m_Active.head; inst; inst = inst->i_activenext)
            Perform_Event(inst, inst, ev_step, ev_step_normal);
        // Makes the compiler treat the i_x writes as observed, so they cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Seconds per dispatched event: 200 iterations over 10,000 instances in 0.04 s come to 20 ns.
    state.counters["ns_per_instance"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    for (CInstance* inst : instances) {
        room.RemoveActive(inst);
        delete inst;
    }
    // The room is a local, so the global must let go of it before the function returns.
    g_pRunInstances = nullptr;
    g_pfnEventCodeRun = Code_Execute;
    FINALIZE_Object_Main();
}

BENCHMARK(BM_StepEventTo10000Instances)->Arg(10000);

}  // namespace
