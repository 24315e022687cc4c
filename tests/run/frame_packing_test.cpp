// labels: gamedata assets
// links: vx_gamedata_writer
// Sprite frames packed onto texture pages by the writer (trimmed to their pixels, never touching
// each other, spilling onto new pages), the frames of a manifest found in its search folders, and
// the glyph descriptions written beside the fonts they describe.
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/fontsheet/glyph_sheet.h"
#include "tools/gamedata/frame_packer.h"
#include "tools/gamedata/glyph_description.h"
#include "tools/gamedata/manifest.h"

namespace {

using gamedata::FrameImage;
using gamedata::PackedFrames;

// A w x h frame whose pixels inside the box (l, t, bw, bh) are opaque, each with its own colour.
FrameImage Frame(int w, int h, int l, int t, int bw, int bh)
{
    FrameImage f;
    f.width = w, f.height = h;
    f.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    for (int y = t; y < t + bh; ++y)
        for (int x = l; x < l + bw; ++x) {
            uint8_t* p = &f.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(w), p[3] = 255;
        }
    return f;
}

TEST(FramePacking, FramesAreTrimmedApartAndCopied)
{
    struct Case {
        const char* what;
        std::vector<FrameImage> frames;
        int pages;
    };
    std::vector<Case> cases;
    cases.push_back({"full frames", {Frame(8, 8, 0, 0, 8, 8), Frame(5, 7, 0, 0, 5, 7), Frame(1, 1, 0, 0, 1, 1)}, 1});
    cases.push_back(
        {"trimmed frames", {Frame(5, 7, 1, 0, 2, 7), Frame(5, 7, 0, 6, 1, 1), Frame(96, 96, 10, 20, 30, 40)}, 1});
    cases.push_back({"an empty frame", {Frame(10, 10, 0, 0, 0, 0), Frame(4, 4, 1, 1, 2, 2)}, 1});
    // Sixteen 28x28 frames need four 64x64 pages: two rows of two fit on each with their gaps.
    std::vector<FrameImage> many(16, Frame(28, 28, 0, 0, 28, 28));
    cases.push_back({"frames over several pages", many, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int page = c.pages > 1 ? 64 : 256;
        PackedFrames out;
        std::string error;
        ASSERT_TRUE(gamedata::PackFrames(c.frames, page, page, &out, &error)) << error;
        ASSERT_EQ(out.entries.size(), c.frames.size());
        EXPECT_EQ(int(out.pages.size()), c.pages);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const FrameImage& f = c.frames[i];
            const gamedata::TexturePageEntry& e = out.entries[i];
            // x, y, w, h on the page; the trimmed offset and size; the untrimmed size; the page.
            EXPECT_EQ(e[8], f.width);
            EXPECT_EQ(e[9], f.height);
            EXPECT_EQ(e[2], e[6]);
            EXPECT_EQ(e[3], e[7]);
            EXPECT_LE(e[4] + e[2], f.width);
            EXPECT_LE(e[5] + e[3], f.height);
            ASSERT_LT(e[10], out.pages.size());
            const FrameImage& p = out.pages[e[10]];
            // Every pixel of the frame is on the page where the entry says; nothing visible was cut.
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x) {
                    const uint8_t* src = &f.rgba[(size_t(y) * size_t(f.width) + size_t(x)) * 4];
                    const bool inside = x >= e[4] && x < e[4] + e[2] && y >= e[5] && y < e[5] + e[3];
                    if (!inside) {
                        EXPECT_EQ(src[3], 0) << x << "," << y;
                        continue;
                    }
                    const uint8_t* dst =
                        &p.rgba[(size_t(e[1] + y - e[5]) * size_t(p.width) + size_t(e[0] + x - e[4])) * 4];
                    EXPECT_EQ(std::vector<uint8_t>(src, src + 4), std::vector<uint8_t>(dst, dst + 4));
                }
            // Two texels at least between any two frames of a page, and from its edges.
            EXPECT_GE(e[0], 2);
            EXPECT_GE(e[1], 2);
            EXPECT_LE(e[0] + e[2] + 2, p.width);
            EXPECT_LE(e[1] + e[3] + 2, p.height);
            for (size_t k = 0; k < i; ++k) {
                const gamedata::TexturePageEntry& o = out.entries[k];
                if (o[10] != e[10]) continue;
                const bool apart = e[0] >= o[0] + o[2] + 2 || o[0] >= e[0] + e[2] + 2 || e[1] >= o[1] + o[3] + 2 ||
                                   o[1] >= e[1] + e[3] + 2;
                EXPECT_TRUE(apart) << "frames " << k << " and " << i;
            }
        }
    }
}

