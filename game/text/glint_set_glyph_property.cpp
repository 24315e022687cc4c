// glint_set_glyph_property: changes one slot of a registered font's glyph, set or added to, in
// the shared record every later layout reads.
#include <cmath>

#include "game/text/glint_util.h"

using namespace glint;

KVL_SCRIPT(glint_set_glyph_property)
{
    KVL_FRAME();
    const Value& fontName = kvl::Arg(argc, args, 0);
    const Value& character = kvl::Arg(argc, args, 1);
    const Value& property = kvl::Arg(argc, args, 2);
    const Value& value = kvl::Arg(argc, args, 3);
    bool relative = false;
    if (argc > 4 && !IsUndefined(kvl::Arg(argc, args, 4))) relative = kvl::Truthy(kvl::Arg(argc, args, 4));

    if (!Initialised()) {
        Error("Glint:\nglint_glyph_property() should be called after initialising Glint.\n ", false);
        return Return(result, kvl::Undefined());
    }
    Value fonts = G(var::__glint_font_data);
    if (!MapHas(fonts, fontName)) {
        Error("Glint:\nFont \"" + Str(fontName) + "\" not found\n ", false);
        return Return(result, kvl::Undefined());
    }
    // A slot outside the record would grow the shared glyph or raise an index error mid-way.
    double slot = IsNumber(property) ? kvl::Real(property) : -1;
    if (!(slot >= 0 && slot < double(kGlyphSlots) && slot == std::floor(slot))) {
        Error("Glint:\nGlyph property \"" + Str(property) + "\" should be a whole number from 0 to 11\n ", false);
        return Return(result, kvl::Undefined());
    }
    Value font = MapGet(fonts, fontName);
    Value glyph = FindGlyph(font, kvl::Real(Fn(fn::ord, {character})));
    if (!IsArray(glyph)) {
        Error("Glint:\nCharacter \"" + Str(character) + "\" not found for font \"" + Str(fontName) + "\"", false);
        return Return(result, kvl::Undefined());
    }
    Value stored = relative ? Value(At(glyph, int(slot)) + value) : value;
    Put(glyph, int(slot), stored);
    return Return(result, stored);
}

GLINT_BIND(glint_set_glyph_property)
