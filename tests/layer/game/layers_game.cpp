// A room whose instances go onto dynamic layers of their depths. A controller makes a layer of its
// own, creates an instance on it, moves instances between layers by depth and by element, lays a
// tilemap beside them, deactivates and reactivates the movers, and removes its layer, tracing the
// room's layers after each change has been committed.
#include <string>

#include "runner/instance/instance.h"
#include "runner/layer/room_layers.h"
#include "runner/run/rooms/room.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {

int g_frame = 0;
int g_front = -1;
int g_made = -1;
int g_tilemap = -1;
int g_element = -1;
int g_destroyed = 0;

// The room's layers first to last: depth, '*' for a dynamic one, and its elements: instance ids,
// with '-' when deactivated, 't' for a tilemap.
std::string Layers()
{
    std::string out;
    for (CLayer* l = Run_Room->m_pFirstLayer; l; l = l->m_pNext) {
        out += (out.empty() ? "" : " | ") + std::to_string(l->m_depth) + (l->m_dynamic ? "*" : "") + ":";
        for (CLayerElementBase* e = l->m_pFirstElement; e; e = e->m_flink) {
            if (e->m_type == LAYER_ELEMENT_TILEMAP) {
                out += " t";
                continue;
            }
            auto* ie = static_cast<CLayerInstanceElement*>(e);
            out += " " + std::to_string(ie->m_instanceID);
            if (ie->m_pInstance && (ie->m_pInstance->i_flags & INSTF_DEACTIVATED)) out += "-";
        }
    }
    return out;
}

int ElementOf(int id)
{
    CLayerInstanceElement** e = Run_Room->m_InstanceElementLookup.Find(id);
    return e ? (*e)->m_id : -1;
}

}  // namespace

void kvl_Object_obj_mover_Destroy_0(CInstance*, CInstance*) { ++g_destroyed; }

void kvl_Object_obj_ctl_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    CInstance* a = CInstance::Find(100002);
    CInstance* b = CInstance::Find(100003);
    switch (g_frame) {
    case 1: {
        Trace(self, "start: %s", Layers().c_str());
        g_front = CLayerManager::AddLayer(Run_Room, -50, "Front")->m_id;
        CInstance* made = nullptr;
        RValue r = test_game::Call(self, fn::instance_create_layer, {4, 4, "Front", obj::obj_mover});
        made = CInstance::Find(int(r.val));
        FREE_RValue(&r);
        g_made = made ? made->i_id : -1;
        Trace(self, "created on Front: depth %g, on its layer %d", made ? double(made->i_depth) : -1.0,
              made && made->i_layerid == g_front ? 1 : 0);
        Do(self, fn::variable_instance_set, {100002, "depth", 300});
        Do(self, fn::variable_instance_set, {100003, "depth", 110.5});
        break;
    }
    case 2:
        Trace(self, "depths changed: %s", Layers().c_str());
        Trace(self, "depths read %g and %g", double(a->i_depth), double(b->i_depth));
        g_element = ElementOf(100002);
        CLayerManager::MoveElement(Run_Room, CLayerManager::GetElementFromID(Run_Room, g_element),
                                   CLayerManager::GetLayerFromID(Run_Room, g_front));
        Trace(self, "moved to Front: element kept %d, layer id is Front's %d", ElementOf(100002) == g_element,
              a->i_layerid == g_front);
        g_tilemap = int(Num(self, fn::layer_tilemap_create, {"Front", 0, 0, -1, 4, 4}));
        {
            const double word = Num(self, fn::tile_set_flip, {Num(self, fn::tile_set_index, {0, 3}), 1});
            Do(self, fn::tilemap_set, {g_tilemap, word, 2, 1});
            const double got = Num(self, fn::tilemap_get, {g_tilemap, 2, 1});
            Trace(self, "tile %.0f: index %g, flip %g, tilemap on Front %g", got, Num(self, fn::tile_get_index, {got}),
                  Num(self, fn::tile_get_flip, {got}), Num(self, fn::layer_tilemap_exists, {"front", g_tilemap}));
        }
        Do(self, fn::instance_deactivate_object, {obj::obj_mover});
        break;
    case 3:
        Trace(self, "deactivated: %s", Layers().c_str());
        Do(self, fn::instance_activate_object, {obj::obj_mover});
        break;
    case 4:
        Trace(self, "reactivated: %s", Layers().c_str());
        CLayerManager::RemoveLayer(Run_Room, g_front);
        Trace(self, "Front removed: destroy events %d, Front gone %d", g_destroyed,
              CLayerManager::GetLayerFromID(Run_Room, g_front) == nullptr);
        break;
    case 5:
        Trace(self, "end: %s, movers %g", Layers().c_str(), Num(self, fn::instance_number, {obj::obj_mover}));
        GameEnd(self);
        break;
    }
}
