// The script's particle built-ins: types, systems, particles, emitters and the simple effects.
#include "runner/layer/particle_builtins.h"

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/layer/particle_draw.h"
#include "runner/layer/particle_effects.h"
#include "runner/layer/particle_hooks.h"
#include "runner/layer/particle_systems.h"

// Gives each built-in the same signature, so that it fits the TRoutine column of the tables in
// InitParticlesFunctions. The two instance pointers stay unnamed because no body reads them. The
// names result, argc and args matter: the two macros below, and the argument expressions handed to
// them, refer to these by name.
#define PART_BUILTIN(NAME) static void NAME(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

namespace {

// Reports a wrong argument count under the script's name for the function and answers false. The
// callers return at once on false, before an element of args is read, so part_type_size called
// with 4 values never gets as far as F(args, 4).
bool Count(int argc, int want, const char* name)
{
    if (argc == want) return true;
    VXError("%s() - wrong number of arguments", name);
    return false;
}

// The index must be below argc, which the callers have checked by then. Colours come through this
// reader too and are then cast to uint32_t, which keeps the bit pattern: -1 becomes 0xFFFFFFFF.
// C++ does not fix the order in which the arguments of one forwarded call are converted.
int I(RValue* args, int n) { return VXGetInt32(args, n); }
float F(RValue* args, int n) { return VXGetFloat(args, n); }
bool B(RValue* args, int n) { return VXGetBool(args, n); }

// A layer argument: a name when it is a string, an id otherwise; -1 when the name is unknown.
int LayerArg(RValue* args, int n)
{
    // The kind is tested before any conversion, so a string is looked up as a name even when it
    // looks like a number: "12" is a name, 12 is an id.
    if (KIND_RValue(&args[n]) == VALUE_STRING) {
        const char* name = VXGetString(args, n);
        // Hook and name must both be non-null before the call. With no hook installed every name
        // gives -1, which both callers take as no layer.
        return g_ParticleLayerHooks.targetLayerByName && name ? g_ParticleLayerHooks.targetLayerByName(name) : -1;
    }
    // The id is returned unchecked; the callers put it to the targetLayer hook. A script that
    // passes the number -1 is treated like one that passes an unknown name.
    return VXGetInt32(args, n);
}

}  // namespace

// A built-in of `argc` arguments that forwards them to `call` and answers nothing.
#define FORWARD(NAME, SCRIPT, ARGC, CALL)       \
    PART_BUILTIN(NAME)                          \
    {                                           \
        (void)result;                           \
        if (!Count(argc, ARGC, SCRIPT)) return; \
        CALL;                                   \
    }
// The same, answering the call's number.
#define ANSWER(NAME, SCRIPT, ARGC, CALL)        \
    PART_BUILTIN(NAME)                          \
    {                                           \
        result = MakeReal(-1);                  \
        if (!Count(argc, ARGC, SCRIPT)) return; \
        result = MakeReal(double(CALL));        \
    }

// ---- types ----
ANSWER(F_PartTypeCreate, "part_type_create", 0, ParticleType_Create())
FORWARD(F_PartTypeDestroy, "part_type_destroy", 1, ParticleType_Destroy(I(args, 0)))
ANSWER(F_PartTypeExists, "part_type_exists", 1, ParticleType_Exists(I(args, 0)) ? 1 : 0)
FORWARD(F_PartTypeClear, "part_type_clear", 1, ParticleType_Clear(I(args, 0)))
FORWARD(F_PartTypeShape, "part_type_shape", 2, ParticleType_Shape(I(args, 0), I(args, 1)))
FORWARD(F_PartTypeSprite, "part_type_sprite", 5,
        ParticleType_Sprite(I(args, 0), I(args, 1), B(args, 2), B(args, 3), B(args, 4)))
FORWARD(F_PartTypeSize, "part_type_size", 5,
        ParticleType_Size(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)))
FORWARD(F_PartTypeScale, "part_type_scale", 3, ParticleType_Scale(I(args, 0), F(args, 1), F(args, 2)))
FORWARD(F_PartTypeLife, "part_type_life", 3, ParticleType_Life(I(args, 0), I(args, 1), I(args, 2)))
FORWARD(F_PartTypeStep, "part_type_step", 3, ParticleType_Step(I(args, 0), I(args, 1), I(args, 2)))
FORWARD(F_PartTypeDeath, "part_type_death", 3, ParticleType_Death(I(args, 0), I(args, 1), I(args, 2)))
FORWARD(F_PartTypeSpeed, "part_type_speed", 5,
        ParticleType_Speed(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)))
FORWARD(F_PartTypeDirection, "part_type_direction", 5,
        ParticleType_Direction(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)))
