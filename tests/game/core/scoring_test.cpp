// labels: scoring game
// links: vx_game
// Clears and scoring in the real game headless: the check-lines state run as the controller on
// boards written from text pictures, the settle state's hand-over done by the test (it writes the
// settled board and sets the state back), with the sounds, bursts, rumble, pause and score
// recording stood in by recorders and every event the core raises logged on its way to the bus.
// Then the captions, and the states after play, driven by key presses through the running game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runner/core/timing.h"
#include "tests/game/core/scoring_fixture.h"
#include "tests/game/event_log.h"
#include "tests/game/script_standins.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using namespace scoring;
using ScoringRows_ = std::vector<std::string>;

using game_harness::s_game;
// The constant exists for its initialiser, which runs before main and registers the running game
// for this file's tests. Nothing reads the value afterwards.
const bool s_scoringEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kBx = 144, kBy = 154;  // where the board's creation places it
// These numbers are what game_mode holds, and they also index game_mode_save_names, from which the
// level test builds statistic names such as "completed_" plus the mode's name. Changing one
// changes which statistic is looked up.
constexpr int kMarathon = 0, kEndless = 1, kIntense = 2, kRelaxed = 3, kRush = 4, kImpossible = 5;
constexpr int kScoringKeyX = 88, kScoringKeyZ = 90;  // spin right, spin left

using game_harness::Logged;

// Every event the core raises, logged by listeners of the test's own.
game_harness::EventLog& ScoringLog()
{
    // A function's static is built at the first call, here from SetUp, when the game is already
    // up. A namespace-scope object would be built before main, with no game to listen to.
    static game_harness::EventLog log({"clear", "combo", "perfect_clear", "scored", "game_end", "finish_marathon"});
    return log;
}
std::vector<Logged> Event(const std::string& name)
{
    // Names() and Events() run in parallel, so the index of a matching name picks the event with
    // its arguments. The result keeps the order in which the events were raised, and is empty when
    // the event never came.
    std::vector<Logged> out;
    const std::vector<std::string> names = ScoringLog().Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) out.push_back(ScoringLog().Events()[i]);
    return out;
}

// The sounds, bursts, rumble, pause and score recording stood in, the song sections watched.
std::unique_ptr<game_harness::StandIns> s_standIns;
// The scripts in the first list are replaced, so their calls are recorded and nothing sounds,
// bursts or pauses. The script in the second list is recorded but still runs: the section tests
// rely on advance_song_section really moving song_section.
void StandIn()
{
    // Assigning the new object straight over the old one would construct it while the old one was
    // still alive, and the old destructor would run last. Resetting first keeps the two from
    // overlapping.
    s_standIns.reset();
    s_standIns = std::make_unique<game_harness::StandIns>(
        std::initializer_list<int>{scr::clear_particle_burst, scr::combo_particle_burst, scr::play_clear_audio,
                                   scr::play_combo_audio, scr::set_rumble, scr::pause_gameplay, scr::record_score},
        std::initializer_list<int>{scr::advance_song_section});
}
std::vector<Logged> Calls(int script)
{
    // For script calls, `what` holds the script's index. With no recorders in place the list is
    // empty, so a check for zero calls means something only after StandIn().
    std::vector<Logged> out;
    if (s_standIns)
        for (const Logged& c : s_standIns->Calls())
            if (c.what == script) out.push_back(c);
    return out;
}
// A missing argument reads as -999, a value no expectation here uses, so a call with too few
// arguments fails its comparison instead of reading past the end of the vector.
double ScoringArg(const Logged& l, size_t i) { return i < l.numbers.size() ? l.numbers[i] : -999; }

// ---- boards ---------------------------------------------------------------------------------------

// Bottom rows, bottom row last. A colour-2 diamond at the bottom tip.
const ScoringRows_ kDiamond = {"##.2.###", "###22###", "###2####"};
// Rows 8 to 6: lines and groups in the open middle of the board.
const ScoringRows_ kRisingRight = {"...1...#", "...1....", "..1....#"};
// A step up from an even row leads to the same column (left) or the next one (right); from an odd
// row it leads to the column before (left) or the same one (right). So this line runs (4, 6), (4,
// 7), (3, 8), and the one rising right runs (2, 6), (3, 7), (3, 8).
const ScoringRows_ kRisingLeft = {"...3...#", "....3...", "....3..#"};
// The diamond is (2, 6), (2, 7), (3, 7), (2, 8) and the line is (2, 6), (3, 7), (3, 8), (4, 9).
// They share two cells, so 4 + 4 - 2 gives the six that clear. The cell in row 9 is set separately
// by Lay.
const ScoringRows_ kSix = {"..44...#", "..44....", "..4....#"};  // with (4, 9) a line through the diamond
// A second diamond clear of the one at the bottom tip. With kDiamond it makes the eight-cell
// board, and with a third group in rows 12 to 10 the twelve-cell one.
const ScoringRows_ kDiamondUp = {"..1....#", "..11....", "..1....#"};
// The bottom tip taken, so a pass finds nothing and the board is not cleared.
const ScoringRows_ kRest = {"###1####"};

// Without an argument every verb is let go. The map is taken by value because operator[] needs a
// map it may change; count() is asked first, so verbs not named stay false.
void Verbs(std::map<int, bool> pressed = {})
{
    // Each verb is written, not just the named ones, so a press from an earlier pass or test
    // cannot carry over.
    for (int v = 0; v < kVerbs; ++v) {
        kvl::Set(Input(), var::pressed, kvl::Bool(pressed.count(v) && pressed[v]), v);
        kvl::Set(Input(), var::check, kvl::Bool(false), v);
    }
}

// Slot 1 counts the cleared cells, and the other slots go back to 0. A test that also wants a play
// time in slot 0 or a score in slot 2 must write it after this call, or it is wiped.
void SetStats(double cleared = 0)
{
    for (int slot = 0; slot < 8; ++slot) kvl::Set(Game(), var::game_stats, Value(slot == 1 ? cleared : 0), slot);
}

