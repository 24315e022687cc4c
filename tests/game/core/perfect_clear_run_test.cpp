// labels: scoring game
// links: vx_game
// A perfect clear in the real game headless: a marathon started as the pages start it, the coming
// colours scripted to one colour for the first piece, which is hard-dropped by its key onto the
// empty board. Its fall, landing, settle and clear are the game's own; the diamond clears itself,
// the board's bottom tip is empty again and the turn ends with the perfect-clear bonus, its
// caption beside the board and the player's statistic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/core/scoring_fixture.h"
#include "tests/game/event_log.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using namespace scoring;

using game_harness::s_game;
const bool s_perfectClearEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kPerfectKeyDown = 40;
constexpr int kPerfectNewPiece = 6, kPerfectFalling = 7;

TEST(PerfectClearRun, AnEmptiedBoardScoresItsBonusCaptionAndStatistic)
{
    game_harness::OneGame::PastTheFirstFrame();
    CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
    ASSERT_NE(menu, nullptr);
    kvl::Script(menu, menu, scr::add_player_entry, {Value("Rook")});
    kvl::Script(menu, menu, scr::select_player, {Value("Rook")});
    kvl::Script(menu, menu, scr::set_game_mode, {Value(0)});
    kvl::Script(menu, menu, scr::start_gameplay);
    for (int i = 0; i < 400 && GameNum(var::state) != kPerfectNewPiece; ++i) ASSERT_TRUE(s_game->Step(1));
    ASSERT_EQ(GameNum(var::state), kPerfectNewPiece) << "play begins once the opening fade has cleared";
    ASSERT_EQ(GameNum(var::level), 0);
    ASSERT_EQ(Stat("perfect_clear"), -1) << "a new player has no perfect clear yet";
    static game_harness::EventLog log({"clear", "combo", "perfect_clear", "scored"});

    // The first piece all of one colour: a diamond that clears itself where it lands.
    const Value queue = kvl::Get(Game(), var::block_queue);
    Harness::Call("ds_list_clear", {queue});
    for (double c : {3, 3, 3, 3, 1, 2, 4, 1, 2, 4, 1, 2}) Harness::Call("ds_list_add", {queue, Value(c)});

    bool dropped = false;
    for (int frame = 0; frame < 600; ++frame) {
        ASSERT_TRUE(s_game->Step(1));
        const int state = int(GameNum(var::state));
        if (state == kPerfectFalling && !dropped) {
            s_game->KeyDownAt(s_game->Frame(), kPerfectKeyDown);
            s_game->KeyUpAt(s_game->Frame() + 1, kPerfectKeyDown);
            dropped = true;
        }
        if (dropped && state == kPerfectNewPiece && !log.Names().empty()) break;
    }
    ASSERT_TRUE(dropped);
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"clear", "perfect_clear", "scored"}));
    ASSERT_EQ(log.Events().size(), 3u);
    // Level 0 and one clearing pass: 10000 × (0 + 1) × 1.
    EXPECT_EQ(log.Events()[1].numbers.at(0), 10000);
    const double turn = GameNum(var::game_stats, 2);
    EXPECT_GT(turn, 10000) << "the clear's and the drop's points come on top of the bonus";
    EXPECT_EQ(Numbers(var::score_log), (std::vector<double>{turn}));
    EXPECT_EQ(Stat("perfect_clear"), 1);

    const auto captions = Captions();
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0].first, "Perfect clear!");
    EXPECT_EQ(captions[0].second, "+10,000");
}

}  // namespace
