// The draw state: seventeen globals saying how the next text is formatted and drawn, the scripts
// that reset, read, write and set them, and the deprecated names that forward to them.
#include "game/text/glint_util.h"

using namespace glint;

namespace {

// The globals of the state array, slot by slot.
const int kStateVars[kStateSlots] = {
    var::glint_state_starting_font,   var::glint_state_starting_color, var::glint_state_starting_halign,
    var::glint_state_xscale,          var::glint_state_yscale,         var::glint_state_angle,
    var::glint_state_colour,          var::glint_state_alpha,          var::glint_state_line_min_height,
    var::glint_state_line_max_height, var::glint_state_max_width,      var::glint_state_max_height,
    var::glint_state_character_wrap,  var::glint_state_box_halign,     var::glint_state_box_valign,
    var::glint_state_box_align_page,  var::glint_state_anim_array,
};
// Entry i is what glint_reset writes to slot i of the animation array, the same index
// glint_set_animation takes, so the order must not change.
const double kAnimationDefaults[kAnimationParameters] = {4,   50, 0.2, 2,   0.4, 0.5, 0.01, 40,  0.15, 0.4,
                                                         0.1, 1,  0.5, 0.2, 0.3, 255, 255,  0.8, 1.2,  0.4};

// A new array of the first 20 animation parameters of `from` (entries it lacks are 0).
Value CopyAnimation(const RValue& from)
{
    // Always a new array of 20, so the copy and its source can change independently. A source of 3
    // entries gives those 3 and 17 zeros; one of 25 loses its last 5.
    Value copy = NewArray(kAnimationParameters, Value(0));
    int n = kvl::Length(from);
    for (int i = 0; i < kAnimationParameters && i < n; ++i) Put(copy, i, At(from, i));
    return copy;
}

// "Given and at least 0", with the value comparison that raises for what cannot be ordered.
bool Stores(const RValue& v) { return !IsUndefined(v) && !kvl::Less(v, Value(0)); }

// Callers must not go on to store the name after this, because with errors suppressed it returns.
void ColourNameError(const std::string& name)
{
    Error("Glint:\nColour name \"" + name + "\" not recognised\n ", false);
}

// Builds the message shared by the forwarding scripts below; both names are given without
// brackets, which are added here.
std::string Deprecated(const char* old, const char* replacement)
{
    return std::string("Glint:") + old + "() has been deprecated, please use " + replacement +
           "()\n(Set GLINT_WARNING_DRAW_SET_DEPRECATED to <false> to hide this message)\n ";
}

}  // namespace

// Puts all seventeen globals back to their starting values. A state global added to kStateVars
// needs its line here too, or it would carry over from one text to the next.
KVL_SCRIPT(glint_reset)
{
    KVL_FRAME();
    // Read at each reset, so a change of the default font takes effect from the next reset on.
    SetG(var::glint_state_starting_font, G(var::__glint_default_font));
    SetG(var::glint_state_starting_color, Value(16777215));
    SetG(var::glint_state_starting_halign, Value(0));
    SetG(var::glint_state_xscale, Value(1));
    SetG(var::glint_state_yscale, Value(1));
    SetG(var::glint_state_angle, Value(0));
    SetG(var::glint_state_colour, Value(16777215));
    SetG(var::glint_state_alpha, Value(1));
    // The four limits start at -1, the value glint_draw_set_wrap also passes for a limit its
    // caller did not give.
    SetG(var::glint_state_line_min_height, Value(-1));
    SetG(var::glint_state_line_max_height, Value(-1));
    SetG(var::glint_state_max_width, Value(-1));
    SetG(var::glint_state_max_height, Value(-1));
    SetG(var::glint_state_character_wrap, kvl::Bool(false));
    SetG(var::glint_state_box_halign, Value(0));
    SetG(var::glint_state_box_valign, Value(0));
    SetG(var::glint_state_box_align_page, kvl::Bool(false));
    // What twenty calls of glint_set_animation store, written into the array once (the menus reset
    // the state every frame).
    Value animation = G(var::glint_state_anim_array);
    for (int i = 0; i < kAnimationParameters; ++i) kvl::SetSlot(animation, i, Value(kAnimationDefaults[i]), self);
    // Stored back after the writes, so the global is right whether SetSlot changed the array in
    // place or gave the local a new one.
    SetG(var::glint_state_anim_array, animation);
    return Return(result, kvl::Undefined());
}

