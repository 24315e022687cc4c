#pragma once
// Particle types, the recipes particles are made from, and the live particle record. Type ids are
// slots of one table; a destroyed id is handed out again by the next creation.
#include <cstdint>
#include <vector>

enum : int32_t {
    PT_SHAPE_PIXEL = 0,
    PT_SHAPE_DISK,
    PT_SHAPE_SQUARE,
    PT_SHAPE_LINE,
    PT_SHAPE_STAR,
    PT_SHAPE_CIRCLE,
    PT_SHAPE_RING,
    PT_SHAPE_SPHERE,
    PT_SHAPE_FLARE,
    PT_SHAPE_SPARK,
    PT_SHAPE_EXPLOSION,
    PT_SHAPE_CLOUD,
    PT_SHAPE_SMOKE,
    PT_SHAPE_SNOW,
    PT_SHAPE_COUNT,
};

// How a type chooses its particles' colours.
enum : int32_t {
    PT_COLOUR_ONE = 0,
    PT_COLOUR_TWO,
    PT_COLOUR_THREE,
    PT_COLOUR_RGB,
    PT_COLOUR_HSV,
    PT_COLOUR_MIX,
};

struct RParticleType {
    int32_t sprite = -1;
    bool animate = true, stretch = false, randomStart = false;
    int32_t shape = PT_SHAPE_PIXEL;
    float sizeMin = 1, sizeMax = 1, sizeIncr = 0, sizeWiggle = 0;
    float xScale = 1, yScale = 1;
    int32_t lifeMin = 100, lifeMax = 100;
    int32_t deathType = 0, deathNumber = 0;
    int32_t stepType = 0, stepNumber = 0;
    float speedMin = 0, speedMax = 0, speedIncr = 0, speedWiggle = 0;
    float dirMin = 0, dirMax = 0, dirIncr = 0, dirWiggle = 0;
    float gravity = 0, gravityDir = 270;
    float angMin = 0, angMax = 0, angIncr = 0, angWiggle = 0;
    bool angRelative = false;
    int32_t colourMode = PT_COLOUR_ONE;
    uint32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
    float alphaStart = 1, alphaMiddle = 1, alphaEnd = 1;
    bool additive = false;
};

struct RParticle {
    bool alive = false;
    int32_t type = 0;
    int32_t age = 0;
    int32_t lifetime = 0;
    float x = 0, y = 0;
    float xprev = 0, yprev = 0;
    float speed = 0, direction = 0, angle = 0;
    uint32_t colour = 0;
    float alpha = 0, size = 0;
    int32_t startFrame = 0;
    int32_t phase = 0;
};

// The type table; a null slot is a free id.
extern std::vector<RParticleType*> g_ParticleTypes;
// Whether the simple effects' own types exist; cleared when every type is destroyed.
extern bool g_ParticleEffectTypesMade;

int ParticleType_Create();
bool ParticleType_Exists(int id);
// The type of a live id, null otherwise.
RParticleType* ParticleType_Get(int id);
void ParticleType_Clear(int id);
void ParticleType_Destroy(int id);
void ParticleType_DestroyAll();
int CountParticleTypes();

void ParticleType_Shape(int id, int shape);
void ParticleType_Sprite(int id, int sprite, bool animate, bool stretch, bool random);
void ParticleType_Size(int id, float min, float max, float incr, float wiggle);
void ParticleType_Scale(int id, float xs, float ys);
void ParticleType_Life(int id, int min, int max);
void ParticleType_Step(int id, int number, int type);
void ParticleType_Death(int id, int number, int type);
void ParticleType_Speed(int id, float min, float max, float incr, float wiggle);
void ParticleType_Direction(int id, float min, float max, float incr, float wiggle);
void ParticleType_Orientation(int id, float min, float max, float incr, float wiggle, bool relative);
void ParticleType_Gravity(int id, float amount, float direction);
void ParticleType_Color1(int id, uint32_t c1);
void ParticleType_Color2(int id, uint32_t c1, uint32_t c2);
void ParticleType_Color3(int id, uint32_t c1, uint32_t c2, uint32_t c3);
void ParticleType_Color_RGB(int id, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax);
void ParticleType_Color_HSV(int id, int hmin, int hmax, int smin, int smax, int vmin, int vmax);
void ParticleType_Color_Mix(int id, uint32_t c1, uint32_t c2);
void ParticleType_Alpha1(int id, float a);
void ParticleType_Alpha2(int id, float a, float b);
void ParticleType_Alpha3(int id, float a, float b, float c);
void ParticleType_Blend(int id, bool additive);

// A value in [min, max) from the one random generator; an empty or inverted range is min and
// draws nothing.
float Particle_RandomRange(float min, float max);
// Fills p as a new particle of `type` at (x, y); nothing for an invalid type.
void CreateParticle(float x, float y, int type, RParticle* p);
// The colour for p's type, age and lifetime (creation, then once a step).
void Compute_Color(RParticle* p);
