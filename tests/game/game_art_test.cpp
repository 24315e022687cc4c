// labels: assets game
// The art pass of the build on manifests of its own: it draws each "art/" frame at the declared
// size, leaves placeholders alone, and stops the build with a clear message when a sprite has
// art frames but no drawing, no size or an absurd one, or when the manifest cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runner/gfx/image_readers.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

namespace fs = std::filesystem;

struct ArtRun {
    test_process::Result result;
    fs::path dir;
};

ArtRun ArtPass(const std::string& name, const std::string& sprites)
{
    ArtRun run;
    run.dir = fs::path(::testing::TempDir()) / ("game_art_" + name);
    fs::remove_all(run.dir);
    fs::create_directories(run.dir / "out");
    std::ofstream(run.dir / "game.json") << R"({"chunks":[{"tag":"GEN8"},{"tag":"SPRT","sprites":)" << sprites << "}]}";
    fs::copy_file(fs::path(VX_GAME_MANIFEST_DIR) / "pictures" / "placeholder.png", run.dir / "placeholder.png");
    run.result =
        test_process::RunProcess("'" + std::string(VX_GAME_ART) + "' '" + (run.dir / "game.json").string() + "' '" +
                                 (run.dir / "out").string() + "' '" + (run.dir / "sheet.png").string() + "' 2>&1");
    return run;
}

TEST(GameArt, DrawsEachFrameAtItsDeclaredSize)
{
    ArtRun run = ArtPass("good", R"([{"name":"p","frames":["placeholder.png"]}, null,
        {"name":"block_spr","frames":["art/b0.png","art/b1.png"],"width":8,"height":8},
        {"name":"plus_spr","frames":["art/plus.png"],"width":10,"height":10}])");
    ASSERT_EQ(run.result.code, 0) << run.result.out;
    EXPECT_EQ(test_process::SanitizerReport(run.result.out), "");
    for (const auto& [file, w] : {std::pair{"b0.png", 8}, {"b1.png", 8}, {"plus.png", 10}}) {
        std::ifstream in(run.dir / "out" / "art" / file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        int width = 0, height = 0;
        uint8_t* px = ReadPNGFile(bytes.data(), int(bytes.size()), &width, &height, false);
        ASSERT_NE(px, nullptr) << file;
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, w);
        int visible = 0;
        for (int i = 0; i < width * height; ++i) visible += px[i * 4 + 3] != 0;
        EXPECT_GT(visible, 0) << file;
        FreePNGFile();
    }
    // The placeholder is left where it is; the contact sheet shows everything.
    EXPECT_FALSE(fs::exists(run.dir / "out" / "placeholder.png"));
    EXPECT_TRUE(fs::exists(run.dir / "sheet.png"));
}

TEST(GameArt, StopsTheBuildWithAClearMessage)
{
    struct Case {
        const char* what;
        const char* sprites;
        const char* message;
    };
    const Case cases[] = {
        {"a sprite without a drawing", R"([{"name":"mystery_spr","frames":["art/m.png"],"width":4,"height":4}])",
         "sprite \"mystery_spr\" has art frames but no drawing"},
        {"a sprite without a size", R"([{"name":"bar_spr","frames":["art/bar.png"]}])",
         "sprite \"bar_spr\" needs a \"width\" and \"height\" of 1 to 1024"},
        {"a sprite too large", R"([{"name":"bar_spr","frames":["art/bar.png"],"width":1,"height":100000}])",
         "of 1 to 1024"},
        {"no sprites", R"([])", "has no sprites"},
        {"a manifest that is not JSON", R"(][)", "as JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArtRun run = ArtPass("bad", c.sprites);
        EXPECT_EQ(run.result.code, 1) << run.result.out;
        EXPECT_NE(run.result.out.find(c.message), std::string::npos) << run.result.out;
        EXPECT_EQ(test_process::SanitizerReport(run.result.out), "");
    }
}

}  // namespace
