#pragma once
// The engine's 4x4 matrix: 16 floats, row-major for row vectors, so a point is (x, y, z, 1) x M,
// the translation sits in m[12..14] and a x b applies a first. The builders follow left-handed
// conventions; the shaders receive the 16 floats unchanged.

struct vxVector3 {
    float x, y, z;
};

struct vxMatrix {
    float m[16];

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    void SetIdentity();
    // this = a x b; a or b may be this.
    void Multiply(const vxMatrix* a, const vxMatrix* b);
    // Replaces the matrix by its inverse; a singular matrix is left as it was and gives false.
    bool Invert();

    // out = a x b; out must differ from both.
    static void Multiply(vxMatrix* out, const vxMatrix* a, const vxMatrix* b);
    static void Transpose(vxMatrix* out, const vxMatrix* in);
    static void LookAtLH(vxMatrix* out, const vxVector3* eye, const vxVector3* at, const vxVector3* up);
    static void PerspectiveLH(vxMatrix* out, float w, float h, float zn, float zf);
    static void PerspectiveFovLH(vxMatrix* out, float fovy, float aspect, float zn, float zf);
    static void OrthoLH(vxMatrix* out, float w, float h, float zn, float zf);
    // Angles in degrees.
    static void SetXRotation(vxMatrix* out, float degrees);
    static void SetYRotation(vxMatrix* out, float degrees);
    static void SetZRotation(vxMatrix* out, float degrees);
    // Normalises the axis in place. Turns the opposite way to the Set?Rotation forms.
    static void CreateRotationAxis(vxMatrix* out, vxVector3* axis, float degrees);
};

constexpr float kDegToRad = 0.017453292f;
