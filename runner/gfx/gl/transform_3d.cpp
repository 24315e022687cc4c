/*
 * Builds view, projection and world matrices from plain numbers and hands them to
 * Graphics::SetMatrix. The projection calls set a view first and then a projection to match, while
 * the transform calls either replace the world matrix or read it back, multiply and store it.
 * Small helpers build each matrix, and the setters they feed also mark the room extents dirty. A
 * fixed-size stack saves and restores world matrices only, so view and projection are not covered
 * by a push.
 */
#include <cmath>

#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"

float GR_Depth = 0.0f;
// Valid indices run from 0 to MAXMSTACK, so the stack holds MAXMSTACK + 1 matrices.
vxMatrix mstack[MAXMSTACK + 1];
// Index of the newest saved matrix, not a count: -1 means empty.
int mstacktop = -1;

namespace {

constexpr float kDepthLimit = 16000.0f;

void SetView(const vxVector3& eye, const vxVector3& at, const vxVector3& up)
{
    vxMatrix view;
    vxMatrix::LookAtLH(&view, &eye, &at, &up);
    Graphics::SetMatrix(eMatrix_View, view.m);
    DirtyRoomExtents();
}

void SetProjection(const vxMatrix& projection)
{
    Graphics::SetMatrix(eMatrix_Projection, projection.m);
    DirtyRoomExtents();
}

// The up vector that turns the view by angle degrees about the line of sight.
vxVector3 UpFor(float angle)
{
    // Angle 0 gives up = (0, 1, 0); angle 90 gives about (-1, 0, 0).
    float a = -angle * kDegToRad;
    return {std::sin(a), std::cos(a), 0.0f};
}

void SetWorld(const vxMatrix& t)
{
    Graphics::SetMatrix(eMatrix_World, t.m);
    DirtyRoomExtents();
}

// T applied after everything already in the world matrix.
void AddWorld(const vxMatrix& t)
{
    // Order matters: after a translation by (10, 0, 0), adding a scaling by 2 takes x = 1 to (1 +
    // 10) * 2 = 22, not 12.
    vxMatrix w;
    Graphics::GetMatrix(eMatrix_World, w.m);
    w.Multiply(&w, &t);
    SetWorld(w);
}

vxMatrix Translation(float x, float y, float z)
{
    vxMatrix t;
    t.SetIdentity();
    // Points are row vectors, so the offset sits in elements 12 to 14, where GR_3D_TransformVertex
    // reads it.
    t[12] = x, t[13] = y, t[14] = z;
    return t;
}

vxMatrix Scaling(float x, float y, float z)
{
    vxMatrix t;
    t.SetIdentity();
    t[0] = x, t[5] = y, t[10] = z;
    return t;
}

vxMatrix Rotation(void (*build)(vxMatrix*, float), float angle)
{
    vxMatrix t;
    build(&t, angle);
    return t;
}

// The axis builder turns the other way; the negated angle makes every rotation here agree.
vxMatrix AxisRotation(float x, float y, float z, float angle)
{
    vxMatrix t;
    vxVector3 axis = {x, y, z};
    vxMatrix::CreateRotationAxis(&t, &axis, -angle);
    return t;
}

}  // namespace

// Out-of-range depths are clamped, not refused: -20000 is stored as -16000.
void GR_3D_Set_Depth(float z) { GR_Depth = z < -kDepthLimit ? -kDepthLimit : (z > kDepthLimit ? kDepthLimit : z); }

void GR_3D_Projection_LookAt(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                             float yup, float zup)
{
    SetView({xfrom, yfrom, zfrom}, {xto, yto, zto}, {xup, yup, zup});
}

void GR_3D_Projection_LookAt_Ext(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                                 float yup, float zup, float angle, float aspect, float znear, float zfar)
{
    SetView({xfrom, yfrom, zfrom}, {xto, yto, zto}, {xup, yup, zup});
    float rt = float(g_RenderTargetActive);
    vxMatrix p;
    // When rt is -1, the negative angle flips the vertical scale, and the negative aspect cancels
    // that flip in the horizontal one, so only y is mirrored.
    vxMatrix::PerspectiveFovLH(&p, angle * kDegToRad * rt, aspect * rt, znear, zfar);
    SetProjection(p);
}

