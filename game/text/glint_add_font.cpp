// glint_add_font: a font asset becomes a glyph table from its glyph description (a ".vx" JSON
// file in the font directory), its glyph rectangles turned into coordinates on the font's page.
// The description is outside input (the save folder's file of that name is read first): every
// member the import reads is checked, and a malformed file is refused without leaving a record.
#include <cmath>
#include <map>
#include <vector>

#include "game/text/glint_util.h"

using namespace glint;

namespace {

constexpr int kAssetSprite = 1, kAssetFont = 7;
// Codes spanning at most this many values, at most half of them missing, take the array form.
constexpr int kArraySpan = 301;
constexpr double kMaxCode = 0x10FFFF;
const char* const kGlyphMembers[] = {"character", "x", "y", "w", "h", "offset", "shift"};

struct Glyph {
    double code, x, y, w, h, offset, shift;
};

// The numbers of one glyph object, or an empty text naming what is wrong with it.
std::string ReadGlyph(const Value& object, Glyph* g)
{
    double* out[] = {&g->code, &g->x, &g->y, &g->w, &g->h, &g->offset, &g->shift};
    for (int m = 0; m < 7; ++m) {
        Value v = MapGet(object, Value(kGlyphMembers[m]));
        if (!IsNumber(v) || IsString(v) || !std::isfinite(kvl::Real(v)))
            return std::string("a glyph lacks a number for \"") + kGlyphMembers[m] + "\"";
        *out[m] = kvl::Real(v);
    }
    if (g->code < 0 || g->code > kMaxCode || g->code != std::floor(g->code))
        return "a glyph's code " + Str(Value(g->code)) + " is not a whole number from 0 to 1114111";
    return "";
}

bool IsMapIn(const Value& map, const char* key) { return kvl::Truthy(Fn(fn::ds_map_is_map, {map, Value(key)})); }
bool IsListIn(const Value& map, const char* key) { return kvl::Truthy(Fn(fn::ds_map_is_list, {map, Value(key)})); }

// The glyphs of a decoded description, in file order, or a text naming why they cannot be read.
std::string ReadGlyphs(const Value& desc, std::vector<Glyph>* glyphs)
{
    Value list = MapGet(desc, Value("glyphs"));
    if (MapHas(desc, Value("mvc"))) {
        if (!IsListIn(desc, "glyphs")) return "\"glyphs\" should be a list";
        int n = kvl::Int(Fn(fn::ds_list_size, {list}));
        for (int i = 0; i < n; ++i) {
            Value entry = Fn(fn::ds_list_find_value, {list, Value(i)});
            if (!kvl::Truthy(Fn(fn::ds_list_is_map, {list, Value(i)})) || !IsMapIn(entry, "Value"))
                return "glyph entry " + std::to_string(i) + " has no \"Value\" object";
            Glyph g;
            std::string why = ReadGlyph(MapGet(entry, Value("Value")), &g);
            if (!why.empty()) return why;
            glyphs->push_back(g);
        }
    } else {
        if (!IsMapIn(desc, "glyphs")) return "\"glyphs\" should be an object";
        int n = kvl::Int(Fn(fn::ds_map_size, {list}));
        Value key = Fn(fn::ds_map_find_first, {list});
        for (int i = 0; i < n; ++i) {
            if (!kvl::Truthy(Fn(fn::ds_map_is_map, {list, key}))) return "glyph \"" + Str(key) + "\" is not an object";
            Glyph g;
            std::string why = ReadGlyph(MapGet(list, key), &g);
            if (!why.empty()) return why;
            glyphs->push_back(g);
            key = Fn(fn::ds_map_find_next, {list, key});
        }
    }
    if (glyphs->empty()) return "it holds no glyph";
    return "";
}

// Removes the record made for a description that could not be read.
void Unregister(const Value& name) { Fn(fn::ds_map_delete, {G(var::__glint_font_data), name}); }

}  // namespace

