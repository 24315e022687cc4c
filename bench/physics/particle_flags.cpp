// Four thousand particles of each kind of flag, milliseconds per particle step of 1/60 s beside
// plain liquid: an elastic and spring block (bonds of two and three) and a viscous, tensile,
// colour-mixing block settled on a floor, a rigid group resting on it, and two solid groups of
// powder side by side. The goal is a few thousand particles in well under a frame's 16 ms.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>

#include "runner/physics/particle_system.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

struct Scene {
    b2World world{b2Vec2(0.0f, 10.0f)};
    CParticleSystem particles;

    // Blocks of 64 x 64 particles (or two of 64 x 32) on a floor, settled for two seconds.
    Scene(uint32_t flags, uint32_t groupFlags, int blocks)
    {
        particles.radius = 0.1f;
        b2BodyDef def;
        b2Body* floor = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(40.0f, 0.5f, b2Vec2(0.0f, 10.5f), 0.0f);
        floor->CreateFixture(&box, 0.0f);
        b2PolygonShape shape;
        const float halfWidth = 4.8f / float(blocks);
        for (int k = 0; k < blocks; ++k) {
            shape.SetAsBox(halfWidth, 4.8f);
            SParticleGroupSpec spec;
            spec.flags = flags;
            spec.groupFlags = groupFlags;
            spec.position.Set(-4.8f + halfWidth * float(2 * k + 1), 5.0f);
            spec.shape = &shape;
            particles.CreateGroup(spec);
        }
        for (int i = 0; i < 120; ++i) particles.Step(kStep, world.GetGravity(), &world);
    }
};

void Run(benchmark::State& state, uint32_t flags, uint32_t groupFlags, int blocks)
{
    Scene scene(flags, groupFlags, blocks);
    for (auto _ : state) scene.particles.Step(kStep, scene.world.GetGravity(), &scene.world);
    // Work that went wrong ends the run before its figure is printed.
    int fell = 0;
    for (const b2Vec2& p : scene.particles.m_position) fell += p.y > 10.0f;
    if (scene.particles.Count() != 4096 || fell) {
        std::fprintf(stderr, "%d of %d particles fell through the floor\n", fell, scene.particles.Count());
        std::exit(1);
    }
    state.counters["particles"] = double(scene.particles.Count());
    state.counters["pairs"] = double(scene.particles.ContactCount());
    state.counters["bonds"] = double(scene.particles.Springs().size() + scene.particles.Triangles().size());
    state.SetLabel("ms per step");
}

void BM_Liquid(benchmark::State& state) { Run(state, 0, 0, 1); }
void BM_ElasticSpring(benchmark::State& state) { Run(state, kParticleElastic | kParticleSpring, 0, 1); }
void BM_ViscousTensileMixing(benchmark::State& state)
{
    Run(state, kParticleViscous | kParticleTensile | kParticleColourMixing, 0, 1);
}
void BM_Rigid(benchmark::State& state) { Run(state, 0, kParticleGroupRigid, 1); }
void BM_SolidPair(benchmark::State& state) { Run(state, kParticlePowder, kParticleGroupSolid, 2); }
BENCHMARK(BM_Liquid)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ElasticSpring)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ViscousTensileMixing)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Rigid)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SolidPair)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
