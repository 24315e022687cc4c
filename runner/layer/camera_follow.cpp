#include <cmath>

#include "runner/layer/camera.h"

float Camera_FollowAxis(float pos, float size, float border, float speed, float p, float roomSize)
{
    float n;
    if (2 * border >= size) n = p - size * 0.5f;
    else if (pos > p - border) n = p - border;
    else if (p + border > pos + size) n = p + border - size;
    else n = pos;
    if (n < 0) n = 0;
    // The room clamp comes last, so a view wider than the room ends before the room's left edge.
    if (roomSize >= 0 && roomSize < size + n) n = roomSize - size;
    if (speed >= 0) {
        if (n < pos && pos - n > speed) n = pos - speed;
        else if (n > pos && n - pos > speed) n = pos + speed;
    }
    return n;
}

void CCamera::CameraUpdate()
{
    // A camera with an update script leaves the following to it, even when it does nothing.
    if (!ExecuteScript(&m_updateScript) && m_targetInstance >= 0 && g_CameraHooks.targetPoint) {
        float px = 0, py = 0;
        if (g_CameraHooks.targetPoint(m_targetInstance, &px, &py)) {
            int rw = -1, rh = -1;
            if (!g_CameraHooks.roomSize || !g_CameraHooks.roomSize(&rw, &rh)) rw = rh = -1;
            float nx = Camera_FollowAxis(m_viewX, m_viewWidth, m_borderX, m_speedX, px, float(rw));
            float ny = Camera_FollowAxis(m_viewY, m_viewHeight, m_borderY, m_speedY, py, float(rh));
            m_viewX = nx;
            m_viewY = ny;
            float cx = nx + m_viewWidth * 0.5f, cy = ny + m_viewHeight * 0.5f;
            if (IsOrthoProj()) Build2DView(cx, cy);
            else Build3DView(cx, cy);
        }
    }
    if (m_viewDirty) BuildView();
}
