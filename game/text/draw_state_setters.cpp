// The wrapping and line-height setters, and the older names of the draw-state scripts, which
// report their deprecation and forward only while errors are suppressed.
#include "game/text/glint_util.h"

using namespace glint;

namespace {

// head goes between "Glint:" and the old name. It is empty or a line break, so the message keeps
// the exact form each older name has.
std::string Deprecated(const char* head, const char* old, const char* replacement)
{
    return std::string("Glint:") + head + old + "() has been deprecated, please use " + replacement +
           "()\n(Set GLINT_WARNING_DRAW_SET_DEPRECATED to <false> to hide this message)\n ";
}

}  // namespace

// Both limits are replaced on every call without checks, so changing only the flag means passing
// the current limits again. A limit of -1 is the reset value.
KVL_SCRIPT(glint_set_wrap)
{
    KVL_FRAME();
    SetG(var::glint_state_max_width, kvl::Arg(argc, args, 0));
    SetG(var::glint_state_max_height, kvl::Arg(argc, args, 1));
    // Undefined or negative leaves the flag; false and true are stored.
    Value wrap = argc > 2 ? kvl::Arg(argc, args, 2) : kvl::Undefined();
    if (!IsUndefined(wrap) && !kvl::Less(wrap, Value(0))) SetG(var::glint_state_character_wrap, wrap);
    return Return(result, kvl::Undefined());
}

// Stores the minimum and maximum as given, with no check that they are in order. Both are replaced
// together; glint_draw_set_wrap passes -1 as the maximum.
KVL_SCRIPT(glint_set_line_height)
{
    KVL_FRAME();
    SetG(var::glint_state_line_min_height, kvl::Arg(argc, args, 0));
    SetG(var::glint_state_line_max_height, kvl::Arg(argc, args, 1));
    return Return(result, kvl::Undefined());
}

// Hands the array on unchanged, so it must have the layout glint_get_state returns.
KVL_SCRIPT(glint_draw_set_state)
{
    KVL_FRAME();
    Error(Deprecated("", "glint_draw_set_state", "glint_set_state"), false);
    return Return(result, kvl::Script(self, other, scr::glint_set_state, {kvl::Arg(argc, args, 0)}));
}

// The name differs from its replacement, but the arguments are the same three: font, colour and
// alignment.
KVL_SCRIPT(glint_draw_set_defaults)
{
    KVL_FRAME();
    Error(Deprecated("\n", "glint_draw_set_defaults", "glint_set_starting_format"), false);
    return Return(result, kvl::Script(self, other, scr::glint_set_starting_format,
                                      {kvl::Arg(argc, args, 0), kvl::Arg(argc, args, 1), kvl::Arg(argc, args, 2)}));
}

KVL_SCRIPT(glint_draw_reset)
{
    KVL_FRAME();
    Error(Deprecated("", "glint_draw_reset", "glint_reset"), false);
    return Return(result, kvl::Script(self, other, scr::glint_reset));
}

// Colour names are resolved in glint_set_blend, so they work through this name too.
KVL_SCRIPT(glint_draw_set_blend)
{
    KVL_FRAME();
    Error(Deprecated("", "glint_draw_set_blend", "glint_set_blend"), false);
    return Return(result,
                  kvl::Script(self, other, scr::glint_set_blend, {kvl::Arg(argc, args, 0), kvl::Arg(argc, args, 1)}));
}

// Only reports: its argument is not read and no state is set, even with errors suppressed.
KVL_SCRIPT(glint_draw_set_fade)
{
    KVL_FRAME();
    Error(
        "Glint:\nglint_draw_set_fade() has been deprecated\nPlease convert your code to use the autotype functions\n ",
        true);
    return Return(result, kvl::Undefined());
}

// Each script of this file is listed once.
GLINT_BIND(glint_set_wrap)
GLINT_BIND(glint_set_line_height)
GLINT_BIND(glint_draw_set_state)
GLINT_BIND(glint_draw_set_defaults)
GLINT_BIND(glint_draw_reset)
GLINT_BIND(glint_draw_set_blend)
GLINT_BIND(glint_draw_set_fade)
