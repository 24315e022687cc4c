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

using test_game::Call;
using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {
enum {
    kRoomAdd = 2,
    kRoomSetWidth,
    kRoomSetHeight,
    kRoomSetBackgroundColour,
    kRoomInstanceAdd,
    kRoomGoto,
    kRoomExists,
    kAssetGetIndex,
    kAssetGetType,
    kAssetGetTags,
    kTagGetAssets,
    kAssetAddTags,
    kAssetHasTags,
    kTagGetAssetIds,
    kLayerCreate,
    kLayerBackgroundCreate,
    kLayerBackgroundHtiled,
    kLayerBackgroundVtiled,
    kLayerBackgroundBlend,
    kLayerBackgroundGetBlend,
    kLayerSpriteCreate,
    kLayerSpriteXscale,
    kInstanceCreateLayer,
    kLayerHasInstance,
    kLayerGetAll,
    kScreenSave,
    kLayerGetId,
    kRoomGetName,
};
enum { kObjBuilder = 1, kObjDot = 2, kAssetSprite = 1, kAssetObject = 0 };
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
    Trace(self, "spr_dot is %g of type %g, obj_dot %g of type %g", Num(self, kAssetGetIndex, {"spr_dot"}),
          Num(self, kAssetGetType, {"spr_dot"}), Num(self, kAssetGetIndex, {"obj_dot"}),
          Num(self, kAssetGetType, {"obj_dot"}));
    Trace(self, "tags of spr_yellow: %s; of object 2: %s", Items(self, kAssetGetTags, {"spr_yellow"}).c_str(),
          Items(self, kAssetGetTags, {kObjDot, kAssetObject}).c_str());
    Trace(self, "bright sprites: %s; bright ids: %s", Items(self, kTagGetAssets, {"bright"}).c_str(),
          Items(self, kTagGetAssetIds, {"bright", kAssetSprite}).c_str());
    const double added = Num(self, kAssetAddTags, {"spr_white", "warm"});
    const double again = Num(self, kAssetAddTags, {"spr_white", "warm"});
    Trace(self, "added %g again %g, has warm %g", added, again, Num(self, kAssetHasTags, {"spr_yellow", "warm"}));
    Trace(self, "warm now: %s", Items(self, kTagGetAssets, {"warm"}).c_str());

    const double room = Num(self, kRoomAdd, {});
    Do(self, kRoomSetWidth, {room, 64});
    Do(self, kRoomSetHeight, {room, 48});
    Do(self, kRoomSetBackgroundColour, {room, 0x000000, 1});
    const double builder = Num(self, kRoomInstanceAdd, {room, 0, 0, kObjBuilder});
    Trace(self, "room %g exists %g named '%s', builder stored as %g", room, Num(self, kRoomExists, {room}),
          Text(self, kRoomGetName, {room}).c_str(), builder);
    Do(self, kRoomGoto, {room});
}

void kvl_Object_obj_builder_Create_0(CInstance* self, CInstance*)
{
    const double background = Num(self, kLayerCreate, {100, "Background"});
    const double sprites = Num(self, kLayerCreate, {50, "Sprites"});
    g_instances = Num(self, kLayerCreate, {0, "Instances"});
    const double bg = Num(self, kLayerBackgroundCreate, {background, 0});
    Do(self, kLayerBackgroundHtiled, {bg, 1});
    Do(self, kLayerBackgroundVtiled, {bg, 1});
    Do(self, kLayerBackgroundBlend, {bg, 0x0080FF});  // orange, as 0xBBGGRR
    const double sprite = Num(self, kLayerSpriteCreate, {"sprites", 40, 8, 1});
    Do(self, kLayerSpriteXscale, {sprite, 2});
    Do(self, kInstanceCreateLayer, {8, 24, "Instances", kObjDot});
    Do(self, kInstanceCreateLayer, {24, 32, g_instances, kObjDot});
    const std::string all = Items(self, kLayerGetAll, {});
    const bool found = Num(self, kLayerGetId, {"SPRITES"}) == sprites;
    Trace(self, "layers %s, Sprites found by name %d, blend %06x", all.c_str(), found,
          unsigned(Num(self, kLayerBackgroundGetBlend, {bg})));
    Trace(self, "dots on Instances %g", Num(self, kLayerHasInstance, {"Instances", kObjDot}));
}

void kvl_Object_obj_builder_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame > kShotFrame) GameEnd(self);
}

void kvl_Object_obj_builder_Draw_75(CInstance* self, CInstance*)
{
    if (g_frame != kShotFrame) return;
    Do(self, kScreenSave, {"asset_room_shot.png"});
    Trace(self, "shot saved");
}
