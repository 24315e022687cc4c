// The default camera and the cache of ready-built 2D cameras: a surface target or a view-less
// room asking for an area it asked for recently takes the matrices as they were built.
#include <cmath>

#include "runner/gfx/gl/frame.h"
#include "runner/layer/camera_manager.h"

int64_t g_CameraFrameCount = 0;

namespace {

constexpr int kCacheSize = 16;

// In a cached camera the target field holds the frame it was last used in; -1 marks a free one.
CCamera s_cache[kCacheSize];  // a new camera's target is -1: every entry starts free
CCamera* Cache() { return s_cache; }

int FrameStamp() { return int(g_CameraFrameCount & 0x7fffffff); }

}  // namespace

void CCameraManager::ClearCache()
{
    for (int i = 0; i < kCacheSize; ++i) Cache()[i].SetTargetInstance(-1);
}

CCamera* CCameraManager::FindCachedCamera(float x, float y, float w, float h, float angle)
{
    const double eps = g_CameraHooks.epsilon ? g_CameraHooks.epsilon() : 1e-5;
    for (int i = 0; i < kCacheSize; ++i) {
        CCamera& c = Cache()[i];
        if (c.GetTargetInstance() == -1) continue;
        if (std::fabs(h - c.GetViewHeight()) > eps || std::fabs(w - c.GetViewWidth()) > eps ||
            std::fabs(x - c.GetViewX()) > eps || std::fabs(y - c.GetViewY()) > eps ||
            std::fabs(angle - c.GetViewAngle()) > eps)
            continue;
        c.SetTargetInstance(FrameStamp());
        return &c;
    }
    return nullptr;
}

void CCameraManager::CacheCamera(const CCamera* camera)
{
    const int now = FrameStamp();
    int chosen = -1;
    for (int i = 0; i < kCacheSize && chosen < 0; ++i)
        if (Cache()[i].GetTargetInstance() == -1) chosen = i;
    if (chosen < 0) {
        for (int i = 0; i < kCacheSize; ++i) {
            int stamp = Cache()[i].GetTargetInstance();
            if (stamp > now) continue;
            if (chosen < 0 || stamp < Cache()[chosen].GetTargetInstance()) chosen = i;
        }
    }
    if (chosen < 0) return;
    Cache()[chosen].CopyFrom(*camera);
    Cache()[chosen].SetTargetInstance(now);
}

void CCameraManager::UpdateCamera(CCamera* camera, float x, float y, float w, float h, float angle)
{
    if (!camera) return;
    if (camera->Is2D()) {
        if (CCamera* hit = FindCachedCamera(x, y, w, h, angle)) {
            camera->CopyFrom(*hit);
            camera->ApplyMatrices();
            return;
        }
        camera->SetViewX(x);
        camera->SetViewY(y);
        camera->SetViewWidth(w);
        camera->SetViewHeight(h);
        camera->SetViewAngle(angle);
        camera->Build2DView(x + w * 0.5f, y + h * 0.5f);
        camera->ApplyMatrices();
        CacheCamera(camera);
        return;
    }
    float a = angle * -0.017453292f;
    vxVector3 eye{x + w * 0.5f, y + h * 0.5f, -w}, at{x + w * 0.5f, y + h * 0.5f, 0}, up{std::sin(a), std::cos(a), 0};
    vxMatrix view, proj;
    vxMatrix::LookAtLH(&view, &eye, &at, &up);
    camera->SetViewMat(view);
    vxMatrix::PerspectiveLH(&proj, w / w, -h / w, 1.0f, 32000.0f);
    camera->SetProjMat(proj);
    camera->ApplyMatrices();
    g_ViewAreaX = x, g_ViewAreaY = y, g_ViewAreaW = w, g_ViewAreaH = h, g_ViewAreaA = angle;
    SetViewExtents(x, y, w, h, angle);
}

void CCameraManager::UpdateDefaultCamera(float x, float y, float w, float h, float angle)
{
    UpdateCamera(GetCamera(g_DefaultCameraID), x, y, w, h, angle);
    SetActiveCamera(g_DefaultCameraID);
}
