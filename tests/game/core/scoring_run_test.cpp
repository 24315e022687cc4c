// labels: scoring game
// links: vx_game
// A marathon's last two turns in the real game headless, frame by frame with key presses: a test
// player selected, the board, the coming colours and the cleared total (440) laid out as a game
// near its end would have them. The first piece, hard-dropped, sets off a combo of three; the
// second clears itself and finishes the game at 453 cleared cells. The landing and the settle
// are handed over by the test (the settled board written, the check-lines state set again); the
// new piece, the fall, the clears and scoring, the captions and the end of the game are the
// game's own. Then both spins held: the board goes, the end-of-game page opens and the score is
// in the player's high scores once.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/game/core/scoring_fixture.h"
#include "tests/game/event_log.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using namespace scoring;
using Rows_ = std::vector<std::string>;

using game_harness::s_game;
const bool s_scoringRunEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kKeyDown = 40, kKeyX = 88, kKeyZ = 90;

// Rows 5 to 0. The first piece (2, 3, 2, 3 from its bottom) lands on the bottom tip and makes a
// rising line with the 2 beside it; the blocks at the sides come down into the gaps, each time
// making the next line, and at last a 1 on the tip.
const Rows_ kStart = {"#.1...4#", "#4...4##", "##...3##", "##..2###", "###..###", "###.####"};
const std::deque<Rows_> kSettled = {
    {"#.1...4#", "#4...4##", "##....##", "##..3###", "###.3###", "###3####"},
    {"#.1....#", "#.....##", "##....##", "##..4###", "###.4###", "###4####"},
    {"#......#", "#.....##", "##....##", "##...###", "###..###", "###1####"},
    // The second piece's diamond gone, the 1 left.
    {"#......#", "#.....##", "##....##", "##...###", "###..###", "###1####"},
};

Value AsMenu(int script, std::initializer_list<Value> args)
{
    CInstance* self = VXKVL_FindInstance(obj::menu_obj);
    return kvl::Script(self, self, script, args);
}

// What the gameplay start leaves, for a marathon 440 cells in: the board and its particle
// holders, the counters, the caption listeners, no menu; then the coming colours.
void StartMarathonAt440()
{
    game_harness::OneGame::PastTheFirstFrame();
    AsMenu(scr::add_player_entry, {Value("Rook")});
    AsMenu(scr::select_player, {Value("Rook")});
    for (int i = Count(obj::menu_obj); i > 0; --i) Harness::Call("instance_destroy", {Value(int(obj::menu_obj))});
    FreshBoard();
    Harness::Call("instance_create_layer",
                  {Value(0), Value(0), Value("ForegroundParticles"), Value(int(obj::block_clear_particle_obj))});
    Harness::Call("instance_create_layer",
                  {Value(0), Value(0), Value("BackgroundParticles"), Value(int(obj::background_particle_obj))});
    kvl::Set(Game(), var::game_mode, Value(0));
    LoadSong();
    kvl::Set(Audio(), var::state, Value(2));
    // The bloom at rest, as its object's creation leaves it.
    kvl::Set(Bloom(), var::bloom_intensity, Value(0));
    kvl::Set(Game(), var::start_level, Value(0));
    kvl::Set(Game(), var::level, Value(14));
    for (int v : {var::combo, var::turn_scored, var::turn_cleared}) kvl::Set(Game(), v, Value(0));
    for (int slot = 0; slot < 8; ++slot) kvl::Set(Game(), var::game_stats, Value(slot == 1 ? 440 : 0), slot);
    for (int v : {var::score_log, var::combo_list}) Harness::Call("ds_list_clear", {kvl::Get(Game(), v)});
    kvl::Set(Game(), var::last_time, Harness::Global(var::current_time));
    AddCaptionListeners();
    const Value queue = kvl::Get(Game(), var::block_queue);
    Harness::Call("ds_list_clear", {queue});
    for (double c : {2, 3, 2, 3, 4, 4, 4, 4, 1, 2, 3, 4}) Harness::Call("ds_list_add", {queue, Value(c)});
    SetBottom(kStart);
    kvl::Set(Game(), var::state, Value(6));
}

using game_harness::Logged;

game_harness::EventLog& Log()
{
    static game_harness::EventLog log({"clear", "combo", "perfect_clear", "scored", "game_end", "finish_marathon"});
    return log;
}

struct Turn {
    std::vector<std::string> names;
    std::vector<Logged> events;
    double dropPoints = 0;
    double levelAfter = 0, clearedAfter = 0;
};

