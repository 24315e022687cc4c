// Emitters: a region, a shape and a distribution from which a system's particles are placed,
// at once (a burst) or every step (a stream).
#include <cmath>

#include "runner/core/console.h"
#include "runner/core/random.h"
#include "runner/layer/particle_systems.h"

// Number of existing emitters over all systems. Creation raises it; Destroy, DestroyAll and the
// system's own reset lower it, so code that drops an emitter must adjust it too.
int g_ActiveParticleEmitters = 0;

namespace {

// Gives null for an unknown system, an index out of range or a destroyed slot. The pointer leads
// into the system's vector, so it must not be kept across a call that adds or clears emitters.
RParticleEmitter* Emitter(int system, int emitter)
{
    RParticleSystem* s = ParticleSystem_Get(system);
    if (!s || emitter < 0 || size_t(emitter) >= s->emitters.size()) return nullptr;
    RParticleEmitter* e = &s->emitters[size_t(emitter)];
    return e->exists ? e : nullptr;
}

float Unit() { return float(fVXRandom(1)); }

// The gaussian loop: a value in [-3, 3) kept with the chance the bell curve gives it.
float GaussianSample()
{
    // Rejection sampling: a uniform candidate is kept with the chance exp(-g*g/2), which is 1 at g
    // = 0 and about 0.14 at g = 2. A refused candidate is redrawn, so the number of random draws
    // varies.
    for (;;) {
        float g = (Unit() - 0.5f) * 6.0f;
        float p = std::exp(-0.5f * g * g);
        if (Unit() < p) return g;
    }
}

}  // namespace

float MyRandom(float min, float max, int distribution)
{
    float d = max - min;
    if (d <= 0) return min;
    constexpr float kSixth = 0.16666667f;
    if (distribution == PS_DISTR_GAUSSIAN) return min + d * (GaussianSample() + 3.0f) * kSixth;
    if (distribution == PS_DISTR_INVGAUSSIAN) {
        float g = GaussianSample();
        // Swaps the halves of the bell so that values gather at both ends: g = -1 gives 5/6 of the
        // range and g = 1 gives 1/6, while the rare g = -3 lands in the middle.
        return min + d * (g < 0 ? g + 6.0f : g) * kSixth;
    }
    return min + d * Unit();
}

int ParticleSystem_Emitter_Create(int system)
{
    RParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return -1;
    // The lowest free slot is reused, so the id of a destroyed emitter can come back for a new
    // one.
    size_t slot = 0;
    while (slot < s->emitters.size() && s->emitters[slot].exists) ++slot;
    if (slot == s->emitters.size()) s->emitters.emplace_back();
    s->emitters[slot] = RParticleEmitter();
    s->emitters[slot].exists = true;
    ++g_ActiveParticleEmitters;
    return int(slot);
}

void ParticleSystem_Emitter_Destroy(int system, int emitter)
{
    if (RParticleEmitter* e = Emitter(system, emitter)) {
        e->exists = false;
        --g_ActiveParticleEmitters;
    }
}

void ParticleSystem_Emitter_DestroyAll(int system)
{
    RParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    for (const RParticleEmitter& e : s->emitters)
        if (e.exists) --g_ActiveParticleEmitters;
    s->emitters.clear();
    s->emitters.shrink_to_fit();
}

bool ParticleSystem_Emitter_Exists(int system, int emitter) { return Emitter(system, emitter) != nullptr; }

void ParticleSystem_Emitter_Clear(int system, int emitter)
{
    if (RParticleEmitter* e = Emitter(system, emitter)) {
        *e = RParticleEmitter();
        // The emitter keeps its id and its place in the active count; only its settings return to
        // the defaults.
        e->exists = true;
    }
}

void ParticleSystem_Emitter_Region(int system, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                                   int distribution)
{
    RParticleEmitter* e = Emitter(system, emitter);
    if (!e) return;
    e->xmin = xmin;
    e->xmax = xmax;
    e->ymin = ymin;
    e->ymax = ymax;
    e->shape = shape;
    e->distribution = distribution;
}

void ParticleSystem_Emitter_Burst(int system, int emitter, int type, int number)
{
    RParticleEmitter* e = Emitter(system, emitter);
    if (!e) return;
    // A negative number is a chance, not an amount: one particle is placed if the draw gives 0,
    // otherwise none.
    if (number < 0) {
        if (VXRandom(-number) != 0) return;
        number = 1;
    }
    RParticleSystem* s = ParticleSystem_Get(system);
    if (s->capacity <= s->count + number) {
        s->capacity = s->count + number;
        s->particles.resize(size_t(s->capacity));
    }
    // The region is copied: placing particles never moves the emitters, but stays clear of them.
    const RParticleEmitter r = *e;
    // Counts accepted positions, not particles made, so the loop also ends when the type does not
    // exist and nothing is created.
    for (int placed = 0; placed < number;) {
        float u = MyRandom(0, 1, r.distribution);
        float v = MyRandom(0, 1, r.distribution);
        if (r.distribution == PS_DISTR_INVGAUSSIAN && r.shape != PS_SHAPE_LINE) {
            // One axis only clusters at the edges, so the region is not reduced to its corners.
            float r1 = Unit();
            float r2 = Unit();
            if (r1 < 0.5f) u = r2;
            else v = r2;
        }
        if (r.shape == PS_SHAPE_ELLIPSE) {
            // Keeps points within 0.5 of the centre of the unit square, before scaling to the
            // region. For u = v = 0.9 the sum is 0.32, above 0.25, so both are drawn again.
            if ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) > 0.25f) continue;
        } else if (r.shape == PS_SHAPE_DIAMOND) {
            if (std::fabs(u - 0.5f) + std::fabs(v - 0.5f) > 0.5f) continue;
        } else if (r.shape == PS_SHAPE_LINE) {
            // One fraction for both axes puts every point on the line from (xmin, ymin) to (xmax,
            // ymax).
            v = u;
        }
        ParticleSystem_Particles_Create(system, r.xmin + (r.xmax - r.xmin) * u, r.ymin + (r.ymax - r.ymin) * v, type,
                                        1);
        ++placed;
    }
}

void ParticleSystem_Emitter_Stream(int system, int emitter, int type, int number)
{
    RParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        dbg_csol->Output("part_emitter_stream :: particle system does not exist!");
        return;
    }
    if (emitter < 0 || size_t(emitter) >= s->emitters.size()) {
        dbg_csol->Output("part_emitter_stream :: specified emitter does not exist");
        return;
    }
    // Nothing is placed here: ParticleSystem_Update passes these values to a burst on each step,
    // and a number of 0 stops the stream.
    s->emitters[size_t(emitter)].type = type;
    s->emitters[size_t(emitter)].number = number;
}
