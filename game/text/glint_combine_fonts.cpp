// glint_combine_fonts: one font made of copies of several registered fonts' glyphs, each input
// centred on the common vertical extent; the first input wins a character.
#include <algorithm>
#include <vector>

#include "game/text/glint_util.h"

using namespace glint;

namespace {

void NameError()
{
    Error("Glint:\nFonts should be specified using their name as a string.\n(Input was an invalid datatype)\n ", false);
}

}  // namespace

KVL_SCRIPT(glint_combine_fonts)
{
    KVL_FRAME();
    const Value& newName = kvl::Arg(argc, args, 0);
    if (!IsString(newName)) {
        NameError();
        return Return(result, kvl::Undefined());
    }
    Value fonts = G(var::__glint_font_data);
    if (MapHas(fonts, newName)) {
        Error("Glint:\nNew font name \"" + Str(newName) + "\" already exists as a font\n ", true);
        return Return(result, kvl::Undefined());
    }
    // Every input is checked and measured before the new name is registered, so a bad input
    // leaves nothing behind and a corrected call can use the name.
    struct Extent {
        Value font;
        double top = 0, bottom = 0;
    };
    std::vector<Extent> inputs;
    double commonTop = 0, commonBottom = 0;
    for (int f = 1; f < argc; ++f) {
        const Value& name = kvl::Arg(argc, args, f);
        if (!IsString(name)) {
            NameError();
            return Return(result, kvl::Undefined());
        }
        if (!MapHas(fonts, name)) {
            Error("Glint:\nFont \"" + Str(name) +
                      "\" doesn't exist. Ensure input fonts exist before combining them together\n ",
                  true);
            return Return(result, kvl::Undefined());
        }
        Extent e;
        e.font = MapGet(fonts, name);
        EachGlyph(e.font, [&](const Value& g) {
            double y = kvl::Real(At(g, glyph_y_offset));
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, kvl::Real(At(g, glyph_height)) + y);
        });
        commonTop = std::min(commonTop, e.top);
        commonBottom = std::max(commonBottom, e.bottom);
        inputs.push_back(e);
    }

    Value glyphs = Fn(fn::ds_map_create);
    Value record = NewArray(kFontSlots);
    Put(record, font_name, newName);
    Put(record, font_kind, Value(kFontComposite));
    Put(record, font_glyph_map, glyphs);
    MapSet(fonts, newName, record);

    // The last input first, so the earliest input that has a character overwrites the others.
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) {
        long long spare = (long long)((commonBottom - commonTop) - (it->bottom - it->top));
        double shift = (commonTop - it->top) + double(spare / 2);
        EachGlyph(it->font, [&](const Value& g) {
            Value copy = NewArray(kGlyphSlots, Value(0));
            for (int s = 0; s < kGlyphSlots; ++s) Put(copy, s, At(g, s));
            Put(copy, glyph_y_offset, Value(At(g, glyph_y_offset) + Value(shift)));
            MapSet(glyphs, At(g, glyph_code), copy);
        });
    }
    return Return(result, kvl::Undefined());
}

GLINT_BIND(glint_combine_fonts)