// Returns the state as an array in the order of kStateVars, which is the layout glint_set_state
// reads back. A true argument leaves the animation out.
KVL_SCRIPT(glint_get_state)
{
    KVL_FRAME();
    const Value& noAnimation = kvl::Arg(argc, args, 0);
    Value state = NewArray(kStateSlots);
    for (int i = 0; i < state_anim_array; ++i) Put(state, i, G(kStateVars[i]));
    // Undefined is tested first, so a call that passes it takes the animation along, just as false
    // does.
    bool skip = !IsUndefined(noAnimation) && kvl::Truthy(noAnimation);
    // An undefined last slot tells glint_set_state to keep the current animation. The copy
    // otherwise keeps later glint_set_animation calls from altering a saved state.
    Put(state, state_anim_array, skip ? kvl::Undefined() : CopyAnimation(G(var::glint_state_anim_array)));
    return Return(result, state);
}

// Restores an array made by glint_get_state; the first sixteen slots are written to the globals as
// they are, without checks.
KVL_SCRIPT(glint_set_state)
{
    KVL_FRAME();
    const Value& state = kvl::Arg(argc, args, 0);
    // Unchecked: a value that is not a 17-slot array meets the runner's array errors here.
    for (int i = 0; i < state_anim_array; ++i) SetG(kStateVars[i], kvl::Slot(state, i));
    Value animation = kvl::Slot(state, state_anim_array);
    // Anything but an array leaves the current animation in force. An array is copied again, so
    // the saved state stays as it was and can be restored more than once.
    if (IsArray(animation)) SetG(var::glint_state_anim_array, CopyAnimation(animation));
    return Return(result, kvl::Undefined());
}

// Changes one animation parameter and leaves the others alone. The value is stored unchecked, and
// glint_reset undoes it.
KVL_SCRIPT(glint_set_animation)
{
    KVL_FRAME();
    // The cast drops the fraction before Int sees the number, so 2.9 picks slot 2 whatever
    // rounding Int applies. The index is not held to the 20 parameters, but CopyAnimation carries
    // only those.
    int index = kvl::Int(Value(double(int64_t(kvl::Real(kvl::Arg(argc, args, 0))))));
    Value animation = G(var::glint_state_anim_array);
    kvl::SetSlot(animation, index, kvl::Arg(argc, args, 1), self);
    SetG(var::glint_state_anim_array, animation);
    return Return(result, kvl::Undefined());
}

// Sets the colour and alpha of the next text. A string is looked up in the colour map; any other
// value is stored as given, with no test for undefined or negative.
KVL_SCRIPT(glint_set_blend)
{
    KVL_FRAME();
    Value colour = kvl::Arg(argc, args, 0);
    if (IsString(colour)) {
        Value colours = G(var::__glint_colours);
        if (!MapHas(colours, colour)) {
            ColourNameError(kvl::Text(colour));
            // Leaves before either global is written, so an unknown name keeps the old alpha as
            // well as the old colour.
            return Return(result, kvl::Undefined());
        }
        colour = MapGet(colours, colour);
    }
    SetG(var::glint_state_colour, colour);
    SetG(var::glint_state_alpha, kvl::Arg(argc, args, 1));
    return Return(result, kvl::Undefined());
}

// Sets the font, colour and alignment a text starts with. The three are handled separately, and
// undefined leaves the one concerned as it was.
KVL_SCRIPT(glint_set_starting_format)
{
    KVL_FRAME();
    const Value& font = kvl::Arg(argc, args, 0);
    Value colour = kvl::Arg(argc, args, 1);
    const Value& halign = kvl::Arg(argc, args, 2);
    // Only the type is checked here, not whether a font of that name exists. With errors
    // suppressed, a wrong type keeps the old font and the other two arguments are still applied.
    if (IsString(font)) SetG(var::glint_state_starting_font, font);
    else if (!IsUndefined(font))
        Error(
            "Glint:\nFonts should be specified using their name as a string\nUse <undefined> to not set a new "
            "font\n ",
            false);
    if (!IsUndefined(colour)) {
        // An unknown name is still a string, and Stores would compare it with 0. This flag keeps
        // it away from that comparison and out of the global.
        bool known = true;
        if (IsString(colour)) {
            Value colours = G(var::__glint_colours);
            if (MapHas(colours, colour)) {
                colour = MapGet(colours, colour);
            } else {
                ColourNameError(kvl::Text(colour));
                known = false;
            }
        }
        // Applies to looked-up and directly given colours alike: -1 leaves the old colour, 0
        // replaces it.
        if (known && Stores(colour)) SetG(var::glint_state_starting_color, colour);
    }
    if (Stores(halign)) SetG(var::glint_state_starting_halign, halign);
    return Return(result, kvl::Undefined());
}

