/*
 * Keeps the view, projection and world matrices and derives two products from them. A setter
 * flushes pending vertices, stores its input, recomputes what depends on it, sends the cull mode
 * again if the projection was set, then uploads and advances the stamp. Before graphics is
 * initialised the setters store nothing.
 */
#include "runner/gfx/gl/transform.h"

#include <cstring>

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/vertex_batch.h"

vxMatrix m_CurrentMatrix[eMatrix_Count] = {};
int g_MatrixSetID = 0;

namespace {

vxMatrix& Slot(int i) { return m_CurrentMatrix[i]; }

void RecomputeProducts(bool withWorldView)
{
    if (withWorldView) Slot(eMatrix_WorldView).Multiply(&Slot(eMatrix_World), &Slot(eMatrix_View));
    // Reads the WorldView slot, so that product must be current by now; a new projection leaves it
    // valid and needs this line alone.
    Slot(eMatrix_WorldViewProjection).Multiply(&Slot(eMatrix_WorldView), &Slot(eMatrix_Projection));
}

void UploadAndStamp()
{
    // The five matrices go up as one contiguous block in eMatrix order, so the enum's order is
    // also the uniform's.
    if (g_UsingGL2 == 1 && g_ActiveUserShader)
        Shader_Set_Uniform_Matrix_N(g_ActiveUserShader->u_Matrices, eMatrix_Count, &m_CurrentMatrix[0][0]);
    ++g_MatrixSetID;
}

// The winding that counts as front follows the projection's y sign, so the cull mode is sent again.
void ReapplyCull() { Graphics::SetRenderState(eRS_CullMode, uint32_t(g_CullMode)); }

}  // namespace

namespace Graphics {

void GetMatrix(eMatrix slot, float* out) { std::memcpy(out, Slot(slot).m, sizeof(vxMatrix)); }

void SetMatrix(eMatrix slot, const float* in)
{
    if (!g_GraphicsInitialised) return;
    Flush();
    std::memcpy(Slot(slot).m, in, sizeof(vxMatrix));
    if (slot == eMatrix_Projection) {
        RecomputeProducts(false);
        ReapplyCull();
    } else {
        RecomputeProducts(true);
        if (slot == eMatrix_View || slot == eMatrix_World) GR_3D_Light_Process();
    }
    UploadAndStamp();
}

void SetMatrices(const float* world, const float* view, const float* projection)
{
    if (!g_GraphicsInitialised) return;
    Flush();
    if (view) std::memcpy(Slot(eMatrix_View).m, view, sizeof(vxMatrix));
    if (projection) std::memcpy(Slot(eMatrix_Projection).m, projection, sizeof(vxMatrix));
    if (world) std::memcpy(Slot(eMatrix_World).m, world, sizeof(vxMatrix));
    // With only a view given, the stored world still enters both products. Three matrices set here
    // advance the stamp by 1, where three SetMatrix calls add 3.
    RecomputeProducts(world || view);
    if (world || view) GR_3D_Light_Process();
    if (projection) ReapplyCull();
    UploadAndStamp();
}

}  // namespace Graphics

void KV_GetMatrix(eMatrix) {}
void GR_3D_Light_Process() {}
