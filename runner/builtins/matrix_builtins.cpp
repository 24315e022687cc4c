// The matrix_* built-ins over script matrices (arrays of 16 reals in the engine's element order)
// and the script's own matrix stack; Init3DFunctions registers them with the GPU-state and
// light built-ins.
#include <cmath>

#include "runner/builtins/graphics_arrays.h"
#include "runner/builtins/graphics_builtins.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/debug_tag.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/instance/run_state.h"

// Script arrays are checked, copied into a local vxMatrix by ReadMatrix, worked on, and returned
// as a new array through MatrixResult. The stack built-ins share g_matstack and g_matstacktop:
// entry 0 is a base that is never popped off, and a pushed matrix is stored already multiplied
// with the entry beneath, so the top alone carries the combined transform. Routines that reject
// their arguments report an error and leave result unset.
vxMatrix g_matstack[kMatStackTop + 1];
// The index of the top entry, not a count. It runs from 0 to kMatStackTop inclusive, which is why
// the array has one element more.
int32_t g_matstacktop = 0;

namespace {

#define MATRIX_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// The elements are widened to double for CreateArrayFrom.
void MatrixResult(RValue& result, const vxMatrix& m)
{
    double v[16];
    for (int k = 0; k < 16; ++k) v[k] = m.m[k];
    CreateArrayFrom(&result, 16, v);
}

// Gives null for a value of another kind as well as for an array value without storage, so one
// test in the caller covers both.
const RefDynamicArrayOfRValue* ArrayOf(const RValue* v)
{
    return KIND_RValue(v) == VALUE_ARRAY ? v->pRefArray : nullptr;
}

// Reads 16 elements without checking, so the caller must have verified the length first. The reals
// are narrowed to float.
void ReadMatrix(const RefDynamicArrayOfRValue* a, vxMatrix* out)
{
    for (int k = 0; k < 16; ++k) out->m[k] = float(REAL_RValue_Ex(&a->m_pArray[k]));
}

bool MatrixType(int type)
{
    // The range test relies on the matrix types being numbered without gaps from eMatrix_View to
    // eMatrix_World.
    if (type >= eMatrix_View && type <= eMatrix_World) return true;
    VXErrorC("Illegal matrix type");
    return false;
}

MATRIX_BUILTIN(F_D3DGetMatrix)
{
    (void)argc;
    int type = VXGetInt32(args, 0);
    if (!MatrixType(type)) return;
    vxMatrix m;
    Graphics::GetMatrix(eMatrix(type), m.m);
    MatrixResult(result, m);
}

MATRIX_BUILTIN(F_D3DSetMatrix)
{
    (void)result, (void)argc;
    int type = VXGetInt32(args, 0);
    if (!MatrixType(type)) return;
    const RefDynamicArrayOfRValue* a = ArrayOf(&args[1]);
    if (!a || !a->m_pArray || a->m_length != 16) {
        VXErrorC("Illegal matrix");
        return;
    }
    vxMatrix m;
    ReadMatrix(a, &m);
    Graphics::SetMatrix(eMatrix(type), m.m);
    // Of the accepted types, just the world matrix marks the room extents as out of date.
    if (type == eMatrix_World) g_transRoomExtentsDirty = true;
}

MATRIX_BUILTIN(F_D3DBuildMatrixIdentity)
{
    (void)argc, (void)args;
    vxMatrix m;
    m.SetIdentity();
    MatrixResult(result, m);
}

MATRIX_BUILTIN(F_D3DBuildMatrix)
{
    (void)argc;
    float x = VXGetFloat(args, 0), y = VXGetFloat(args, 1), z = VXGetFloat(args, 2);
    // Script angles are in degrees and turn the opposite way to the formulas below, hence the
    // negation.
    float a = -VXGetFloat(args, 3) * kDegToRad, b = -VXGetFloat(args, 4) * kDegToRad;
    float g = -VXGetFloat(args, 5) * kDegToRad;
    float xs = VXGetFloat(args, 6), ys = VXGetFloat(args, 7), zs = VXGetFloat(args, 8);
    float sx = std::sin(a), cx = std::cos(a), sy = std::sin(b), cy = std::cos(b), sz = std::sin(g), cz = std::cos(g);
    vxMatrix m;
    // Elements 0 to 2, 4 to 6 and 8 to 10 are the images of the x, y and z axes. A vertex is
    // turned about y, then x, then z, scaled along the resulting axes and finally moved by
    // elements 12 to 14. With a z angle of 90 and an x scale of 2, the point (0, 1, 0) lands on
    // (2, 0, 0).
    m.m[0] = (cy * cz - sx * sy * sz) * xs;
    m.m[1] = (cy * sz + sx * sy * cz) * ys;
    m.m[2] = -sy * cx * zs;
    m.m[3] = 0;
    m.m[4] = -sz * cx * xs;
    m.m[5] = cz * cx * ys;
    m.m[6] = sx * zs;
    m.m[7] = 0;
    m.m[8] = (sx * sz * cy + sy * cz) * xs;
    m.m[9] = (sy * sz - sx * cy * cz) * ys;
    m.m[10] = cx * cy * zs;
    m.m[11] = 0;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    m.m[15] = 1;
    MatrixResult(result, m);
}

MATRIX_BUILTIN(F_D3DBuildMatrixLookat)
{
    (void)argc;
    vxVector3 from = {VXGetFloat(args, 0), VXGetFloat(args, 1), VXGetFloat(args, 2)};
    vxVector3 to = {VXGetFloat(args, 3), VXGetFloat(args, 4), VXGetFloat(args, 5)};
    vxVector3 up = {VXGetFloat(args, 6), VXGetFloat(args, 7), VXGetFloat(args, 8)};
    vxMatrix m;
    vxMatrix::LookAtLH(&m, &from, &to, &up);
    MatrixResult(result, m);
}

MATRIX_BUILTIN(F_D3DBuildMatrixProjOrtho)
{
    (void)argc;
    float w = VXGetFloat(args, 0), h = VXGetFloat(args, 1), zn = VXGetFloat(args, 2), zf = VXGetFloat(args, 3);
    vxMatrix m;
    // Sizes or depths that would divide by zero give the identity without an error, whereas the
    // perspective builders report a zero size.
    if (w == 0 || h == 0 || zn == zf) m.SetIdentity();
    else vxMatrix::OrthoLH(&m, w, h, zn, zf);
    MatrixResult(result, m);
}

MATRIX_BUILTIN(F_D3DBuildMatrixProjPersp)
{
    (void)argc;
    float w = VXGetFloat(args, 0), h = VXGetFloat(args, 1), zn = VXGetFloat(args, 2), zf = VXGetFloat(args, 3);
    if (w == 0 || h == 0) {
        VXErrorC("matrix_build_projection_perspective() - can't have width or height of zero");
        return;
    }
    vxMatrix m;
    vxMatrix::PerspectiveLH(&m, w, h, zn, zf);
    MatrixResult(result, m);
}

MATRIX_BUILTIN(F_D3DBuildMatrixProjPerspFov)
{
    (void)argc;
    float fov = VXGetFloat(args, 0), aspect = VXGetFloat(args, 1), zn = VXGetFloat(args, 2), zf = VXGetFloat(args, 3);
    if (fov == 0 || aspect == 0) {
        VXErrorC("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
        return;
    }
    vxMatrix m;
    vxMatrix::PerspectiveFovLH(&m, fov * kDegToRad, aspect, zn, zf);
    MatrixResult(result, m);
}

MATRIX_BUILTIN(F_D3DMatrixMultiply)
{
    if (argc != 2) {
        VXError("Illegal argument count expected 2 got %d", argc);
        return;
    }
    const RefDynamicArrayOfRValue* a = ArrayOf(&args[0]);
    const RefDynamicArrayOfRValue* b = ArrayOf(&args[1]);
    if (!a || !b) {
        VXErrorC("Illegal argument type expected array");
        return;
    }
    if (a->m_length != 16 || b->m_length != 16) {
        VXErrorC("Illegal matrix expected array with 16 elements");
        return;
    }
    // Both inputs are copied before the product is formed, so passing the same array twice works.
    vxMatrix ma, mb, out;
    ReadMatrix(a, &ma);
    ReadMatrix(b, &mb);
    vxMatrix::Multiply(&out, &ma, &mb);
    MatrixResult(result, out);
}

MATRIX_BUILTIN(F_D3DMatrixTransformVertex)
{
    (void)argc;
    const RefDynamicArrayOfRValue* a = ArrayOf(&args[0]);
    // Longer arrays are accepted here, with the extra elements ignored; the multiply and set
    // routines insist on exactly 16.
    if (!a || a->m_length < 16) {
        VXErrorC("Illegal argument type");
        return;
    }
    vxMatrix m;
    ReadMatrix(a, &m);
    float x = VXGetFloat(args, 1), y = VXGetFloat(args, 2), z = VXGetFloat(args, 3);
    const float* e = m.m;
    // The vertex is a row vector with an implied fourth component of 1, so elements 12 to 14 act
    // as the translation. Elements 3, 7, 11 and 15 are not used and no perspective division takes
    // place.
    CreateArray(&result, 3, double(x * e[0] + y * e[4] + z * e[8] + e[12]),
                double(x * e[1] + y * e[5] + z * e[9] + e[13]), double(x * e[2] + y * e[6] + z * e[10] + e[14]));
}

MATRIX_BUILTIN(F_Vexo_DrawTextureFlush)
{
    (void)argc, (void)args;
    // Pending drawing goes out first, as it may still use textures that the next call drops.
    Graphics::Flush();
    Graphics::TextureFlush(false);
    if (Debug_TagsRaised()) Debug_RaiseTag(kDebugTagGraphics, "Flushed all textures");
    FREE_RValue(&result);
    result = MakeReal(0);
}

MATRIX_BUILTIN(F_Vexo_DrawFlush)
{
    (void)argc, (void)args;
    Graphics::Flush();
    FREE_RValue(&result);
    result = MakeReal(0);
}

// --- the script matrix stack ---

MATRIX_BUILTIN(F_D3DMatrixStackPush)
{
    (void)result;
    // A full stack is rejected before the index moves, so the entries stay as they were.
    if (g_matstacktop >= kMatStackTop) {
        VXErrorC("matrix_stack_push() - stack is full");
        return;
    }
    // The top is raised before the argument is looked at: a bad argument leaves the new entry
    // holding whatever it held, which scripts written against this behaviour pop again.
    ++g_matstacktop;
    // A push without a matrix duplicates the top, so the matching pop still brings back the same
    // state.
    if (argc < 1) {
        g_matstack[g_matstacktop] = g_matstack[g_matstacktop - 1];
        return;
    }
    if (KIND_RValue(&args[0]) != VALUE_ARRAY || !args[0].pRefArray) {
        VXErrorC("matrix_stack_push() - argument must be matrix");
        return;
    }
    const RefDynamicArrayOfRValue* a = args[0].pRefArray;
    if (!a->m_pArray || a->m_length != 16) {
        VXErrorC("matrix_stack_push() - matrix not valid");
        return;
    }
    vxMatrix m;
    ReadMatrix(a, &m);
    // The new matrix is the first factor and the previous top the second. The entry below is not
    // changed, so popping needs no inverse, just a lower index.
    vxMatrix::Multiply(&g_matstack[g_matstacktop], &m, &g_matstack[g_matstacktop - 1]);
}

MATRIX_BUILTIN(F_D3DMatrixStackPop)
{
    (void)result, (void)argc, (void)args;
    // Popping at the base resets it to the identity, which discards a matrix that matrix_stack_set
    // put there.
    if (g_matstacktop > 0) --g_matstacktop;
    else g_matstack[0].SetIdentity();
}

MATRIX_BUILTIN(F_D3DMatrixStackSet)
{
    (void)result;
    if (argc != 1 || KIND_RValue(&args[0]) != VALUE_ARRAY || !args[0].pRefArray) {
        VXErrorC("matrix_stack_set() - expects matrix");
        return;
    }
    const RefDynamicArrayOfRValue* a = args[0].pRefArray;
    if (!a->m_pArray || a->m_length != 16) {
        VXErrorC("matrix_stack_set() - Illegal matrix");
        return;
    }
    // Replaces the top outright; unlike a push it is not multiplied with the entry beneath.
    ReadMatrix(a, &g_matstack[g_matstacktop]);
}

MATRIX_BUILTIN(F_D3DMatrixStackClear)
{
    (void)result, (void)argc, (void)args;
    // Entries above the base keep their old contents until a later push overwrites them.
    g_matstacktop = 0;
    g_matstack[0].SetIdentity();
}

MATRIX_BUILTIN(F_D3DMatrixStackTop)
{
    (void)argc, (void)args;
    MatrixResult(result, g_matstack[g_matstacktop]);
}

MATRIX_BUILTIN(F_D3DMatrixStackIsEmpty)
{
    (void)argc, (void)args;
    FREE_RValue(&result);
    // Empty means that the index is at the base, even if the base has been set to something other
    // than the identity.
    result = MakeReal(g_matstacktop == 0 ? 1 : 0);
}

}  // namespace

void Init3DFunctions()
{
    Function_Add("matrix_get", F_D3DGetMatrix, 1, false);
    Function_Add("matrix_set", F_D3DSetMatrix, 2, false);
    Function_Add("matrix_build_identity", F_D3DBuildMatrixIdentity, 0, false);
    Function_Add("matrix_build", F_D3DBuildMatrix, 9, false);
    Function_Add("matrix_build_lookat", F_D3DBuildMatrixLookat, 9, false);
    Function_Add("matrix_build_projection_ortho", F_D3DBuildMatrixProjOrtho, 4, false);
    Function_Add("matrix_build_projection_perspective", F_D3DBuildMatrixProjPersp, 4, false);
    Function_Add("matrix_build_projection_perspective_fov", F_D3DBuildMatrixProjPerspFov, 4, false);
    Function_Add("matrix_multiply", F_D3DMatrixMultiply, 2, false);
    Function_Add("matrix_transform_vertex", F_D3DMatrixTransformVertex, 4, false);
    Function_Add("draw_texture_flush", F_Vexo_DrawTextureFlush, 0, false);
    Function_Add("draw_flush", F_Vexo_DrawFlush, 0, false);
    // Without g_isPelk the matrix stack, GPU-state and light built-ins are not registered, and the
    // draw colour and base matrix are left alone.
    if (!g_isPelk) return;

    Draw_Color = 0xFFFFFFFFu;
    Function_Add("matrix_stack_push", F_D3DMatrixStackPush, 0, false);
    Function_Add("matrix_stack_pop", F_D3DMatrixStackPop, 0, false);
    Function_Add("matrix_stack_set", F_D3DMatrixStackSet, 1, false);
    Function_Add("matrix_stack_clear", F_D3DMatrixStackClear, 0, false);
    Function_Add("matrix_stack_top", F_D3DMatrixStackTop, 0, false);
    Function_Add("matrix_stack_is_empty", F_D3DMatrixStackIsEmpty, 0, false);
    InitGpuFunctions();
    InitLightFunctions();
    // The first push multiplies with this entry, so it has to be the identity before scripts use
    // the stack.
    g_matstack[0].SetIdentity();
}