void GR_3D_Projection_Ortho(float x, float y, float w, float h, float angle)
{
    float cx = x + w / 2, cy = y + h / 2;
    // The eye sits 16000 before the z = 0 plane, so the near and far distances of 1 and 32000 keep
    // z from -15999 to 16000.
    SetView({cx, cy, -16000.0f}, {cx, cy, 0.0f}, UpFor(angle));
    // Room y grows downwards on the screen, so the height is negated (and flipped again inside
    // a surface).
    vxMatrix p;
    vxMatrix::OrthoLH(&p, w, -h * float(g_RenderTargetActive), 1.0f, 32000.0f);
    SetProjection(p);
}

void GR_3D_Projection_Perspective(float x, float y, float w, float h, float angle)
{
    float cx = x + w / 2, cy = y + h / 2;
    // The eye's distance equals the width, so the view spans w by h at z = 0: for 640 by 480 the
    // near plane, at distance 1, is 1 by 0.75, and 640 times that at the room plane.
    SetView({cx, cy, -w}, {cx, cy, 0.0f}, UpFor(angle));
    vxMatrix p;
    vxMatrix::PerspectiveLH(&p, w / w, float(g_RenderTargetActive) * h / w, 1.0f, 32000.0f);
    SetProjection(p);
}

void GR_3D_Transform_Set_Identity() { SetWorld(Scaling(1, 1, 1)); }
void GR_3D_Transform_Set_Translation(float x, float y, float z) { SetWorld(Translation(x, y, z)); }
void GR_3D_Transform_Set_Scaling(float x, float y, float z) { SetWorld(Scaling(x, y, z)); }
void GR_3D_Transform_Set_Rotation_X(float a) { SetWorld(Rotation(vxMatrix::SetXRotation, a)); }
void GR_3D_Transform_Set_Rotation_Y(float a) { SetWorld(Rotation(vxMatrix::SetYRotation, a)); }
void GR_3D_Transform_Set_Rotation_Z(float a) { SetWorld(Rotation(vxMatrix::SetZRotation, a)); }
void GR_3D_Transform_Set_Rotation_Axis(float x, float y, float z, float a) { SetWorld(AxisRotation(x, y, z, a)); }
void GR_3D_Transform_Add_Translation(float x, float y, float z) { AddWorld(Translation(x, y, z)); }
void GR_3D_Transform_Add_Scaling(float x, float y, float z) { AddWorld(Scaling(x, y, z)); }
void GR_3D_Transform_Add_Rotation_X(float a) { AddWorld(Rotation(vxMatrix::SetXRotation, a)); }
void GR_3D_Transform_Add_Rotation_Y(float a) { AddWorld(Rotation(vxMatrix::SetYRotation, a)); }
void GR_3D_Transform_Add_Rotation_Z(float a) { AddWorld(Rotation(vxMatrix::SetZRotation, a)); }
void GR_3D_Transform_Add_Rotation_Axis(float x, float y, float z, float a) { AddWorld(AxisRotation(x, y, z, a)); }

void GR_3D_Transform_Stack_Clear() { mstacktop = -1; }
bool GR_3D_Transform_Stack_Empty() { return mstacktop < 0; }

// Saves a copy and leaves the world matrix as it is; a full stack returns false and stores
// nothing.
bool GR_3D_Transform_Stack_Push()
{
    if (mstacktop >= MAXMSTACK) return false;
    ++mstacktop;
    Graphics::GetMatrix(eMatrix_World, mstack[mstacktop].m);
    return true;
}

// On an empty stack the world matrix stays unchanged and the result is false.
bool GR_3D_Transform_Stack_Pop()
{
    if (mstacktop < 0) return false;
    Graphics::SetMatrix(eMatrix_World, mstack[mstacktop].m);
    DirtyRoomExtents();
    --mstacktop;
    return true;
}

// Reloads the newest saved matrix but keeps it on the stack, so it can be restored again.
bool GR_3D_Transform_Stack_Top()
{
    if (mstacktop < 0) return false;
    Graphics::SetMatrix(eMatrix_World, mstack[mstacktop].m);
    return true;
}

// Drops the newest entry without touching the current world matrix.
bool GR_3D_Transform_Stack_Discard()
{
    if (mstacktop < 0) return false;
    --mstacktop;
    return true;
}

void GR_3D_TransformVertex(float& x, float& y, float& z)
{
    const vxMatrix& m = m_CurrentMatrix[eMatrix_World];
    // The parameters are references that get overwritten, so the y and z sums need these copies of
    // the input.
    float px = x, py = y, pz = z;
    x = px * m[0] + py * m[4] + pz * m[8] + m[12];
    y = px * m[1] + py * m[5] + pz * m[9] + m[13];
    z = px * m[2] + py * m[6] + pz * m[10] + m[14];
}
