/*
 * Builds a JSON tree with json-c, turns it into compact text, and derives the matching file name
 * from the font's name. Each object added to a parent belongs to it from then on, so releasing the
 * root frees the whole tree.
 */
#include "tools/gamedata/glyph_description.h"

#include <json-c/json.h>

#include <cctype>

namespace gamedata {

std::string GlyphDescription(const std::string& fontName, double size, const std::string& styleName,
                             const std::vector<fontsheet::GlyphBox>& glyphs)
{
    json_object* root = json_object_new_object();
    json_object_object_add(root, "fontName", json_object_new_string(fontName.c_str()));
    // A whole size is written as an integer, 12 rather than 12.0; 12.5 takes the other branch.
    if (size == double(int64_t(size))) json_object_object_add(root, "size", json_object_new_int64(int64_t(size)));
    else json_object_object_add(root, "size", json_object_new_double(size));
    json_object_object_add(root, "styleName", json_object_new_string(styleName.c_str()));
    json_object* map = json_object_new_object();
    for (const fontsheet::GlyphBox& g : glyphs) {
        json_object* o = json_object_new_object();
        const std::pair<const char*, int> fields[] = {{"character", g.ch}, {"x", g.x}, {"y", g.y},
                                                      {"w", g.w},          {"h", g.h}, {"offset", g.offset},
                                                      {"shift", g.shift}};
        for (const auto& [key, value] : fields) json_object_object_add(o, key, json_object_new_int(value));
        json_object_object_add(map, std::to_string(g.ch).c_str(), o);
    }
    json_object_object_add(root, "glyphs", map);
    // The text belongs to root, so it is copied into the string before root is released.
    std::string text = json_object_to_json_string_ext(root, JSON_C_TO_STRING_PLAIN);
    json_object_put(root);
    return text;
}

std::string GlyphDescriptionFile(const std::string& fontName)
{
    std::string file;
    // Gives "my_font.vx" for "My Font". The cast is needed because tolower is undefined for
    // negative char values.
    for (char ch : fontName) file += ch == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(ch)));
    return file + ".vx";
}

}  // namespace gamedata
