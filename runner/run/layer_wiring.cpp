/*
 * Connects the layer code to the room table, instance destruction and the game-data image by
 * filling g_LayerHooks with functions from this side.
 */
#include "runner/run/layer_wiring.h"

#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"
#include "runner/run/game_builtins.h"
#include "runner/run/game_data.h"
#include "runner/run/room.h"
#include "runner/run/room_table.h"

namespace {

// Index -1 means the running room; other indices go to the room table.
SRoomLayers* RoomOf(int index)
{
    CRoom* room = index == -1 ? Run_Room : Room_Data(index);
    return room;
}

bool InGameData(const void* p) { return GameData_InFile(static_cast<const uint8_t*>(p), 1); }

void RemoveSequenceInstance(SRoomLayers* room, int elementId)
{
    // The downcast holds because RoomOf hands the layer code CRoom objects only.
    static_cast<CRoom*>(room)->RemoveSeqInstance(elementId);
}

}  // namespace

void Layers_Install()
{
    // The hooks are filled before Init, so the layer manager starts with them set.
    g_LayerHooks.room = RoomOf;
    g_LayerHooks.destroyInstance = Command_Destroy;
    g_LayerHooks.inGameData = InGameData;
    g_LayerHooks.removeSequenceInstance = RemoveSequenceInstance;
    CLayerManager::Init();
}

void Layers_Finish() { CLayerManager::Close(); }
