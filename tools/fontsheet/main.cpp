// fontembed <font file> -o <source>: the runner's embedded default font, drawn from a monospaced
// face at build time and written as C++ data.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/fontsheet/glyph_sheet.h"

int main(int argc, char** argv)
{
    // The order of the arguments is fixed, with "-o" between the two paths. Wrong usage exits with
    // 2, and failures while drawing, encoding or writing with 1.
    if (argc != 4 || std::string(argv[2]) != "-o") {
        std::fprintf(stderr, "usage: fontembed <font file> -o <source>\n");
        return 2;
    }
    fontsheet::GlyphSheet sheet;
    std::string error;
    // The size 11 and the range 32 to 127 are written out again in the Font_builtin text below, so
    // a change here must be made there too.
    if (!fontsheet::RenderGlyphSheet(argv[1], 11, 32, 127, 256, 128, &sheet, &error)) {
        std::fprintf(stderr, "fontembed: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> png = fontsheet::EncodePNG(sheet.width, sheet.height, sheet.rgba);
    if (png.empty()) {
        std::fprintf(stderr, "fontembed: cannot encode the sheet\n");
        return 1;
    }
    std::string s = "// Drawn by tools/fontsheet at build time.\n#include \"runner/draw/font.h\"\n\nnamespace {\n\n";
    s += "const uint8_t kImage[] = {";
    // A line break goes before bytes 0, 24, 48 and so on. The comma after the last byte is legal
    // in a C++ initializer.
    for (size_t i = 0; i < png.size(); ++i) s += (i % 24 ? "" : "\n    ") + std::to_string(png[i]) + ",";
    s += "\n};\n\nconst VXEmbeddedGlyph kGlyphs[] = {\n";
    // The values are positional, so their order must match the fields of VXEmbeddedGlyph in the
    // header that the generated source includes.
    for (const fontsheet::GlyphBox& g : sheet.glyphs)
        s += "    {{" + std::to_string(g.ch) + ", " + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " +
             std::to_string(g.w) + ", " + std::to_string(g.h) + ", " + std::to_string(g.shift) + ", " +
             std::to_string(g.offset) + ", 0}, nullptr},\n";
    s += "};\n\n}  // namespace\n\n";
    // First character 32, character set 1, anti-aliasing level 2; no kerning in a monospaced face.
    s += "const VXEmbeddedFont Font_builtin = {nullptr, \"DejaVu Sans Mono\", 11, 1, 0, 32u | 1u << 16 | 3u << 24, "
         "127, 1.0f, 1.0f, " +
         std::to_string(sheet.glyphs.size()) + ", kGlyphs, 0, int32_t(sizeof kImage), kImage};\n";
    std::ofstream out(argv[3], std::ios::binary);
    out << s;
    return out ? 0 : 1;
}
