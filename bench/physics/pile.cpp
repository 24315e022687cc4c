// A thousand boxes falling into a pile on a static ground, 10 to a row: milliseconds per game
// step of the room's world (sub-steps, the copy into instances, contact records and collision
// events between boxes and ground), beside the same scene stepped on the library directly.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <ctime>
#include <vector>

#include "bench/support/least_work.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/object.h"
#include "runner/instance/object_lists.h"
#include "runner/instance/room_instances.h"
#include "runner/instance/run_state.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_hooks.h"
#include "runner/physics/physics_instance.h"
#include "runner/physics/physics_world.h"

namespace {

constexpr int kBoxes = 1000;
constexpr int kSteps = 240;  // four seconds: the boxes fall, land and pile up, most of them awake
constexpr float kScale = 0.1f;

bool NoCode(CInstance*, CInstance*, CCode*, RValue*, int) { return true; }

struct Scene {
    SRoomInstances room;
    CPhysicsWorld* world = nullptr;
    std::vector<CInstance*> instances;

    Scene()
    {
        Object_Init();
        g_pRunInstances = &room;
        g_pfnEventCodeRun = NoCode;
        g_pfnInstanceFreePhysics = Physics_FreeInstanceBody;
        for (int i = 0; i < 2; ++i) {
            auto* o = new CObjectKV(i);
            o->SetName(i ? "obj_box" : "obj_ground");
            Object_Insert(o);
        }
        // Boxes meet the ground and each other.
        for (auto [a, b] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            CEvent* ev = new CEvent();
            ev->m_owner = a;
            Object_Lookup(a)->AddEvent(ev_collision, b, ev);
        }
        CreateColPairs();
        world = new CPhysicsWorld(kScale, 60);
        CPhysicsFixture* ground = CPhysicsFixtureFactory::CreateFixture();
        ground->SetBoxShape(400 * kScale, 10 * kScale);
        Place(0, 400, 1010, ground);
        CPhysicsFixture* box = CPhysicsFixtureFactory::CreateFixture();
        box->SetBoxShape(8 * kScale, 8 * kScale);
        box->m_def.density = 1;
        box->m_def.friction = 0.5f;
        for (int i = 0; i < kBoxes; ++i)
            Place(1, 250 + float(i % 10) * 20 + float(i / 10 % 2) * 5, 990 - float(i / 10) * 18, box);
        CPhysicsFixtureFactory::DestroyAll();
    }
    void Place(int object, float x, float y, CPhysicsFixture* f)
    {
        CInstance* inst = CInstance::Alloc(x, y, 100001 + int(instances.size()), object, true);
        room.AddActive(inst);
        instances.push_back(inst);
        world->CreateBody(f, inst, 0, 0, false);
    }
    ~Scene()
    {
        delete world;
        for (CInstance* i : instances) {
            room.RemoveActive(i);
            delete i;
        }
        g_pRunInstances = nullptr;
        FINALIZE_Object_Lists();
        FINALIZE_Object_Main();
        FINALIZE_Instance_Class();
    }
};

// Thread CPU time in milliseconds: the machine is shared, and the two scenes are timed in turns
// so that a change of load falls on both alike.
double CpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// What the fall came to, so that the two runs are seen to simulate the same pile.
void Tally(benchmark::State& state, b2World* world)
{
    int awake = 0;
    float top = 1e9f;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        awake += b->IsAwake();
        if (b->GetType() == b2_dynamicBody && b->GetPosition().y < top) top = b->GetPosition().y;
    }
    state.counters["awake"] = awake;
    state.counters["contacts"] = world->GetContactCount();
    state.counters["top_px"] = top / kScale;
}

struct LibraryScene {
    b2World world{b2Vec2(0, 10)};
    LibraryScene()
    {
        b2BodyDef gd;
        gd.position.Set(400 * kScale, 1010 * kScale);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(400 * kScale, 10 * kScale);
        world.CreateBody(&gd)->CreateFixture(&groundShape, 0);
        b2PolygonShape boxShape;
        boxShape.SetAsBox(8 * kScale, 8 * kScale);
        b2FixtureDef fd;
        fd.shape = &boxShape;
        fd.density = 1;
        fd.friction = 0.5f;
        for (int i = 0; i < kBoxes; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set((250 + float(i % 10) * 20 + float(i / 10 % 2) * 5) * kScale,
                            (990 - float(i / 10) * 18) * kScale);
            world.CreateBody(&bd)->CreateFixture(&fd);
        }
    }
};

// Each iteration lets the pile fall once in the room's world and once on the library alone;
// the counters are milliseconds per step of each and the engine's overhead in percent.
void Pile(benchmark::State& state)
{
    double engine = 0, library = 0;
    for (auto _ : state) {
        auto* scene = new Scene();
        double t0 = CpuMs();
        for (int i = 0; i < kSteps; ++i) scene->world->Update(60, false);
        engine += CpuMs() - t0;
        Tally(state, scene->world->World());
        delete scene;

        auto* direct = new LibraryScene();
        t0 = CpuMs();
        for (int i = 0; i < kSteps; ++i) {
            direct->world.Step(1.0f / 60, 10, 10);
            direct->world.ClearForces();
        }
        library += CpuMs() - t0;
        delete direct;
    }
    const double steps = double(kSteps) * double(state.iterations());
    state.counters["engine_ms_per_step"] = engine / steps;
    state.counters["library_ms_per_step"] = library / steps;
    state.counters["overhead_pct"] = (engine / library - 1.0) * 100.0;
}

}  // namespace

BENCHMARK(Pile)->Unit(benchmark::kMillisecond)->Iterations(vx_bench::Iterations(6));
