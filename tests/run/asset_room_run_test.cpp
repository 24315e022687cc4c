// labels: assetapi layerapi runner e2e gl
// The asset room game run by the runner process on SDL's off-screen driver, with the collector on:
// a room added at run time with its one stored instance, entered, given layers with a tinted
// background, a scaled sprite element and instances on a named layer; the window it draws is
// saved as a PNG and compared with the picture stored from our own run. The asset lookups and the
// tags of the game data, changed at run time, are traced on the way.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

namespace {

using saved_pictures::Decode;
using saved_pictures::Picture;
using saved_pictures::ReadFile;

}  // namespace

TEST(AssetRoomGame, ARoomBuiltAtRunTimeDrawsItsLayersAsTheStoredPicture)
{
    char folder[] = "/tmp/vx_asset_room_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    test_process::Result r = test_process::RunProcess(
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + std::string(folder) + " " +
        std::string(VX_ASSET_ROOM_GAME_EXE) + " -game \"" + VX_ASSET_ROOM_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    const std::vector<std::string> expected = {
        "spr_dot is 2 of type 1, obj_dot 2 of type 0",
        "tags of spr_yellow: bright warm; of object 2: mover",
        "bright sprites: spr_yellow spr_dot; bright ids: 1 2",
        // A tag of the game data added at run time is that same tag.
        "added 1 again 0, has warm 1",
        "warm now: spr_white spr_yellow",
        "room 1 exists 1 named '__newroom1', builder stored as 100002",
        // In ascending depth: Instances (0), Sprites (50), Background (100).
        "layers 5 4 3, Sprites found by name 1, blend 0080ff",
        "dots on Instances 1",
        "shot saved",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;

    std::string shot;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename() == "asset_room_shot.png") shot = e.path();
    ASSERT_FALSE(shot.empty()) << "no screenshot in " << folder;
    const Picture got = Decode(ReadFile(shot));
    const Picture want = Decode(ReadFile(VX_ASSET_ROOM_EXPECTED_PNG));
    ASSERT_EQ(got.w, want.w);
    ASSERT_EQ(got.h, want.h);
    ASSERT_FALSE(want.rgba.empty());
    // Within a small tolerance per channel: drivers may round blends differently.
    int off = 0;
    for (size_t i = 0; i < want.rgba.size(); ++i) off += std::abs(int(got.rgba[i]) - int(want.rgba[i])) > 8;
    EXPECT_EQ(off, 0) << "channels away from the stored picture; the shot is " << shot;
    if (off == 0) fs::remove_all(folder);
}