KVL_SCRIPT(glint_add_font)
{
    KVL_FRAME();
    const Value& name = kvl::Arg(argc, args, 0);
    const Value& fileArg = kvl::Arg(argc, args, 1);
    const Value& textureArg = kvl::Arg(argc, args, 2);
    Value undefined = kvl::Undefined();

    if (!Initialised()) {
        Error("Glint:\nglint_add_font() should be called after glint_init()\n ", true);
        return Return(result, undefined);
    }
    Value fonts = G(var::__glint_font_data);
    if (MapHas(fonts, name)) {
        Error("Glint:\nFont \"" + Str(name) + "\" has already been defined\n ", false);
        return Return(result, undefined);
    }
    if (!IsString(name)) {
        Value fontName = IsNumber(name) ? Fn(fn::font_get_name, {name}) : undefined;
        if (IsString(fontName) && kvl::Int(Fn(fn::asset_get_type, {fontName})) == kAssetFont)
            Error("Glint:\nFonts should be initialised using their name as a string.\n(Input was \"" + Str(name) +
                      "\", which might be font \"" + Str(fontName) + "\")\n ",
                  false);
        else
            Error(
                "Glint:\nFonts should be initialised using their name as a string.\n(Input was an invalid "
                "datatype)\n ",
                false);
        return Return(result, undefined);
    }
    std::string text = kvl::Text(name);
    int type = kvl::Int(Fn(fn::asset_get_type, {name}));
    if (type == kAssetSprite) {
        Error("Glint:\nTo add a spritefont, please use glint_add_spritefont()\n ", false);
        return Return(result, kvl::Script(self, other, scr::glint_add_spritefont, {name}));
    }
    if (type != kAssetFont) {
        Error("Glint:\nFont \"" + text + "\" not found in the project.\nGlint font \"" + text +
                  "\" will not be available.\n ",
              false);
        return Return(result, undefined);
    }
    std::string path = Str(G(var::__glint_font_directory)) + (IsUndefined(fileArg) ? text + ".vx" : Str(fileArg));
    Value pathValue(path.c_str());
    if (!kvl::Truthy(Fn(fn::file_exists, {pathValue}))) {
        Error("Glint:\nCould not find \"" + path +
                  "\" in Included Files. Please add this file to your project.\nGlint "
                  "font \"" +
                  text + "\" will not be available.\n ",
              false);
        return Return(result, undefined);
    }

    Value record = NewArray(kFontSlots);
    Put(record, font_name, name);
    Put(record, font_path, pathValue);
    Put(record, font_kind, Value(kFontStandard));
    Put(record, font_min_code, Value(32));
    Put(record, font_max_code, Value(32));
    MapSet(fonts, name, record);

    // The page region that holds the font's bitmap, or the given texture's.
    Value texture, region;
    if (!IsUndefined(textureArg)) {
        texture = textureArg;
        region = Fn(fn::texture_get_uvs, {texture});
    } else {
        Value asset = Fn(fn::asset_get_index, {name});
        texture = Fn(fn::font_get_texture, {asset});
        region = Fn(fn::font_get_uvs, {asset});
    }
    double texelW = kvl::Real(Fn(fn::texture_get_texel_width, {texture}));
    double texelH = kvl::Real(Fn(fn::texture_get_texel_height, {texture}));
    double regionLeft = kvl::Length(region) > 1 ? kvl::Real(At(region, 0)) : 0;
    double regionTop = kvl::Length(region) > 1 ? kvl::Real(At(region, 1)) : 0;

    Value buffer = Fn(fn::buffer_load, {pathValue});
    // buffer_text is 11.
    Value json = kvl::Less(buffer, Value(0)) ? Value("") : Fn(fn::buffer_read, {buffer, Value(11)});
    if (!kvl::Less(buffer, Value(0))) Fn(fn::buffer_delete, {buffer});
    Value desc = Fn(fn::json_decode, {json});
    if (!IsNumber(desc) || kvl::Less(desc, Value(0))) {
        Unregister(name);
        Error("Glint:\nFailed to decode JSON for \"" + path + "\"\n ", false);
        return Return(result, undefined);
    }
    if (!MapHas(desc, Value("glyphs"))) {
        Fn(fn::ds_map_destroy, {desc});
        Unregister(name);
        Error("Glint:\nFailed to find \"glyphs\" key for \"" + path + "\"\n ", false);
        return Return(result, undefined);
    }
    std::vector<Glyph> glyphs;
    std::string why = ReadGlyphs(desc, &glyphs);
    if (!why.empty()) {
        Fn(fn::ds_map_destroy, {desc});
        Unregister(name);
        Error("Glint:\nThe glyph description \"" + path + "\" cannot be read: " + why + "\n ", false);
        return Return(result, undefined);
    }

    // Family: "fontName" "." "size", its style mapped to the first font that claims it.
    std::string family = Str(MapGet(desc, Value("fontName"))) + "." + Str(MapGet(desc, Value("size")));
    Put(record, font_family, Value(family.c_str()));
    Value families = G(var::__glint_font_family_map);
    Value styles = MapGet(families, Value(family.c_str()));
    if (!MapHas(families, Value(family.c_str()))) {
        styles = Fn(fn::ds_map_create);
        Fn(fn::ds_map_add_map, {families, Value(family.c_str()), styles});
    }
    Value style = MapGet(desc, Value("styleName"));
    if (MapHas(styles, style))
        Debug("Glint: Style \"" + Str(style) + "\" already exists for font family \"" + family + "\"");
    else MapSet(styles, style, name);

    // Range and form.
    double lo = glyphs[0].code, hi = glyphs[0].code;
    std::map<double, int> present;
    for (const Glyph& g : glyphs) {
        lo = std::min(lo, g.code);
        hi = std::max(hi, g.code);
        present[g.code] = 1;
    }
    Put(record, font_min_code, Value(lo));
    Put(record, font_max_code, Value(hi));
    double range = hi - lo + 1;
    bool arrayForm = false;
    if (range - 1 <= kArraySpan - 1) {
        double holes = range - double(present.size());
        arrayForm = holes / range <= 0.5;
    }
    Value table = arrayForm ? NewArray(int(range)) : Fn(fn::ds_map_create);
    Put(record, arrayForm ? font_glyph_array : font_glyph_map, table);

    for (const Glyph& g : glyphs) {
        double left = g.x * texelW + regionLeft, top = g.y * texelH + regionTop;
        Value glyph = NewArray(kGlyphSlots, Value(0));
        Put(glyph, glyph_character, Fn(fn::chr, {Value(g.code)}));
        Put(glyph, glyph_code, Value(g.code));
        Put(glyph, glyph_width, Value(g.w));
        Put(glyph, glyph_height, Value(g.h));
        Put(glyph, glyph_x_offset, Value(g.offset));
        Put(glyph, glyph_y_offset, Value(0));
        Put(glyph, glyph_advance, Value(g.shift));
        Put(glyph, glyph_texture, texture);
        Put(glyph, glyph_u0, Value(left));
        Put(glyph, glyph_v0, Value(top));
        Put(glyph, glyph_u1, Value(left + g.w * texelW));
        Put(glyph, glyph_v1, Value(top + g.h * texelH));
        // A code listed twice keeps its last record.
        if (arrayForm) Put(table, int(g.code - lo), glyph);
        else MapSet(table, Value(g.code), glyph);
    }
    Fn(fn::ds_map_destroy, {desc});
    return Return(result, undefined);
}

GLINT_BIND(glint_add_font)
