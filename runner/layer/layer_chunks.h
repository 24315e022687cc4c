#pragma once
// The camera manager, effect definitions and embedded particle images, in the least form the
// loader needs. The layer module replaces them.
#include <cstdint>

class CCamera {
public:
    int GetID() const { return m_id; }
    int m_id = -1;
};

// Until the camera module arrives no camera is made: room views keep camera id -1.
class CCameraManager {
public:
    void Clean() {}
    void CreateDefaultCamera() {}
    CCamera* CreateCameraFromView(const void* /*view entry of a room record*/) { return nullptr; }
    CCamera* CloneCamera(int /*id*/) { return nullptr; }
    CCamera* GetCamera(int /*id*/) { return nullptr; }
    // Free slots are searched from the last camera made, so the slots of the room views'
    // cameras are not handed out again.
    void StartFreeSearchAtLastCreated() {}
};
extern CCameraManager g_CM;

bool EffectDefs_Load(uint8_t* body, uint32_t size, uint8_t* file);
void Part_SetupEmbeddedImages();
