// glint_add_spritefont: a sprite whose frames are drawn characters becomes a font, one glyph per
// frame, the characters named by a map string in frame order.
#include "game/text/glint_util.h"

using namespace glint;

namespace {

constexpr int kSpriteAssetType = 1, kFontAssetType = 7;

double Num(int fn, const Value& sprite) { return kvl::Real(Fn(fn, {sprite})); }

}  // namespace

KVL_SCRIPT(glint_add_spritefont)
{
    KVL_FRAME();
    const Value& font = kvl::Arg(argc, args, 0);
    const Value& mapString = kvl::Arg(argc, args, 1);
    const Value& separation = kvl::Arg(argc, args, 2);
    Value undefined = kvl::Undefined();

    if (!Initialised()) {
        Error("Glint:\nglint_add_spritefont() should be called after glint_init()\n ", true);
        return Return(result, undefined);
    }
    Value spaceWidth = argc > 3 ? kvl::Arg(argc, args, 3) : undefined;
    bool proportional = argc > 4 ? kvl::Truthy(kvl::Arg(argc, args, 4)) : true;

    Value fonts = G(var::__glint_font_data);
    if (MapHas(fonts, font)) {
        Error("Glint:\nFont \"" + Str(font) + "\" has already been defined\n ", false);
        return Return(result, undefined);
    }
    if (!IsString(font)) {
        Value spriteName = IsNumber(font) ? Fn(fn::sprite_get_name, {font}) : undefined;
        if (IsString(spriteName) && kvl::Int(Fn(fn::asset_get_type, {spriteName})) == kSpriteAssetType)
            Error("Glint:\nFonts should be initialised using their name as a string.\n(Input to script was \"" +
                      Str(font) + "\", which might be sprite \"" + Str(spriteName) + "\")\n ",
                  false);
        else
            Error(
                "Glint:\nFonts should be initialised using their name as a string.\n(Input to script was an invalid "
                "datatype)\n ",
                false);
        return Return(result, undefined);
    }
    std::string name = kvl::Text(font);
    int type = kvl::Int(Fn(fn::asset_get_type, {font}));
    if (type == kFontAssetType) {
        Error("Glint:\nTo add a normal font, please use glint_add_font()\n ", false);
        return Return(result, kvl::Script(self, other, scr::glint_add_font, {font}));
    }
    if (type != kSpriteAssetType) {
        Error("Glint:\nSprite \"" + name + "\" not found in the project\n ", false);
        return Return(result, undefined);
    }

    Value sprite = Fn(fn::asset_get_index, {font});
    int frames = kvl::Int(Fn(fn::sprite_get_number, {sprite}));
    int count = kvl::Int(Fn(fn::string_length, {mapString}));
    if (count > frames) {
        Error("Glint:\nmapString for \"" + name + "\" has more characters (" + std::to_string(count) +
                  ") than the sprite (" + std::to_string(frames) +
                  ")\nPlease ensure you have one image in your sprite for every character\n ",
              true);
        return Return(result, undefined);
    }
    if (count < frames)
        Debug("Glint:   WARNING! mapString for \"" + name + "\" has fewer characters (" + std::to_string(count) +
              ") than the sprite (" + std::to_string(frames) + ")");

    Value record = NewArray(kFontSlots);
    Put(record, font_name, font);
    Put(record, font_kind, Value(kFontSprite));
    Put(record, font_min_code, Value(32));
    Put(record, font_max_code, Value(32));
    Put(record, font_space_width, spaceWidth);
    Put(record, font_map_string, mapString);
    Put(record, font_separation, separation);
    MapSet(fonts, font, record);

    Value texture = Fn(fn::sprite_get_texture, {sprite, Value(0)});
    double spriteWidth = Num(fn::sprite_get_width, sprite), spriteHeight = Num(fn::sprite_get_height, sprite);
    double originX = Num(fn::sprite_get_xoffset, sprite), originY = Num(fn::sprite_get_yoffset, sprite);
    double bboxLeft = Num(fn::sprite_get_bbox_left, sprite);
    Value sep = separation;
    Value glyphs = Fn(fn::ds_map_create);
    Put(record, font_glyph_map, glyphs);
    int pageFrames = 0;

    for (int i = 0; i < count; ++i) {
        Value character = Fn(fn::string_char_at, {mapString, Value(i + 1)});
        Value code = Fn(fn::ord, {character});
        if (MapHas(glyphs, code)) continue;  // the first frame of a character wins
        if (Str(character) == " " && IsUndefined(spaceWidth))
            Debug(
                "Glint:   WARNING! It is recommended that you do *not* use a space character in your spritefont. "
                "Please override the space character width by using the optional [spaceWidth] argument of "
                "glint_add_spritefont()");
        Value uvs = Fn(fn::sprite_get_uvs, {sprite, Value(i)});
        auto uv = [&](int k) { return kvl::Real(At(uvs, k)); };
        if (uv(0) == 0 && uv(1) == 0 && uv(4) == 0 && uv(5) == 0 && uv(6) == 1 && uv(7) == 1) ++pageFrames;
        double left = uv(4) - originX, top = uv(5) - originY;
        double right = left + spriteWidth * uv(6) - 1, bottom = top + spriteHeight * uv(7) - 1;

        Value glyph = NewArray(kGlyphSlots, Value(0));
        Put(glyph, glyph_character, character);
        Put(glyph, glyph_code, code);
        Put(glyph, glyph_texture, texture);
        if (left > right && top > bottom) {
            Debug("Glint:   WARNING! Character " + Str(code) + " (" + Str(character) + ") for spritefont \"" + name +
                  "\" is empty");
            Put(glyph, glyph_width, Value(1));
            Put(glyph, glyph_height, Value(spriteHeight));
            Put(glyph, glyph_advance, Value(1) + sep);
            MapSet(glyphs, code, glyph);
            continue;
        }
        double width = right + 1 - left, height = bottom + 1 - top;
        Put(glyph, glyph_width, Value(width));
        Put(glyph, glyph_height, Value(height));
        Put(glyph, glyph_x_offset, Value(proportional ? left - bboxLeft : left));
        Put(glyph, glyph_y_offset, Value(top));
        Put(glyph, glyph_advance, Value(proportional ? width : spriteWidth) + sep);
        for (int k = 0; k < 4; ++k) Put(glyph, glyph_u0 + k, Value(uv(k)));
        MapSet(glyphs, code, glyph);
    }

    // Every font holds a space: the layout stops at a font without one.
    Value spaceCode(32);
    if (MapHas(glyphs, spaceCode)) {
        Put(MapGet(glyphs, spaceCode), glyph_height, Value(spriteHeight));
    } else {
        Value width(proportional ? spriteWidth : 1 + Num(fn::sprite_get_bbox_right, sprite) - bboxLeft);
        if (IsUndefined(spaceWidth)) width = width + sep;
        Value space = NewArray(kGlyphSlots, Value(0));
        Put(space, glyph_character, Value(" "));
        Put(space, glyph_code, spaceCode);
        Put(space, glyph_width, width);
        Put(space, glyph_height, Value(spriteHeight));
        Put(space, glyph_advance, width + sep);
        Put(space, glyph_texture, texture);
        MapSet(glyphs, spaceCode, space);
    }
    if (!IsUndefined(spaceWidth)) {
        Value space = MapGet(glyphs, spaceCode);
        Put(space, glyph_width, spaceWidth);
        Put(space, glyph_advance, spaceWidth);
    }
    if (pageFrames > 0.5 * count)
        Error("Glint:\nSpritefont \"" + Str(font) +
                  "\" appears to be set to Separate Texture Page\nPlease untick Separate Texture Page for this "
                  "sprite\n \n(Set GLINT_WARNING_TEXTURE_PAGE to <false> to turn off this warning)\n ",
              true);
    return Return(result, undefined);
}

GLINT_BIND(glint_add_spritefont)
