// One button prompt on the bottom line: back at the left, confirm at the right, the spin pair in
// the middle, naming keys while the keyboard is in use and showing pad icons otherwise.
#include "game/menus/menu_records.h"

using namespace menus;

namespace {

constexpr int kMargin = 8, kRise = 20;

Value Control(CInstance* self, CInstance* other, bool keyboard, int verb)
{
    return kvl::Script(self, other, keyboard ? scr::get_verb_key_string : scr::get_verb_gamepad_icon_string,
                       {Value(verb)});
}

}  // namespace

KVL_SCRIPT(draw_menu_btn_prompt)
{
    KVL_FRAME();
    const Value& typeArg = kvl::Arg(argc, args, 0);
    const Value& alpha = kvl::Arg(argc, args, 1);
    kvl::Call(self, other, fn::draw_set_alpha, {alpha});
    const double type = IsUndefined(typeArg) ? -1 : kvl::Real(typeArg);
    if (type == 0 || type == 1 || type == 2) {
        const bool keyboard = kvl::Real(kvl::Get(kvl::Object(obj::input_obj), var::mode)) == 0;
        const char* join = keyboard ? " = " : " ";
        const double width = kvl::Real(Game(var::width)), y = kvl::Real(Game(var::height)) - kRise;
        Value text;
        double x = 0;
        if (type == 0) {
            text = Control(self, other, keyboard, verb_cancel);
            text += Value(join);
            text += Localized(self, other, "prompt_back");
            x = kMargin;
        } else if (type == 1) {
            text = Control(self, other, keyboard, verb_confirm);
            text += Value(join);
            text += Localized(self, other, "prompt_ok");
            x = width - kMargin;
        } else {
            text = Localized(self, other, "prompt_hold");
            text += Value(" ");
            text += Control(self, other, keyboard, verb_spin_left);
            text += Value(" + ");
            text += Control(self, other, keyboard, verb_spin_right);
            x = Half(width);
        }
        // Back anchors left, confirm right, the spin pair in the middle.
        const int halign = type == 0 ? 0 : type == 1 ? 2 : 1;
        kvl::Script(self, other, scr::glint_set_blend, {Colour(2), alpha});
        kvl::Script(self, other, scr::glint_set_box_align, {Value(halign), Value(0)});
        kvl::Script(self, other, scr::glint_draw, {Value(x), Value(y), text});
    }
    kvl::Call(self, other, fn::draw_set_alpha, {Value(1)});
    return result;
}

KVL_GLOBAL_SCRIPT(draw_menu_btn_prompt)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::draw_menu_btn_prompt, kvl::Method(&kvl_Script_draw_menu_btn_prompt, self));
    return result;
}
