/*
 * Makes the ready-made effects, such as explosions, smoke and rain, out of ordinary particle types
 * and two shared systems, one below and one above. Effect_Create first ensures that the systems
 * and types exist, then stores the speed factor in g, and then runs one recipe, which sets up its
 * types and creates the particles. That order is needed because the recipes read s_types and g
 * without checking them. The types are shared, so each call writes its settings over those of the
 * previous call.
 */
#include "runner/layer/particle_effects.h"

#include <cmath>

#include "runner/core/random.h"
#include "runner/layer/particle_hooks.h"
#include "runner/layer/particle_systems.h"

int g_EffectSystemBelow = -1, g_EffectSystemAbove = -1;

namespace {

// The effects' own types, made once in this order and shared by every call.
struct EffectTypes {
    // Explosions use two types per size, hence six: size index 2 takes entries 4 and 5.
    int explosion[6], ring[3], ellipse[3], firework[3], smoke[3], smokeup[3], star[3], spark[3], flare[3], cloud[3];
    int rain, snow;
};
EffectTypes s_types;

// Recipes multiply speeds and size changes by it, and Life divides by it. At 0.5 a life of 20
// becomes 40 steps at half the speed, so the distance covered stays the same.
float g = 1;  // the speed factor of the effect being made

// A lifetime of n steps at 30 steps a second, in steps now.
int Life(float n) { return int(std::lround(n / g)); }

void MakeTypes()
{
    for (int& t : s_types.explosion) t = ParticleType_Create();
    for (int* group : {s_types.ring, s_types.ellipse, s_types.firework, s_types.smoke, s_types.smokeup, s_types.star,
                       s_types.spark, s_types.flare, s_types.cloud})
        for (int i = 0; i < 3; ++i) group[i] = ParticleType_Create();
    s_types.rain = ParticleType_Create();
    s_types.snow = ParticleType_Create();
}

int CheckSystem(int id, float depth)
{
    // An id that no longer exists, or the initial -1, leads to a new system. The depth is set only
    // then, so a later change to a living system's depth is kept.
    if (ParticleSystem_Exists(id)) return id;
    id = ParticleSystem_Create(-1, true);
    ParticleSystem_Depth(id, depth);
    return id;
}

void CheckSystems()
{
    bool layered = Particle_Layered();
    g_EffectSystemBelow = CheckSystem(g_EffectSystemBelow, layered ? 50.0f : 100000.0f);
    g_EffectSystemAbove = CheckSystem(g_EffectSystemAbove, layered ? -15000.0f : -100000.0f);
    if (!g_ParticleEffectTypesMade) {
        MakeTypes();
        g_ParticleEffectTypesMade = true;
    }
}

// Only 0 and 2 select the small and large columns; any other number, such as -3 or 7, gives 1. The
// result is therefore always a valid index into the three-entry tables.
int SizeIndex(int size) { return size == 0 ? 0 : size == 2 ? 2 : 1; }

struct Target {
    int system;
    float x, y;
    int colour;
    void Make(int type, int n) const { ParticleSystem_Particles_Create_Color(system, x, y, type, uint32_t(colour), n); }
    void MakeAt(float px, float py, int type) const
    {
        ParticleSystem_Particles_Create_Color(system, px, py, type, uint32_t(colour), 1);
    }
};

void Explosion(const Target& at, int k)
{
    static const float kSize[3] = {0.1f, 0.3f, 0.4f}, kIncr1[3] = {0.05f, 0.1f, 0.2f}, kIncr2[3] = {0.1f, 0.2f, 0.4f};
    static const float kSpeed[3] = {2, 4, 7}, kSpeedIncr[3] = {-0.1f, -0.18f, -0.2f};
    static const float kLifeMin[3] = {10, 12, 15}, kLifeMax[3] = {15, 17, 20};
    int t1 = s_types.explosion[2 * k], t2 = s_types.explosion[2 * k + 1];
    ParticleType_Shape(t1, PT_SHAPE_EXPLOSION);
    ParticleType_Size(t1, kSize[k], kSize[k], kIncr1[k] * g, 0);
    ParticleType_Orientation(t1, 0, 360, 0, 0, false);
    ParticleType_Direction(t1, 0, 360, 0, 0);
    ParticleType_Speed(t1, kSpeed[k] * g, kSpeed[k] * g, kSpeedIncr[k] * g, 0);
    ParticleType_Alpha2(t1, 0.6f, 0);
    ParticleType_Life(t1, Life(kLifeMin[k]), Life(kLifeMax[k]));
    ParticleType_Shape(t2, PT_SHAPE_EXPLOSION);
    ParticleType_Size(t2, kSize[k], kSize[k], kIncr2[k] * g, 0);
    ParticleType_Orientation(t2, 0, 360, 0, 0, false);
    ParticleType_Alpha2(t2, 0.8f, 0);
    ParticleType_Life(t2, Life(kLifeMax[k]), Life(kLifeMax[k]));
    at.Make(t1, 20);
    // Works on a copy, so that the single second puff gets colour 0 while the 20 particles of the
    // first type keep the caller's colour.
    Target black = at;
    black.colour = 0;
    black.Make(t2, 1);
}

void RingOrEllipse(const Target& at, int k, bool ellipse)
{
    static const float kRing[3] = {0.15f, 0.25f, 0.4f}, kEllipse[3] = {0.2f, 0.35f, 0.6f};
    static const float kLifeMin[3] = {10, 13, 18}, kLifeMax[3] = {12, 15, 20};
    int t = ellipse ? s_types.ellipse[k] : s_types.ring[k];
    ParticleType_Shape(t, PT_SHAPE_RING);
    ParticleType_Alpha2(t, 1, 0);
    // The ring starts at size 0 and is made visible by its growth alone: at medium size and g = 1
    // it reaches 2.5 after 10 steps.
    ParticleType_Size(t, 0, 0, (ellipse ? kEllipse[k] : kRing[k]) * g, 0);
    if (ellipse) ParticleType_Scale(t, 1, 0.5f);
    ParticleType_Life(t, Life(kLifeMin[k]), Life(kLifeMax[k]));
    at.Make(t, 1);
}

void Firework(const Target& at, int k)
{
    static const float kSpeed[3] = {3, 6, 8}, kGravity[3] = {0.1f, 0.15f, 0.17f};
    static const float kLifeMin[3] = {15, 20, 30}, kLifeMax[3] = {25, 30, 40};
    static const int kCount[3] = {75, 150, 250};
    int t = s_types.firework[1];
    ParticleType_Shape(t, PT_SHAPE_FLARE);
    ParticleType_Size(t, 0.1f, 0.2f, 0, 0);
    ParticleType_Speed(t, 0.5f * g, kSpeed[k] * g, 0, 0);
    ParticleType_Direction(t, 0, 360, 0, 0);
    ParticleType_Alpha2(t, 1, 0.4f);
    ParticleType_Life(t, Life(kLifeMin[k]), Life(kLifeMax[k]));
    ParticleType_Gravity(t, kGravity[k] * g, 270);
    at.Make(t, kCount[k]);
}

void Smoke(const Target& at, int k, bool up)
{
    static const float kMin[3] = {0.2f, 0.4f, 0.4f}, kMax[3] = {0.4f, 0.7f, 1.0f}, kLife[3] = {25, 30, 50};
    static const float kSpeedMin[3] = {3, 5, 6}, kSpeedMax[3] = {4, 6, 7};
    static const int kCount[3] = {6, 11, 16}, kHalf[3] = {5, 15, 30}, kSpread[3] = {10, 30, 60};
    int t = up ? s_types.smokeup[k] : s_types.smoke[k];
    ParticleType_Shape(t, PT_SHAPE_EXPLOSION);
    ParticleType_Size(t, kMin[k], kMax[k], -0.01f * g, 0);
    ParticleType_Alpha2(t, 0.4f, 0);
    ParticleType_Life(t, Life(kLife[k]), Life(kLife[k]));
    if (up) {
        ParticleType_Speed(t, kSpeedMin[k] * g, kSpeedMax[k] * g, 0, 0);
        ParticleType_Direction(t, 90, 90, 0, 0);
    }
    for (int n = 0; n < kCount[k]; ++n) {
        // Each puff gets its own spot, so they are created one by one. kHalf is half of kSpread,
        // which centres the square on the target: a draw of 20 from 30 gives an offset of 5.
        // Swapping the two draws would change the picture for a given random sequence.
        int i = int(VXRandom(kSpread[k]));
        int j = int(VXRandom(kSpread[k]));
        at.MakeAt(at.x - float(kHalf[k]) + float(i), at.y - float(kHalf[k]) + float(j), t);
    }
}

void StarSparkFlare(const Target& at, int k, int kind)
{
    static const float kSize[3] = {0.4f, 0.75f, 1.2f}, kIncr[3] = {-0.02f, -0.03f, -0.04f}, kLife[3] = {20, 25, 30};
    int t = kind == EF_STAR ? s_types.star[k] : kind == EF_SPARK ? s_types.spark[k] : s_types.flare[k];
    int shape = kind == EF_STAR ? PT_SHAPE_STAR : kind == EF_SPARK ? PT_SHAPE_SPARK : PT_SHAPE_FLARE;
    ParticleType_Shape(t, shape);
    // The small star's range is given upside down and so always yields its first bound.
    float max = kind == EF_STAR && k == 0 ? 0.3f : kSize[k];
    // The shrinking is matched to the lifetime: at g = 1 the medium size loses 0.03 a step for 25
    // steps, exactly its starting 0.75.
    ParticleType_Size(t, kSize[k], max, kIncr[k] * g, 0);
    ParticleType_Orientation(t, 0, 360, 0, 0, false);
    ParticleType_Life(t, Life(kLife[k]), Life(kLife[k]));
    at.Make(t, 1);
}

void Cloud(const Target& at, int k)
{
    static const float kSize[3] = {2, 4, 8};
    int t = s_types.cloud[k];
    ParticleType_Shape(t, PT_SHAPE_EXPLOSION);
    ParticleType_Size(t, kSize[k], kSize[k], 0, 0);
    ParticleType_Scale(t, 1, 0.5f);
    // Starts and ends at alpha 0 with 0.3 in between, so the cloud fades in and out instead of
    // popping.
    ParticleType_Alpha3(t, 0, 0.3f, 0);
    ParticleType_Life(t, Life(100), Life(100));
    at.Make(t, 1);
}

void Weather(const Target& at, int k, bool snow)
{
    int w = 0, h = 0;
    // Weather covers the room and ignores the position in the target. Without a room size nothing
    // is created.
    if (!g_ParticleHooks.roomSize || !g_ParticleHooks.roomSize(&w, &h)) return;
    int t = snow ? s_types.snow : s_types.rain;
    if (snow) {
        ParticleType_Shape(t, PT_SHAPE_SNOW);
        ParticleType_Size(t, 0.1f, 0.25f, 0, 0);
        ParticleType_Alpha1(t, 0.6f);
        ParticleType_Orientation(t, 0, 360, 0, 0, false);
        ParticleType_Speed(t, 2.5f * g, 3 * g, 0, 0);
        ParticleType_Direction(t, 240, 300, 0, 20);
        // The lifetime follows the room height so that flakes can cross it: for a height of 480
        // and g = 1 it is 240 steps, which at speed 2.5 is a path of 600.
        int life = int(std::lround(0.5f * float(h) / g));
        ParticleType_Life(t, life, life);
    } else {
        ParticleType_Shape(t, PT_SHAPE_LINE);
        ParticleType_Size(t, 0.2f, 0.3f, 0, 0);
        ParticleType_Orientation(t, 0, 0, 0, 0, true);
        ParticleType_Speed(t, 7 * g, 7 * g, 0, 0);
        ParticleType_Direction(t, 260, 260, 0, 0);
        ParticleType_Alpha1(t, 0.4f);
        int life = int(std::lround(0.2f * float(h) / g));
        ParticleType_Life(t, life, life);
    }
    static const int kRain[3] = {2, 5, 9}, kSnow[3] = {1, 3, 7};
    int count = snow ? kSnow[k] : kRain[k];
    for (int n = 0; n < count; ++n) {
        // Separate statements fix the order of the two random draws, which would be unspecified if
        // both stood in the call's argument list.
        float r1 = float(fVXRandom(1));
        float r2 = float(fVXRandom(20));
        // Drops start above the top edge: a second draw of 5 gives y = -25. With a width of 640
        // and a first draw of 0.5, x is 384 for rain and 324 for snow.
        at.MakeAt(float(w) * 1.2f * r1 - (snow ? 60.0f : 0.0f), r2 - 30, t);
    }
}

}  // namespace

