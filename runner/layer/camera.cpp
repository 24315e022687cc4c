/*
 * Turns a room rectangle and angle into view and projection matrices and hands them to the
 * renderer. Setting either matrix ends in Refresh, which works out the products and inverses
 * again. ApplyMatrices rebuilds a dirty view first, then publishes the visible area and the
 * matrices. Script values are kept alive for the collector through a proxy object, and
 * ExecuteScript runs them under the camera's id.
 */
#include "runner/layer/camera.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/layer/camera_manager.h"

SCameraHooks g_CameraHooks;

// Keeps a camera's method values reachable: a root of the collector while the camera lives.
class Camera_GCProxy final : public VXObjectBase {
public:
    // Being a global object makes the proxy a root, so the collector reaches the scripts of a
    // CCamera, which is not itself a collected object.
    explicit Camera_GCProxy(CCamera* camera) : VXObjectBase(0, VALUE_UNDEFINED), m_pCamera(camera)
    {
        m_objectKind = OBJKIND_CONTAINER;
        GCRegisterNewObject(this);
        AddGlobalObject(this);
    }
    bool Mark4GC(uint32_t* bitmap, int bitCount) override
    {
        if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
        // The camera may be gone before the proxy is freed; its destructor sets this pointer to
        // null.
        if (m_pCamera) m_pCamera->Mark4GC();
        return true;
    }
    void Free(bool keepMap) override
    {
        VXObjectBase::FreeVars(this, keepMap, nullptr);
        delete this;
    }
    void ThreadFree(bool keepMap, GCContext* ctx) override
    {
        VXObjectBase::FreeVars(this, keepMap, ctx);
        delete this;
    }
    CCamera* m_pCamera;
};

namespace {

void Zero(vxMatrix* m) { std::memset(m->m, 0, sizeof m->m); }

vxVector3 Normalised(float x, float y, float z)
{
    float len = std::sqrt(x * x + y * y + z * z);
    if (len == 0.0f) return {x, y, z};
    return {x / len, y / len, z / len};
}

bool IsNumberKind(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL; }

int ScriptNumber(const RValue* v)
{
    switch (KIND_RValue(v)) {
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        return int(v->v64);
    default:
        return int(v->val);
    }
}

}  // namespace

void Camera_HandedProjection(const vxMatrix& projection, int renderTargetSign, vxMatrix* out)
{
    *out = projection;
    // Negating the second column is projection x diag(1, -1, 1, 1).
    if (renderTargetSign != -1)
        for (int r = 0; r < 4; ++r) out->m[4 * r + 1] = -out->m[4 * r + 1];
}

bool ValidateValidScriptValue(const RValue* value, const char* name)
{
    uint32_t k = KIND_RValue(value);
    // An object passes only when the hook is installed and calls it callable; without the hook no
    // object does. A number passes whatever its value, -1 included.
    bool ok = IsNumberKind(k) || (k == VALUE_OBJECT && g_CameraHooks.isCallable && g_CameraHooks.isCallable(value));
    if (!ok) VXError("%s :: invalid script reference", name);
    return ok;
}

CCamera::CCamera()
{
    m_projMat.SetIdentity();
    m_viewMat.SetIdentity();
    Zero(&m_viewProjMat);
    m_invProjMat.SetIdentity();
    m_invViewMat.SetIdentity();
    Zero(&m_invViewProjMat);
    // -1 stands for no script; ExecuteScript skips it.
    m_beginScript = m_endScript = m_updateScript = MakeReal(-1);
}

CCamera::~CCamera()
{
    if (m_pProxy) {
        // Cut off first: the proxy stops being a root here but lives until the collector frees it,
        // and must not reach a dead camera.
        m_pProxy->m_pCamera = nullptr;
        RemoveGlobalObject(m_pProxy);
        m_pProxy = nullptr;
    }
    for (RValue* s : {&m_beginScript, &m_endScript, &m_updateScript}) {
        FREE_RValue(s);
        *s = MakeUndefined();
    }
}

