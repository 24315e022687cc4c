/*
 * Computes matrix products, transposes and inverses, and builds view, projection and rotation
 * matrices from a few parameters. Each builder first clears its output or sets it to the identity
 * and then writes the elements that differ, so earlier contents of the output never matter.
 * Nothing is kept between calls, which may come in any order. Bad input shows in the result: only
 * the inverse reports failure.
 */
#include "runner/gfx/gl/matrix.h"

#include <cmath>
#include <cstring>

namespace {

void Zero(vxMatrix* out) { std::memset(out->m, 0, sizeof out->m); }

vxVector3 Sub(const vxVector3& a, const vxVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Operand order sets the sign: x cross y gives z, and swapping the two negates the result.
vxVector3 Cross(const vxVector3& a, const vxVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const vxVector3& a, const vxVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vxVector3 Normalise(const vxVector3& v)
{
    // A zero vector comes back unchanged, since dividing by its length would fill it with NaNs.
    float len = std::sqrt(Dot(v, v));
    if (len == 0.0f) return v;
    return {v.x / len, v.y / len, v.z / len};
}

// Degenerate projections fall back to the identity rather than filling the matrix with infinities.
bool Degenerate(float a, float b, float zn, float zf) { return a == 0.0f || b == 0.0f || zn == zf; }

}  // namespace

void vxMatrix::SetIdentity()
{
    Zero(this);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void vxMatrix::Multiply(const vxMatrix* a, const vxMatrix* b)
{
    // Copies first, so the result may be written over either operand.
    vxMatrix bb = *b;
    // Row r of a is read only in pass r, so saving one row at a time is enough when a is this;
    // every pass reads all of b, hence its full copy.
    for (int r = 0; r < 4; ++r) {
        float row[4] = {a->m[4 * r], a->m[4 * r + 1], a->m[4 * r + 2], a->m[4 * r + 3]};
        for (int c = 0; c < 4; ++c)
            m[4 * r + c] = row[0] * bb.m[c] + row[1] * bb.m[4 + c] + row[2] * bb.m[8 + c] + row[3] * bb.m[12 + c];
    }
}

void vxMatrix::Multiply(vxMatrix* out, const vxMatrix* a, const vxMatrix* b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Elements are stored as soon as they are summed, so an out shared with a or b would
            // feed finished results into later sums.
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a->m[4 * r + k] * b->m[4 * k + c];
            out->m[4 * r + c] = s;
        }
}

void vxMatrix::Transpose(vxMatrix* out, const vxMatrix* in)
{
    // The two matrices must differ: in place, m[1] would take m[4] and m[4] would then read that
    // same value back, losing the upper half.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out->m[4 * r + c] = in->m[4 * c + r];
}

bool vxMatrix::Invert()
{
    const float* a = m;
    // Built aside so that m stays whole until the determinant is known.
    float inv[16];
    // Each entry is a signed 3x3 determinant, stored transposed: inv[4] belongs to a[1], not a[4].
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Expands along the first row, reusing the first column of inv. Scaling by 2 on three axes
    // gives inv[0] = 4 and det = 8, so m[0] becomes 0.5.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero counts as singular; a tiny determinant passes and yields very large
    // elements.
    if (det == 0.0f) return false;
    float r = 1.0f / det;
    for (int i = 0; i < 16; ++i) m[i] = inv[i] * r;
    return true;
}

void vxMatrix::LookAtLH(vxMatrix* out, const vxVector3* eye, const vxVector3* at, const vxVector3* up)
{
    // Needs eye and at apart, and up not parallel to the line between them; otherwise a cross
    // product is zero, Normalise leaves it so, and the matrix flattens space.
    vxVector3 z = Normalise(Sub(*at, *eye));
    vxVector3 x = Normalise(Cross(Normalise(*up), z));
    vxVector3 y = Normalise(Cross(z, x));
    Zero(out);
    float* m = out->m;
    // The axes go in as columns, so multiplying a row vector takes its dot product with each axis.
    m[0] = x.x, m[1] = y.x, m[2] = z.x;
    m[4] = x.y, m[5] = y.y, m[6] = z.y;
    m[8] = x.z, m[9] = y.z, m[10] = z.z;
    // Moves the eye to the origin. With the eye at (0, 0, -10) looking at the origin, m[14] is 10,
    // so the world origin lands at depth 10.
    m[12] = -Dot(x, *eye), m[13] = -Dot(y, *eye), m[14] = -Dot(z, *eye);
    m[15] = 1.0f;
}

void vxMatrix::PerspectiveFovLH(vxMatrix* out, float fovy, float aspect, float zn, float zf)
{
    if (Degenerate(fovy, aspect, zn, zf)) return out->SetIdentity();
    float ys = 1.0f / std::tan(fovy / 2.0f);
    Zero(out);
    out->m[0] = ys / aspect;
    out->m[5] = ys;
    // Depth runs from 0 at zn to 1 at zf once divided by w, which m[11] sets to the view depth.
    // For zn = 1 and zf = 101, m[10] is 1.01 and m[14] is -1.01: z = 101 gives 101, divided by
    // 101.
    out->m[10] = zf / (zf - zn);
    out->m[11] = 1.0f;
    out->m[14] = -zn * zf / (zf - zn);
}

void vxMatrix::PerspectiveLH(vxMatrix* out, float w, float h, float zn, float zf)
{
    if (Degenerate(w, h, zn, zf)) return out->SetIdentity();
    Zero(out);
    // Here w and h are the view's size on the near plane: x = w / 2 at z = zn gives zn, which
    // divided by w = zn is 1, the edge.
    out->m[0] = 2.0f * zn / w;
    out->m[5] = 2.0f * zn / h;
    out->m[10] = zf / (zf - zn);
    out->m[11] = 1.0f;
    out->m[14] = -zn * zf / (zf - zn);
}

void vxMatrix::OrthoLH(vxMatrix* out, float w, float h, float zn, float zf)
{
    if (Degenerate(w, h, zn, zf)) return out->SetIdentity();
    Zero(out);
    out->m[0] = 2.0f / w;
    out->m[5] = 2.0f / h;
    // With m[11] left at zero and m[15] at 1, w stays 1 and depth is linear, again 0 at zn and 1
    // at zf.
    out->m[10] = 1.0f / (zf - zn);
    out->m[14] = zn / (zn - zf);
    out->m[15] = 1.0f;
}

void vxMatrix::SetXRotation(vxMatrix* out, float degrees)
{
    float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
    out->SetIdentity();
    // At 90 degrees +y turns to -z.
    out->m[5] = c, out->m[6] = -s, out->m[9] = s, out->m[10] = c;
}

void vxMatrix::SetYRotation(vxMatrix* out, float degrees)
{
    float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
    out->SetIdentity();
    // At 90 degrees +x turns to +z.
    out->m[0] = c, out->m[2] = s, out->m[8] = -s, out->m[10] = c;
}

void vxMatrix::SetZRotation(vxMatrix* out, float degrees)
{
    float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
    out->SetIdentity();
    // At 90 degrees +x turns to -y.
    out->m[0] = c, out->m[1] = -s, out->m[4] = s, out->m[5] = c;
}

void vxMatrix::CreateRotationAxis(vxMatrix* out, vxVector3* axis, float degrees)
{
    *axis = Normalise(*axis);
    // The formula holds for a unit axis only; a zero axis stays zero and leaves a plain scale by
    // c.
    float x = axis->x, y = axis->y, z = axis->z;
    float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    Zero(out);
    float* m = out->m;
    // About (0, 0, 1) by 90 degrees m[1] is 1, so +x turns to +y, where SetZRotation gives -y.
    m[0] = t * x * x + c, m[1] = t * x * y + s * z, m[2] = t * x * z - s * y;
    m[4] = t * x * y - s * z, m[5] = t * y * y + c, m[6] = t * y * z + s * x;
    m[8] = t * x * z + s * y, m[9] = t * y * z - s * x, m[10] = t * z * z + c;
    m[15] = 1.0f;
}