float Speed_Factor()
{
    int s = g_ParticleHooks.roomSpeed ? g_ParticleHooks.roomSpeed() : -1;
    if (s < 0) return 1;
    int fps = g_ParticleHooks.measuredFps ? g_ParticleHooks.measuredFps() : 0;
    if (s <= 30 || fps <= 30) return 1;
    // When the measured rate is close to the room speed the room speed is used, which gives a
    // steady factor: 60 against 58 yields 0.5. When it lags, the measured rate counts: 60 against
    // 40 yields 0.75.
    if (float(s) / float(fps) < 1.2f) return 30.0f / float(s);
    return 30.0f / float(fps);
}

void Effect_Create(bool below, int kind, float x, float y, int size, int colour)
{
    // Runs before the kind is checked, so even an unknown kind creates the systems and types.
    CheckSystems();
    if (kind < 0 || kind >= EF_COUNT) return;
    g = Speed_Factor();
    Target at{below ? g_EffectSystemBelow : g_EffectSystemAbove, x, y, colour};
    int k = SizeIndex(size);
    switch (kind) {
    case EF_EXPLOSION:
        Explosion(at, k);
        break;
    case EF_RING:
    case EF_ELLIPSE:
        RingOrEllipse(at, k, kind == EF_ELLIPSE);
        break;
    case EF_FIREWORK:
        Firework(at, k);
        break;
    case EF_SMOKE:
    case EF_SMOKEUP:
        Smoke(at, k, kind == EF_SMOKEUP);
        break;
    case EF_STAR:
    case EF_SPARK:
    case EF_FLARE:
        StarSparkFlare(at, k, kind);
        break;
    case EF_CLOUD:
        Cloud(at, k);
        break;
    // Every kind in range without a case above lands here and is drawn as rain unless it is
    // EF_SNOW.
    default:
        Weather(at, k, kind == EF_SNOW);
        break;
    }
}

void Effect_Clear()
{
    // Empties the systems but keeps them for the next effect. Both ids are still -1 if no effect
    // has been made yet.
    ParticleSystem_Particles_Clear(g_EffectSystemBelow);
    ParticleSystem_Particles_Clear(g_EffectSystemAbove);
}
