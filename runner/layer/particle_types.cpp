/*
 * Keeps particle types in one table of owned pointers indexed by id, and makes new particles from
 * them. The setters look their type up by id and do nothing when it is missing, so a stale id is
 * harmless until its slot is reused. CreateParticle draws a particle's starting values from the
 * type's ranges and calls Compute_Color for the first colour; later calls with a higher age blend
 * the two- and three-colour modes. Random values come from one shared generator, so the order of
 * draws is part of the behaviour.
 */
#include "runner/layer/particle_types.h"

#include <algorithm>

#include "runner/core/colour.h"
#include "runner/core/random.h"

std::vector<RParticleType*> g_ParticleTypes;
bool g_ParticleEffectTypesMade = false;

int ParticleType_Create()
{
    // The lowest free slot wins: with ids 0, 1 and 2 made and 1 destroyed, the next creation
    // returns 1. The table grows only when no slot is null.
    size_t slot = 0;
    while (slot < g_ParticleTypes.size() && g_ParticleTypes[slot]) ++slot;
    if (slot == g_ParticleTypes.size()) g_ParticleTypes.push_back(nullptr);
    g_ParticleTypes[slot] = new RParticleType();
    return int(slot);
}

RParticleType* ParticleType_Get(int id)
{
    // The sign test comes first because a negative id cast to size_t would turn into a huge index.
    if (id < 0 || size_t(id) >= g_ParticleTypes.size()) return nullptr;
    return g_ParticleTypes[size_t(id)];
}

bool ParticleType_Exists(int id) { return ParticleType_Get(id) != nullptr; }

// Resets the type in place, so its id and pointers to it stay valid.
void ParticleType_Clear(int id)
{
    RParticleType* t = ParticleType_Get(id);
    if (!t) return;
    // The blend mode and the upper colour slots survive a clear.
    RParticleType fresh;
    fresh.additive = t->additive;
    for (int i = 3; i < 6; ++i) fresh.colour[i] = t->colour[i];
    *t = fresh;
}

// Leaves a null slot instead of erasing, since erasing would shift the ids of later types.
// Particles that still carry this id find no type until the slot is filled again, and then follow
// the new one.
void ParticleType_Destroy(int id)
{
    RParticleType* t = ParticleType_Get(id);
    if (!t) return;
    delete t;
    g_ParticleTypes[size_t(id)] = nullptr;
}

void ParticleType_DestroyAll()
{
    for (RParticleType* t : g_ParticleTypes) delete t;
    g_ParticleTypes.clear();
    g_ParticleTypes.shrink_to_fit();
    // The effect types lived in the table too, so the flag must fall with them.
    g_ParticleEffectTypesMade = false;
}

int CountParticleTypes()
{
    return int(std::count_if(g_ParticleTypes.begin(), g_ParticleTypes.end(), [](RParticleType* t) { return t; }));
}

// Declares t and leaves the function when the id has no type; the bare return limits it to void
// functions.
#define WITH_TYPE                            \
    RParticleType* t = ParticleType_Get(id); \
    if (!t) return

void ParticleType_Shape(int id, int shape)
{
    WITH_TYPE;
    t->shape = shape;
    // Drops the sprite set earlier; ParticleType_Sprite in turn leaves the shape alone.
    t->sprite = -1;
}

void ParticleType_Sprite(int id, int sprite, bool animate, bool stretch, bool random)
{
    WITH_TYPE;
    t->sprite = sprite;
    t->animate = animate;
    t->stretch = stretch;
    t->randomStart = random;
}

void ParticleType_Size(int id, float min, float max, float incr, float wiggle)
{
    WITH_TYPE;
    t->sizeMin = min;
    t->sizeMax = max;
    t->sizeIncr = incr;
    t->sizeWiggle = wiggle;
}

void ParticleType_Scale(int id, float xs, float ys)
{
    WITH_TYPE;
    t->xScale = xs;
    t->yScale = ys;
}

void ParticleType_Life(int id, int min, int max)
{
    WITH_TYPE;
    t->lifeMin = min;
    t->lifeMax = max;
}

