// A persistent instance carried through rooms keeps its layer by name: it arrives on the next
// room's layer of the same name and takes that layer's depth, and where the room has none a layer
// of that name is made at the depth the instance had.
#include "runner/instance/instance.h"
#include "runner/layer/layer.h"
#include "runner/layer/room_layers.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/room_order.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

void kvl_Object_obj_traveller_Other_4(CInstance* self, CInstance*)
{
    const CLayer* layer = self->i_layerid != -1 ? CLayerManager::GetLayerFromID(Run_Room, self->i_layerid) : nullptr;
    Trace(self, "room %d: on layer %s at %d, depth %g", Current_Room,
          layer && layer->m_pName ? layer->m_pName : "<none>", layer ? layer->m_depth : 0,
          static_cast<double>(self->i_depth));
}

void kvl_Object_obj_traveller_Step_0(CInstance* self, CInstance*)
{
    if (Current_Room < 2) New_Room = Current_Room + 1;
    else test_game::GameEnd(self);
}