FORWARD(F_PartTypeOrientation, "part_type_orientation", 6,
        ParticleType_Orientation(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), B(args, 5)))
FORWARD(F_PartTypeGravity, "part_type_gravity", 3, ParticleType_Gravity(I(args, 0), F(args, 1), F(args, 2)))
FORWARD(F_PartTypeColorMix, "part_type_color_mix", 3,
        ParticleType_Color_Mix(I(args, 0), uint32_t(I(args, 1)), uint32_t(I(args, 2))))
FORWARD(F_PartTypeColorRGB, "part_type_color_rgb", 7,
        ParticleType_Color_RGB(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6)))
FORWARD(F_PartTypeColorHSV, "part_type_color_hsv", 7,
        ParticleType_Color_HSV(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6)))
FORWARD(F_PartTypeColor1, "part_type_color1", 2, ParticleType_Color1(I(args, 0), uint32_t(I(args, 1))))
FORWARD(F_PartTypeColor2, "part_type_color2", 3,
        ParticleType_Color2(I(args, 0), uint32_t(I(args, 1)), uint32_t(I(args, 2))))
FORWARD(F_PartTypeColor3, "part_type_color3", 4,
        ParticleType_Color3(I(args, 0), uint32_t(I(args, 1)), uint32_t(I(args, 2)), uint32_t(I(args, 3))))
FORWARD(F_PartTypeAlpha1, "part_type_alpha1", 2, ParticleType_Alpha1(I(args, 0), F(args, 1)))
FORWARD(F_PartTypeAlpha2, "part_type_alpha2", 3, ParticleType_Alpha2(I(args, 0), F(args, 1), F(args, 2)))
FORWARD(F_PartTypeAlpha3, "part_type_alpha3", 4, ParticleType_Alpha3(I(args, 0), F(args, 1), F(args, 2), F(args, 3)))
FORWARD(F_PartTypeBlend, "part_type_blend", 2, ParticleType_Blend(I(args, 0), B(args, 1)))

// ---- systems ----
ANSWER(F_PartSystemCreate, "part_system_create", 0, ParticleSystem_Create(-1, true))

PART_BUILTIN(F_PartSystemCreateLayer)
{
    // Set first, so that every early return below leaves the script with -1 instead of a system
    // id.
    result = MakeReal(-1);
    // Count compares with a single number, so the two accepted forms are tested by hand here.
    if (argc != 1 && argc != 2) {
        VXError("part_system_create_layer() - wrong number of arguments");
        return;
    }
    int layer = LayerArg(args, 0);
    // The count is tested before B reads args[1], an element that the one-argument form does not
    // have. Leaving it out gives false, whereas part_system_create passes true.
    bool persistent = argc == 2 && B(args, 1);
    // A zero from the hook refuses the layer, and a missing hook counts as zero, so without the
    // hook this built-in makes no system. The -1 is caught first and never reaches the hook. These
    // refusals raise no error here; the script just gets the -1.
    if (layer == -1 || (g_ParticleLayerHooks.targetLayer ? g_ParticleLayerHooks.targetLayer(layer) : 0) == 0) return;
    result = MakeReal(ParticleSystem_Create(layer, persistent));
}

// ANSWER stores -1 before it counts, so a wrong count leaves that number as the answer.
ANSWER(F_PartSystemGetLayer, "part_system_get_layer", 1, ParticleSystem_GetLayer(I(args, 0)))

PART_BUILTIN(F_PartSystemLayer)
{
    // No later line assigns result, so the script gets -1 whether or not the system was moved.
    result = MakeReal(-1);
    if (!Count(argc, 2, "part_system_layer")) return;
    int layer = LayerArg(args, 1);
    // The order of the tests matters: -1 drops out first, and the hook pointer is tested before it
    // is called. When a test fails the system is left alone and no error is raised. The system id
    // is not checked here but handed on as converted.
    if (layer != -1 && g_ParticleLayerHooks.targetLayer && g_ParticleLayerHooks.targetLayer(layer) != 0)
        ParticleSystem_Layer(I(args, 0), layer);
}

