// glint_add_color: adds or replaces a colour name of the in-line colour commands; a name that is
// an effect's is refused.
#include "game/text/glint_util.h"

using namespace glint;

KVL_SCRIPT(glint_add_color)
{
    KVL_FRAME();
    const Value& name = kvl::Arg(argc, args, 0);
    Value colour = kvl::Arg(argc, args, 1);
    bool native = false;
    if (argc > 2 && !IsUndefined(kvl::Arg(argc, args, 2))) native = kvl::Truthy(kvl::Arg(argc, args, 2));

    if (!Initialised()) {
        Error("Glint:\nglint_add_color() should be called after initialising Glint.\n ", false);
        return Return(result, kvl::Undefined());
    }
    if (!IsString(name)) {
        Error("Glint:\nCustom colour names should be strings.\n ", false);
        return Return(result, kvl::Undefined());
    }
    if (!IsReal(colour)) {
        Error("Glint:\nCustom colours should be specificed as 24-bit integers.\n ", false);
        return Return(result, kvl::Undefined());
    }
    // Given as 0xRRGGBB; the engine keeps red in the low byte.
    if (!native)
        colour = Fn(fn::make_color_rgb, {Fn(fn::color_get_blue, {colour}), Fn(fn::color_get_green, {colour}),
                                         Fn(fn::color_get_red, {colour})});
    std::string text = kvl::Text(name);
    if (MapHas(G(var::__glint_effects), name)) {
        Debug("Glint: WARNING! Colour name \"" + text + "\" has already been defined as an effect");
        return Return(result, kvl::Undefined());
    }
    Value colours = G(var::__glint_colours);
    Value old = MapGet(colours, name);
    if (IsReal(old))
        Debug("Glint: WARNING! Overwriting colour \"" + text + "\" (" + Str(Fn(fn::color_get_red, {old})) + "," +
              Str(Fn(fn::color_get_green, {old})) + "," + Str(Fn(fn::color_get_blue, {old})) + ", u32=" + Str(old) +
              ")");
    MapSet(colours, name, colour);
    return Return(result, kvl::Undefined());
}

GLINT_BIND(glint_add_color)