void ParticleType_Step(int id, int number, int type)
{
    WITH_TYPE;
    t->stepNumber = number;
    t->stepType = type;
}

void ParticleType_Death(int id, int number, int type)
{
    WITH_TYPE;
    t->deathNumber = number;
    t->deathType = type;
}

void ParticleType_Speed(int id, float min, float max, float incr, float wiggle)
{
    WITH_TYPE;
    t->speedMin = min;
    t->speedMax = max;
    t->speedIncr = incr;
    t->speedWiggle = wiggle;
}

void ParticleType_Direction(int id, float min, float max, float incr, float wiggle)
{
    WITH_TYPE;
    t->dirMin = min;
    t->dirMax = max;
    t->dirIncr = incr;
    t->dirWiggle = wiggle;
}

void ParticleType_Orientation(int id, float min, float max, float incr, float wiggle, bool relative)
{
    WITH_TYPE;
    t->angMin = min;
    t->angMax = max;
    t->angIncr = incr;
    t->angWiggle = wiggle;
    t->angRelative = relative;
}

void ParticleType_Gravity(int id, float amount, float direction)
{
    WITH_TYPE;
    t->gravity = amount;
    t->gravityDir = direction;
}

void ParticleType_Color1(int id, uint32_t c1)
{
    WITH_TYPE;
    t->colourMode = PT_COLOUR_ONE;
    t->colour[0] = c1;
}

void ParticleType_Color2(int id, uint32_t c1, uint32_t c2)
{
    WITH_TYPE;
    t->colourMode = PT_COLOUR_TWO;
    t->colour[0] = c1;
    t->colour[1] = c2;
}

void ParticleType_Color3(int id, uint32_t c1, uint32_t c2, uint32_t c3)
{
    WITH_TYPE;
    t->colourMode = PT_COLOUR_THREE;
    t->colour[0] = c1;
    t->colour[1] = c2;
    t->colour[2] = c3;
}

namespace {
// Stores signed limits as unsigned words; Channel casts them back, so -10 survives the round trip.
void SixSlots(RParticleType* t, int mode, const int (&v)[6])
{
    t->colourMode = mode;
    for (int i = 0; i < 6; ++i) t->colour[i] = uint32_t(v[i]);
}
}  // namespace

void ParticleType_Color_RGB(int id, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax)
{
    WITH_TYPE;
    SixSlots(t, PT_COLOUR_RGB, {rmin, rmax, gmin, gmax, bmin, bmax});
}

void ParticleType_Color_HSV(int id, int hmin, int hmax, int smin, int smax, int vmin, int vmax)
{
    WITH_TYPE;
    SixSlots(t, PT_COLOUR_HSV, {hmin, hmax, smin, smax, vmin, vmax});
}

void ParticleType_Color_Mix(int id, uint32_t c1, uint32_t c2)
{
    WITH_TYPE;
    t->colourMode = PT_COLOUR_MIX;
    t->colour[0] = c1;
    t->colour[1] = c2;
}

void ParticleType_Alpha1(int id, float a)
{
    WITH_TYPE;
    t->alphaStart = t->alphaMiddle = t->alphaEnd = a;
}

void ParticleType_Alpha2(int id, float a, float b)
{
    WITH_TYPE;
    t->alphaStart = a;
    // The midpoint makes two values fit the three-point alpha: 1 and 0 give 1, 0.5, 0.
    t->alphaMiddle = (a + b) * 0.5f;
    t->alphaEnd = b;
}

void ParticleType_Alpha3(int id, float a, float b, float c)
{
    WITH_TYPE;
    t->alphaStart = a;
    t->alphaMiddle = b;
    t->alphaEnd = c;
}

void ParticleType_Blend(int id, bool additive)
{
    WITH_TYPE;
    t->additive = additive;
}

#undef WITH_TYPE

float Particle_RandomRange(float min, float max)
{
    float d = max - min;
    if (d <= 0) return min;
    return float(double(min) + double(d) * fVXRandom(1));
}

