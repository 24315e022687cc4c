// The draw_light_* built-ins: each keeps the script's own light tables (what user shaders get)
// and hands the same light to the light layer the lit built-in programs read.
#include <cmath>

#include "runner/builtins/graphics_arrays.h"
#include "runner/builtins/graphics_builtins.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/lights.h"

namespace {

// Each setter reads its script arguments, writes the g_Light_* tables or globals and then passes
// the same values to the GR_ call for the light layer; the getters read back from the tables
// alone. A light is one index across parallel tables, with g_Light_Type (0 direction, 1 point)
// telling which vector table holds its data. Defining a light leaves its enable flag as it was.
#define LIGHT_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// Frees what result held before the new real overwrites it.
void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

// Callers return on false before touching either copy of the light. The message spells out the
// bound, so it must change together with kMaxLights.
bool LightIndex(int index)
{
    if (index >= 0 && index < kMaxLights) return true;
    VXErrorC("Light index out of range - must be between 0 and 7 (inclusive)");
    return false;
}

void SetScriptColour(int index, uint32_t colour)
{
    // The lowest byte becomes the first component, and the factor is about 1/255: 0x0000FF gives
    // 1, 0, 0. The fourth component is fixed at 1.
    float* c = g_Light_Colours[index];
    c[0] = float(colour & 0xff) * 0.003921569f;
    c[1] = float((colour >> 8) & 0xff) * 0.003921569f;
    c[2] = float((colour >> 16) & 0xff) * 0.003921569f;
    c[3] = 1.0f;
}

void SetFour(float* out, float a, float b, float c, float d)
{
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

LIGHT_BUILTIN(F_D3DLightSetAmbient)
{
    (void)result, (void)argc;
    uint32_t colour = VXGetUint32(args, 0);
    g_AmbientColour = colour;
    GR_3D_Set_Ambient(colour);
}

LIGHT_BUILTIN(F_D3DLightDefineDirection)
{
    (void)result, (void)argc;
    int index = VXGetInt32(args, 0);
    if (!LightIndex(index)) return;
    float dx = VXGetFloat(args, 1), dy = VXGetFloat(args, 2), dz = VXGetFloat(args, 3);
    uint32_t colour = VXGetUint32(args, 4);
    float inv = 1.0f / std::sqrt(dx * dx + dy * dy + dz * dz);
    float nx = dx * inv, ny = dy * inv, nz = dz * inv;
    // The table holds the reversed unit vector while the light layer gets the forward one: (0, 0,
    // 2) is stored with z = -1 and passed on with z = 1.
    SetFour(g_Light_Direction[index], -nx, -ny, -nz, 1.0f);
    // The vector for the other light type is zeroed, so a redefined slot keeps no data from its
    // earlier type.
    SetFour(g_Light_Point[index], 0, 0, 0, 0);
    SetScriptColour(index, colour);
    g_Light_Type[index] = 0;
    GR_3D_Light_Define_Direction(index, nx, ny, nz, colour | 0xFF000000u);
}

LIGHT_BUILTIN(F_D3DLightDefinePoint)
{
    (void)result, (void)argc;
    int index = VXGetInt32(args, 0);
    if (!LightIndex(index)) return;
    float x = VXGetFloat(args, 1), y = VXGetFloat(args, 2), z = VXGetFloat(args, 3), range = VXGetFloat(args, 4);
    uint32_t colour = VXGetUint32(args, 5);
    SetFour(g_Light_Direction[index], 0, 0, 0, 0);
    SetFour(g_Light_Point[index], x, y, z, range);
    SetScriptColour(index, colour);
    g_Light_Type[index] = 1;
    GR_3D_Light_Define_Point(index, x, y, z, range, colour | 0xFF000000u);
}

LIGHT_BUILTIN(F_D3DLightEnable)
{
    (void)result, (void)argc;
    int index = VXGetInt32(args, 0);
    if (!LightIndex(index)) return;
    bool on = VXGetBool(args, 1);
    g_Light_Enable[index] = on ? 1.0f : 0.0f;
    GR_3D_Light_Enable(index, on);
}

LIGHT_BUILTIN(F_D3DSetLighting)
{
    (void)result, (void)argc;
    g_LightingEnabled = VXGetBool(args, 0);
    GR_D3D_Set_Lighting(g_LightingEnabled);
}

LIGHT_BUILTIN(F_D3DLightGetAmbient)
{
    (void)argc, (void)args;
    SetReal(result, double(g_AmbientColour));
}

// Errors leave result untouched. The seven reals are enable, type, four vector values and colour;
// the fourth vector value is the range of a point light and 1 for a direction.
LIGHT_BUILTIN(F_D3DLightGet)
{
    if (argc != 1) {
        VXErrorC("draw_light_get() - wrong number of arguments - should take light index");
        return;
    }
    int index = VXGetInt32(args, 0);
    if (index < 0 || index >= kMaxLights) {
        VXErrorC("draw_light_get() - light index out of range");
        return;
    }
    const float* v = g_Light_Type[index] == 0 ? g_Light_Direction[index] : g_Light_Point[index];
    const float* c = g_Light_Colours[index];
    uint32_t colour = 0;
    // The fourth component lands in the top byte, so a light defined with 0x0000FF reads back as
    // 0xFF0000FF.
    for (int k = 0; k < 4; ++k) colour |= (uint32_t(int(c[k] * 255.0f)) & 0xff) << (8 * k);
    CreateArray(&result, 7, double(g_Light_Enable[index]), double(g_Light_Type[index]), double(v[0]), double(v[1]),
                double(v[2]), double(v[3]), double(colour));
}

LIGHT_BUILTIN(F_D3DGetLighting)
{
    (void)argc, (void)args;
    SetReal(result, g_LightingEnabled ? 1 : 0);
}

}  // namespace

// Apart from draw_light_get the routines ignore argc, so each count here must cover the arguments
// its routine reads.
void InitLightFunctions()
{
    Function_Add("draw_light_define_ambient", F_D3DLightSetAmbient, 1, false);
    Function_Add("draw_light_define_direction", F_D3DLightDefineDirection, 5, false);
    Function_Add("draw_light_define_point", F_D3DLightDefinePoint, 6, false);
    Function_Add("draw_light_enable", F_D3DLightEnable, 2, false);
    Function_Add("draw_set_lighting", F_D3DSetLighting, 1, false);
    Function_Add("draw_light_get_ambient", F_D3DLightGetAmbient, 0, false);
    Function_Add("draw_light_get", F_D3DLightGet, 1, false);
    Function_Add("draw_get_lighting", F_D3DGetLighting, 0, false);
}