// A named board for one pass: the fresh field, then its pictures.
void Lay(const std::string& name)
{
    // The grid is emptied before format_board draws the field, so blocks left by the previous
    // picture do not show up in the next one.
    Harness::Call("ds_grid_clear", {kvl::Get(Board(), var::grid), Value(0)});
    CInstance* board = VXKVL_FindInstance(obj::board_obj);
    kvl::Script(board, board, scr::format_board);
    // Each picture is laid over the formatted field. The groups in a picture are apart from each
    // other, so the cells add up: "eight" is 4 + 4 and "twelve" is 4 + 4 + 4. "empty" adds
    // nothing, which makes the closing pass a perfect clear.
    if (name == "diamond") SetBottom(kDiamond);
    else if (name == "line") SetRows(8, kRisingRight);
    else if (name == "six") SetRows(8, kSix), SetCell(var::grid, 4, 9, 4);
    else if (name == "eight") SetBottom(kDiamond), SetRows(8, kDiamondUp);
    else if (name == "twelve")
        SetBottom(kDiamond), SetRows(8, kDiamondUp), SetRows(12, {".....3.#", ".....33.", ".....3.#"});
    else if (name == "rest") SetBottom(kRest);
    else if (name != "empty") ADD_FAILURE() << "no board " << name;
}

// One clear pass as the controller's step runs it, on a named board.
void Pass(const std::string& board)
{
    // The board must be laid before the script runs, since the script looks at the grid as it
    // stands. State 10 is the check-lines state; afterwards the state is 9 when something cleared,
    // and otherwise 6, or 4 when the game is finished.
    Lay(board);
    kvl::Set(Game(), var::state, Value(10));
    AsGame(scr::game_state_check_lines);
}

// A turn: a pass per board while the passes clear, the settle's hand-over between them.
void ScoringTurn(const std::vector<std::string>& boards)
{
    // The last board is normally one where nothing clears, because that is the pass that ends the
    // turn. For example {"diamond", "rest"} leaves state 9 after the first pass and 6 or 4 after
    // the second.
    for (const std::string& b : boards) {
        Pass(b);
        // State 9 means the pass cleared something and the blocks are to settle. In any other
        // state the turn is over, and running a further board would start a new one.
        if (GameNum(var::state) != 9) break;
    }
}

// Each test: a fresh board, the marathon at level 0 with nothing scored, a test player with no
// statistics, section 0, no bloom, no banner or menu, the verbs let go; recorders in place.
class Scoring : public ::testing::Test {
protected:
    // The table tests also call this for each row of their tables, so it has to work on whatever
    // the previous row left behind, and not only once per test.
    void SetUp() override
    {
        // The recorders go first, so the board is destroyed and made again with the game's own
        // scripts in place.
        s_standIns.reset();
        // The comma expression loads the song and yields true, and the static makes that happen
        // once for the whole run. Later tests only put the section and the audio state back.
        static const bool s_song = (LoadSong(), true);
        (void)s_song;
        FreshBoard();
        for (int object : {int(obj::gameover_obj), int(obj::menu_obj)})
            for (int i = Count(object); i > 0; --i) Harness::Call("instance_destroy", {Value(object)});
        // One map serves all the tests and is emptied each time, so each starts with a player who
        // has no statistics and Stat() gives -1 until the game writes an entry.
        static const Value s_data = Harness::Call("ds_map_create", {});
        Harness::Call("ds_map_clear", {s_data});
        kvl::Set(Game(), var::player_data, s_data);
        kvl::Set(Game(), var::current_player, Value("Rook"));
        for (int v : {var::level, var::start_level, var::combo, var::turn_scored, var::turn_cleared})
            kvl::Set(Game(), v, Value(0));
        kvl::Set(Game(), var::game_mode, Value(kMarathon));
        // A value that a clearing pass does not leave: it sets the timer to 2. Finding 7
        // afterwards shows that a pass with no clear did not touch it.
        kvl::Set(Game(), var::drop_timer, Value(7));
        // A game not yet recorded, as the gameplay start leaves it.
        kvl::Set(Game(), var::score_recorded, kvl::Bool(false));
        SetStats();
        for (int v : {var::score_log, var::combo_list}) Harness::Call("ds_list_clear", {kvl::Get(Game(), v)});
        kvl::Set(Audio(), var::song_section, Value(0));
        kvl::Set(Audio(), var::state, Value(0));
        kvl::Set(Bloom(), var::bloom_intensity, Value(0));
        kvl::Set(Game(), var::last_time, Harness::Global(var::current_time));
        Verbs();
        StandIn();
        // The log is emptied last, so events raised while the board and the counters were being
        // set up are not counted as the test's own.
        ScoringLog().Clear();
    }
    void TearDown() override
    {
        // The recorders are dropped before the board is destroyed, so the clean-up runs the real
        // scripts and the next test does not inherit replaced ones.
        s_standIns.reset();
        Verbs();
        kvl::Set(Game(), var::state, Value(1));
        kvl::Set(Audio(), var::state, Value(0));
        for (int i = Count(obj::gameover_obj); i > 0; --i)
            Harness::Call("instance_destroy", {Value(int(obj::gameover_obj))});
        AsGame(scr::destroy_board);
        Timing_SetFixedFrame(game_harness::kFrameMicroseconds);
    }
};

// A cleared cell leaves exactly 100 in automata_grid. The count is taken straight after the pass,
// before a frame of the game can change the values, so it equals the number of cleared cells.
int Ripples()
{
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) n += Cell(var::automata_grid, x, y) == 100;
    return n;
}

// ---- the clear rule --------------------------------------------------------------------------------

