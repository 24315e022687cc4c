/*
 * Keeps the cameras in a growable table of owned pointers, where a camera's id is the index of its
 * slot and a null slot is free. Cameras enter through AddCameraToList and leave through
 * DestroyCamera or DestroyAll, which also clear the other pointers to them: the active camera, the
 * hint and the room list. Lookups try the slot found or filled last, then the room's cameras, then
 * the whole table. StartRoom fills the room list from the default camera and the eight views, and
 * EndRoom destroys the cameras cloned for the room unless they are marked as kept.
 */
#include "runner/layer/camera_manager.h"

#include <cstring>

#include "runner/core/memory.h"

CCameraManager g_CM;
int g_DefaultCameraID = -1;
int Current_View = 0;

CCameraManager::CCameraManager() { Grow(1); }

CCameraManager::~CCameraManager()
{
    // At process exit the collector is gone: the cameras go without their proxies' help.
    DestroyAll();
    // The table can be freed only now, because DestroyAll walks it to delete the cameras.
    VXFree(m_pCameras);
    m_pCameras = nullptr;
    m_capacity = 0;
}

void CCameraManager::Grow(int capacity)
{
    if (capacity <= m_capacity) return;
    m_pCameras = static_cast<CCamera**>(VXRealloc(m_pCameras, sizeof(CCamera*) * size_t(capacity)));
    // VXRealloc is not relied on to clear the added slots; null is what marks a slot as free, so
    // they are set here.
    for (int i = m_capacity; i < capacity; ++i) m_pCameras[i] = nullptr;
    m_capacity = capacity;
}

int CCameraManager::FirstFree(int from) const
{
    for (int i = from < 0 ? 0 : from; i < m_capacity; ++i)
        if (!m_pCameras[i]) return i;
    return -1;
}

CCamera* CCameraManager::CreateCamera()
{
    auto* camera = new CCamera();
    AddCameraToList(camera, -1);
    return camera;
}

CCamera* CCameraManager::GetCamera(int id)
{
    // The hint may be out of date, so the slot is checked for bounds, for a camera and for the id
    // before it is used.
    if (m_hint >= 0 && m_hint < m_capacity && m_pCameras[m_hint] && m_pCameras[m_hint]->GetID() == id)
        return m_pCameras[m_hint];
    for (CCamera* c : m_roomCameras)
        if (c && c->GetID() == id) return c;
    if (id == -1) return nullptr;
    int slot = FindCameraInList(id);
    return slot >= 0 ? m_pCameras[slot] : nullptr;
}

int CCameraManager::FindCameraInList(int id)
{
    if (id == -1) return -1;
    if (m_hint >= 0 && m_hint < m_capacity && m_pCameras[m_hint] && m_pCameras[m_hint]->GetID() == id) return m_hint;
    for (int i = 0; i < m_capacity; ++i)
        if (m_pCameras[i] && m_pCameras[i]->GetID() == id) {
            // A successful search moves the hint, so repeated lookups of one id skip the scan.
            m_hint = i;
            return i;
        }
    return -1;
}

void CCameraManager::DestroyCamera(int id)
{
    if (id == -1) return;
    int slot = FindCameraInList(id);
    if (slot < 0) return;
    CCamera* camera = m_pCameras[slot];
    if (m_pActiveCamera == camera) m_pActiveCamera = nullptr;
    delete camera;
    m_pCameras[slot] = nullptr;
    if (m_hint == slot) m_hint = -1;
    // Cleared here as well as in the rebuild below, which returns without touching the list when
    // the room hook is absent or fails.
    for (CCamera*& c : m_roomCameras)
        if (c == camera) c = nullptr;
    BuildRoomCameraList();
}

// Takes ownership of the camera. Id -1 means any free slot; another id puts the camera in exactly
// that slot and destroys the one already there.
void CCameraManager::AddCameraToList(CCamera* camera, int id)
{
    if (!camera) return;
    if (id == -1) {
        int slot = FirstFree(m_searchFrom);
        // No free slot from the search start onwards: the table doubles and the first new slot is
        // used. A full table of 4 grows to 8 and the camera gets id 4.
        if (slot < 0) {
            slot = m_capacity;
            Grow(m_capacity * 2);
        }
        m_pCameras[slot] = camera;
        camera->SetID(slot);
        m_hint = slot;
        return;
    }
    // Doubles when that is enough, otherwise leaves room past the id: with capacity 4, id 6 grows
    // the table to 8 and id 20 grows it to 36.
    if (id >= m_capacity) Grow(id < 2 * m_capacity ? 2 * m_capacity : id + 16);
    if (id < 0 || id >= m_capacity) return;
    if (m_pCameras[id]) DestroyCamera(m_pCameras[id]->GetID());
    m_pCameras[id] = camera;
    camera->SetID(id);
}

