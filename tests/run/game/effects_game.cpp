// Layer effects as a game's scripts reach them: a filter made from the game data's definition
// and shader, its parameters read as their defaults and changed one by one and as a struct, an
// effect that cannot be made, and a filter pass asked for outside the draw event leaving the
// target as it was.
#include <string>

#include "runner/core/array_object.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/view_frame.h"
#include "runner/layer/effect_filter_host.h"
#include "runner/layer/room_layers.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::Call;
using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {

int g_frame = 0;
uint32_t g_filtered = 0;  // the window pixel over the red the instance draws, once the room drew

// An array result as "a b c", or "not an array"; names are shown as they stand.
std::string Elements(RValue r)
{
    std::string out;
    if ((r.kind & MASK_KIND_RVALUE) != VALUE_ARRAY || !r.pRefArray) {
        FREE_RValue(&r);
        return "not an array";
    }
    for (int i = 0; i < r.pRefArray->m_length; ++i) {
        RValue* e = &r.pRefArray->m_pArray[i];
        char text[64];
        if ((e->kind & MASK_KIND_RVALUE) == VALUE_STRING) std::snprintf(text, sizeof text, "%s", VXStringText(e));
        else std::snprintf(text, sizeof text, "%g", e->val);
        out += (i ? " " : "") + std::string(text);
    }
    FREE_RValue(&r);
    return out;
}

void Parameters(CInstance* self, const RValue& fx)
{
    Trace(self, "made %s with %s", Text(self, fn::fx_get_name, {fx}).c_str(),
          Elements(Call(self, fn::fx_get_parameter_names, {fx})).c_str());
    Trace(self, "defaults strength %g tint %s", Num(self, fn::fx_get_parameter, {fx, "g_Strength"}),
          Elements(Call(self, fn::fx_get_parameter, {fx, "g_Tint"})).c_str());
    Do(self, fn::fx_set_parameter, {fx, "g_Tint", 0, 1, 0, 1});
    Do(self, fn::fx_set_parameter, {fx, "g_Strength", 0.25});
    Trace(self, "set strength %g tint %s, unknown %g", Num(self, fn::fx_get_parameter, {fx, "g_Strength"}),
          Elements(Call(self, fn::fx_get_parameter, {fx, "g_Tint"})).c_str(),
          Num(self, fn::fx_get_parameter, {fx, "g_None"}));
    // The parameters as a struct, written into a second instance.
    RValue all = Call(self, fn::fx_get_parameters, {fx});
    RValue other = Call(self, fn::fx_create, {"fx_invert"});
    Do(self, fn::fx_set_parameters, {other, all});
    Trace(self, "copied strength %g", Num(self, fn::fx_get_parameter, {other, "g_Strength"}));
    FREE_RValue(&other);
    FREE_RValue(&all);
}

void Unmade(CInstance* self)
{
    // No shader named after it: no effect. A malformed parameter is skipped, the rest kept.
    Trace(self, "no shader gives %g", Num(self, fn::fx_create, {"fx_missing"}));
    Trace(self, "broken definition gives %g", Num(self, fn::fx_create, {"fx_broken"}));
}

void PassOutsideDraw(CInstance* self, RValue& fx)
{
    double s = Num(self, fn::surface_create, {8, 8});
    Do(self, fn::surface_set_target, {s});
    GR_Draw_Clear(0x0000FF);
    Do(self, fn::surface_reset_target, {});
    Do(self, fn::surface_set_target, {s});
    Effect_LayerEnd(&fx, 0);  // a step event: the filter leaves the target alone
    Do(self, fn::surface_reset_target, {});
    Trace(self, "pixel after a step-event pass %g", Num(self, fn::surface_getpixel, {s, 2, 2}));
    Do(self, fn::surface_free, {s});
}

// A layer holds the effect given to it by name, through a collection after the script let go of
// it, until it is cleared.
void OnLayer(CInstance* self)
{
    // The room's effect layer got its effect from the room data at game start.
    RValue fromRoom = Call(self, fn::layer_get_fx, {"fx_room"});
    Trace(self, "room layer holds %s at strength %g", Text(self, fn::fx_get_name, {fromRoom}).c_str(),
          Num(self, fn::fx_get_parameter, {fromRoom, "g_Strength"}));
    FREE_RValue(&fromRoom);
    CLayerManager::AddLayer(CLayerManager::GetTargetRoomObj(), 100, "fx_layer");
    RValue fx = Call(self, fn::fx_create, {"fx_invert"});
    Do(self, fn::layer_set_fx, {"fx_layer", fx});
    FREE_RValue(&fx);
    Do(self, fn::gc_collect, {});
    RValue held = Call(self, fn::layer_get_fx, {"fx_layer"});
    Trace(self, "layer holds %s", Text(self, fn::fx_get_name, {held}).c_str());
    FREE_RValue(&held);
    Do(self, fn::layer_clear_fx, {"fx_layer"});
    Trace(self, "cleared layer gives %g, missing layer gives %g", Num(self, fn::layer_get_fx, {"fx_layer"}),
          Num(self, fn::layer_get_fx, {"no_such_layer"}));
}

}  // namespace

// The instance's layer lies under the room's effect layer: its red reaches the window through
// the filter.
void kvl_Object_obj_fx_Draw_0(CInstance*, CInstance*)
{
    GR_Draw_Rectangle_Ext(0, 0, 63, 47, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, false);
}

void kvl_Object_obj_fx_Draw_75(CInstance*, CInstance*)
{
    if (g_frame == 1) g_filtered = GLFrame_ReadPixel(10, 47 - 10);
}

void kvl_Object_obj_fx_Step_1(CInstance*, CInstance*) { ++g_frame; }

void kvl_Object_obj_fx_Step_0(CInstance* self, CInstance*)
{
    if (g_frame != 2) return;
    RValue fx = Call(self, fn::fx_create, {"fx_invert"});
    Parameters(self, fx);
    Unmade(self);
    PassOutsideDraw(self, fx);
    FREE_RValue(&fx);
    OnLayer(self);
    Trace(self, "filtered red reads %u %u %u", g_filtered & 0xFF, g_filtered >> 8 & 0xFF, g_filtered >> 16 & 0xFF);
    GameEnd(self);
}
