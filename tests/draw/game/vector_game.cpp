// The vector sprite game: one vector sprite of three frames drawn with its anti-aliasing fringes
// and without, turned, scaled, faded and with frame numbers outside its count; the window is
// saved at three steps.
#include <cstdio>
#include <string>

#include "game/kvl/kvl.h"
#include "game_ids.h"

namespace {

int s_steps = 0;
constexpr int kShots[] = {2, 5, 8};

void Trace(CInstance* self, const std::string& text)
{
    kvl::Call(self, self, fn::show_debug_message, {kvl::Value(("trace: " + text).c_str())});
}

int Int(const kvl::Value& v) { return int(kvl::Real(v)); }

void DrawVector(CInstance* self, double frame, double x, double y, double scale, double angle, double alpha)
{
    kvl::Call(self, self, fn::draw_sprite_ext,
              {kvl::Value(double(spr::spr_vector)), kvl::Value(frame), kvl::Value(x), kvl::Value(y), kvl::Value(scale),
               kvl::Value(scale), kvl::Value(angle), kvl::Value(double(0xFFFFFF)), kvl::Value(alpha)});
}

}  // namespace

KVL_EVENT(obj_show, Create, 0)
{
    KVL_FRAME();
    const kvl::Value s = kvl::Value(double(spr::spr_vector));
    Trace(self, "vector sprite " + std::to_string(Int(kvl::Call(self, other, fn::sprite_get_width, {s}))) + "x" +
                    std::to_string(Int(kvl::Call(self, other, fn::sprite_get_height, {s}))) + " frames " +
                    std::to_string(Int(kvl::Call(self, other, fn::sprite_get_number, {s}))) + " box " +
                    std::to_string(Int(kvl::Call(self, other, fn::sprite_get_bbox_left, {s}))) + "," +
                    std::to_string(Int(kvl::Call(self, other, fn::sprite_get_bbox_top, {s}))) + "," +
                    std::to_string(Int(kvl::Call(self, other, fn::sprite_get_bbox_right, {s}))) + "," +
                    std::to_string(Int(kvl::Call(self, other, fn::sprite_get_bbox_bottom, {s}))));
    kvl::Call(self, other, fn::draw_set_swf_aa_level, {kvl::Value(1.0)});
}

KVL_EVENT(obj_show, Step, 0)
{
    KVL_FRAME();
    if (++s_steps >= 9) kvl::Call(self, other, fn::game_end);
}

KVL_EVENT(obj_show, Draw, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::draw_clear, {kvl::Value(double(0x404040))});
    // The top row with fringes: the star turning, the colour run, the disc with the masked square.
    kvl::Call(self, other, fn::draw_enable_swf_aa, {kvl::Value(1.0)});
    DrawVector(self, 0, 20, 20, 1, s_steps * 15.0, 1);
    DrawVector(self, 1, 62, 20, 1, 0, 1);
    DrawVector(self, 2, 104, 20, 1, 0, 1);
    // The bottom row without: frame 5 is the last frame and frame 4 the second; half size, one faded.
    kvl::Call(self, other, fn::draw_enable_swf_aa, {kvl::Value(0.0)});
    DrawVector(self, 5, 20, 50, 0.5, 0, 1);
    DrawVector(self, 4, 62, 50, 0.5, -s_steps * 10.0, 0.5);
    DrawVector(self, 0, 104, 50, 0.5, 0, 1);
}

KVL_EVENT(obj_show, Draw, 75)
{
    KVL_FRAME();
    for (int shot : kShots)
        if (s_steps == shot) {
            const std::string name = "vector_" + std::to_string(shot) + ".png";
            kvl::Call(self, other, fn::screen_save, {kvl::Value(name.c_str())});
        }
}
