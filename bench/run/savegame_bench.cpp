// Saving and loading a game of 10,000 instances, each holding a number, a string and its motion:
// the whole state written into a buffer, and read back in place of the running room (goal: under
// 50 ms each).
#include <benchmark/benchmark.h>

#include <string>

#include "runner/core/gc.h"
#include "runner/core/strings.h"
#include "runner/data/buffer.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/run/rooms/game_state.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_table.h"

namespace {

constexpr int kVarNumber = 3, kVarText = 4;

void MakeGame(int count)
{
    FINALIZE_Object_Main();
    Object_Init();
    Object_Insert(new CObjectKV(0));
    Object_Insert(new CObjectKV(1));
    g_DummyObjectIndex = 1;
    PatchParents();
    Create_Object_Lists();
    if (CountRooms() == 0) Room_Add();
    CRoom* room = new CRoom();
    for (int i = 0; i < count; ++i) {
        CInstance* inst = CInstance::Alloc(float(i % 100), float(i / 100), 100000 + i, 0, true);
        inst->i_hspeed = 1.5f;
        *inst->InternalGetVXVar(kVarNumber) = MakeReal(i);
        VXCreateString(inst->InternalGetVXVar(kVarText), ("walker " + std::to_string(i)).c_str());
        room->AddInstance(inst);
    }
    // The ids were handed out here, so the next one is past them, as after a room's start.
    room_maxid = 100000 + count - 1;
    Run_Room_SetLive(0, room);
    Run_Room_Set(room);
    Current_Room = 0;
}

IBuffer& Saved(int count)
{
    static IBuffer* buffer = [&] {
        MakeGame(count);
        auto* b = new IBuffer(1 << 20, eBuffer_Format_Grow, 1);
        SaveGame_Write(b);
        return b;
    }();
    return *buffer;
}

void BM_SaveGame(benchmark::State& state)
{
    IBuffer& saved = Saved(int(state.range(0)));
    IBuffer buffer(saved.usedSize, eBuffer_Format_Grow, 1);
    for (auto _ : state) {
        buffer.Seek(eBuffer_Seek_Start, 0);
        SaveGame_Write(&buffer);
    }
    state.counters["bytes"] = buffer.position;
    state.counters["instances"] = Run_Room->m_Active.count;
}

void BM_LoadGame(benchmark::State& state)
{
    IBuffer& saved = Saved(int(state.range(0)));
    std::string why;
    for (auto _ : state) {
        saved.Seek(eBuffer_Seek_Start, 0);
        if (!SaveGame_Read(&saved, &why)) {
            state.SkipWithError(why.c_str());
            break;
        }
        // The rooms it replaced are the collector's, as in a running game, where the collection
        // at the end of the frame takes them: not part of the load.
        state.PauseTiming();
        DoGenerationalGC(4);
        state.ResumeTiming();
    }
    state.counters["instances"] = Run_Room ? Run_Room->m_Active.count : 0;
}

BENCHMARK(BM_SaveGame)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGame)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