TEST_F(Scoring, GroupsClearByTheRule)
{
    // `rows` is the picture laid with its first row at `top`, and `left` is the same area after
    // the pass. `count` is the number of different cells cleared, a cell in two groups counting
    // once; 0 means the picture must stay as it was. The diamond at column 0 fails because its
    // bottom is in odd row 7, so its left cell would be at column -1.
    struct {
        const char* name;
        int top;
        ScoringRows_ rows, left;
        int count;
    } cases[] = {
        {"a colour-2 diamond", 2, kDiamond, {"##...###", "###..###", "###.####"}, 4},
        {"a line of three rising right", 8, kRisingRight, {".......#", "........", ".......#"}, 3},
        {"a line of three rising left", 8, kRisingLeft, {".......#", "........", ".......#"}, 3},
        // clang-format off
        {"a line of four", 9, {"....1...", "...1...#", "...1....", "..1....#"},
         {"........", ".......#", "........", ".......#"}, 4},
        {"a diamond and a line sharing a cell", 9, {"....4...", "..44...#", "..44....", "..4....#"},
         {"........", ".......#", "........", ".......#"}, 6},
        {"a diamond with column -1 to its left", 9, {"1.......", "1......#", "1......."},
         {"1.......", "1......#", "1......."}, 0},
        // clang-format on
        {"a diamond whose top is above the board", 28, {"##22####", "###2.###"}, {"##22####", "###2.###"}, 0},
        {"cells side by side", 6, {"2222222#"}, {"2222222#"}, 0},
        {"walls and empty cells", 2, {"##...###", "###..###", "###.####"}, {"##...###", "###..###", "###.####"}, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        Lay("empty");
        // The picture goes on by hand and not through Pass(), because Pass() lays a named board
        // and would wipe it.
        SetRows(c.top, c.rows);
        kvl::Set(Game(), var::state, Value(10));
        AsGame(scr::game_state_check_lines);
        EXPECT_EQ(GameNum(var::game_stats, 1), c.count) << c.name;
        EXPECT_EQ(Rows(c.top, int(c.rows.size())), c.left) << c.name;
        // The copy of the grid must lose the same cells as the grid itself, or the two would
        // disagree after a clear.
        EXPECT_EQ(Rows(c.top, int(c.rows.size()), var::grid_copy), c.left) << c.name;
        // A pass that clears goes to the settle state 9 with a short timer of 2. One that finds
        // nothing ends the turn in state 6 and leaves the 7 from SetUp.
        EXPECT_EQ(GameNum(var::state), c.count ? 9 : 6) << c.name;
        EXPECT_EQ(GameNum(var::drop_timer), c.count ? 2 : 7) << c.name;
        EXPECT_EQ(Ripples(), c.count) << c.name;
        EXPECT_EQ(Calls(scr::clear_particle_burst).size(), size_t(c.count)) << c.name;
        // The marks of the cells to clear must be gone after the pass, or the next pass would
        // start with old ones. ASSERT stops at the first mark left, so a failure does not print
        // the whole grid.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) ASSERT_EQ(Cell(var::cleared_grid, x, y), 0) << c.name;
    }
}

// Each cleared cell bursts in its colour, odd rows a pixel left of even ones.
TEST_F(Scoring, BurstsSitAtTheClearedCells)
{
    Pass("diamond");
    // Keying by position makes the comparison independent of the order of the bursts. Two bursts
    // at one spot would merge here; the rule test above counts the calls and would show the extra
    // one.
    std::map<std::pair<double, double>, double> bursts;
    for (const auto& call : Calls(scr::clear_particle_burst))
        bursts[{ScoringArg(call, 0), ScoringArg(call, 1)}] = ScoringArg(call, 2);
    // A column is 8 pixels wide and a row 4 high. Cell (3, 0) bursts at 16, -8 from the board's
    // corner, (3, 1) at 15, -12 with the odd row's pixel to the left, (4, 1) at 23, -12 and (3, 2)
    // at 16, -16.
    const std::map<std::pair<double, double>, double> want = {
        {{kBx + 16, kBy - 8}, 2}, {{kBx + 15, kBy - 12}, 2}, {{kBx + 23, kBy - 12}, 2}, {{kBx + 16, kBy - 16}, 2}};
    EXPECT_EQ(bursts, want);
}

// ---- points of a pass -----------------------------------------------------------------------------

TEST_F(Scoring, APassScoresByCellsLevelModeAndCombo)
{
    // The marathon rows fit 200 * (cells - 2)^2 * (level + 1) * (1 + comboBefore / 2). Six cells
    // at level 2 after one pass give 200 * 16 * 3 * 1.5 = 14400, and eight at level 0 give 200 *
    // 36 = 7200. Impossible at level 0 pays 16 times the marathon's 800. The bloom rises by cells
    // / 16 and stops at 1, so 0.9 + 0.25 ends at 1.
    struct {
        const char* board;
        int level, mode, comboBefore;
        double section, bloomBefore;
        double points;
        int sizeClass;
        double bloomAfter;
    } cases[] = {
        {"diamond", 0, kMarathon, 0, 0, 0, 800, 1, 0.25},   {"line", 0, kMarathon, 0, 0, 0, 200, 0, 3.0 / 16},
        {"six", 2, kMarathon, 1, 0, 0, 14400, 1, 6.0 / 16}, {"diamond", 0, kImpossible, 0, 0, 0, 12800, 1, 0.25},
        {"eight", 0, kMarathon, 0, 0, 0, 7200, 2, 0.5},     {"diamond", 0, kMarathon, 0, 1, 0.9, 800, 1, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::level, Value(c.level));
        kvl::Set(Game(), var::game_mode, Value(c.mode));
        kvl::Set(Game(), var::combo, Value(c.comboBefore));
        kvl::Set(Audio(), var::song_section, Value(c.section));
        kvl::Set(Bloom(), var::bloom_intensity, Value(c.bloomBefore));
        Pass(c.board);
        const auto clear = Event("clear");
        ASSERT_EQ(clear.size(), 1u) << c.board;
        // The cell count comes from the event, and the counters and statistics below are held
        // against it. The expected points pin the count itself, as a different number of cells
        // would score differently.
        const double cells = ScoringArg(clear[0], 0);
        EXPECT_EQ(ScoringArg(clear[0], 1), c.points) << c.board << " mode " << c.mode;
        EXPECT_EQ(GameNum(var::turn_scored), c.points) << c.board;
        EXPECT_EQ(GameNum(var::combo), c.comboBefore + 1) << c.board;
        EXPECT_EQ(GameNum(var::game_stats, 1), cells) << c.board;
        EXPECT_EQ(Stat("cleared"), cells) << c.board;
        // The table has only marathon and impossible rows, so two names are enough. A row in
        // another mode needs its own statistic name here.
        EXPECT_EQ(Stat(c.mode == kImpossible ? "cleared_impossible" : "cleared_marathon"), cells) << c.board;
        const auto sound = Calls(scr::play_clear_audio);
        ASSERT_EQ(sound.size(), 1u);
        EXPECT_EQ(ScoringArg(sound[0], 0), c.sizeClass) << c.board;
        const auto rumble = Calls(scr::set_rumble);
        ASSERT_EQ(rumble.size(), 1u);
        // The rumble grows with the cells plus the combo as it stands after this pass. A first
        // diamond gives 4 + 0 + 1 = 5, so the first strength is (5 - 8) / 10 = -0.3 and the second
        // 5 / 20 = 0.25. The recorder sees the arguments as passed, so the negative value is
        // expected.
        const double size = cells + c.comboBefore + 1;
        EXPECT_DOUBLE_EQ(ScoringArg(rumble[0], 0), (size - 8) / 10 + c.section / 10) << c.board;
        EXPECT_DOUBLE_EQ(ScoringArg(rumble[0], 1), size / 20 + c.section / 10) << c.board;
        EXPECT_EQ(ScoringArg(rumble[0], 2), 2);
        EXPECT_EQ(ScoringArg(rumble[0], 3), 0.5);
        EXPECT_DOUBLE_EQ(Num(kvl::Get(Bloom(), var::bloom_intensity)), c.bloomAfter) << c.board;
    }
}

// ---- turns ----------------------------------------------------------------------------------------

TEST_F(Scoring, ATurnEndsWithItsComboBonusAndEntry)
{
    // Passes add up with the combo's factor, 1, 1.5, then 2 from the third pass on. Seven diamonds
    // give 800 + 1200 + 5 * 1600 = 10000, and five at level 2 give 3 * 6800 = 20400. The perfect
    // clear fits 10000 * (level + 1) * passes with the passes held at 4: 30000 after one pass at
    // level 2, 120000 after five.
    struct {
        const char* name;
        std::vector<std::string> passes;
        int level;
        double section, fallPoints;
        std::vector<std::string> events;
        double turn;  // the score entry
        double comboPoints;  // the "combo" event's points, or -1 for none
        double bonus;  // the perfect clear's, or -1 for none
        int comboSound;  // the combo sound's tier, or -1 for none
        std::vector<double> rumble;  // the combo feedback's, empty for none
    } cases[] = {
        // clang-format off
        {"4, 3, then nothing", {"diamond", "line", "rest"}, 0, 0, 0,
         {"clear", "clear", "combo", "scored"}, 1100, 1100, -1, -1, {}},
        {"nothing cleared", {"rest"}, 0, 0, 11,
         {"scored"}, 11, -1, -1, -1, {}},
        {"a combo of seven", {"diamond", "diamond", "diamond", "diamond", "diamond", "diamond", "diamond", "rest"}, 0, 1, 0,
         {"clear", "clear", "clear", "clear", "clear", "clear", "clear", "combo", "scored"}, 10000, 10000, -1, 2,
         {0.4 + 0.1, 0.7 + 0.1, 6, 0.3}},
        {"a perfect clear after one pass", {"diamond", "empty"}, 2, 0, 0,
         {"clear", "perfect_clear", "scored"}, 2400 + 30000, -1, 30000, -1, {}},
        {"a perfect clear after five", {"diamond", "diamond", "diamond", "diamond", "diamond", "empty"}, 2, 0, 0,
         {"clear", "clear", "clear", "clear", "clear", "combo", "perfect_clear", "scored"}, 20400 + 120000, 20400,
         120000, 2, {0.2, 0.5, 6, 0.3}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::level, Value(c.level));
        // The start level is set with the level, so the row describes a game begun at that level
        // and the few cells cleared here agree with it.
        kvl::Set(Game(), var::start_level, Value(c.level));
        kvl::Set(Audio(), var::song_section, Value(c.section));
        // Points from the fall are already in turn_scored when the clears begin, and the passes
        // add to them. With nothing cleared, these 11 points alone become the turn's entry.
        kvl::Set(Game(), var::turn_scored, Value(c.fallPoints));
        // A score from earlier turns, so that the total (100 + turn) and the turn's own entry are
        // different numbers and cannot be taken for each other.
        kvl::Set(Game(), var::game_stats, Value(100), 2);
        ScoringTurn(c.passes);
        // Only the last pass of each row clears nothing, so the combo is one less than the passes:
        // eight boards make a combo of seven.
        const int combo = int(c.passes.size()) - 1;
        EXPECT_EQ(ScoringLog().Names(), c.events) << c.name;
        EXPECT_EQ(Numbers(var::score_log), std::vector<double>{c.turn}) << c.name;
        EXPECT_EQ(GameNum(var::game_stats, 2), 100 + c.turn) << c.name;
        const auto scored = Event("scored");
        ASSERT_EQ(scored.size(), 1u) << c.name;
        EXPECT_EQ(ScoringArg(scored[0], 0), kMarathon);
        EXPECT_EQ(ScoringArg(scored[0], 1), 100 + c.turn) << c.name;
        const auto comboEvent = Event("combo");
        // The combo event needs at least two clearing passes. A single clear goes straight to the
        // score, or to the perfect clear.
        EXPECT_EQ(comboEvent.size(), c.comboPoints >= 0 ? 1u : 0u) << c.name;
        if (!comboEvent.empty()) {
            EXPECT_EQ(ScoringArg(comboEvent[0], 0), combo) << c.name;
            EXPECT_EQ(ScoringArg(comboEvent[0], 1), c.comboPoints) << c.name;
        }
        const auto perfect = Event("perfect_clear");
        EXPECT_EQ(perfect.size(), c.bonus >= 0 ? 1u : 0u) << c.name;
        if (!perfect.empty()) EXPECT_EQ(ScoringArg(perfect[0], 0), c.bonus) << c.name;
        EXPECT_EQ(Stat("perfect_clear"), c.bonus >= 0 ? 1 : -1) << c.name;
        const auto sounds = Calls(scr::play_combo_audio);
        EXPECT_EQ(sounds.size(), c.comboSound >= 0 ? 1u : 0u) << c.name;
        if (!sounds.empty()) EXPECT_EQ(ScoringArg(sounds[0], 0), c.comboSound) << c.name;
        // The passes' rumbles come first; the turn's, when any, last.
        const auto rumbles = Calls(scr::set_rumble);
        // One rumble for each clearing pass, and one more when the combo is long enough for
        // feedback. With five passes and a perfect clear that makes six.
        ASSERT_EQ(rumbles.size(), size_t(combo) + (c.rumble.empty() ? 0 : 1)) << c.name;
        if (!c.rumble.empty())
            for (size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(ScoringArg(rumbles.back(), i), c.rumble[i], 1e-9) << c.name << " " << i;
        // The turn's counters are spent; its records and statistics kept.
        for (int v : {var::combo, var::turn_scored, var::turn_cleared}) EXPECT_EQ(GameNum(v), 0) << c.name;
        EXPECT_EQ(GameNum(var::state), 6) << c.name;
        EXPECT_EQ(GameNum(var::game_stats, 5), combo) << c.name;
        EXPECT_EQ(GameNum(var::game_stats, 4), c.turn) << c.name;
        // Slot 7 and "combos" count a turn only when its combo is above 1, and the statistic is
        // not even created otherwise. The longest combo below is written in any case, so a turn
        // with no clear leaves 0 there and not -1.
        EXPECT_EQ(GameNum(var::game_stats, 7), combo > 1 ? 1 : 0) << c.name;
        EXPECT_EQ(Stat("combos"), combo > 1 ? 1 : -1) << c.name;
        EXPECT_EQ(Stat("max_combo_length"), combo) << c.name;
        EXPECT_EQ(Stat("max_clear_score"), c.turn) << c.name;
        EXPECT_EQ(Stat("scored"), c.turn) << c.name;
        EXPECT_EQ(Stat("scored_marathon"), c.turn) << c.name;
        // The turn is the only one since SetUp zeroed the counters, so the largest clear of a turn
        // equals all the cells cleared so far.
        EXPECT_EQ(Stat("max_clear"), GameNum(var::game_stats, 1)) << c.name;
    }
}

// The top tier lets the bloom past 1, up to 1.5; the lower ones hold it at 1.
TEST_F(Scoring, TheComboTiersRaiseTheBloom)
{
    // Each tier adds its own bloom and particles. Combo 3 adds 3 / 16 and 5 adds 20 / 16, which
    // passes 1 because the top tier allows it. Combo 4 from 0.5 stops at 1, and 6 from 1.4 stops
    // at 1.5.
    struct {
        int combo;
        double before, after;
        double particles;
    } cases[] = {{3, 0, 3.0 / 16, 50}, {4, 0.5, 1, 200}, {5, 0, 20.0 / 16, 400}, {6, 1.4, 1.5, 400}};
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::combo, Value(c.combo));
        kvl::Set(Bloom(), var::bloom_intensity, Value(c.before));
        // The combo is written directly and the pass clears nothing, so the turn ends at once and
        // the bloom changes by the tier alone, with no share from cleared cells.
        Pass("rest");
        EXPECT_DOUBLE_EQ(Num(kvl::Get(Bloom(), var::bloom_intensity)), c.after) << "combo " << c.combo;
        const auto bursts = Calls(scr::combo_particle_burst);
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_EQ(ScoringArg(bursts[0], 0), c.particles) << "combo " << c.combo;
    }
}