void CCameraManager::DestroyAll()
{
    for (int i = 0; i < m_capacity; ++i) {
        delete m_pCameras[i];
        m_pCameras[i] = nullptr;
    }
    for (CCamera*& c : m_roomCameras) c = nullptr;
    m_pActiveCamera = nullptr;
    m_hint = -1;
}

void CCameraManager::Clean()
{
    DestroyAll();
    // The collector reclaims the instance; only the reference goes.
    m_pScriptInstance = nullptr;
    m_searchFrom = 0;
    ClearCache();
}

void CCameraManager::StartFreeSearchAtLastCreated()
{
    // The last camera made is the one the hint names right after creation.
    m_searchFrom = m_hint >= 0 ? m_hint : 0;
}

CCamera* CCameraManager::CreateCameraFromView(const void* viewRecord)
{
    if (!viewRecord) return nullptr;
    VXRoomView v;
    // Copying the bytes out means that the record need not be aligned in the game data.
    std::memcpy(&v, viewRecord, sizeof v);
    CCamera* c = CreateCamera();
    c->SetViewX(float(v.viewX));
    c->SetViewY(float(v.viewY));
    c->SetViewWidth(float(v.viewW));
    c->SetViewHeight(float(v.viewH));
    c->SetViewSpeedX(float(v.speedX));
    c->SetViewSpeedY(float(v.speedY));
    c->SetViewBorderX(float(v.borderX));
    c->SetViewBorderY(float(v.borderY));
    c->SetViewAngle(0);
    c->SetTargetInstance(v.object);
    c->Build2DView(float(v.viewX) + float(v.viewW) * 0.5f, float(v.viewY) + float(v.viewH) * 0.5f);
    return c;
}

CCamera* CCameraManager::CloneCamera(int id)
{
    CCamera* src = GetCamera(id);
    if (!src) return nullptr;
    // src stays valid even if this grows the table, since only the pointers move and not the
    // cameras.
    CCamera* c = CreateCamera();
    c->SetViewX(src->GetViewX());
    c->SetViewY(src->GetViewY());
    c->SetViewWidth(src->GetViewWidth());
    c->SetViewHeight(src->GetViewHeight());
    c->SetViewSpeedX(src->GetViewSpeedX());
    c->SetViewSpeedY(src->GetViewSpeedY());
    c->SetViewBorderX(src->GetViewBorderX());
    c->SetViewBorderY(src->GetViewBorderY());
    c->SetViewAngle(src->GetViewAngle());
    c->SetTargetInstance(src->GetTargetInstance());
    c->SetBeginScript(&src->BeginScript());
    c->SetEndScript(&src->EndScript());
    c->SetUpdateScript(&src->UpdateScript());
    c->SetViewMat(src->GetViewMat());
    c->SetProjMat(src->GetProjMat());
    // Marks the clone for destruction in EndRoom, unless the kept flag copied from the source
    // exempts it.
    c->m_roomCamera = true;
    c->m_kept = src->m_kept;
    return c;
}

void CCameraManager::BuildRoomCameraList()
{
    int ids[8];
    if (!g_CameraHooks.roomViewCameras || !g_CameraHooks.roomViewCameras(ids)) return;
    m_roomCameras[0] = nullptr;
    for (CCamera*& c : m_roomCameras) c = nullptr;
    // Found through the slot table, so a stale entry never answers for itself.
    m_roomCameras[0] = g_DefaultCameraID == -1 ? nullptr : GetCamera(g_DefaultCameraID);
    for (int i = 0; i < 8; ++i) {
        CCamera* c = ids[i] == -1 ? nullptr : GetCamera(ids[i]);
        m_roomCameras[i + 1] = c;
    }
}

void CCameraManager::StartRoom()
{
    if (!m_pScriptInstance && g_CameraHooks.makeScriptInstance) m_pScriptInstance = g_CameraHooks.makeScriptInstance();
    BuildRoomCameraList();
}

void CCameraManager::EndRoom()
{
    if (m_pScriptInstance && g_CameraHooks.dropScriptInstance) g_CameraHooks.dropScriptInstance(m_pScriptInstance);
    m_pScriptInstance = nullptr;
    for (CCamera*& c : m_roomCameras) c = nullptr;
    for (int i = 0; i < m_capacity; ++i) {
        CCamera* c = m_pCameras[i];
        if (c && c->m_roomCamera && !c->m_kept) DestroyCamera(c->GetID());
    }
    // Cleared a second time because each DestroyCamera above rebuilds the room list.
    for (CCamera*& c : m_roomCameras) c = nullptr;
}

void CCameraManager::CreateDefaultCamera() { g_DefaultCameraID = CreateCamera()->GetID(); }
