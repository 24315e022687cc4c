// labels: gamelook game
// links: vx_game
// The game's look end to end in the real game headless: a game started as the pages start it, with
// the player's default settings (particles, ripple and glow on), a few pieces played by the
// default keys (spin, move, hard drop), and the window with the glow over it at set frames of play
// against stored pictures.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/core/board_fixture.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using namespace board_fixture;

using game_harness::s_game;
const bool s_lookRunEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kKeyX = 88, kKeyLeftArrow = 37, kKeyRightArrow = 39, kKeyDownArrow = 40;
constexpr int kNewTetrad = 6, kFalling = 7;
constexpr int kBloomSetting = 6, kRippleSetting = 7, kParticleSetting = 8;

int Particles(int system) { return kvl::Int(Harness::Call("part_particles_count", {kvl::Get(Game(), system)})); }

// Cells of the ripple away from rest.
int Rippling()
{
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) n += Cell(var::automata_grid, x, y) != 0;
    return n;
}

TEST(LookRun, APlayedGameWithParticlesRippleAndGlowMatchesItsPictures)
{
    game_harness::OneGame::PastTheFirstFrame();
    for (int setting : {kBloomSetting, kRippleSetting, kParticleSetting})
        ASSERT_EQ(GameNum(var::user_settings, setting), 1) << "setting " << setting << " is on by default";

    // A player made and chosen as the new player's page does, then a marathon started as the
    // mode and music pages start it.
    ASSERT_EQ(Count(obj::menu_obj), 1);
    CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
    kvl::Script(menu, menu, scr::add_player_entry, {Value("Rook")});
    kvl::Script(menu, menu, scr::select_player, {Value("Rook")});
    kvl::Script(menu, menu, scr::set_game_mode, {Value(0)});
    kvl::Script(menu, menu, scr::start_gameplay);
    for (int i = 0; i < 400 && GameNum(var::state) != kNewTetrad && GameNum(var::state) != kFalling; ++i)
        ASSERT_TRUE(s_game->Step(1));
    ASSERT_EQ(GameNum(var::state), kNewTetrad) << "play begins once the opening fade has cleared";
    const int play = s_game->Frame();

    // Each fresh piece at the top: spun, moved to one side or the other, dropped; the window
    // compared at set frames of play.
    struct Shot {
        int frame;
        const char* name;
        bool landed;  // pieces landed before it, rippling the field
        bool cleared;  // a clear before it, whose bursts are still flying
    } shots[] = {{9, "look_run_falling_piece", false, false}, {200, "look_run_three_pieces", true, false},
                 {420, "look_run_six_pieces", true, true}};
    int pieces = 0, waitUntil = 0;
    bool toTheLeft = false;
    for (const Shot& shot : shots) {
        while (s_game->Frame() < play + shot.frame) {
            if (GameNum(var::state) == kFalling && Num(kvl::Slot(kvl::Slot(kvl::Get(Game(), var::tetrad), 3), 1)) ==
                                                        kHeight - 1 && s_game->Frame() >= waitUntil) {
                const int at = s_game->Frame();
                s_game->KeyDownAt(at, kKeyX), s_game->KeyUpAt(at + 1, kKeyX);
                const int side = toTheLeft ? kKeyLeftArrow : kKeyRightArrow;
                for (int step = 0; step < 2; ++step)
                    s_game->KeyDownAt(at + 2 + 2 * step, side), s_game->KeyUpAt(at + 3 + 2 * step, side);
                // Held for a while before the drop, so that the piece is seen falling.
                s_game->KeyDownAt(at + 12, kKeyDownArrow), s_game->KeyUpAt(at + 13, kKeyDownArrow);
                waitUntil = at + 14;
                toTheLeft = !toTheLeft;
                ++pieces;
            }
            ASSERT_TRUE(s_game->Step(1));
        }
        SCOPED_TRACE(shot.name);
        // What the picture shows is really there: the glow's surfaces made, the field rippling
        // after landings, and after a clear its sparks in front of the board and behind it.
        EXPECT_EQ(Rippling() > 0, shot.landed);
        if (shot.cleared) {
            EXPECT_GT(GameNum(var::game_stats, 1), 0) << "cells cleared";
            EXPECT_GT(Particles(var::foreground_partsys), 0);
            EXPECT_GT(Particles(var::background_partsys), 0);
        }
        EXPECT_TRUE(kvl::Truthy(
            Harness::Call("surface_exists", {kvl::Get(kvl::Object(obj::bloom_obj), var::surf_ping)})));
        std::string report;
        EXPECT_TRUE(game_harness::MatchesScreen(Harness::WindowPicture(), shot.name, 8, ::testing::TempDir(), &report))
            << report;
    }
    EXPECT_GE(pieces, 5) << "the keys played the pieces";
    EXPECT_GE(GameNum(var::game_stats, 6), 4) << "landings";
}

}  // namespace
