// Ten thousand particles of liquid in a box of three static fixtures: milliseconds per particle
// step of 1/60 s (compaction, the neighbour grid, pressure and damping, and collision with the
// fixtures), once the liquid has fallen and settled. The goal is under 4 ms on one core.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include "bench/support/least_work.h"
#include "runner/physics/particle_system.h"

namespace {

constexpr int kParticles = 10000;
constexpr float kStep = 1.0f / 60.0f;

struct Liquid {
    b2World world{b2Vec2(0.0f, 10.0f)};
    CParticleSystem particles;

    Liquid()
    {
        particles.radius = 0.1f;
        b2BodyDef def;
        b2Body* box = world.CreateBody(&def);
        b2PolygonShape side;
        side.SetAsBox(8.0f, 0.5f, b2Vec2(0.0f, 10.5f), 0.0f);
        box->CreateFixture(&side, 0.0f);
        side.SetAsBox(0.5f, 10.0f, b2Vec2(-8.5f, 0.5f), 0.0f);
        box->CreateFixture(&side, 0.0f);
        side.SetAsBox(0.5f, 10.0f, b2Vec2(8.5f, 0.5f), 0.0f);
        box->CreateFixture(&side, 0.0f);
        // A block of 100 x 100 particles on the lattice, dropped from above the floor.
        const float stride = 0.15f;
        for (int i = 0; i < kParticles; ++i)
            particles.CreateParticle(0, b2Vec2(-7.4f + stride * float(i % 100), -6.0f + stride * float(i / 100)),
                                     b2Vec2(0.0f, 0.0f), 0xFFFFFFFFu, 0);
        for (int i = 0; i < 120; ++i) particles.Step(kStep, world.GetGravity(), &world);
    }
};

void BM_LiquidStep(benchmark::State& state)
{
    Liquid liquid;
    for (auto _ : state) liquid.particles.Step(kStep, liquid.world.GetGravity(), &liquid.world);
    state.counters["particles"] = double(liquid.particles.Count());
    state.counters["pairs"] = double(liquid.particles.ContactCount());
    state.SetLabel("ms per step");
}
BENCHMARK(BM_LiquidStep)->Unit(benchmark::kMillisecond)->Iterations(vx_bench::Iterations(300));

}  // namespace