void CCamera::Refresh()
{
    // The product comes first because its inverse is taken from it below. Points are row vectors,
    // so view stands left of projection.
    vxMatrix::Multiply(&m_viewProjMat, &m_viewMat, &m_projMat);
    m_invViewMat = m_viewMat;
    m_invViewMat.Invert();
    m_invProjMat = m_projMat;
    m_invProjMat.Invert();
    m_invViewProjMat = m_viewProjMat;
    m_invViewProjMat.Invert();
    const float* p = m_projMat.m;
    const float* v = m_viewMat.m;
    // True when the projection has neither perspective nor a mix of axes, and room x and y do not
    // affect view depth.
    m_is2D = p[11] == 0 && p[4] == 0 && p[8] == 0 && p[1] == 0 && p[9] == 0 && p[2] == 0 && p[6] == 0 && v[2] == 0 &&
             v[6] == 0;
}

void CCamera::SetViewMat(const vxMatrix& m)
{
    m_viewMat = m;
    Refresh();
}

void CCamera::SetProjMat(const vxMatrix& m)
{
    m_projMat = m;
    Refresh();
}

void CCamera::SetAllMatrices(const vxMatrix six[6])
{
    m_projMat = six[0];
    m_viewMat = six[1];
    m_viewProjMat = six[2];
    m_invProjMat = six[3];
    m_invViewMat = six[4];
    m_invViewProjMat = six[5];
}

void CCamera::BuildView()
{
    float cx = m_viewX + m_viewWidth * 0.5f, cy = m_viewY + m_viewHeight * 0.5f;
    // The current projection picks the way, so a camera given a perspective matrix is rebuilt by
    // Build3DView.
    if (IsOrthoProj()) Build2DView(cx, cy);
    else Build3DView(cx, cy);
}

void CCamera::Build2DView(float cx, float cy)
{
    float a = m_angle * -0.017453292f;
    // The factor above turns degrees into radians and reverses the sense: 0 gives up (0, 1), 90
    // gives (-1, 0). The eye at -16000 with a depth of 32000 covers room z from -16000 to 16000.
    vxVector3 eye{cx, cy, -16000.0f}, at{cx, cy, 0.0f}, up{std::sin(a), std::cos(a), 0.0f};
    vxMatrix view, proj;
    vxMatrix::LookAtLH(&view, &eye, &at, &up);
    // Near 0: the camera's own depth range, unlike the renderer's ready-made projections.
    vxMatrix::OrthoLH(&proj, m_viewWidth, m_viewHeight, 0.0f, 32000.0f);
    SetViewMat(view);
    SetProjMat(proj);
    m_viewDirty = false;
}

void CCamera::Build3DView(float cx, float cy)
{
    float a = m_angle * -0.017453292f;
    // The eye stands one view width away and the near plane at 1 is 1 wide, so the z 0 plane shows
    // exactly the view: at 640 by 480 the near plane is 1 by 0.75, times 640. The negative height
    // flips y.
    vxVector3 eye{cx, cy, -m_viewWidth}, at{cx, cy, 0.0f}, up{std::sin(a), std::cos(a), 0.0f};
    vxMatrix view, proj;
    vxMatrix::LookAtLH(&view, &eye, &at, &up);
    if (m_viewHeight == 0.0f || m_viewWidth == 0.0f) proj.SetIdentity();
    else vxMatrix::PerspectiveLH(&proj, 1.0f, -(m_viewHeight / m_viewWidth), 1.0f, 32000.0f);
    SetViewMat(view);
    SetProjMat(proj);
    m_viewDirty = false;
}

void CCamera::ApplyMatrices()
{
    if (m_viewDirty) BuildView();
    float x, y, w, h, angle;
    if (IsOrthoProj()) {
        // Clip space is 2 units across, so doubling an inverse axis gives the room extent: for a
        // width of 640 the inverse holds 320.
        const float* m = m_invViewProjMat.m;
        float ex[3] = {2 * m[0], 2 * m[1], 2 * m[2]};
        float ey[3] = {2 * m[4], 2 * m[5], 2 * m[6]};
        float lx = ex[0] * ex[0] + ex[1] * ex[1] + ex[2] * ex[2];
        float ly = ey[0] * ey[0] + ey[1] * ey[1] + ey[2] * ey[2];
        w = lx > 0 ? std::sqrt(lx) : 0.0f;
        h = ly > 0 ? std::sqrt(ly) : 0.0f;
        x = m_invViewMat.m[12] - w / 2;
        y = m_invViewMat.m[13] - h / 2;
        float a = 0.0f;
        if (h > 0) {
            float c = ey[1] / h;
            // Clamped because rounding can push the cosine past 1, where acos gives NaN. acos
            // covers 0 to 180 degrees only; a negative x picks the other half, so 90 becomes 270.
            a = std::acos(c < -1 ? -1 : (c > 1 ? 1 : c));
            if (ey[0] / h < 0) a = 6.2831855f - a;
        }
        angle = a / 6.2831855f * 360.0f;
    } else {
        int rw = 1, rh = 1;
        if (!g_CameraHooks.roomSize || !g_CameraHooks.roomSize(&rw, &rh)) rw = rh = 1;
        x = y = 0;
        w = float(rw);
        h = float(rh);
        angle = 0;
    }
    g_ViewAreaX = x, g_ViewAreaY = y, g_ViewAreaW = w, g_ViewAreaH = h, g_ViewAreaA = angle;
    SetViewExtents(x, y, w, h, angle);
    vxMatrix handed;
    Camera_HandedProjection(m_projMat, g_RenderTargetActive, &handed);
    Graphics::SetMatrices(nullptr, m_viewMat.m, handed.m);
}

