// The probe looks its assets up by name (a name both an object and a sprite hold, a sprite's, a
// script constant's, one that names nothing) and reads a sprite's facts, then a missing sprite's,
// each traced, and ends the game.
#include <string>

#include "tests/run/game/game_trace.h"

using test_game::GameEnd;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {

std::string Facts(CInstance* self, const test_game::Arg& sprite)
{
    char line[256];
    std::snprintf(line, sizeof line, "%s: %g frames, %gx%g, origin %g %g, box %g to %g",
                  Text(self, fn::sprite_get_name, {sprite}).c_str(), Num(self, fn::sprite_get_number, {sprite}),
                  Num(self, fn::sprite_get_width, {sprite}), Num(self, fn::sprite_get_height, {sprite}),
                  Num(self, fn::sprite_get_xoffset, {sprite}), Num(self, fn::sprite_get_yoffset, {sprite}),
                  Num(self, fn::sprite_get_bbox_left, {sprite}), Num(self, fn::sprite_get_bbox_right, {sprite}));
    return line;
}

}  // namespace

void kvl_Object_obj_probe_Create_0(CInstance* self, CInstance*)
{
    for (const char* name : {"twin", "spr_box", "c_red", "nosuch"})
        Trace(self, "%s is %g of type %g", name, Num(self, fn::asset_get_index, {name}),
              Num(self, fn::asset_get_type, {name}));
    Trace(self, "%s", Facts(self, spr::spr_box).c_str());
    Trace(self, "%s", Facts(self, 7).c_str());
    Trace(self, "sprite \"1\" is %s", Text(self, fn::sprite_get_name, {"1"}).c_str());
    GameEnd(self);
}