// ---- song sections --------------------------------------------------------------------------------

TEST_F(Scoring, TheSongSectionFollowsTheClearsOrTheClock)
{
    // Marathon and intense move on when the cleared cells pass 150, and marathon again past 300;
    // endless first moves at 300. A pass advances one section at most, so 302 cells from section 0
    // give 1. Rush takes its section from the play time, 1 at 60000 ms and 2 at 90000, and writes
    // it without calling the advance, even downwards.
    struct {
        const char* name;
        int mode;
        double clearedBefore, playMs;
        const char* board;
        double sectionBefore;
        size_t advances;
        double sectionAfter;
    } cases[] = {
        {"marathon 140 to 152", kMarathon, 140, 0, "twelve", 0, 1, 1},
        {"marathon 290 to 302 from section 0", kMarathon, 290, 0, "twelve", 0, 1, 1},
        {"marathon 302 to 314 from section 1", kMarathon, 302, 0, "twelve", 1, 1, 2},
        {"marathon 150, nothing cleared", kMarathon, 150, 0, "rest", 0, 0, 0},
        {"intense 148 to 152", kIntense, 148, 0, "diamond", 0, 1, 1},
        {"endless at 299", kEndless, 295, 0, "diamond", 0, 0, 0},
        {"endless at 300", kEndless, 296, 0, "diamond", 0, 1, 1},
        {"rush at 59999 ms", kRush, 0, 59999, "diamond", 0, 0, 0},
        {"rush at 60000 ms", kRush, 0, 60000, "diamond", 0, 0, 1},
        {"rush at 60000 ms, nothing cleared", kRush, 0, 60000, "rest", 0, 0, 1},
        {"rush at 90000 ms, nothing cleared", kRush, 0, 90000, "rest", 0, 0, 2},
        {"rush at 60000 ms, written back from 2", kRush, 0, 60000, "diamond", 2, 0, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::game_mode, Value(c.mode));
        SetStats(c.clearedBefore);
        // The play time goes in after SetStats, which zeroes slot 0.
        kvl::Set(Game(), var::game_stats, Value(c.playMs), 0);
        kvl::Set(Audio(), var::song_section, Value(c.sectionBefore));
        Pass(c.board);
        // Counting the calls as well as reading the section tells an advance from a plain write:
        // rush changes the section with no call at all.
        EXPECT_EQ(Calls(scr::advance_song_section).size(), c.advances) << c.name;
        EXPECT_EQ(Num(kvl::Get(Audio(), var::song_section)), c.sectionAfter) << c.name;
    }
}

