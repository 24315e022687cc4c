#pragma once
// The current transform: five matrices every draw is transformed by, the clear of the current
// target, and the 3D layer over them (2D depth, ready-made projections, world operations and a
// stack of world matrices). Every change flushes the batch first, so vertices already batched
// keep the transform they were submitted under.
#include "runner/gfx/gl/matrix.h"

enum eMatrix : int {
    eMatrix_View = 0,
    eMatrix_Projection = 1,
    eMatrix_World = 2,
    eMatrix_WorldView = 3,
    eMatrix_WorldViewProjection = 4,
    eMatrix_Count = 5,
};

enum eClearFlags : int {
    eClear_Colour = 1,
    eClear_DepthStencil = 2,
};

extern vxMatrix m_CurrentMatrix[eMatrix_Count];
// Counts changes of the current transform; programs compare it with their stamp to re-upload.
extern int g_MatrixSetID;
extern float GR_Depth;
extern bool g_bManualClear;

constexpr int MAXMSTACK = 50;
extern vxMatrix mstack[MAXMSTACK + 1];
extern int mstacktop;

namespace Graphics {
void GetMatrix(eMatrix slot, float* out);
void SetMatrix(eMatrix slot, const float* in);
// Any of the three may be null; one flush and one recomputation for all.
void SetMatrices(const float* world, const float* view, const float* projection);
void Clear(unsigned colour, float z, int stencil, int flags);
}  // namespace Graphics

void KV_GetMatrix(eMatrix slot);
void GR_3D_Light_Process();

void GR_3D_Set_Depth(float z);
void GR_3D_Projection_LookAt(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                             float yup, float zup);
void GR_3D_Projection_LookAt_Ext(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                                 float yup, float zup, float angle, float aspect, float znear, float zfar);
void GR_3D_Projection_Ortho(float x, float y, float w, float h, float angle);
void GR_3D_Projection_Perspective(float x, float y, float w, float h, float angle);

void GR_3D_Transform_Set_Identity();
void GR_3D_Transform_Set_Translation(float x, float y, float z);
void GR_3D_Transform_Set_Scaling(float x, float y, float z);
void GR_3D_Transform_Set_Rotation_X(float angle);
void GR_3D_Transform_Set_Rotation_Y(float angle);
void GR_3D_Transform_Set_Rotation_Z(float angle);
void GR_3D_Transform_Set_Rotation_Axis(float x, float y, float z, float angle);
void GR_3D_Transform_Add_Translation(float x, float y, float z);
void GR_3D_Transform_Add_Scaling(float x, float y, float z);
void GR_3D_Transform_Add_Rotation_X(float angle);
void GR_3D_Transform_Add_Rotation_Y(float angle);
void GR_3D_Transform_Add_Rotation_Z(float angle);
void GR_3D_Transform_Add_Rotation_Axis(float x, float y, float z, float angle);

void GR_3D_Transform_Stack_Clear();
bool GR_3D_Transform_Stack_Empty();
bool GR_3D_Transform_Stack_Push();
bool GR_3D_Transform_Stack_Pop();
bool GR_3D_Transform_Stack_Top();
bool GR_3D_Transform_Stack_Discard();

// In place, by the current world matrix; no division by w.
void GR_3D_TransformVertex(float& x, float& y, float& z);

namespace Graphics {
// Two triangles of the textured layout at depth 0, corners (x1, y1) to (x2, y2) mapped to the
// texture rectangle (tx1, ty1) to (tx2, ty2); a null texture draws with the white one.
void DrawQuad(void* texture, float x1, float y1, float x2, float y2, float tx1, float ty1, float tx2, float ty2,
              unsigned colour);
}  // namespace Graphics

// A GL error since the last check goes to the debug console, with where it was found.
void GLError(const char* where);