namespace {

// A channel drawn from the slot pair (lo, hi) of a six-slot mode, truncated.
int Channel(const RParticleType* t, int lo)
{
    // Truncation makes the upper limit practically unreachable: 10 to 20 gives 10 to 19, while an
    // equal pair gives exactly its value.
    return int(Particle_RandomRange(float(int32_t(t->colour[lo])), float(int32_t(t->colour[lo + 1]))));
}

}  // namespace

void Compute_Color(RParticle* p)
{
    const RParticleType* t = ParticleType_Get(p->type);
    if (!t) return;
    // Ageing branch. A lifetime below 1 goes to the starting colours instead, which also keeps the
    // divisions here from dividing by zero.
    if (p->age >= 1 && p->lifetime >= 1) {
        float ratio = float(p->age) / float(p->lifetime);
        if (t->colourMode == PT_COLOUR_TWO) {
            p->colour = Color_Merge(t->colour[0], t->colour[1], std::min(1.0f, ratio));
        } else if (t->colourMode == PT_COLOUR_THREE) {
            // Runs from 0 to 2 over the life: age 75 of 100 gives 1.5, halfway between the second
            // and third colours. The cap holds the third colour past the lifetime.
            float t2 = std::min(2.0f, 2.0f * float(p->age) / float(p->lifetime));
            p->colour =
                t2 < 1 ? Color_Merge(t->colour[0], t->colour[1], t2) : Color_Merge(t->colour[1], t->colour[2], t2 - 1);
        }
        // The other modes keep the colour picked at creation and draw no more random numbers.
        return;
    }
    switch (t->colourMode) {
    case PT_COLOUR_ONE:
    case PT_COLOUR_TWO:
    case PT_COLOUR_THREE:
        p->colour = t->colour[0];
        break;
    case PT_COLOUR_RGB: {
        // Separate statements fix the draw order as red, green, blue; within one expression it
        // would be unspecified.
        int r = Channel(t, 0);
        int g = Channel(t, 2);
        int b = Channel(t, 4);
        // Red is the low byte. Values outside a byte wrap, so 300 becomes 44, whereas the HSV case
        // clamps.
        p->colour = (uint32_t(r) & 0xFF) | (uint32_t(g) & 0xFF) << 8 | (uint32_t(b) & 0xFF) << 16;
        break;
    }
    case PT_COLOUR_HSV: {
        float h = float(std::clamp(Channel(t, 0), 0, 255));
        float s = float(std::clamp(Channel(t, 2), 0, 255));
        float v = float(std::clamp(Channel(t, 4), 0, 255));
        p->colour = Color_HSVToColor(THSV{h, s, v});
        break;
    }
    case PT_COLOUR_MIX:
        // A single draw moves all channels together, so the result lies on the line between the
        // two colours.
        p->colour = Color_Merge(t->colour[0], t->colour[1], float(fVXRandom(1)));
        break;
    default:
        break;
    }
}

void CreateParticle(float x, float y, int type, RParticle* p)
{
    const RParticleType* t = ParticleType_Get(type);
    // A missing type leaves p untouched, including its alive flag.
    if (!t) return;
    p->alive = true;
    p->type = type;
    p->x = p->xprev = x;
    p->y = p->yprev = y;
    p->speed = Particle_RandomRange(t->speedMin, t->speedMax);
    p->direction = Particle_RandomRange(t->dirMin, t->dirMax);
    p->angle = Particle_RandomRange(t->angMin, t->angMax);
    p->lifetime = int32_t(Particle_RandomRange(float(t->lifeMin), float(t->lifeMax)));
    // Type, lifetime and a zero age must be in place before Compute_Color; a reused slot with its
    // old age would skip the starting colour.
    p->age = 0;
    Compute_Color(p);
    p->alpha = t->alphaStart;
    p->size = Particle_RandomRange(t->sizeMin, t->sizeMax);
    // Draws only when the type asks for a random start, while the phase below always draws.
    p->startFrame = t->randomStart ? int32_t(VXRandom(10000)) : 0;
    p->phase = int32_t(VXRandom(100000));
}
