// The window present game: a 320 x 180 application surface, its picture told apart at every corner and
// edge (a texel of its own colour at each corner, a one-texel line of its own along each edge, a
// block near each corner and an L in the middle), shown stretched over the window. The case comes
// from PRESENT_GAME_CASE: "stretched" draws nothing over the stretched surface; "drawn over" draws a
// rectangle and a single pixel over the window in the GUI; "odd window" sets the window to
// 1000 x 600, no whole multiple of the surface; any other (the test's "resized") draws as
// "stretched" does, for a window resized from outside. Each time the window has held one size for a few
// frames the caption says "present ready <w>x<h>" and a trace line says so too: the picture is then
// steady, for a test to read from the X server and to resize or close the window. The game ends
// when its window is closed; one never closed ends it after a minute of frames, saying so.
#include <cstdint>
#include <cstdio>
#include <string>

#include "runner/gfx/app_surface.h"
#include "tests/run/game/game_trace.h"

using test_game::Do;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {

constexpr int kSurfaceW = 320, kSurfaceH = 180;
constexpr int kSettleFrames = 4;  // at one size before the picture counts as steady
constexpr int kGiveUpFrame = 3600;  // a minute at the room's speed

// The game's colours hold blue in the high byte.
constexpr double Rgb(int r, int g, int b) { return double(r | g << 8 | b << 16); }

std::string s_case;
int s_frame = 0;
int s_width = 0, s_height = 0, s_framesAtSize = 0;

void Rectangle(CInstance* self, double x1, double y1, double x2, double y2, double colour)
{
    Do(self, fn::draw_set_colour, {colour});
    Do(self, fn::draw_rectangle, {x1, y1, x2, y2, false});
}

void Point(CInstance* self, double x, double y, double colour)
{
    Do(self, fn::draw_set_colour, {colour});
    Do(self, fn::draw_point, {x, y});
}

}  // namespace

KVL_EVENT(obj_present, Create, 0)
{
    KVL_FRAME();
    (void)other;
    s_case = Text(self, fn::environment_get_variable, {"PRESENT_GAME_CASE"});
    Do(self, fn::surface_resize, {double(g_ApplicationSurface), double(kSurfaceW), double(kSurfaceH)});
    // The GUI in the window's own pixels, not the surface's texels.
    Do(self, fn::display_set_gui_size, {1280, 720});
}

KVL_EVENT(obj_present, Step, 0)
{
    KVL_FRAME();
    (void)other;
    if (++s_frame == 1 && s_case == "odd window") Do(self, fn::window_set_size, {1000, 600});
    const int w = int(Num(self, fn::window_get_width, {})), h = int(Num(self, fn::window_get_height, {}));
    if (w != s_width || h != s_height) {
        s_width = w, s_height = h;
        s_framesAtSize = 0;
    }
    if (++s_framesAtSize == kSettleFrames) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "present ready %dx%d", w, h);
        Do(self, fn::window_set_caption, {caption});
        Trace(self, "%s: %s, surface %dx%d", s_case.c_str(), caption,
              int(Num(self, fn::surface_get_width, {double(g_ApplicationSurface)})),
              int(Num(self, fn::surface_get_height, {double(g_ApplicationSurface)})));
    }
    if (s_frame == kGiveUpFrame) {
        Trace(self, "never closed");
        test_game::GameEnd(self);
    }
}

// The application surface's picture, in its own texels: the view shows the room's 320 x 180.
KVL_EVENT(obj_present, Draw, 0)
{
    KVL_FRAME();
    (void)other;
    constexpr double r = kSurfaceW - 1, b = kSurfaceH - 1;
    Do(self, fn::draw_clear, {Rgb(0x20, 0x30, 0x48)});
    // One-texel lines along the edges, each its own colour, between the corners.
    Rectangle(self, 1, 0, r - 1, 0, Rgb(0xF0, 0xF0, 0xF0));
    Rectangle(self, 1, b, r - 1, b, Rgb(0xF0, 0x80, 0x00));
    Rectangle(self, 0, 1, 0, b - 1, Rgb(0x00, 0xF0, 0xF0));
    Rectangle(self, r, 1, r, b - 1, Rgb(0xC0, 0x00, 0xF0));
    // The corner texels.
    Point(self, 0, 0, Rgb(0xFF, 0x00, 0x00));
    Point(self, r, 0, Rgb(0x00, 0xFF, 0x00));
    Point(self, 0, b, Rgb(0x00, 0x00, 0xFF));
    Point(self, r, b, Rgb(0xFF, 0xFF, 0x00));
    // A block near each corner, none the mirror of another.
    Rectangle(self, 2, 2, 17, 9, Rgb(0xE0, 0x40, 0x10));
    Rectangle(self, r - 9, 2, r - 2, 21, Rgb(0x10, 0xC0, 0x40));
    Rectangle(self, 2, b - 5, 29, b - 2, Rgb(0x30, 0x50, 0xE0));
    Rectangle(self, r - 13, b - 13, r - 2, b - 2, Rgb(0xFF, 0xD0, 0x80));
    // An L that a flip either way or a turn changes, with a texel of its own beside its foot.
    Rectangle(self, 100, 40, 103, 139, Rgb(0xFF, 0xFF, 0xFF));
    Rectangle(self, 104, 136, 219, 139, Rgb(0xFF, 0xFF, 0xFF));
    Point(self, 221, 137, Rgb(0x80, 0x10, 0x20));
    Rectangle(self, 240, 60, 279, 79, Rgb(0x70, 0x20, 0x90));
}

// Drawn over the stretched surface, in the window's own pixels: a rectangle and one pixel in the
// window's top right corner, neither on the grid of the surface's texels.
KVL_EVENT(obj_present, Draw, 64)
{
    KVL_FRAME();
    (void)other;
    if (s_case != "drawn over") return;
    const double w = Num(self, fn::display_get_gui_width, {});
    Rectangle(self, 501, 283, 622, 350, Rgb(0x40, 0xFF, 0xA0));
    Point(self, w - 2, 1, Rgb(0xFF, 0x00, 0x80));
}
