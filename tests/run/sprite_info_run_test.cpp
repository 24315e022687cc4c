// labels: sprites assetapi runner e2e
// The sprite facts and the asset lookups as a game made by the writer reaches them, run by the
// runner process with the collector on: a name an object and a sprite share finds the object, a
// script constant's name gives its value, a missing sprite answers -1 to every question.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(SpriteInfoGame, LookupsAndSpriteFactsAsTheGameSeesThem)
{
    char folder[] = "/tmp/vx_sprite_info_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r = test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" +
                                                      std::string(folder) + " " + std::string(VX_SPRITE_INFO_GAME_EXE) +
                                                      " -game \"" + VX_SPRITE_INFO_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {
        // Objects are searched before sprites.
        "twin is 2 of type 0",
        "spr_box is 0 of type 1",
        // No asset of that name: the script constant's value, and no type.
        "c_red is 255 of type -1",
        "nosuch is -1 of type -1",
        "spr_box: 3 frames, 4x4, origin 1 2, box 1 to 2",
        "<undefined>: -1 frames, -1x-1, origin -1 -1, box -1 to -1",
        "sprite \"1\" is twin",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}
