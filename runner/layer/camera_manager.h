#pragma once
// The camera registry: every camera by id (its slot), the default camera, the active camera,
// the running room's view cameras, the instance camera scripts run as, and the saved state.
#include <cstdint>

#include "runner/layer/camera.h"

class IValueBytes;

// The room view record of the game data: fourteen words.
struct VXRoomView {
    uint32_t visible;
    int32_t viewX, viewY, viewW, viewH;
    int32_t portX, portY, portW, portH;
    int32_t borderX, borderY, speedX, speedY;
    int32_t object;
};

// A saved state may not name more camera slots than this: a larger count or id is damage.
constexpr int kCameraSavedSlotLimit = 1 << 16;

class CCameraManager {
public:
    CCameraManager();
    ~CCameraManager();

    CCamera* CreateCamera();
    CCamera* GetCamera(int id);
    int FindCameraInList(int id);
    CCamera* GetActiveCamera() const { return m_pActiveCamera; }
    void SetActiveCamera(int id) { m_pActiveCamera = GetCamera(id); }
    void DestroyCamera(int id);
    void AddCameraToList(CCamera* camera, int id);
    void Clean();
    int Capacity() const { return m_capacity; }

    // Room view records are read in place from the game data (words in file order).
    CCamera* CreateCameraFromView(const void* viewRecord);
    CCamera* CloneCamera(int id);
    void BuildRoomCameraList();
    void StartRoom();
    void EndRoom();
    CCamera* RoomCamera(int entry) const { return entry >= 0 && entry < 9 ? m_roomCameras[entry] : nullptr; }
    // New cameras take free slots from the last one made on: the room templates' view cameras
    // keep their slots once the rooms are read.
    void StartFreeSearchAtLastCreated();

    void CreateDefaultCamera();
    void UpdateCamera(CCamera* camera, float x, float y, float w, float h, float angle);
    void UpdateDefaultCamera(float x, float y, float w, float h, float angle);
    CCamera* FindCachedCamera(float x, float y, float w, float h, float angle);
    void CacheCamera(const CCamera* camera);
    void ClearCache();

    CInstance* GetScriptInstance() const { return m_pScriptInstance; }

    void Serialize(IValueBytes* buffer) const;
    // False, with the registry as it was, when the state is short or names implausible slots.
    bool DeSerialize(IValueBytes* buffer);

    static void SetupKVLFunctions();

private:
    void Grow(int capacity);
    int FirstFree(int from) const;
    void DestroyAll();

    CCamera* m_pActiveCamera = nullptr;
    CInstance* m_pScriptInstance = nullptr;
    CCamera** m_pCameras = nullptr;
    CCamera* m_roomCameras[9] = {};
    int m_capacity = 0;
    int m_hint = -1;
    int m_searchFrom = 0;
};
extern CCameraManager g_CM;
extern int g_DefaultCameraID;
// The view being processed, 0 outside view work.
extern int Current_View;

// Frames drawn so far: the camera cache stamps its entries with it. The room drawing counts.
extern int64_t g_CameraFrameCount;