// Each argument is stored on its own if it is given and at least 0, so passing undefined or -1 for
// one changes just the other.
KVL_SCRIPT(glint_set_box_align)
{
    KVL_FRAME();
    const Value& h = kvl::Arg(argc, args, 0);
    const Value& v = kvl::Arg(argc, args, 1);
    if (Stores(h)) SetG(var::glint_state_box_halign, h);
    if (Stores(v)) SetG(var::glint_state_box_valign, v);
    // With two arguments, as the title page calls it, the page flag keeps its value.
    if (argc > 2) {
        const Value& page = kvl::Arg(argc, args, 2);
        if (Stores(page)) SetG(var::glint_state_box_align_page, page);
    }
    return Return(result, kvl::Undefined());
}

// Replaces both scales and the angle together without checks, so a caller changing one has to pass
// the other two as well; 1, 1, 0 is the reset state.
KVL_SCRIPT(glint_set_transform)
{
    KVL_FRAME();
    SetG(var::glint_state_xscale, kvl::Arg(argc, args, 0));
    SetG(var::glint_state_yscale, kvl::Arg(argc, args, 1));
    SetG(var::glint_state_angle, kvl::Arg(argc, args, 2));
    return Return(result, kvl::Undefined());
}

// Deprecated names: each reports (which raises) and forwards only while errors are suppressed.

KVL_SCRIPT(glint_draw_set_animation)
{
    KVL_FRAME();
    Error(Deprecated("glint_draw_set_animation", "glint_set_animation"), false);
    return Return(
        result, kvl::Script(self, other, scr::glint_set_animation, {kvl::Arg(argc, args, 0), kvl::Arg(argc, args, 1)}));
}

KVL_SCRIPT(glint_draw_get_state)
{
    KVL_FRAME();
    Error(Deprecated("glint_draw_get_state", "glint_get_state"), false);
    // No argument is passed on, so this older name has no way to leave the animation out.
    return Return(result, kvl::Script(self, other, scr::glint_get_state));
}

KVL_SCRIPT(glint_draw_set_transform)
{
    KVL_FRAME();
    Error(Deprecated("glint_draw_set_transform", "glint_set_transform"), false);
    return Return(result, kvl::Script(self, other, scr::glint_set_transform,
                                      {kvl::Arg(argc, args, 0), kvl::Arg(argc, args, 1), kvl::Arg(argc, args, 2)}));
}

KVL_SCRIPT(glint_draw_set_box_align)
{
    KVL_FRAME();
    // Two arguments are forwarded, so the page flag is left alone.
    Error(Deprecated("glint_draw_set_box_align", "glint_set_box_align"), false);
    return Return(
        result, kvl::Script(self, other, scr::glint_set_box_align, {kvl::Arg(argc, args, 0), kvl::Arg(argc, args, 1)}));
}

// The older call took line height, width, height and wrap flag in one go, so it is split between
// two scripts. Arguments 12, 200 become a line height of 12, -1 and a wrap of 200, -1.
KVL_SCRIPT(glint_draw_set_wrap)
{
    KVL_FRAME();
    Error(Deprecated("glint_draw_set_wrap", "glint_set_wrap"), false);
    kvl::Script(self, other, scr::glint_set_line_height, {kvl::Arg(argc, args, 0), Value(-1)});
    const Value& width = kvl::Arg(argc, args, 1);
    const Value& height = kvl::Arg(argc, args, 2);
    Value r;
    // The count of arguments is kept when forwarding, because glint_set_wrap touches its flag only
    // when it gets a third one. Three arguments here become two there, and the flag stays.
    if (argc == 2) r = kvl::Script(self, other, scr::glint_set_wrap, {width, Value(-1)});
    else if (argc == 3) r = kvl::Script(self, other, scr::glint_set_wrap, {width, height});
    else r = kvl::Script(self, other, scr::glint_set_wrap, {width, height, kvl::Arg(argc, args, 3)});
    return Return(result, r);
}

// There is no script to forward to: with errors suppressed it returns undefined and the draw state
// is unchanged.
KVL_SCRIPT(glint_draw_set_cache_group)
{
    KVL_FRAME();
    Error("Glint:\nglint_draw_set_cache_group() has been deprecated\nPlease use glint_cache() instead\n ", true);
    return Return(result, kvl::Undefined());
}

// Each script above has its line here; a new one needs its own.
GLINT_BIND(glint_reset)
GLINT_BIND(glint_get_state)
GLINT_BIND(glint_set_state)
GLINT_BIND(glint_set_animation)
GLINT_BIND(glint_set_blend)
GLINT_BIND(glint_set_starting_format)
GLINT_BIND(glint_set_box_align)
GLINT_BIND(glint_set_transform)
GLINT_BIND(glint_draw_set_animation)
GLINT_BIND(glint_draw_get_state)
GLINT_BIND(glint_draw_set_transform)
GLINT_BIND(glint_draw_set_box_align)
GLINT_BIND(glint_draw_set_wrap)
GLINT_BIND(glint_draw_set_cache_group)
