#pragma once
// The simple effects: twelve ready-made effects in three sizes, fired into two shared systems,
// one drawn below everything and one above.
enum : int {
    EF_EXPLOSION = 0,
    EF_RING,
    EF_ELLIPSE,
    EF_FIREWORK,
    EF_SMOKE,
    EF_SMOKEUP,
    EF_STAR,
    EF_SPARK,
    EF_FLARE,
    EF_CLOUD,
    EF_RAIN,
    EF_SNOW,
    EF_COUNT,
};

// The two effect systems, -1 until the first effect.
extern int g_EffectSystemBelow, g_EffectSystemAbove;

// The factor that keeps the effects' look at room speeds above 30 steps a second.
float Speed_Factor();
void Effect_Create(bool below, int kind, float x, float y, int size, int colour);
// Empties both effect systems; room start calls it so effects never carry into a new room.
void Effect_Clear();
