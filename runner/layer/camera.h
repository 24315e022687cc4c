#pragma once
// A camera: the rectangle of the room a view shows (position, size, angle), the view and
// projection matrices built from it with their products and inverses, following an instance,
// and the begin, end and update scripts the room drawing runs around a view.
#include <cstdint>

#include "runner/core/value.h"
#include "runner/gfx/gl/matrix.h"

class CInstance;
class Camera_GCProxy;

// What a camera needs of the modules above it, installed by the runner's module table. Unset,
// a camera follows nothing, runs no script and sees no room.
struct SCameraHooks {
    // The point a camera follows for a target (an instance id from 100000, else an object
    // index): the floored position of the live instance, its bounding box refreshed first.
    bool (*targetPoint)(int target, float* x, float* y) = nullptr;
    // The running room's size; false when no room runs.
    bool (*roomSize)(int* width, int* height) = nullptr;
    // Whether the object value is a method or function.
    bool (*isCallable)(const RValue* value) = nullptr;
    // Runs a camera script value (a method, or a script index that is not -1) with the
    // registry's script instance; false when nothing ran.
    bool (*runScript)(const RValue* value, CInstance* scriptInstance) = nullptr;
    // The stand-alone instance camera scripts run as, made at room start and let go at room end.
    CInstance* (*makeScriptInstance)() = nullptr;
    void (*dropScriptInstance)(CInstance* instance) = nullptr;
    // The camera ids of the running room's eight views; false when no room runs.
    bool (*roomViewCameras)(int ids[8]) = nullptr;
    // The maths epsilon the camera cache matches areas within.
    double (*epsilon)() = nullptr;
};
extern SCameraHooks g_CameraHooks;

// The sign of the render target that the renderer reports (1 window, -1 surface) as the camera
// hands its projection on: the stored projection shows room y upwards, the window wants it down.
void Camera_HandedProjection(const vxMatrix& projection, int renderTargetSign, vxMatrix* out);

class CCamera {
public:
    CCamera();
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    void BuildView();
    void Build2DView(float cx, float cy);
    void Build3DView(float cx, float cy);
    bool IsOrthoProj() const { return m_projMat.m[11] == 0.0f; }

    void SetViewMat(const vxMatrix& m);
    void SetProjMat(const vxMatrix& m);
    const vxMatrix& GetViewMat() const { return m_viewMat; }
    const vxMatrix& GetProjMat() const { return m_projMat; }
    const vxMatrix& GetViewProjMat() const { return m_viewProjMat; }
    const vxMatrix& GetInvViewMat() const { return m_invViewMat; }
    const vxMatrix& GetInvProjMat() const { return m_invProjMat; }
    const vxMatrix& GetInvViewProjMat() const { return m_invViewProjMat; }
    // Restores all six as saved, without recomputing (a saved state is taken as it was).
    void SetAllMatrices(const vxMatrix six[6]);

    // Hands the camera to the renderer: the visible room area and the matrices.
    void ApplyMatrices();

    bool Is2D() const { return m_is2D; }
    bool IsViewDirty() const { return m_viewDirty; }
    void SetViewDirty() { m_viewDirty = true; }
    void SetFlags(bool is2D, bool dirty) { m_is2D = is2D, m_viewDirty = dirty; }

    void SetViewX(float v) { m_viewX = v; }
    void SetViewY(float v) { m_viewY = v; }
    void SetViewWidth(float v) { m_viewWidth = v; }
    void SetViewHeight(float v) { m_viewHeight = v; }
    void SetViewSpeedX(float v) { m_speedX = v; }
    void SetViewSpeedY(float v) { m_speedY = v; }
    void SetViewBorderX(float v) { m_borderX = v; }
    void SetViewBorderY(float v) { m_borderY = v; }
    void SetViewAngle(float v) { m_angle = v; }
    void SetTargetInstance(int v) { m_targetInstance = v; }
    void SetID(int v) { m_id = v; }
    float GetViewX() const { return m_viewX; }
    float GetViewY() const { return m_viewY; }
    float GetViewWidth() const { return m_viewWidth; }
    float GetViewHeight() const { return m_viewHeight; }
    float GetViewSpeedX() const { return m_speedX; }
    float GetViewSpeedY() const { return m_speedY; }
    float GetViewBorderX() const { return m_borderX; }
    float GetViewBorderY() const { return m_borderY; }
    float GetViewAngle() const { return m_angle; }
    int GetTargetInstance() const { return m_targetInstance; }
    int GetID() const { return m_id; }

    vxVector3 GetCamPos() const;
    vxVector3 GetCamDir() const;
    vxVector3 GetCamUp() const;
    vxVector3 GetCamRight() const;

    // Matrices, position, size and angle; speeds, borders, target, scripts and flags stay.
    void CopyFrom(const CCamera& other);

    // Script setters validate the value and report through the named built-in.
    void SetBeginScript(const RValue* v, const char* name = "camera_set_begin_script");
    void SetEndScript(const RValue* v, const char* name = "camera_set_end_script");
    void SetUpdateScript(const RValue* v, const char* name = "camera_set_update_script");
    void GetBeginScript(RValue* out) const;
    void GetEndScript(RValue* out) const;
    void GetUpdateScript(RValue* out) const;
    const RValue& BeginScript() const { return m_beginScript; }
    const RValue& EndScript() const { return m_endScript; }
    const RValue& UpdateScript() const { return m_updateScript; }
    bool Begin() { return ExecuteScript(&m_beginScript); }
    bool End() { return ExecuteScript(&m_endScript); }
    bool ExecuteScript(const RValue* value);
    // Runs the update script, or else follows the target; then rebuilds a dirty view.
    void CameraUpdate();
    void Mark4GC();

    bool m_roomCamera = false;  // cloned for a room's view; goes at room end
    bool m_kept = false;  // that room is persistent, so the camera stays

private:
    void Refresh();
    void StoreScript(RValue* slot, const RValue* v, const char* name);

    Camera_GCProxy* m_pProxy = nullptr;
    vxMatrix m_projMat, m_viewMat, m_viewProjMat, m_invProjMat, m_invViewMat, m_invViewProjMat;
    float m_viewX = 0, m_viewY = 0, m_viewWidth = 0, m_viewHeight = 0;
    float m_speedX = 0, m_speedY = 0, m_borderX = 0, m_borderY = 0;
    float m_angle = 0;
    int m_targetInstance = -1;
    int m_id = -1;
    RValue m_beginScript, m_endScript, m_updateScript;
    bool m_is2D = true;
    bool m_viewDirty = false;
};

// The validity rule of script values (numbers, methods and functions), reporting through name.
bool ValidateValidScriptValue(const RValue* value, const char* name);

// One axis of the follow rule: where a view of size size at pos moves to keep point p inside
// border, clamped to the room (roomSize < 0: no room) and limited to speed (negative: any).
float Camera_FollowAxis(float pos, float size, float border, float speed, float p, float roomSize);
