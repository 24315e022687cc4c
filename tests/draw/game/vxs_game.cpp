// The ".vxs" game: a vector sprite file the writer laid beside the game data is added at run time
// with sprite_add, and a file that is not there is not; the added sprite's frames are drawn with
// and without fringes, scaled and turned, and the window is saved once.
#include <string>

#include "game/kvl/kvl.h"
#include "game_ids.h"

namespace {

int s_steps = 0;
double s_sprite = -1;
constexpr int kShot = 3;

void Trace(CInstance* self, const std::string& text)
{
    kvl::Call(self, self, fn::show_debug_message, {kvl::Value(("trace: " + text).c_str())});
}

int Int(const kvl::Value& v) { return int(kvl::Real(v)); }

double Add(CInstance* self, const char* file)
{
    return kvl::Real(kvl::Call(
        self, self, fn::sprite_add,
        {kvl::Value(file), kvl::Value(0.0), kvl::Value(0.0), kvl::Value(0.0), kvl::Value(16.0), kvl::Value(16.0)}));
}

std::string Read(CInstance* self, int id)
{
    return std::to_string(Int(kvl::Call(self, self, id, {kvl::Value(s_sprite)})));
}

void Draw(CInstance* self, double frame, double x, double y, double scale, double angle)
{
    kvl::Call(self, self, fn::draw_sprite_ext,
              {kvl::Value(s_sprite), kvl::Value(frame), kvl::Value(x), kvl::Value(y), kvl::Value(scale),
               kvl::Value(scale), kvl::Value(angle), kvl::Value(double(0xFFFFFF)), kvl::Value(1.0)});
}

}  // namespace

KVL_EVENT(obj_vxs, Create, 0)
{
    KVL_FRAME();
    (void)other;
    Trace(self, "missing.vxs gives " + std::to_string(Int(kvl::Value(Add(self, "missing.vxs")))));
    s_sprite = Add(self, "badge.vxs");
    if (s_sprite < 0) {
        Trace(self, "badge.vxs was not added");
        return;
    }
    Trace(self, "badge.vxs " + Read(self, fn::sprite_get_width) + "x" + Read(self, fn::sprite_get_height) + " frames " +
                    Read(self, fn::sprite_get_number) + " origin " + Read(self, fn::sprite_get_xoffset) + "," +
                    Read(self, fn::sprite_get_yoffset) + " box " + Read(self, fn::sprite_get_bbox_left) + "," +
                    Read(self, fn::sprite_get_bbox_top) + "," + Read(self, fn::sprite_get_bbox_right) + "," +
                    Read(self, fn::sprite_get_bbox_bottom));
    kvl::Call(self, self, fn::draw_set_swf_aa_level, {kvl::Value(1.0)});
}

KVL_EVENT(obj_vxs, Step, 0)
{
    KVL_FRAME();
    if (++s_steps > kShot) kvl::Call(self, other, fn::game_end);
}

KVL_EVENT(obj_vxs, Draw, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::draw_clear, {kvl::Value(double(0x303030))});
    if (s_sprite < 0) return;
    // Left with fringes: the star turned, the colour run; right without: the masked disc twice as
    // large, and the star at half size.
    kvl::Call(self, other, fn::draw_enable_swf_aa, {kvl::Value(1.0)});
    Draw(self, 0, 18, 20, 1, 30);
    Draw(self, 1, 18, 48, 0.75, 0);
    kvl::Call(self, other, fn::draw_enable_swf_aa, {kvl::Value(0.0)});
    Draw(self, 2, 64, 32, 1.8, 0);
    Draw(self, 3, 108, 32, 0.5, 0);
}

KVL_EVENT(obj_vxs, Draw, 75)
{
    KVL_FRAME();
    (void)other;
    if (s_steps == kShot) kvl::Call(self, self, fn::screen_save, {kvl::Value("vxs.png")});
}
