// The two side ornaments that frame a menu page: the half sprite and its mirror on each side.
#include "game/menus/menu_records.h"

using namespace menus;

namespace {
// Pixels from the screen's centre line out to the x at which each side's two halves are drawn.
constexpr int kReach = 156;
}

KVL_SCRIPT(draw_menu_diamond)
{
    KVL_FRAME();
    const double cx = Half(kvl::Real(Game(var::width))), cy = Half(kvl::Real(Game(var::height)));
    const Value colour = Colour(1);
    const Value& alpha = kvl::Arg(argc, args, 0);
    // One half sprite makes both ornaments: a yscale of -1 flips it below the centre line, an
    // xscale of -1 turns it to face from the right. At a width of 320, cx is 160 and the sides
    // stand at 4 and 316.
    const struct {
        double x, xscale, yscale;
    } halves[] = {{cx - kReach, 1, 1}, {cx - kReach, 1, -1}, {cx + kReach, -1, 1}, {cx + kReach, -1, -1}};
    for (const auto& h : halves)
        kvl::Call(self, other, fn::draw_sprite_ext,
                  {Value(int(spr::menu_frame_spr)), Value(0), Value(h.x), Value(cy), Value(h.xscale), Value(h.yscale),
                   Value(0), colour, alpha});
    return result;
}

KVL_GLOBAL_SCRIPT(draw_menu_diamond)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::draw_menu_diamond, kvl::Method(&kvl_Script_draw_menu_diamond, self));
    return result;
}
