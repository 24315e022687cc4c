// Custom shader effects by name, the sprites in-line sprite commands may use, and glyph reads.
#include <cmath>

#include "game/text/glint_util.h"

using namespace glint;

namespace {

// Effect flags reach the text shader as one float: bits above 23 are not held exactly, so the
// shader's MAX_EFFECTS stops there.
constexpr double kMaxEffects = 23;

}  // namespace

// Registers a custom effect both ways round, index to name and name to index, with a matching pair
// for its closing tag in a second map. Each check returns before any map is written, so a refused
// call changes nothing.
KVL_SCRIPT(glint_add_shader_effect)
{
    KVL_FRAME();
    const Value& name = kvl::Arg(argc, args, 0);
    const Value& index = kvl::Arg(argc, args, 1);
    // Has to come first, because glint_init creates the maps read below. Error can come back when
    // the runner suppresses errors, so the return after it is needed.
    if (!Initialised()) {
        Error("Glint:\nglint_add_effect() should be called after initialising Glint\n ", false);
        return Return(result, kvl::Undefined());
    }
    if (!IsString(name)) {
        Error("Glint:\nCustom effect names should be strings\n ", false);
        return Return(result, kvl::Undefined());
    }
    const double i = IsReal(index) ? kvl::Real(index) : 0;
    // 2.5 is refused because its floor is 2, and NaN because it never equals itself; 23 is
    // accepted and 24 is not.
    if (!IsReal(index) || i != std::floor(i) || i < 1 || i > kMaxEffects) {
        Error("Glint:\nCustom effect indexes should be an integer greater than 0 to const MAX_EFFECTS (in "
              "shd_glint)\n(Index was \"" + Str(index) + "\")\n ",
              false);
        return Return(result, kvl::Undefined());
    }
    const std::string text = Str(name);
    // Colours, events and effects share the bracket syntax, so a name already taken by one of the
    // other two is refused and the earlier registration stays.
    if (MapHas(G(var::__glint_colours), name)) {
        Debug("Glint: WARNING! Effect name \"" + text + "\" has already been defined as a color");
        return Return(result, kvl::Undefined());
    }
    if (MapHas(G(var::__glint_autotype_events), name)) {
        Debug("Glint: WARNING! Effect name \"" + text + "\" has already been defined as an event");
        return Return(result, kvl::Undefined());
    }
    Value effects = G(var::__glint_effects), slash = G(var::__glint_effects_slash);
    // Built-in effects are entered by name only, so only an earlier custom effect is displaced.
    if (MapHas(effects, index)) {
        Value old = MapGet(effects, index);
        Debug("Glint: WARNING! Overwriting effect index " + Str(index) + " \"" + Str(old) + "\"");
        // The MapSet calls below replace what is stored under the index, but not what is stored
        // under the old name. When index 9 goes from "glow" to "burn", "glow" and "/glow" would
        // otherwise still lead to 9.
        Fn(fn::ds_map_delete, {effects, old});
        Fn(fn::ds_map_delete, {slash, Value(("/" + Str(old)).c_str())});
    }
    const Value closing(("/" + text).c_str());
    MapSet(effects, index, name);
    MapSet(effects, name, index);
    MapSet(slash, index, closing);
    MapSet(slash, closing, index);
    return Return(result, kvl::Undefined());
}

KVL_SCRIPT(glint_whitelist_sprite)
{
    KVL_FRAME();
    for (int a = 0; a < argc; ++a) {
        const Value& sprite = kvl::Arg(argc, args, a);
        if (IsString(sprite)) {
            // Ends the call unless the runner suppresses errors; then the later sprites still go in.
            Error("Glint:\nSprite index was a string but should be an asset index\n ", false);
            continue;
        }
        MapSet(G(var::__glint_sprite_whitelist_map), sprite, kvl::Bool(true));
    }
    // glint_init starts this flag at false. It is set once per call, after the loop, so a call
    // with no arguments turns it on without adding a sprite.
    SetG(var::__glint_sprite_whitelist, kvl::Bool(true));
    return Return(result, kvl::Undefined());
}

KVL_SCRIPT(glint_get_glyph_property)
{
    KVL_FRAME();
    const Value& fontName = kvl::Arg(argc, args, 0);
    const Value& character = kvl::Arg(argc, args, 1);
    const Value& property = kvl::Arg(argc, args, 2);
    if (!Initialised()) {
        Error("Glint:\nglint_get_glyph_property() should be called after initialising Glint.\n ", false);
        return Return(result, kvl::Undefined());
    }
    Value fonts = G(var::__glint_font_data);
    if (!MapHas(fonts, fontName)) {
        Error("Glint:\nFont \"" + Str(fontName) + "\" not found\n ", false);
        return Return(result, kvl::Undefined());
    }
    // Truncation lets 3.7 read slot 3, and a property that is not a number becomes -1. The range
    // test is negated so that NaN, which fails both comparisons, is refused as well.
    const double slot = IsNumber(property) ? std::trunc(kvl::Real(property)) : -1;
    if (!(slot >= 0 && slot < double(kGlyphSlots))) {
        Error("Glint:\nGlyph property \"" + Str(property) + "\" should be a whole number from 0 to 11\n ", false);
        return Return(result, kvl::Undefined());
    }
    // Glyphs are looked up by character code, so "A" is searched for as 65. A result that is not
    // an array means the font has no such glyph.
    Value glyph = FindGlyph(MapGet(fonts, fontName), kvl::Real(Fn(fn::ord, {character})));
    if (!IsArray(glyph)) {
        Error("Glint:\nCharacter \"" + Str(character) + "\" not found for font \"" + Str(fontName) + "\"", false);
        return Return(result, kvl::Undefined());
    }
    return Return(result, At(glyph, int(slot)));
}

GLINT_BIND(glint_add_shader_effect)
GLINT_BIND(glint_whitelist_sprite)
GLINT_BIND(glint_get_glyph_property)