TEST(FramePacking, AFrameLargerThanAPageIsRefused)
{
    PackedFrames out;
    std::string error;
    EXPECT_FALSE(gamedata::PackFrames({Frame(100, 10, 0, 0, 100, 10)}, 64, 64, &out, &error));
    EXPECT_NE(error.find("does not fit a texture page of 64 x 64"), std::string::npos) << error;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A manifest whose sprite frames lie in a search folder and whose TPAG packs them, with a font
// drawn from a sheet whose glyph description is written out.
TEST(FramePacking, AManifestPacksFramesFromItsSearchFoldersAndWritesGlyphDescriptions)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "frame_packing";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "drawn" / "art");
    std::filesystem::create_directories(dir / "glyphs");
    for (const char* name : {"a_0", "a_1", "b"}) {
        FrameImage f = Frame(6, 6, 1, 1, 3, 4);
        std::vector<uint8_t> png = fontsheet::EncodePNG(f.width, f.height, f.rgba);
        std::ofstream(dir / "drawn" / "art" / (std::string(name) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string sheet = R"({"file":")" + font + R"(","size":7,"first":32,"last":126,"width":256,"height":128})";
    const std::string json = R"({"chunks":[{"tag":"GEN8"},
        {"tag":"TPAG","entries":[[0,0,1,1,0,0,1,1,1,1,0]],"pack":{"width":64,"height":64}},
        {"tag":"TXTR","textures":[{"sheet":)" +
                             sheet + R"(}]},
        {"tag":"SPRT","sprites":[{"name":"a","frames":["art/a_0.png","art/a_1.png"],"collision":0},
                                 {"name":"b","frames":["art/b.png"],"collision":0}]},
        {"tag":"FONT","fonts":[{"name":"Menu Font","face":"DejaVu Sans","style":"Bold","entry":0,"sheet":)" +
                             sheet + R"(}]}]})";
    gamedata::Manifest m;
    std::string error;
    ASSERT_TRUE(gamedata::ParseManifest(json, dir.string(), m, error)) << error;
    std::vector<uint8_t> bytes;
    // Without the search folder the frames are not found.
    EXPECT_FALSE(gamedata::BuildGameData(m, bytes, error));
    EXPECT_NE(error.find("art/a_0.png"), std::string::npos) << error;
    m.searchFolders = {(dir / "nothing").string(), (dir / "drawn").string()};
    m.glyphFolder = (dir / "glyphs").string();
    ASSERT_TRUE(gamedata::BuildGameData(m, bytes, error)) << error;

    // The description is named as the game looks it up and holds the sheet's glyphs exactly.
    const std::string text = ReadText((dir / "glyphs" / "menu_font.vx").string());
    json_object* root = json_tokener_parse(text.c_str());
    ASSERT_NE(root, nullptr) << text;
    json_object *name = nullptr, *style = nullptr, *glyphs = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(root, "fontName", &name));
    ASSERT_TRUE(json_object_object_get_ex(root, "styleName", &style));
    ASSERT_TRUE(json_object_object_get_ex(root, "glyphs", &glyphs));
    EXPECT_STREQ(json_object_get_string(name), "DejaVu Sans");
    EXPECT_STREQ(json_object_get_string(style), "Bold");
    fontsheet::GlyphSheet drawn;
    ASSERT_TRUE(fontsheet::RenderGlyphSheet(font, 7, 32, 126, 256, 128, &drawn, &error)) << error;
    EXPECT_EQ(json_object_object_length(glyphs), int(drawn.glyphs.size()));
    // The space has no ink: its width is its advance, the gap a layout leaves between words.
    ASSERT_EQ(drawn.glyphs.front().ch, 32);
    EXPECT_GT(drawn.glyphs.front().shift, 1);
    EXPECT_EQ(drawn.glyphs.front().w, drawn.glyphs.front().shift);
    for (const fontsheet::GlyphBox& g : drawn.glyphs) {
        json_object* o = nullptr;
        ASSERT_TRUE(json_object_object_get_ex(glyphs, std::to_string(g.ch).c_str(), &o)) << g.ch;
        const std::pair<const char*, int> fields[] = {{"character", g.ch}, {"x", g.x}, {"y", g.y},
                                                      {"w", g.w},          {"h", g.h}, {"offset", g.offset},
                                                      {"shift", g.shift}};
        for (const auto& [key, value] : fields) {
            json_object* v = nullptr;
            ASSERT_TRUE(json_object_object_get_ex(o, key, &v)) << key;
            EXPECT_EQ(json_object_get_int(v), value) << g.ch << " " << key;
        }
    }
    json_object_put(root);
}

TEST(FramePacking, GlyphDescriptionFilesAreNamedAsTheGameLooksThemUp)
{
    const std::pair<const char*, const char*> cases[] = {
        {"font0", "font0.vx"}, {"MenuFont", "menufont.vx"}, {"Big Label Font", "big_label_font.vx"}};
    for (const auto& [font, file] : cases) EXPECT_EQ(gamedata::GlyphDescriptionFile(font), file);
}

}  // namespace
