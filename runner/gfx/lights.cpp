/*
 * Holds the light tables the lit programs draw from and the six planes used to cull spheres. The
 * define functions fill one slot of position, range, colour and type; GR_3D_Light_Enable then
 * flips that slot's flag bit and recounts the enabled lights by type. The recount reads the types
 * as they stand at that moment, so a light is defined first and enabled after. BuildFrustum must
 * run before Frustum_TestSphere can reject anything.
 */
#include "runner/gfx/lights.h"

#include <algorithm>
#include <cmath>

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/matrix.h"

uint32_t g_LightFlags = 0;
int g_LightTypes[kMaxLights] = {};
float g_LightPos[kMaxLights][4] = {};
float g_LightRange[kMaxLights] = {};
float g_LightColour[kMaxLights][4] = {{1, 0, 0, 0}};
float g_LightAmbient[4] = {0, 0, 0, 1};
int g_HighestUsedLight = 0;
int g_NumUsedDirectionalLights = 0, g_NumUsedPointLights = 0;
int g_MaxUsedLights = 0;

uint32_t g_AmbientColour = 0xFFFFFFFFu;
float g_Light_Direction[kMaxLights][4] = {};
float g_Light_Point[kMaxLights][4] = {};
float g_Light_Colours[kMaxLights][4] = {};
float g_Light_Enable[kMaxLights] = {};
int g_Light_Type[kMaxLights] = {};
bool g_LightingEnabled = false;

float g_Frustrum[6][4] = {};

namespace {

// The top byte is ignored and alpha is fixed at 1: 0x000080FF gives (1, 0.502, 0, 1).
void SetColour(float* out, uint32_t colour)
{
    out[0] = float(colour & 0xff) / 255.0f;
    out[1] = float((colour >> 8) & 0xff) / 255.0f;
    out[2] = float((colour >> 16) & 0xff) / 255.0f;
    out[3] = 1.0f;
}

// The lit programs are sized by the larger count, so both are kept current on every switch.
void Recount()
{
    // Counting from zero keeps a repeated enable from adding a light twice. With lights 0, 2 and 5
    // on, the first directional and the others points, the results are highest 5, counts 1 and 2,
    // larger count 2. A highest of 0 means either light 0 or none.
    g_HighestUsedLight = 0;
    g_NumUsedDirectionalLights = 0;
    g_NumUsedPointLights = 0;
    for (int i = 0; i < kMaxLights; ++i) {
        if (!(g_LightFlags & (1u << i))) continue;
        g_HighestUsedLight = i;
        if (g_LightTypes[i] == 0) ++g_NumUsedDirectionalLights;
        else if (g_LightTypes[i] == 1) ++g_NumUsedPointLights;
    }
    g_MaxUsedLights = std::max(g_NumUsedDirectionalLights, g_NumUsedPointLights);
}

}  // namespace

void GR_3D_Set_Ambient(uint32_t colour) { SetColour(g_LightAmbient, colour); }

void GR_3D_Light_Define_Direction(int index, float x, float y, float z, uint32_t colour)
{
    // The mask keeps every index inside the tables: 8 becomes 0 and -1 becomes 7.
    index &= 7;
    SetColour(g_LightColour[index], colour);
    if (g_UsingGL2 != 1) return;
    g_LightPos[index][0] = x;
    g_LightPos[index][1] = y;
    g_LightPos[index][2] = z;
    g_LightPos[index][3] = 0;
    g_LightRange[index] = 1000000.0f;
    g_LightTypes[index] = 0;
}

void GR_3D_Light_Define_Point(int index, float x, float y, float z, float range, uint32_t colour)
{
    index &= 7;
    SetColour(g_LightColour[index], colour);
    g_LightPos[index][0] = x;
    g_LightPos[index][1] = y;
    g_LightPos[index][2] = z;
    g_LightPos[index][3] = 1.0f;
    // A zero range would divide by zero in the attenuation of the lit programs.
    g_LightRange[index] = range <= 0 ? 0.001f : range;
    if (g_UsingGL2 == 1) g_LightTypes[index] = 1;
}

void GR_3D_Light_Enable(int index, bool enable)
{
    if (g_UsingGL2 != 1) return;
    index &= 7;
    if (enable) g_LightFlags |= 1u << index;
    else g_LightFlags &= ~(1u << index);
    Recount();
}

// The programs read the layer at every draw; nothing is owed to a device here.
void GR_3D_Light_Set_Ambient() {}
void GR_3D_Light_Update(int) {}
void GR_D3D_Lights_Resume() {}

void BuildFrustum(const vxMatrix* m)
{
    // Each plane is a sum or difference of matrix columns, so a point is inside where the result
    // is not negative. The near plane is column 2 alone because depth starts at 0, not at -w.
    const float* e = m->m;
    auto col = [e](int k, int r) { return e[r * 4 + k]; };
    for (int r = 0; r < 4; ++r) {
        g_Frustrum[0][r] = col(3, r) + col(0, r);
        g_Frustrum[1][r] = col(3, r) - col(0, r);
        g_Frustrum[2][r] = col(3, r) - col(1, r);
        g_Frustrum[3][r] = col(3, r) + col(1, r);
        g_Frustrum[4][r] = col(2, r);
        g_Frustrum[5][r] = col(3, r) - col(2, r);
    }
    // Unit normals turn the plane equation into a true distance, which can be compared with a
    // radius.
    for (auto& p : g_Frustrum) {
        float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (float& v : p) v /= len;
    }
}

float Frustum_TestSphere(float x, float y, float z, float radius)
{
    // At distance -3 a radius of 2 leaves -1 and fails; at -2 it leaves 0 and passes.
    for (const auto& p : g_Frustrum)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] + radius < 0) return 0.0f;
    return 1.0f;
}