// Frames until the game ends (or a bound): each new piece hard-dropped, its landing and every
// settle handed over. The events are split into turns at the steps that end them.
std::vector<Turn> Play()
{
    std::vector<Turn> turns(1);
    std::deque<Rows_> settled = kSettled;
    size_t seen = 0;
    int lastState = -1;
    for (int frame = 0; frame < 600; ++frame) {
        if (!s_game->Step()) break;
        const int state = int(GameNum(var::state));
        if (state == 7 && lastState != 7) {
            s_game->KeyDownAt(s_game->Frame(), kKeyDown);
            s_game->KeyUpAt(s_game->Frame() + 1, kKeyDown);
        }
        if (state == 8) {
            turns.back().dropPoints = GameNum(var::turn_scored);
            kvl::Set(Game(), var::state, Value(10));
        }
        if (state == 9) {
            if (settled.empty()) break;
            Harness::Call("ds_grid_clear", {kvl::Get(Board(), var::grid), Value(0)});
            CInstance* board = VXKVL_FindInstance(obj::board_obj);
            kvl::Script(board, board, scr::format_board);
            SetBottom(settled.front());
            settled.pop_front();
            kvl::Set(Game(), var::state, Value(10));
        }
        const std::vector<std::string> names = Log().Names();
        for (; seen < names.size(); ++seen) {
            turns.back().names.push_back(names[seen]);
            turns.back().events.push_back(Log().Events()[seen]);
        }
        // A turn ends in the step that hands play to the next piece, or to the end of the game.
        if ((state == 6 || state == 4) && !turns.back().events.empty()) {
            turns.back().levelAfter = GameNum(var::level);
            turns.back().clearedAfter = GameNum(var::game_stats, 1);
            turns.emplace_back();
        }
        lastState = int(GameNum(var::state));
        if (lastState == 4) break;
    }
    return turns;
}

double Arg(const Logged& l, size_t i) { return i < l.numbers.size() ? l.numbers[i] : -999; }

TEST(ScoringRun, AComboOfThreeThenTheFinish)
{
    Log().Clear();
    StartMarathonAt440();
    std::vector<Turn> turns = Play();
    ASSERT_GE(turns.size(), 3u) << "two turns, and what followed the last";
    ASSERT_EQ(GameNum(var::state), 4);

    const Turn& combo = turns[0];
    EXPECT_EQ(combo.names, (std::vector<std::string>{"clear", "clear", "clear", "combo", "scored"}));
    const double first = combo.dropPoints + 3000 + 4500 + 6000;
    EXPECT_GT(combo.dropPoints, 0) << "the hard drop's points count for the turn";
    for (size_t i = 0; i < 3 && i < combo.events.size(); ++i) {
        EXPECT_EQ(Arg(combo.events[i], 0), 3) << "pass " << i;
        EXPECT_EQ(Arg(combo.events[i], 1), 1500.0 * double(i + 2)) << "pass " << i;
    }
    if (combo.events.size() == 5) {
        EXPECT_EQ(Arg(combo.events[3], 0), 3);
        EXPECT_EQ(Arg(combo.events[3], 1), first);
        EXPECT_EQ(Arg(combo.events[4], 1), first);
    }
    EXPECT_EQ(combo.clearedAfter, 449);
    EXPECT_EQ(combo.levelAfter, 14);

    const Turn& finish = turns[1];
    EXPECT_EQ(finish.names, (std::vector<std::string>{"clear", "scored", "game_end", "finish_marathon"}));
    const double second = finish.dropPoints + 12000;
    ASSERT_GE(finish.events.size(), 4u);
    EXPECT_EQ(Arg(finish.events[0], 0), 4);
    EXPECT_EQ(Arg(finish.events[0], 1), 12000);
    EXPECT_EQ(Arg(finish.events[3], 0), 0);
    EXPECT_EQ(Arg(finish.events[3], 2), first + second);
    EXPECT_EQ(finish.clearedAfter, 453);
    EXPECT_EQ(finish.levelAfter, 15);

    EXPECT_EQ(Numbers(var::score_log), (std::vector<double>{first, second}));
    EXPECT_EQ(GameNum(var::game_stats, 2), first + second);
    EXPECT_EQ(GameNum(var::game_stats, 5), 3);
    const auto captions = Captions();
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0].first, "3x Combo");
    EXPECT_EQ(captions[0].second[0], '+');
    EXPECT_EQ(Count(obj::gameover_obj), 1);
    EXPECT_TRUE(kvl::Truthy(kvl::Get(kvl::Object(obj::gameover_obj), var::success)));
    EXPECT_EQ(Count(obj::board_obj), 1) << "the finished board stays up";

    // Both spins held: the game comes down once and the end-of-game page opens.
    const int at = s_game->Frame();
    s_game->KeyDownAt(at, kKeyX);
    s_game->KeyDownAt(at, kKeyZ);
    s_game->KeyUpAt(at + 4, kKeyX);
    s_game->KeyUpAt(at + 4, kKeyZ);
    ASSERT_TRUE(s_game->Step(6));
    EXPECT_EQ(GameNum(var::state), 12);
    EXPECT_EQ(Count(obj::board_obj), 0);
    EXPECT_EQ(Count(obj::gameover_obj), 0);
    ASSERT_EQ(Count(obj::menu_obj), 1);
    EXPECT_EQ(Num(kvl::Get(kvl::Object(obj::menu_obj), var::page)), 21);
    const Value scores = Harness::Call("ds_map_find_value", {kvl::Get(Game(), var::player_data), Value("high_scores")});
    const Value marathon = Harness::Call("ds_map_find_value", {scores, Value("marathon")});
    int entered = 0;
    for (int i = 0; i < ListSize(marathon); ++i) entered += Num(ListAt(marathon, i)) == first + second;
    EXPECT_EQ(entered, 1);
}

}  // namespace
