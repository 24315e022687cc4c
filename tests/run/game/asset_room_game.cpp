// A room made at run time: the director adds a room, sizes it, gives it the builder as its one
// stored instance and goes there. The builder lays a "Background" layer with a white background
// tinted by layer_background_blend, a sprite element scaled on a "Sprites" layer and two instances
// on an "Instances" layer, and saves the drawn window as a PNG; on the way the asset lookups and
// the tags of the game data and of run time are traced.
#include <string>

#include "runner/core/array_object.h"
#include "runner/core/strings.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Call;
using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {
enum { kAssetSprite = 1, kAssetObject = 0 };
constexpr int kShotFrame = 2;
int g_frame = 0;
double g_instances = -1;

// An array answer as its items joined by spaces: numbers in %g, strings as they are.
std::string Items(CInstance* self, int fn, std::initializer_list<test_game::Arg> args)
{
    RValue r = Call(self, fn, args);
    std::string out;
    if ((r.kind & MASK_KIND_RVALUE) != VALUE_ARRAY || !r.pRefArray) {
        out = "<not an array>";
    } else {
        for (int k = 0; k < r.pRefArray->m_length; ++k) {
            const RValue& v = r.pRefArray->m_pArray[k];
            char item[64];
            if ((v.kind & MASK_KIND_RVALUE) == VALUE_STRING) std::snprintf(item, sizeof item, "%s", VXStringText(&v));
            else std::snprintf(item, sizeof item, "%g", v.val);
            out += (out.empty() ? "" : " ") + std::string(item);
        }
    }
    FREE_RValue(&r);
    return out;
}
}  // namespace

void kvl_Object_obj_director_Create_0(CInstance* self, CInstance*)
{
    Trace(self, "spr_dot is %g of type %g, obj_dot %g of type %g", Num(self, fn::asset_get_index, {"spr_dot"}),
          Num(self, fn::asset_get_type, {"spr_dot"}), Num(self, fn::asset_get_index, {"obj_dot"}),
          Num(self, fn::asset_get_type, {"obj_dot"}));
    Trace(self, "tags of spr_yellow: %s; of object 2: %s", Items(self, fn::asset_get_tags, {"spr_yellow"}).c_str(),
          Items(self, fn::asset_get_tags, {obj::obj_dot, kAssetObject}).c_str());
    Trace(self, "bright sprites: %s; bright ids: %s", Items(self, fn::tag_get_assets, {"bright"}).c_str(),
          Items(self, fn::tag_get_asset_ids, {"bright", kAssetSprite}).c_str());
    const double added = Num(self, fn::asset_add_tags, {"spr_white", "warm"});
    const double again = Num(self, fn::asset_add_tags, {"spr_white", "warm"});
    Trace(self, "added %g again %g, has warm %g", added, again, Num(self, fn::asset_has_tags, {"spr_yellow", "warm"}));
    Trace(self, "warm now: %s", Items(self, fn::tag_get_assets, {"warm"}).c_str());

    const double room = Num(self, fn::room_add, {});
    Do(self, fn::room_set_width, {room, 64});
    Do(self, fn::room_set_height, {room, 48});
    Do(self, fn::room_set_background_colour, {room, 0x000000, 1});
    const double builder = Num(self, fn::room_instance_add, {room, 0, 0, obj::obj_builder});
    Trace(self, "room %g exists %g named '%s', builder stored as %g", room, Num(self, fn::room_exists, {room}),
          Text(self, fn::room_get_name, {room}).c_str(), builder);
    Do(self, fn::room_goto, {room});
}

void kvl_Object_obj_builder_Create_0(CInstance* self, CInstance*)
{
    const double background = Num(self, fn::layer_create, {100, "Background"});
    const double sprites = Num(self, fn::layer_create, {50, "Sprites"});
    g_instances = Num(self, fn::layer_create, {0, "Instances"});
    const double bg = Num(self, fn::layer_background_create, {background, spr::spr_white});
    Do(self, fn::layer_background_htiled, {bg, 1});
    Do(self, fn::layer_background_vtiled, {bg, 1});
    Do(self, fn::layer_background_blend, {bg, 0x0080FF});  // orange, as 0xBBGGRR
    const double sprite = Num(self, fn::layer_sprite_create, {"sprites", 40, 8, spr::spr_yellow});
    Do(self, fn::layer_sprite_xscale, {sprite, 2});
    Do(self, fn::instance_create_layer, {8, 24, "Instances", obj::obj_dot});
    Do(self, fn::instance_create_layer, {24, 32, g_instances, obj::obj_dot});
    const std::string all = Items(self, fn::layer_get_all, {});
    const bool found = Num(self, fn::layer_get_id, {"SPRITES"}) == sprites;
    Trace(self, "layers %s, Sprites found by name %d, blend %06x", all.c_str(), found,
          unsigned(Num(self, fn::layer_background_get_blend, {bg})));
    Trace(self, "dots on Instances %g", Num(self, fn::layer_has_instance, {"Instances", obj::obj_dot}));
}

void kvl_Object_obj_builder_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame > kShotFrame) GameEnd(self);
}

void kvl_Object_obj_builder_Draw_75(CInstance* self, CInstance*)
{
    if (g_frame != kShotFrame) return;
    Do(self, fn::screen_save, {"asset_room_shot.png"});
    Trace(self, "shot saved");
}