// FORWARD does not write result, so what the caller had in it stays. The call is pasted in as text
// after the count check, which means that its argument conversions do not run on a wrong count
// either.
FORWARD(F_PartSystemDestroy, "part_system_destroy", 1, ParticleSystem_Destroy(I(args, 0)))
ANSWER(F_PartSystemExists, "part_system_exists", 1, ParticleSystem_Exists(I(args, 0)) ? 1 : 0)
FORWARD(F_PartSystemClear, "part_system_clear", 1, ParticleSystem_Clear(I(args, 0), true))
FORWARD(F_PartSystemDrawOrder, "part_system_draw_order", 2, ParticleSystem_DrawOrder(I(args, 0), B(args, 1)))
FORWARD(F_PartSystemDepth, "part_system_depth", 2, ParticleSystem_Depth(I(args, 0), F(args, 1)))
FORWARD(F_PartSystemPosition, "part_system_position", 3, ParticleSystem_Position(I(args, 0), F(args, 1), F(args, 2)))
FORWARD(F_PartSystemAutoUpdate, "part_system_automatic_update", 2,
        ParticleSystem_AutomaticUpdate(I(args, 0), B(args, 1)))
FORWARD(F_PartSystemAutoDraw, "part_system_automatic_draw", 2, ParticleSystem_AutomaticDraw(I(args, 0), B(args, 1)))
FORWARD(F_PartSystemUpdate, "part_system_update", 1, ParticleSystem_Update(I(args, 0)))
FORWARD(F_PartSystemDrawit, "part_system_drawit", 1, ParticleSystem_Draw(I(args, 0)))

// ---- particles and emitters ----
FORWARD(F_PartParticlesCreate, "part_particles_create", 5,
        ParticleSystem_Particles_Create(I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4)))
FORWARD(F_PartParticlesCreateColor, "part_particles_create_color", 6,
        ParticleSystem_Particles_Create_Color(I(args, 0), F(args, 1), F(args, 2), I(args, 3), uint32_t(I(args, 4)),
                                              I(args, 5)))
FORWARD(F_PartParticlesClear, "part_particles_clear", 1, ParticleSystem_Particles_Clear(I(args, 0)))
ANSWER(F_PartParticlesCount, "part_particles_count", 1, ParticleSystem_Particles_Count(I(args, 0)))
ANSWER(F_PartEmitterCreate, "part_emitter_create", 1, ParticleSystem_Emitter_Create(I(args, 0)))
FORWARD(F_PartEmitterDestroy, "part_emitter_destroy", 2, ParticleSystem_Emitter_Destroy(I(args, 0), I(args, 1)))
FORWARD(F_PartEmitterDestroyAll, "part_emitter_destroy_all", 1, ParticleSystem_Emitter_DestroyAll(I(args, 0)))
ANSWER(F_PartEmitterExists, "part_emitter_exists", 2, ParticleSystem_Emitter_Exists(I(args, 0), I(args, 1)) ? 1 : 0)
FORWARD(F_PartEmitterClear, "part_emitter_clear", 2, ParticleSystem_Emitter_Clear(I(args, 0), I(args, 1)))
FORWARD(F_PartEmitterRegion, "part_emitter_region", 8,
        ParticleSystem_Emitter_Region(I(args, 0), I(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                      I(args, 6), I(args, 7)))
FORWARD(F_PartEmitterBurst, "part_emitter_burst", 4,
        ParticleSystem_Emitter_Burst(I(args, 0), I(args, 1), I(args, 2), I(args, 3)))
FORWARD(F_PartEmitterStream, "part_emitter_stream", 4,
        ParticleSystem_Emitter_Stream(I(args, 0), I(args, 1), I(args, 2), I(args, 3)))
FORWARD(F_EffectCreateBelow, "effect_create_below", 5,
        Effect_Create(true, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4)))
FORWARD(F_EffectCreateAbove, "effect_create_above", 5,
        Effect_Create(false, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4)))
FORWARD(F_EffectClear, "effect_clear", 0, Effect_Clear())

