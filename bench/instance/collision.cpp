// The collision pass over a room of many moving instances, and place_meeting's query among them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "tests/draw/sprite_slot.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/collision.h"
#include "runner/instance/collision_queries.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"

namespace {

// Times the collision code on one scene that both benchmarks build for themselves. World sets up a
// single object, gives it a collision event with itself, and scatters its instances in a room
// reached through the global g_pRunInstances. One benchmark moves each instance and then runs
// HandleCollision, while the other asks Command_IsMeeting about random places with the instances
// at rest. The handler does nothing, so the cost of event code stays out of the figures. World's
// destructor resets the globals it set.
bool CollisionHandler(CInstance*, CInstance*, CCode*, RValue*, int) { return true; }

// Instances of one object with a collision event with itself, 8 x 8 boxes spread so that about
// one in ten touches another, each moving one unit a step.
struct World {
    SRoomInstances room;
    std::vector<CInstance*> instances;
    int sprite = -1;

    explicit World(int count)
    {
        FINALIZE_Object_Main();
        Object_Init();
        CObjectKV* obj = new CObjectKV(0);
        Object_Insert(obj);
        // Only the address of this int is used, as a non-null code pointer; CollisionHandler
        // ignores it.
        static int s_code;
        CEvent* ev = new CEvent();
        ev->m_owner = 0;
        ev->m_code = reinterpret_cast<CCode*>(&s_code);
        obj->AddEvent(ev_collision, 0, ev);
        PatchParents();
        obj->m_flags |= OBJFLAG_COLLISION_EVENTS;
        g_pfnEventCodeRun = CollisionHandler;
        auto* s = NewTestSprite();
        s->m_numb = 1;
        s->m_width = s->m_height = 8;
        // Edges are inclusive: 0 to 7 covers 8 pixels, the sprite's full width.
        s->m_bbox = {0, 0, 7, 7};
        sprite = AddTestSprite(s);
        g_pRunInstances = &room;
        CleanCollisions();
        // The fixed seed gives the same scatter on every run, so figures can be compared.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> pos(0.0f, 2400.0f);
        for (int i = 0; i < count; ++i) {
            CInstance* inst = CInstance::Alloc(pos(rng), pos(rng), 100000 + i, 0, true);
            inst->SetID(inst->i_id, true);
            room.AddActive(inst);
            inst->SetSpriteIndex(sprite);
            instances.push_back(inst);
        }
        // One pass runs before either benchmark starts timing, so first-pass work is not measured.
        HandleCollision();
    }
    ~World()
    {
        CleanCollisions();
        for (CInstance* inst : instances) {
            // Unlinked before it is deleted, so the room's list never holds a freed instance.
            room.RemoveActive(inst);
            delete inst;
        }
        g_pRunInstances = nullptr;
        FINALIZE_Object_Main();
        FINALIZE_Instance_Class();
        Sprite_Init();
        g_pfnEventCodeRun = Code_Execute;
    }
};

void BM_CollisionPassMovingInstances(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world(count);
    float step = 1.0f;
    for (auto _ : state) {
        for (CInstance* inst : world.instances) inst->SetPosition(inst->i_x + step, inst->i_y);
        // Reversing the step makes the boxes swing by one unit instead of drifting out of their
        // scatter.
        step = -step;
        HandleCollision();
    }
    // Rate and invert together give time divided by count: 100 iterations of 10,000 instances in
    // 0.05 s print as 50n.
    state.counters["ns_per_instance"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pairs"] = g_CollisionPairsTested;
}
BENCHMARK(BM_CollisionPassMovingInstances)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlaceMeetingAmongInstances(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world(count);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(0.0f, 2400.0f);
    CInstance* self = world.instances[0];
    int met = 0;
    for (auto _ : state) {
        met += Command_IsMeeting(self, 0, pos(rng), pos(rng)) ? 1 : 0;
    }
    benchmark::DoNotOptimize(met);
}
BENCHMARK(BM_PlaceMeetingAmongInstances)->Arg(10000);

}  // namespace
