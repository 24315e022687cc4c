#include "runner/run/layer_wiring.h"

#include "runner/draw/background.h"
#include "runner/layer/layer_hooks.h"
#include "runner/layer/room_layers.h"
#include "runner/run/game_builtins.h"
#include "runner/run/game_data.h"
#include "runner/run/room.h"
#include "runner/run/room_draw_tiles.h"
#include "runner/run/room_table.h"

namespace {

SRoomLayers* RoomOf(int index)
{
    CRoom* room = index == -1 ? Run_Room : Room_Data(index);
    return room;
}

bool InGameData(const void* p) { return GameData_InFile(static_cast<const uint8_t*>(p), 1); }

void RemoveSequenceInstance(SRoomLayers* room, int elementId)
{
    static_cast<CRoom*>(room)->RemoveSeqInstance(elementId);
}

bool TilesetOf(int index, STilesetInfo* out)
{
    CBackground* b = Background_Exists(index) ? Background_Data(index) : nullptr;
    if (!b || b->m_tileWidth <= 0 || b->m_tileHeight <= 0) return false;
    out->tileWidth = b->m_tileWidth, out->tileHeight = b->m_tileHeight;
    out->framesPerTile = b->m_framesPerTile > 0 ? b->m_framesPerTile : 1;
    out->tileCount = b->m_tileCount;
    out->frameTime = b->m_frameTime;
    return true;
}

}  // namespace

void Layers_Install()
{
    g_LayerHooks.room = RoomOf;
    g_LayerHooks.destroyInstance = Command_Destroy;
    g_LayerHooks.inGameData = InGameData;
    g_LayerHooks.removeSequenceInstance = RemoveSequenceInstance;
    g_LayerHooks.tileset = TilesetOf;
    TileDraw_Install();
    CLayerManager::Init();
}

void Layers_Finish() { CLayerManager::Close(); }