// ---- level and finish ------------------------------------------------------------------------------

TEST_F(Scoring, TheLevelFollowsTheClearsAndAMarathonFinishesAt450)
{
    // The level is the cleared cells divided by 30, rounded down, not below the start level and at
    // most 15: 449 gives 14, 450 gives 15. Finishing depends on the cells and not on the level, so
    // intense at level 15 with 14 cells plays on. Endless and rush do not finish at 450, and
    // relaxed keeps its level.
    struct {
        const char* name;
        int mode, startLevel, levelBefore;
        double clearedBefore;
        bool banner;  // a banner up already
        int level;
        bool finishes;
    } cases[] = {
        {"marathon at 449", kMarathon, 0, 13, 445, false, 14, false},
        {"marathon at 450", kMarathon, 0, 14, 446, false, 15, true},
        {"marathon at 450, a banner up", kMarathon, 0, 14, 446, true, 15, true},
        {"impossible carried past 450", kImpossible, 0, 14, 458, false, 15, true},
        {"endless past 450", kEndless, 0, 14, 458, false, 15, false},
        {"intense from 15", kIntense, 15, 15, 10, false, 15, false},
        {"relaxed", kRelaxed, 0, 7, 300, false, 7, false},
        // The top level is 15 in every mode that levels up: 479 cells give 15, 480 would give 16.
        {"endless at 479", kEndless, 0, 15, 475, false, 15, false},
        {"endless at 480", kEndless, 0, 15, 476, false, 15, false},
        {"endless far past the top", kEndless, 0, 15, 8996, false, 15, false},
        {"rush at 480", kRush, 0, 15, 476, false, 15, false},
        {"marathon at 480", kMarathon, 0, 15, 476, false, 15, true},
        {"impossible at 480", kImpossible, 0, 15, 476, false, 15, true},
        {"intense at 480", kIntense, 15, 15, 476, false, 15, true},
        {"relaxed at 480", kRelaxed, 0, 7, 476, false, 7, false},
    };
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::game_mode, Value(c.mode));
        kvl::Set(Game(), var::start_level, Value(c.startLevel));
        kvl::Set(Game(), var::level, Value(c.levelBefore));
        // The diamond in the turn below adds 4, so each row starts 4 short of the count it is
        // about: 446 becomes 450.
        SetStats(c.clearedBefore);
        kvl::Set(Game(), var::game_stats, Value(95000), 0);
        Value banner;
        if (c.banner) {
            banner = Harness::Call("instance_create_layer",
                                   {Value(0), Value(0), Value("Instances"), Value(int(obj::gameover_obj))});
            // As the banner's creation leaves it: the game-over text, not the finish.
            kvl::Set(kvl::Of(banner), var::success, kvl::Bool(false));
        }
        ScoringTurn({"diamond", "rest"});
        EXPECT_EQ(GameNum(var::level), c.level) << c.name;
        EXPECT_EQ(GameNum(var::state), c.finishes ? 4 : 6) << c.name;
        const std::vector<std::string> events = ScoringLog().Names();
        // The statistics are named after the mode's save name, so the name is read from the game
        // and not spelled out again here.
        const std::string mode = kvl::Text(kvl::Get(Game(), var::game_mode_save_names, c.mode));
        if (!c.finishes) {
            EXPECT_EQ(events, (std::vector<std::string>{"clear", "scored"})) << c.name;
            EXPECT_TRUE(Calls(scr::record_score).empty()) << c.name;
            EXPECT_EQ(Count(obj::gameover_obj), 0) << c.name;
            EXPECT_EQ(Stat(("completed_" + mode).c_str()), -1) << c.name;
            // Everything below is about a finished game. Without this, a row that plays on would
            // read finish[0] from an empty list.
            continue;
        }
        EXPECT_EQ(events, (std::vector<std::string>{"clear", "scored", "game_end", "finish_marathon"})) << c.name;
        const auto finish = Event("finish_marathon");
        EXPECT_EQ(ScoringArg(finish[0], 0), c.mode);
        // The time is compared with slot 0 as the turn left it, and not with the 95000 written
        // before the turn.
        EXPECT_EQ(ScoringArg(finish[0], 1), GameNum(var::game_stats, 0)) << c.name;
        EXPECT_EQ(ScoringArg(finish[0], 2), GameNum(var::game_stats, 2)) << c.name;
        EXPECT_EQ(Calls(scr::record_score).size(), 1u) << c.name;
        EXPECT_EQ(Stat(("completed_" + mode).c_str()), 1) << c.name;
        EXPECT_EQ(Stat(("fastest_" + mode).c_str()), GameNum(var::game_stats, 0)) << c.name;
        EXPECT_EQ(Num(kvl::Get(Audio(), var::state)), 4) << c.name;
        ASSERT_EQ(Count(obj::gameover_obj), 1) << c.name;
        // A banner that is already up is kept and no second one is made, so its success stays
        // false as set above. Only a banner made by the finish itself says true.
        EXPECT_EQ(kvl::Truthy(kvl::Get(kvl::Object(obj::gameover_obj), var::success)), !c.banner) << c.name;
    }
}