// The last row of the inverse view is the eye; the three directions below are columns of the view
// itself.
vxVector3 CCamera::GetCamPos() const { return {m_invViewMat.m[12], m_invViewMat.m[13], m_invViewMat.m[14]}; }
vxVector3 CCamera::GetCamDir() const { return Normalised(m_viewMat.m[2], m_viewMat.m[6], m_viewMat.m[10]); }
vxVector3 CCamera::GetCamUp() const { return Normalised(m_viewMat.m[1], m_viewMat.m[5], m_viewMat.m[9]); }
vxVector3 CCamera::GetCamRight() const { return Normalised(m_viewMat.m[0], m_viewMat.m[4], m_viewMat.m[8]); }

void CCamera::CopyFrom(const CCamera& o)
{
    m_projMat = o.m_projMat;
    m_viewMat = o.m_viewMat;
    m_viewProjMat = o.m_viewProjMat;
    m_invProjMat = o.m_invProjMat;
    m_invViewMat = o.m_invViewMat;
    m_invViewProjMat = o.m_invViewProjMat;
    m_viewX = o.m_viewX, m_viewY = o.m_viewY, m_viewWidth = o.m_viewWidth, m_viewHeight = o.m_viewHeight;
    m_angle = o.m_angle;
}

void CCamera::StoreScript(RValue* slot, const RValue* v, const char* name)
{
    // Reported, but kept when errors are suppressed: the caller asked for it.
    ValidateValidScriptValue(v, name);
    // The proxy is made only for the first object value; numbers need no marking, and then the
    // pushed context may be null.
    if (KIND_RValue(v) == VALUE_OBJECT && !m_pProxy) m_pProxy = new Camera_GCProxy(this);
    if (g_fGarbageCollection) PushContextStack(m_pProxy);
    FREE_RValue(slot);
    COPY_RValue(slot, v);
    if (g_fGarbageCollection) PopContextStack(1);
}

void CCamera::SetBeginScript(const RValue* v, const char* name) { StoreScript(&m_beginScript, v, name); }
void CCamera::SetEndScript(const RValue* v, const char* name) { StoreScript(&m_endScript, v, name); }
void CCamera::SetUpdateScript(const RValue* v, const char* name) { StoreScript(&m_updateScript, v, name); }
void CCamera::GetBeginScript(RValue* out) const { COPY_RValue(out, &m_beginScript); }
void CCamera::GetEndScript(RValue* out) const { COPY_RValue(out, &m_endScript); }
void CCamera::GetUpdateScript(RValue* out) const { COPY_RValue(out, &m_updateScript); }

void CCamera::Mark4GC()
{
    AddGCRefRValue(&m_beginScript);
    AddGCRefRValue(&m_endScript);
    AddGCRefRValue(&m_updateScript);
}

bool CCamera::ExecuteScript(const RValue* value)
{
    uint32_t k = KIND_RValue(value);
    if (k != VALUE_OBJECT && !IsNumberKind(k)) return false;
    if (k != VALUE_OBJECT && ScriptNumber(value) == -1) return false;
    if (!g_CameraHooks.runScript) return false;
    const int saved = Current_Object;
    // The script sees the camera's id as Current_Object; the old value is put back so that a
    // script run inside another leaves it intact.
    Current_Object = m_id;
    bool ran = g_CameraHooks.runScript(value, g_CM.GetScriptInstance());
    Current_Object = saved;
    return ran;
}
