// A room with a layer of every type, entered, left for another room and entered again: each
// start traces the room's layers and where its instances sit, each end what the instances keep.
// On the first visit the background layer's own element is found and tinted; on the second a
// particle system is made on the named asset layer. The other room is
// persistent: its instance is bound to its element again when the room is entered again.
#include <string>

#include "runner/instance/instance.h"
#include "runner/layer/layer.h"
#include "runner/layer/room_layers.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Trace;

namespace {

double LayerVariable(CInstance* self, int id)
{
    RValue r = test_game::Call(self, fn::variable_instance_get, {id, "layer"});
    const double v = r.val;
    FREE_RValue(&r);
    return v;
}

int g_steps = 0;
int g_visits = 0;
double g_system = -1;

// "id@depth:" then one letter per element: b background, i instance (+ bound to it), t tile group,
// s sprite, m tilemap, p particles, l tile, q sequence.
std::string Layers(SRoomLayers* room)
{
    std::string out;
    for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext) {
        out += " " + (l->m_dynamic ? std::string("dyn") : std::to_string(l->m_id)) + "@" + std::to_string(l->m_depth) +
               ":";
        for (CLayerElementBase* e = l->m_pFirstElement; e; e = e->m_flink) {
            out += " bitsmplq"[e->m_type];
            if (e->m_type == LAYER_ELEMENT_INSTANCE) {
                const auto* ie = static_cast<CLayerInstanceElement*>(e);
                out += ie->m_pInstance && ie->m_pInstance->i_id == ie->m_instanceID ? "+" : "-";
            }
        }
        if (l->m_pEffectInfo) out += " fx " + std::string(l->m_pEffectInfo->m_pEffectName);
    }
    return out;
}

std::string Placement(int id)
{
    CInstance* inst = CInstance::Find(id);
    if (!inst) return std::to_string(id) + " gone";
    return std::to_string(id) + " on " + std::to_string(inst->i_layerid) +
           ((inst->i_flags & INSTF_ON_LAYER) ? "" : " off");
}

// The data's background layer holds an element named like itself, found by the layer's name or
// id and tinted through it; a layer without one has none.
void TraceBackground(CInstance* self)
{
    const double byName = test_game::Num(self, fn::layer_background_get_id, {"back"});
    const double byId = test_game::Num(self, fn::layer_background_get_id, {10});
    test_game::Do(self, fn::layer_background_blend, {byName, 0x00FF00});
    Trace(self, "background of back: %s, the same by id: %s, of inst: %g, blend %06x",
          byName >= 0 ? "found" : "missing", byName == byId ? "yes" : "no",
          test_game::Num(self, fn::layer_background_get_id, {"inst"}),
          unsigned(test_game::Num(self, fn::layer_background_get_blend, {byName})) & 0xFFFFFFu);
}

}  // namespace

void kvl_Object_obj_driver_Other_4(CInstance* self, CInstance*)
{
    ++g_visits;
    Trace(self, "start room %d:%s", Current_Room, Layers(Run_Room).c_str());
    if (Current_Room == 0) Trace(self, "%s, %s", Placement(100002).c_str(), Placement(100003).c_str());
    if (Current_Room == 0 && g_visits == 1) TraceBackground(self);
    if (Current_Room == 1) Trace(self, "%s", Placement(100004).c_str());
    if (Current_Room == 0 && g_visits > 1) {
        RValue ps = test_game::Call(self, fn::part_system_create_layer, {"assets", false});
        g_system = ps.val;
        RValue layer = test_game::Call(self, fn::part_system_get_layer, {ps});
        CLayer* assets = CLayerManager::GetLayerFromName(Run_Room, "assets");
        Trace(self, "particle system on layer %g, assets is %d:%s", layer.val, assets ? assets->m_id : -1,
              Layers(Run_Room).c_str());
        FREE_RValue(&layer);
        FREE_RValue(&ps);
    }
}

void kvl_Object_obj_driver_Other_5(CInstance* self, CInstance*) { Trace(self, "end room %d", Current_Room); }

void kvl_Object_obj_driver_Step_0(CInstance* self, CInstance*)
{
    ++g_steps;
    if (g_steps == 1) New_Room = 1;
    if (g_steps == 2) New_Room = 0;
    if (g_steps == 3) {
        RValue r = test_game::Call(self, fn::part_system_destroy, {g_system});
        FREE_RValue(&r);
        Trace(self, "after destroy:%s", Layers(Run_Room).c_str());
        // The driver sits on a layer made for its depth, which scripts do not see.
        Trace(self, "layer variable: %g %g", LayerVariable(self, 100002), LayerVariable(self, 100001));
        RValue r2 = test_game::Call(self, fn::variable_instance_set, {100002, "layer", 12});
        FREE_RValue(&r2);
        Trace(self, "moved: %g, %s:%s", LayerVariable(self, 100002), Placement(100002).c_str(),
              Layers(Run_Room).c_str());
        New_Room = 1;
    }
    if (g_steps == 4) test_game::GameEnd(self);
}