// A faster finish is kept; a slower one leaves the record.
TEST_F(Scoring, TheFastestFinishIsKept)
{
    // SetUp is not called between the rounds, because it would empty the player's statistics and
    // each round would then be a first finish. The times go 95000, 120000, 90000, so the record
    // has to survive a slower one and then fall.
    for (double ms : {95000.0, 120000.0, 90000.0}) {
        // Each round needs the count back at 446, so that the diamond finishes the game again at
        // 450. The reset comes before the time is written, as it clears slot 0.
        SetStats(446);
        kvl::Set(Game(), var::game_stats, Value(ms), 0);
        kvl::Set(Game(), var::level, Value(14));
        ScoringTurn({"diamond", "rest"});
        ASSERT_EQ(GameNum(var::state), 4);
    }
    EXPECT_EQ(Stat("fastest_marathon"), 90000);
    EXPECT_EQ(Stat("completed_marathon"), 3);
}

// ---- the pause after a pass -------------------------------------------------------------------------

// A pause pressed in the pass that finishes the game leaves it finished; in a pass that goes on
// it pauses, after the pass has set its state.
TEST_F(Scoring, APauseNeverOpensOverAFinishedGame)
{
    struct {
        const char* name;
        double clearedBefore;
        std::vector<std::string> passes;
        int state;
        size_t pauses;
    } cases[] = {
        {"the finishing pass", 446, {"diamond", "rest"}, 4, 0},
        {"a clearing pass", 0, {"diamond"}, 9, 1},
        {"a turn's last pass", 0, {"rest"}, 6, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        kvl::Set(Game(), var::level, Value(14));
        SetStats(c.clearedBefore);
        for (size_t i = 0; i < c.passes.size(); ++i) {
            // The press is there only for the last pass. In the finishing row an earlier press
            // would already pause after the clearing pass and spoil the count of 0.
            if (i + 1 == c.passes.size()) Verbs({{9, true}});
            Pass(c.passes[i]);
        }
        EXPECT_EQ(GameNum(var::state), c.state) << c.name;
        EXPECT_EQ(Calls(scr::pause_gameplay).size(), c.pauses) << c.name;
        if (c.state == 4) EXPECT_EQ(Num(kvl::Get(Audio(), var::state)), 4) << c.name << ": the end music starts";
    }
}

// ---- captions ----------------------------------------------------------------------------------------

TEST_F(Scoring, CaptionsShowTheComboAndThePoints)
{
    struct {
        int script;
        std::vector<Value> args;
        std::pair<std::string, std::string> want;
    } cases[] = {
        {scr::display_combo, {Value(3), Value(4500)}, {"3x Combo", "+4,500"}},
        {scr::display_combo, {Value(2), Value(0)}, {"2x Combo", "+0"}},
        {scr::display_perfect_clear, {Value(1000000)}, {"Perfect clear!", "+1,000,000"}},
    };
    for (const auto& c : cases) {
        SetUp();
        // Run as another instance: the captions go to the controller's list all the same.
        CInstance* board = VXKVL_FindInstance(obj::board_obj);
        // The arguments go in as an initializer list, which cannot be built from a vector at run
        // time, so the two lengths that occur are spelled out.
        if (c.args.size() == 2) kvl::Script(board, board, c.script, {c.args[0], c.args[1]});
        else kvl::Script(board, board, c.script, {c.args[0]});
        EXPECT_EQ(Captions(), (std::vector<std::pair<std::string, std::string>>{c.want}));
        EXPECT_EQ(Num(kvl::Slot(ListAt(kvl::Get(Game(), var::combo_list), 0), 2)), 1);
    }
}

// The listeners queue a caption only for a combo above 1, and both of a turn's at once.
TEST_F(Scoring, ATurnQueuesItsCaptions)
{
    // The diamond and the line score 800 + 300 = 1100 for the combo caption, and the empty board
    // after two passes adds 10000 * 2. Both captions are queued by the one closing pass, the combo
    // first.
    struct {
        std::vector<std::string> passes;
        std::vector<std::pair<std::string, std::string>> want;
    } cases[] = {
        {{"diamond", "rest"}, {}},
        {{"diamond", "line", "empty"}, {{"2x Combo", "+1,100"}, {"Perfect clear!", "+20,000"}}},
    };
    for (const auto& c : cases) {
        SetUp();
        AddCaptionListeners();
        ScoringTurn(c.passes);
        EXPECT_EQ(Captions(), c.want);
        const Value list = kvl::Get(Game(), var::combo_list);
        for (int i = 0; i < ListSize(list); ++i) EXPECT_EQ(Num(kvl::Slot(ListAt(list, i), 2)), 1);
    }
}

// ---- after play ---------------------------------------------------------------------------------------

// The event's list of [instance, script] pairs on the bus.
std::vector<std::pair<double, double>> Listeners(const char* event)
{
    std::vector<std::pair<double, double>> out;
    const Value map = kvl::Get(kvl::Object(obj::event_manager_obj), var::event_map);
    if (!kvl::Truthy(Harness::Call("ds_map_exists", {map, Value(event)}))) return out;
    const Value list = Harness::Call("ds_map_find_value", {map, Value(event)});
    for (int i = 0; i < ListSize(list); ++i) {
        const Value e = ListAt(list, i);
        out.push_back({Num(kvl::Slot(e, 0)), Num(kvl::Slot(e, 1))});
    }
    return out;
}

// A finished game on screen, in state 4, as the running game steps it.
void Finished(bool menu)
{
    // From here the running game does the work, so the replaced scripts are put back before
    // anything is created.
    s_standIns.reset();
    Harness::Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::gameover_obj))});
    if (menu) {
        const Value m =
            Harness::Call("instance_create_layer", {Value(0), Value(0), Value("UI"), Value(int(obj::menu_obj))});
        // Page 5 differs from 21, the page the end of the game opens, so a test can tell whether
        // the menu was left alone.
        kvl::Set(kvl::Of(m), var::page, Value(5));
    }
    AddCaptionListeners();
    kvl::Set(Game(), var::state, Value(4));
}

