// The particle module's set-up and shut-down.
#include "runner/layer/particle_draw.h"
#include "runner/layer/particle_effects.h"
#include "runner/layer/particle_systems.h"

namespace {
void DestroyEverything()
{
    ParticleSystem_DestroyAll();
    ParticleType_DestroyAll();
    g_ParticleDepthChange.clear();
    // The ids must not outlive the systems destroyed above; with -1 the next effect starts from
    // new systems instead of slots that are gone.
    g_EffectSystemBelow = g_EffectSystemAbove = -1;
}
}  // namespace

void INITIALIZE_Particle_Main() { DestroyEverything(); }

void FINALIZE_Particle_Main()
{
    DestroyEverything();
    Part_FreeTextures();
}
