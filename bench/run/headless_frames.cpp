// Frames per second of the headless runner: whole frames of the main loop, without pacing, on a
// room of 10,000 instances whose object has a compiled step event.
#include <benchmark/benchmark.h>

#include "runner/core/code_call_entry.h"
#include "runner/core/gc.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"

namespace {

// A move as compiled code makes it, which the next frame's start hears of.
void kvl_Object_obj_bench_Step_0(CInstance* self, CInstance*) { self->SetPosition(self->i_x + 1.0f, self->i_y); }

// The room's instances stay reachable, as the room keeps them.
void AddRoomRoots(CGCGeneration* gen)
{
    for (CInstance* i = Run_Room->m_Active.head; i; i = i->i_activenext) gen->AddDynamicRoot(i, true);
}
bool RoomRunning() { return Run_Room != nullptr; }

const SVXCompiledEntry kCompiled[] = {
    {"kvl_Object_obj_bench_Step_0", reinterpret_cast<void*>(kvl_Object_obj_bench_Step_0)},
};

// Built once: the collector keeps track of the instances, so they live for the whole process.
CRoom* MakeRoom(int count)
{
    Code_SetCompiledTable(kCompiled, 1);
    FINALIZE_Object_Main();
    Object_Init();
    CObjectKV* obj = new CObjectKV(0);
    Object_Insert(obj);
    CEvent* step = new CEvent();
    step->m_owner = 0;
    step->m_codeIndex = 0;
    step->m_code = Code_GetEntry(Code_CreateEntry(0, false));
    obj->AddEvent(ev_step, ev_step_normal, step);
    PatchParents();
    Create_Object_Lists();

    CRoom* room = new CRoom();
    for (int i = 0; i < count; ++i) room->AddActive(CInstance::Alloc(0.0f, 0.0f, 100000 + i, 0, true));
    g_pfnGCAddDynamicRoots = AddRoomRoots;
    g_pfnGCRunning = RoomRunning;
    return room;
}

void BM_HeadlessFrames(benchmark::State& state)
{
    static CRoom* s_room = MakeRoom(static_cast<int>(state.range(0)));
    Run_Room_Set(s_room);
    g_bRoomSpeedSync = false;
    Run_Running = true;
    MainLoop_Init();

    for (auto _ : state) MainLoop_Process();
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["instances"] = s_room->m_Active.count;
    state.counters["steps_run_by_first"] = s_room->m_Active.head->i_x;
}

BENCHMARK(BM_HeadlessFrames)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