TEST_F(Scoring, BothSpinsHeldEndTheGameOnce)
{
    Finished(false);
    // Another instance's id, used to register the same script for the same event. Removing
    // listeners by event or script alone would take this one too.
    const double other = Num(kvl::Get(Input(), var::id));
    const Value script(scr::display_combo + kFunctionIdScriptBase);
    AsGame(scr::add_listener, {Value("combo"), Value(other), script});
    // Keys are scheduled by frame number. Both go down in the next frame to run and come up three
    // frames later, so they are held together from the first step.
    const int at = s_game->Frame();
    s_game->KeyDownAt(at, kScoringKeyX);
    s_game->KeyDownAt(at, kScoringKeyZ);
    s_game->KeyUpAt(at + 3, kScoringKeyX);
    s_game->KeyUpAt(at + 3, kScoringKeyZ);
    ASSERT_TRUE(s_game->Step());
    EXPECT_EQ(GameNum(var::state), 12);
    EXPECT_EQ(Count(obj::gameover_obj), 0);
    EXPECT_EQ(Count(obj::board_obj), 0);
    EXPECT_EQ(Count(obj::block_clear_particle_obj) + Count(obj::background_particle_obj), 0);
    ASSERT_EQ(Count(obj::menu_obj), 1);
    EXPECT_EQ(Num(kvl::Get(kvl::Object(obj::menu_obj), var::page)), 21);
    // The keys are still down in this frame, yet the two spins read as not held: ending the game
    // also lets go of the verbs, so the menu just opened does not see them.
    for (int v : {7, 8}) EXPECT_FALSE(kvl::Truthy(kvl::Get(Input(), var::check, v))) << "verb " << v;
    // The controller's two caption listeners are gone; another instance's stays (as do the test's
    // own event logs).
    const double me = GameNum(var::id);
    // The lists are compared by whole [instance, script] pairs, so the count tells the
    // controller's entry from the other instance's entry with the same script.
    const auto combo = Listeners("combo"), perfect = Listeners("perfect_clear");
    const std::pair<double, double> mine{me, scr::display_combo + kFunctionIdScriptBase};
    const std::pair<double, double> theirs{other, scr::display_combo + kFunctionIdScriptBase};
    const std::pair<double, double> minePerfect{me, scr::display_perfect_clear + kFunctionIdScriptBase};
    EXPECT_EQ(std::count(combo.begin(), combo.end(), mine), 0);
    EXPECT_EQ(std::count(combo.begin(), combo.end(), theirs), 1);
    EXPECT_EQ(std::count(perfect.begin(), perfect.end(), minePerfect), 0);
    // Held on, nothing more happens: the end's state has moved on.
    ASSERT_TRUE(s_game->Step(3));
    EXPECT_EQ(GameNum(var::state), 12);
    EXPECT_EQ(Count(obj::menu_obj), 1);
    // The game leaves this listener in place, so the test takes it off itself; otherwise it would
    // stay on the bus for the tests that follow.
    AsGame(scr::remove_listener, {Value("combo"), Value(other), script});
    // Ending the game took the board down, and TearDown destroys a board, so one is made again
    // first.
    FreshBoard();
}