void InitParticlesFunctions(bool layered)
{
    // One registration, with the fields in the order Function_Add takes them. The count repeats
    // the one given to FORWARD or ANSWER, so the two must be changed together:
    // part_emitter_region, for instance, has 8 in both places.
    struct Row {
        const char* name;
        TRoutine fn;
        int argc;
    };
    // The color and colour spellings are separate rows that point at one routine. That routine
    // carries a single name for its error text, so part_type_colour_mix with 2 arguments is
    // reported as part_type_color_mix.
    static const Row types[] = {
        {"part_type_create", F_PartTypeCreate, 0},       {"part_type_destroy", F_PartTypeDestroy, 1},
        {"part_type_exists", F_PartTypeExists, 1},       {"part_type_clear", F_PartTypeClear, 1},
        {"part_type_shape", F_PartTypeShape, 2},         {"part_type_sprite", F_PartTypeSprite, 5},
        {"part_type_size", F_PartTypeSize, 5},           {"part_type_scale", F_PartTypeScale, 3},
        {"part_type_life", F_PartTypeLife, 3},           {"part_type_step", F_PartTypeStep, 3},
        {"part_type_death", F_PartTypeDeath, 3},         {"part_type_speed", F_PartTypeSpeed, 5},
        {"part_type_direction", F_PartTypeDirection, 5}, {"part_type_orientation", F_PartTypeOrientation, 6},
        {"part_type_gravity", F_PartTypeGravity, 3},     {"part_type_color_mix", F_PartTypeColorMix, 3},
        {"part_type_color_rgb", F_PartTypeColorRGB, 7},  {"part_type_color_hsv", F_PartTypeColorHSV, 7},
        {"part_type_color1", F_PartTypeColor1, 2},       {"part_type_color2", F_PartTypeColor2, 3},
        {"part_type_color3", F_PartTypeColor3, 4},       {"part_type_colour_mix", F_PartTypeColorMix, 3},
        {"part_type_colour_rgb", F_PartTypeColorRGB, 7}, {"part_type_colour_hsv", F_PartTypeColorHSV, 7},
        {"part_type_colour1", F_PartTypeColor1, 2},      {"part_type_colour2", F_PartTypeColor2, 3},
        {"part_type_colour3", F_PartTypeColor3, 4},      {"part_type_alpha1", F_PartTypeAlpha1, 2},
        {"part_type_alpha2", F_PartTypeAlpha2, 3},       {"part_type_alpha3", F_PartTypeAlpha3, 4},
        {"part_type_blend", F_PartTypeBlend, 2},
    };
    // These rows are registered whatever the layered flag says. part_system_create can be among
    // them because it passes -1 as its layer and asks no layer hook.
    static const Row systems[] = {
        {"part_system_create", F_PartSystemCreate, 0},
        {"part_system_destroy", F_PartSystemDestroy, 1},
        {"part_system_exists", F_PartSystemExists, 1},
        {"part_system_clear", F_PartSystemClear, 1},
        {"part_system_draw_order", F_PartSystemDrawOrder, 2},
        {"part_system_depth", F_PartSystemDepth, 2},
        {"part_system_position", F_PartSystemPosition, 3},
        {"part_system_automatic_update", F_PartSystemAutoUpdate, 2},
        {"part_system_automatic_draw", F_PartSystemAutoDraw, 2},
        {"part_system_update", F_PartSystemUpdate, 1},
        {"part_system_drawit", F_PartSystemDrawit, 1},
    };
    // Kept apart so that registration can skip these rows as a group. part_system_create_layer
    // accepts 1 or 2 arguments and checks them itself, hence -1 where the other rows have a fixed
    // count.
    static const Row layers[] = {
        {"part_system_create_layer", F_PartSystemCreateLayer, -1},
        {"part_system_get_layer", F_PartSystemGetLayer, 1},
        {"part_system_layer", F_PartSystemLayer, 2},
    };
    // effect_create_below and effect_create_above take the same five arguments; their routines
    // differ just in the flag they pass to Effect_Create, true for below.
    static const Row rest[] = {
        {"part_particles_create", F_PartParticlesCreate, 5},
        {"part_particles_create_color", F_PartParticlesCreateColor, 6},
        {"part_particles_create_colour", F_PartParticlesCreateColor, 6},
        {"part_particles_clear", F_PartParticlesClear, 1},
        {"part_particles_count", F_PartParticlesCount, 1},
        {"part_emitter_create", F_PartEmitterCreate, 1},
        {"part_emitter_destroy", F_PartEmitterDestroy, 2},
        {"part_emitter_destroy_all", F_PartEmitterDestroyAll, 1},
        {"part_emitter_exists", F_PartEmitterExists, 2},
        {"part_emitter_clear", F_PartEmitterClear, 2},
        {"part_emitter_region", F_PartEmitterRegion, 8},
        {"part_emitter_burst", F_PartEmitterBurst, 4},
        {"part_emitter_stream", F_PartEmitterStream, 4},
        {"effect_create_below", F_EffectCreateBelow, 5},
        {"effect_create_above", F_EffectCreateAbove, 5},
        {"effect_clear", F_EffectClear, 0},
    };
    // Nothing guards against a second run: each call of this function hands all the rows to
    // Function_Add again.
    for (const Row& r : types) Function_Add(r.name, r.fn, r.argc, true);
    for (const Row& r : systems) Function_Add(r.name, r.fn, r.argc, true);
    // The condition covers only the loop right under it; the particle, emitter and effect rows
    // that follow are added in both cases.
    if (layered)
        for (const Row& r : layers) Function_Add(r.name, r.fn, r.argc, true);
    for (const Row& r : rest) Function_Add(r.name, r.fn, r.argc, true);
}
