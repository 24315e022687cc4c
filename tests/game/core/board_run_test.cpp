// labels: board game
// links: vx_game
// The board and the screenshot verb end to end in the real game run headless by the real runner:
// the board made as the gameplay start makes it, its place and field read back, a ripple written
// and its two next generations read as the frames run them, and the key bound to the screenshot
// verb saving the frame it ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using game_harness::Harness;
using kvl::Value;

using game_harness::s_game;
const bool s_boardRunEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kBoardRunTolerance = 8;

kvl::Target BoardRunBoard() { return kvl::Object(obj::board_obj); }
double BoardRunNum(const Value& v) { return kvl::Real(v); }
double BoardRunCell(int grid, int x, int y)
{
    return BoardRunNum(Harness::Call("ds_grid_get", {kvl::Get(BoardRunBoard(), grid), Value(x), Value(y)}));
}

TEST(BoardRun, TheBoardMadeForPlayRipplesFrameByFrame)
{
    // As the gameplay start asks for it: half the view's width across, 160 down, on "Blocks".
    const int w = kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::width));
    Harness::Call("instance_create_layer", {Value(w / 2), Value(160), Value("Blocks"), Value(int(obj::board_obj))});
    EXPECT_EQ(BoardRunNum(kvl::Get(BoardRunBoard(), var::x)), 144);
    EXPECT_EQ(BoardRunNum(kvl::Get(BoardRunBoard(), var::y)), 154);
    int open = 0;
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 8; ++x) open += BoardRunCell(var::grid, x, y) == 0;
    EXPECT_EQ(open, 169);

    // The first step after its creation runs a generation, then every fourth one.
    Harness::Call("ds_grid_set", {kvl::Get(BoardRunBoard(), var::automata_grid), Value(3), Value(14), Value(2)});
    ASSERT_TRUE(s_game->Step(1));
    for (const auto& [x, y] : {std::pair{3, 13}, std::pair{4, 13}, std::pair{3, 15}, std::pair{4, 15}})
        EXPECT_NEAR(BoardRunCell(var::automata_grid, x, y), 0.75, 1e-9) << "(" << x << ", " << y << ")";
    EXPECT_EQ(BoardRunCell(var::automata_grid, 3, 14), 0);
    ASSERT_TRUE(s_game->Step(3));
    EXPECT_EQ(BoardRunCell(var::automata_grid, 3, 14), 0);
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_NEAR(BoardRunCell(var::automata_grid, 3, 14), -0.375, 1e-9);
}

// The window's picture of the frame (a toast over the board the test before made, under the menus),
// which is the room's picture scaled up whole: each of its pixels is a block of the saved one.
TEST(BoardRun, TheScreenshotKeySavesTheFrame)
{
    // Something on the screen: a toast, fully in. The glow lies over the window and not the room,
    // so it is off here.
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    kvl::Set(kvl::Self(game), var::user_settings, Value(0), 6);
    // The board as play shows it, with no menu: the first page would draw its warning over it.
    Harness::Call("instance_destroy", {Value(int(obj::menu_obj))});
    kvl::Script(game, game, scr::create_notification, {Value("Saved by the screenshot key")});
    ASSERT_TRUE(s_game->Step(90));
    Harness::SetDate(2024, 3, 5, 9, 7, 2);
    const int key = kvl::Int(kvl::Slot(kvl::Get(kvl::Object(obj::input_obj), var::key, 12), 0));
    s_game->KeyDownAt(s_game->Frame(), key);
    s_game->KeyUpAt(s_game->Frame() + 1, key);
    ASSERT_TRUE(s_game->Step(1));
    const std::string file = s_game->SaveFolder() + "/game/screenshots/olvantira_2024-3-5_9-7-2.png";
    ASSERT_TRUE(std::filesystem::exists(file));
    game_harness::Picture saved;
    ASSERT_TRUE(game_harness::ReadPicture(file, &saved));
    const game_harness::Picture room = Harness::Screenshot();
    ASSERT_GT(room.width, 0);
    ASSERT_EQ(saved.width % room.width, 0);
    const int scale = saved.width / room.width;
    ASSERT_EQ(saved.height, room.height * scale);
    size_t differ = 0;
    for (int y = 0; y < room.height; ++y)
        for (int x = 0; x < room.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int want = room.rgba[(size_t(y) * room.width + x) * 4 + c];
                const int got =
                    saved.rgba[(size_t(y * scale + scale / 2) * saved.width + x * scale + scale / 2) * 4 + c];
                differ += std::abs(want - got) > kBoardRunTolerance;
            }
    EXPECT_EQ(differ, 0u);
    std::string report;
    EXPECT_TRUE(
        game_harness::MatchesScreen(saved, "board_screenshot", kBoardRunTolerance, ::testing::TempDir(), &report))
        << report;
    kvl::Set(kvl::Self(game), var::user_settings, Value(1), 6);
    ASSERT_TRUE(s_game->Step(1));
}

}  // namespace