TEST_F(Scoring, OneSpinOrSpinsInTurnKeepTheGameEnded)
{
    Finished(false);
    // The second key goes down one frame after the first comes up, so both spins occur but are
    // never held in the same frame. Seven steps run past the last release at frame 5.
    const int at = s_game->Frame();
    s_game->KeyDownAt(at, kScoringKeyX);
    s_game->KeyUpAt(at + 2, kScoringKeyX);
    s_game->KeyDownAt(at + 3, kScoringKeyZ);
    s_game->KeyUpAt(at + 5, kScoringKeyZ);
    ASSERT_TRUE(s_game->Step(7));
    EXPECT_EQ(GameNum(var::state), 4);
    EXPECT_EQ(Count(obj::gameover_obj), 1);
    EXPECT_EQ(Count(obj::board_obj), 1);
    EXPECT_EQ(Count(obj::menu_obj), 0);
}

// Run as the controller's step runs it, so the menu up does not take the verbs first.
TEST_F(Scoring, AMenuAlreadyUpKeepsItsPage)
{
    Finished(true);
    // The held verbs are written straight into the input object and no frame is stepped, so they
    // are still set when the script reads them.
    for (int v : {7, 8}) kvl::Set(Input(), var::check, kvl::Bool(true), v);
    AsGame(scr::game_state_gameplay_end);
    EXPECT_EQ(GameNum(var::state), 12);
    for (int v : {7, 8}) EXPECT_FALSE(kvl::Truthy(kvl::Get(Input(), var::check, v))) << "verb " << v;
    EXPECT_EQ(Count(obj::gameover_obj), 0);
    ASSERT_EQ(Count(obj::menu_obj), 1);
    EXPECT_EQ(Num(kvl::Get(kvl::Object(obj::menu_obj), var::page)), 5);
    FreshBoard();
}

TEST_F(Scoring, TheExitGoesToTheTitleAndThePauseWaits)
{
    s_standIns.reset();
    // State 5 lasts a single step and hands over to state 0, while state 11 stays as it is however
    // many frames run, with the board still up.
    kvl::Set(Game(), var::state, Value(5));
    ASSERT_TRUE(s_game->Step());
    EXPECT_EQ(GameNum(var::state), 0);
    kvl::Set(Game(), var::state, Value(11));
    ASSERT_TRUE(s_game->Step(3));
    EXPECT_EQ(GameNum(var::state), 11);
    EXPECT_EQ(Count(obj::board_obj), 1);
}

}  // namespace
