#pragma once
// Particle systems: live particles oldest first, their emitters and the settings that place and
// draw them; each system sits on a room layer through a particle element when layered.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/layer/particle_types.h"

enum : int32_t { PS_DISTR_LINEAR = 0, PS_DISTR_GAUSSIAN, PS_DISTR_INVGAUSSIAN };
enum : int32_t { PS_SHAPE_RECTANGLE = 0, PS_SHAPE_ELLIPSE, PS_SHAPE_DIAMOND, PS_SHAPE_LINE };

struct RParticleEmitter {
    bool exists = false;
    int32_t number = 0;  // a step: 0 none, -n one with a chance of 1 in n
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t distribution = PS_DISTR_LINEAR;
    int32_t shape = PS_SHAPE_RECTANGLE;
    int32_t type = 0;
};

struct RParticleSystem {
    // Slots up to the capacity stay allocated; the first `count` are live, oldest first.
    int32_t capacity = 0;
    std::vector<RParticle> particles;
    int32_t count = 0;
    std::vector<RParticleEmitter> emitters;
    bool oldToNew = true;
    float depth = 0;
    float x = 0, y = 0;
    bool autoUpdate = true, autoDraw = true;
    int32_t element = -1;
    bool destroyAtRoomEnd = false;
};

extern std::vector<RParticleSystem*> g_ParticleSystems;
// Systems whose depth changed this step, each once, moved by the deferred pass.
extern std::vector<int> g_ParticleDepthChange;
// Existing emitters over all systems.
extern int g_ActiveParticleEmitters;

int ParticleSystem_Create(int layer, bool persistent);
bool ParticleSystem_Exists(int id);
RParticleSystem* ParticleSystem_Get(int id);
int CountParticleSystems();
void ParticleSystem_Clear(int id, bool relayer);
void ParticleSystem_Destroy(int id);
void ParticleSystem_DestroyAll();
int ParticleSystem_GetLayer(int id);
void ParticleSystem_Layer(int id, int layer);
void ParticleSystem_DrawOrder(int id, bool oldToNew);
void ParticleSystem_Position(int id, float x, float y);
void ParticleSystem_AutomaticUpdate(int id, bool on);
void ParticleSystem_AutomaticDraw(int id, bool on);
void ParticleSystem_Depth(int id, float depth);
void ParticleSystem_ChangeDepth(int id);
// The deferred pass: every queued system moves to its depth, then the list empties.
void ParticleSystem_ChangeDepths();

void ParticleSystem_Particles_Create(int id, float x, float y, int type, int number);
void ParticleSystem_Particles_Create_Color(int id, float x, float y, int type, uint32_t colour, int number);
void ParticleSystem_Particles_Clear(int id);
int ParticleSystem_Particles_Count(int id);

// Room end and room start: persistent systems leave the old room's layers and land on the layer
// of the same name (or their depth) in the new room; the others are destroyed.
void ParticleSystem_RemoveAllFromLayers();
void ParticleSystem_AddAllToLayers();

// Emitters.
int ParticleSystem_Emitter_Create(int system);
void ParticleSystem_Emitter_Destroy(int system, int emitter);
void ParticleSystem_Emitter_DestroyAll(int system);
bool ParticleSystem_Emitter_Exists(int system, int emitter);
void ParticleSystem_Emitter_Clear(int system, int emitter);
void ParticleSystem_Emitter_Region(int system, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                                   int distribution);
void ParticleSystem_Emitter_Burst(int system, int emitter, int type, int number);
void ParticleSystem_Emitter_Stream(int system, int emitter, int type, int number);
// A random value in [min, max] by distribution.
float MyRandom(float min, float max, int distribution);

// The step of one system, and of every system with automatic update (once a game step).
void ParticleSystem_Update(int id);
void ParticleSystem_UpdateAll();

// Module set-up and shut-down: every type and system destroyed; shut-down frees the textures.
void INITIALIZE_Particle_Main();
void FINALIZE_Particle_Main();
