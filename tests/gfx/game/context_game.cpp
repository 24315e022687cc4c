// The context game: every frame draws a texture page's sprite plain and stretched, a surface it
// made once and draws into again each frame, a user shader with a uniform set each frame, text in
// the default font and plain shapes; at step 2 it asks for a display reset without vsync. The window is saved at steps 4 and 5, either side of the frame before which the
// test has the GL context lost and made anew, and the surface is asked after it whether it is
// still there.
#include <string>

#include "game/kvl/kvl.h"
#include "game_ids.h"

namespace {

int s_steps = 0;
double s_surface = -1;
double s_tint = -1;
constexpr int kLastStep = 6;

void Trace(CInstance* self, const std::string& text)
{
    kvl::Call(self, self, fn::show_debug_message, {kvl::Value(("trace: " + text).c_str())});
}

double Num(CInstance* self, int id, std::initializer_list<kvl::Value> args)
{
    return kvl::Real(kvl::Call(self, self, id, args));
}

// A built-in that gives nothing back.
void Do(CInstance* self, int id, std::initializer_list<kvl::Value> args) { kvl::Call(self, self, id, args); }

void Sprite(CInstance* self, double x, double y, double scale)
{
    Do(self, fn::draw_sprite_ext,
       {kvl::Value(double(spr::spr_page)), kvl::Value(0.0), kvl::Value(x), kvl::Value(y), kvl::Value(scale),
        kvl::Value(scale), kvl::Value(0.0), kvl::Value(double(0xFFFFFF)), kvl::Value(1.0)});
}

void Stretched(CInstance* self, double x, double y, double w, double h)
{
    Do(self, fn::draw_sprite_stretched,
       {kvl::Value(double(spr::spr_page)), kvl::Value(0.0), kvl::Value(x), kvl::Value(y), kvl::Value(w),
        kvl::Value(h)});
}

}  // namespace

KVL_EVENT(obj_scene, Create, 0)
{
    KVL_FRAME();
    (void)other;
    s_surface = Num(self, fn::surface_create, {kvl::Value(32.0), kvl::Value(32.0)});
    s_tint = Num(self, fn::shader_get_uniform, {kvl::Value(double(shader::sh_tint)), kvl::Value("u_tint")});
}

KVL_EVENT(obj_scene, Step, 0)
{
    KVL_FRAME();
    // The display reset takes the vertical-sync setting to the window through the platform.
    if (++s_steps == 2) Do(self, fn::display_reset, {kvl::Value(0.0), kvl::Value(0.0)});
    if (s_steps >= kLastStep) kvl::Call(self, other, fn::game_end);
}

KVL_EVENT(obj_scene, Draw, 0)
{
    KVL_FRAME();
    (void)other;
    Do(self, fn::draw_clear, {kvl::Value(double(0x402020))});
    // A surface keeps no pixels through a lost context: it is drawn into again every frame.
    if (Num(self, fn::surface_exists, {kvl::Value(s_surface)}) < 0.5) {
        Trace(self, "the surface was made again");
        s_surface = Num(self, fn::surface_create, {kvl::Value(32.0), kvl::Value(32.0)});
    }
    Do(self, fn::surface_set_target, {kvl::Value(s_surface)});
    Do(self, fn::draw_clear_alpha, {kvl::Value(double(0x006000)), kvl::Value(1.0)});
    Stretched(self, 2, 2, 28, 14);
    Do(self, fn::draw_set_colour, {kvl::Value(double(0x00C0FF))});
    Do(self, fn::draw_circle, {kvl::Value(16.0), kvl::Value(24.0), kvl::Value(6.0), kvl::Value(0.0)});
    Do(self, fn::surface_reset_target, {});
    Do(self, fn::draw_surface, {kvl::Value(s_surface), kvl::Value(4.0), kvl::Value(4.0)});

    Do(self, fn::shader_set, {kvl::Value(double(shader::sh_tint))});
    Do(self, fn::shader_set_uniform_f,
       {kvl::Value(s_tint), kvl::Value(1.0), kvl::Value(0.5), kvl::Value(0.25), kvl::Value(1.0)});
    Stretched(self, 44, 4, 48, 24);
    Do(self, fn::shader_reset, {});

    Sprite(self, 44, 36, 3);
    Do(self, fn::draw_set_colour, {kvl::Value(double(0xFFFFFF))});
    // The default font's glyphs: a texture made from pixels of the runner's own.
    Do(self, fn::draw_text, {kvl::Value(4.0), kvl::Value(40.0), kvl::Value("Vx")});
    Do(self, fn::draw_rectangle,
       {kvl::Value(72.0), kvl::Value(36.0), kvl::Value(90.0), kvl::Value(58.0), kvl::Value(1.0)});
}

KVL_EVENT(obj_scene, Draw, 75)
{
    KVL_FRAME();
    (void)other;
    if (s_steps == 4 || s_steps == 5)
        Do(self, fn::screen_save, {kvl::Value(("context_" + std::to_string(s_steps) + ".png").c_str())});
    if (s_steps == 5)
        Trace(self, "surface there after the loss: " +
                        std::to_string(int(Num(self, fn::surface_exists, {kvl::Value(s_surface)}))));
}
