// The other pass reads the running room's size and views through this.
#include "runner/instance/passes.h"
#include "runner/run/rooms/room.h"

namespace {

bool RoomInfoForPasses(SPassRoomInfo* info)
{
    if (!Run_Room) return false;
    info->width = Run_Room->m_width;
    info->height = Run_Room->m_height;
    info->viewsEnabled = Run_Room->m_enableViews;
    for (int i = 0; i < 8; ++i) {
        const CViewKV& v = Run_Room->m_Views[i];
        info->views[i] = {v.visible, v.viewX, v.viewY, v.viewW, v.viewH, v.angle, v.cameraId};
    }
    return true;
}

}  // namespace

// Called once at start-up, before the first step.
void RoomLife_InstallPassHooks() { g_pfnPassRoomInfo = RoomInfoForPasses; }
