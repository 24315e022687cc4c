// The step of a particle system: life and spawning, motion, appearance, then the streams.
#include <algorithm>
#include <cmath>

#include "runner/core/error.h"
#include "runner/core/random.h"
#include "runner/layer/particle_systems.h"

namespace {

constexpr float kStepRad = 3.14159265f / 180.0f;

// A triangle wave over [0, 4) with values in [-1, 1].
float StepTri(float m) { return (m > 2 ? 4 - m : m) - 1; }

// How many particles a spawn number makes: n, or for -n one with a chance of 1 in n.
int SpawnCount(int n)
{
    if (n > 0) return n;
    if (n < 0 && float(fVXRandom(1)) * float(-n) < 1.0f) return 1;
    return 0;
}

float VectorToDirection(float vx, float vy)
{
    float d;
    if (vx == 0) {
        d = vy > 0 ? 270.0f : 90.0f;
    } else {
        float a = std::atan2(vy, vx) / kStepRad;
        d = a > 0 ? 360 - a : -a;
    }
    return d - 360.0f * std::floor(d / 360.0f);
}

// Ages every particle, spawns from those alive when the pass began, drops the dead keeping
// order. Particles spawned during the pass age with the rest but spawn nothing until the next
// pass, so types that spawn each other cannot keep one pass going. False after a fatal error.
bool HandleLife(int id, RParticleSystem* s)
{
    const int existing = s->count;
    for (int i = 0; i < s->count; ++i) {
        RParticle* p = &s->particles[size_t(i)];
        ++p->age;
        const RParticleType* t = ParticleType_Get(p->type);
        if (p->age >= p->lifetime) {
            p->alive = false;
            if (t && i < existing) {
                int n = SpawnCount(t->deathNumber);
                if (n > 0) {
                    float x = p->x, y = p->y;
                    ParticleSystem_Particles_Create(id, x, y, t->deathType, n);
                }
            }
        }
        p = &s->particles[size_t(i)];
        if (!t || !p->alive || i >= existing) continue;
        int n = SpawnCount(t->stepNumber);
        if (n <= 0) continue;
        if (t->stepType == p->type) {
            Error_Show("Error: a particle cannot spawn another of the same type", true);
            return false;
        }
        float x = p->x, y = p->y;
        ParticleSystem_Particles_Create(id, x, y, t->stepType, n);
    }
    int alive = 0;
    for (int i = 0; i < s->count; ++i) {
        if (!s->particles[size_t(i)].alive) continue;
        if (alive != i) s->particles[size_t(alive)] = s->particles[size_t(i)];
        ++alive;
    }
    s->count = alive;
    return true;
}

// Motion, then size, colour and alpha. Each particle's step reads only itself, so one walk does
// both passes.
void HandleMotionAndShape(RParticleSystem* s)
{
    // Neighbours mostly share a type: its gravity vector is worked out once for a run of them.
    const RParticleType* last = nullptr;
    float gx = 0, gy = 0;
    for (int i = 0; i < s->count; ++i) {
        RParticle& p = s->particles[size_t(i)];
        const RParticleType* t = ParticleType_Get(p.type);
        if (!t) continue;
        if (t != last) {
            last = t;
            gx = t->gravity * std::cos(t->gravityDir * kStepRad);
            gy = t->gravity * std::sin(t->gravityDir * kStepRad);
        }
        p.xprev = p.x;
        p.yprev = p.y;
        p.speed = std::max(0.0f, p.speed + t->speedIncr);
        p.direction += t->dirIncr;
        p.angle += t->angIncr;
        if (t->gravity != 0) {
            float vx = p.speed * std::cos(p.direction * kStepRad) + gx;
            float vy = -p.speed * std::sin(p.direction * kStepRad) - gy;
            p.speed = std::sqrt(vx * vx + vy * vy);
            p.direction = VectorToDirection(vx, vy);
        }
        float w1 = StepTri(float((p.age + 3 * p.phase) % 24) / 6.0f);
        float w2 = StepTri(float((p.age + 4 * p.phase) % 20) / 5.0f);
        float d = (p.direction + w1 * t->dirWiggle) * kStepRad;
        float sp = p.speed + w2 * t->speedWiggle;
        p.x += std::cos(d) * sp;
        p.y -= std::sin(d) * sp;

        p.size = std::max(0.0f, p.size + t->sizeIncr);
        if (t->colourMode == PT_COLOUR_TWO || t->colourMode == PT_COLOUR_THREE) Compute_Color(&p);
        if (p.lifetime >= 1) {
            float f = 2.0f * float(p.age) / float(p.lifetime);
            p.alpha =
                f < 1 ? (1 - f) * t->alphaStart + f * t->alphaMiddle : (2 - f) * t->alphaMiddle + (f - 1) * t->alphaEnd;
        } else {
            p.alpha = t->alphaMiddle;
        }
    }
}

}  // namespace

void ParticleSystem_Update(int id)
{
    RParticleSystem* s = ParticleSystem_Get(id);
    if (!s) return;
    if (!HandleLife(id, s)) return;
    HandleMotionAndShape(s);
    for (size_t e = 0; e < s->emitters.size(); ++e) {
        const RParticleEmitter& em = s->emitters[e];
        if (em.exists && em.number != 0) ParticleSystem_Emitter_Burst(id, int(e), em.type, em.number);
    }
}

void ParticleSystem_UpdateAll()
{
    for (size_t i = 0; i < g_ParticleSystems.size(); ++i) {
        RParticleSystem* s = g_ParticleSystems[i];
        if (s && s->autoUpdate) ParticleSystem_Update(int(i));
    }
}
