/*
 * Gives the layer code its access to rooms, game data and instances by filling g_LayerHooks, then
 * starts the layer manager. Layers_Install also sets the pointers through which an instance's
 * layer variable is read and written, and Layers_Finish closes the manager.
 */
#include "runner/run/wiring/layer_wiring.h"

#include "runner/core/gc.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/particle_hooks.h"
#include "runner/layer/room_layers.h"
#include "runner/run/functions/game_builtins.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"

namespace {

// Index -1 stands for the current room, and any other value is looked up in the room table. The
// result can be null, for instance when no room is running.
SRoomLayers* RoomOf(int index)
{
    CRoom* room = index == -1 ? Run_Room : Room_Data(index);
    return room;
}

// Tests a length of one byte, so it tells whether the address itself lies in the file, not whether
// a whole record does.
bool InGameData(const void* p) { return GameData_InFile(static_cast<const uint8_t*>(p), 1); }

// The downcast holds because the rooms handed out by RoomOf are CRoom objects.
void RemoveSequenceInstance(SRoomLayers* room, int elementId)
{
    static_cast<CRoom*>(room)->RemoveSeqInstance(elementId);
}

const uint8_t* GameRecord(uint32_t offset, size_t bytes) { return GameData_Record(offset, bytes, "room layer"); }
const char* GameText(uint32_t offset) { return GameData_OptString(offset, "room layer name"); }

CInstance* MakeScriptInstance() { return CInstance::Alloc(0.0f, 0.0f, 0, g_DummyObjectIndex, false); }
void DropScriptInstance(CInstance* i)
{
    // Scripts may have kept it: the collector decides when it goes.
    if (g_fGarbageCollection) i->DisconnectFromLists();
    else delete i;
}

}  // namespace

void Layers_Install()
{
    g_LayerHooks.room = RoomOf;
    g_LayerHooks.destroyInstance = Command_Destroy;
    g_LayerHooks.inGameData = InGameData;
    g_LayerHooks.removeSequenceInstance = RemoveSequenceInstance;
    g_LayerHooks.gameRecord = GameRecord;
    g_LayerHooks.gameText = GameText;
    g_LayerHooks.makeScriptInstance = MakeScriptInstance;
    g_LayerHooks.dropScriptInstance = DropScriptInstance;
    CLayerManager::Init();
    Layer_InstallParticleHooks();
    g_pfnInstanceLayer = CLayerManager::GetInstanceLayerVariable;
    g_pfnSetInstanceLayer = CLayerManager::SetInstanceLayerVariable;
}

void Layers_Finish() { CLayerManager::Close(); }
