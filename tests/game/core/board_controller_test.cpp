// labels: board game
// links: vx_game
// The game controller in the real game headless: the variables its start-up gives, its step
// running one state script a frame through the state table, the frame time, the order of its
// step against the board's, and the screenshot verb's file at a fixed date.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/core/function_table.h"
#include "runner/core/timing.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using game_harness::Harness;
using kvl::Value;

using game_harness::s_game;
const bool s_boardControllerEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

kvl::Target BoardControllerGame() { return kvl::Object(obj::game_obj); }
Value GameVar(int v, int index = ARRAY_INDEX_NO_INDEX) { return kvl::Get(BoardControllerGame(), v, index); }
double BoardControllerNum(const Value& v) { return kvl::Real(v); }
std::string Str(const Value& v)
{
    const char* t = kvl::Text(v);
    return t ? t : "<not a string>";
}
std::vector<double> List(const Value& list)
{
    std::vector<double> out;
    for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {list})); i < n; ++i)
        out.push_back(BoardControllerNum(Harness::Call("ds_list_find_value", {list, Value(i)})));
    return out;
}

// A state script of the test's own: a built-in the controller's step reaches through
// script_execute as it reaches a script, counting its runs and, when asked, moving to a state.
struct Recorder {
    int runs = 0;
    int moveTo = -1;
    double stateSeen = -1;
    double offsetTo = 0;  // written into the board's shake offset, when above 0
    int at = 0;  // when it last ran, counted over both
};
Recorder s_recorders[2];
int s_runs = 0;

template <int N>
void Record(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    Recorder& r = s_recorders[N];
    ++r.runs;
    r.at = ++s_runs;
    r.stateSeen = kvl::Real(kvl::Get(kvl::Self(self), var::state));
    if (r.moveTo >= 0) kvl::Set(kvl::Self(self), var::state, Value(r.moveTo));
    if (r.offsetTo > 0) kvl::Set(kvl::Object(obj::board_obj), var::board_offset_x, Value(r.offsetTo));
}

int RecorderId(int n)
{
    static int ids[2] = {-1, -1};
    if (ids[n] < 0) {
        const char* name = n == 0 ? "test_record_state_a" : "test_record_state_b";
        Function_Add(name, n == 0 ? &Record<0> : &Record<1>, -1, false);
        Code_Function_Find(name, &ids[n]);
    }
    return ids[n];
}

// States 5 and 6 run the two recorders while a test runs; the table and state 0 come back after.
class Controller : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (Recorder& r : s_recorders) r = Recorder{};
        saved_[0] = GameVar(var::states, 5);
        saved_[1] = GameVar(var::states, 6);
        kvl::Set(BoardControllerGame(), var::states, Value(RecorderId(0)), 5);
        kvl::Set(BoardControllerGame(), var::states, Value(RecorderId(1)), 6);
    }
    void TearDown() override
    {
        kvl::Set(BoardControllerGame(), var::state, Value(0));
        kvl::Set(BoardControllerGame(), var::states, saved_[0], 5);
        kvl::Set(BoardControllerGame(), var::states, saved_[1], 6);
        Harness::Call("instance_destroy", {Value(int(obj::board_obj))});
        s_game->Step(1);
    }
    Value saved_[2];
};

// ---- start-up ---------------------------------------------------------------------------------

// Before any test changes them: one value of every group the start-up sets.
TEST(ControllerStart, EveryVariableHasItsInitialValue)
{
    EXPECT_EQ(Str(GameVar(var::game_version)), "1.3.1i");
    struct Spot {
        const char* what;
        Value value;
        double want;
    } spots[] = {
        {"width", GameVar(var::width), 320},
        {"height", GameVar(var::height), 180},
        {"fall_spd[0]", GameVar(var::fall_spd, 0), 1},
        {"fall_spd[16]", GameVar(var::fall_spd, 16), 0},
        {"impossible_drop_timer[15]", GameVar(var::impossible_drop_timer, 15), 14.0 / 60},
        {"move_spd[5]", GameVar(var::move_spd, 5), 2.0 / 60},
        {"slack_t", GameVar(var::slack_t), 12},
        {"slack_count", GameVar(var::slack_count), 10},
        {"drop_timer", GameVar(var::drop_timer), 0},
        {"game_mode", GameVar(var::game_mode), 1},
        {"state", GameVar(var::state), 0},
        {"prev_state", GameVar(var::prev_state), 0},
        {"previous_highscore", GameVar(var::previous_highscore), -1},
        {"last_time", GameVar(var::last_time), 0},
        {"level", GameVar(var::level), 0},
        {"combo", GameVar(var::combo), 0},
        {"tetrad[3][1]", kvl::Slot(GameVar(var::tetrad, 3), 1), 0},
        {"color[2]", GameVar(var::color, 2), 0xe8f1f4},
        {"palette_preview[5]", GameVar(var::palette_preview, 5), 0x735dff},
        {"user_settings[12]", GameVar(var::user_settings, 12), -1},
        {"prev_window_width", GameVar(var::prev_window_width),
         BoardControllerNum(Harness::Call("window_get_width", {}))},
    };
    for (const Spot& s : spots) EXPECT_NEAR(BoardControllerNum(s.value), s.want, 1e-12) << s.what;
    struct Flag {
        const char* what;
        int v;
        bool want;
    } flags[] = {{"dropping", var::dropping, false},
                 {"slack", var::slack, false},
                 {"last_fall_left", var::last_fall_left, true},
                 {"impossible", var::impossible, false},
                 {"palette_previewing", var::palette_previewing, false}};
    for (const Flag& f : flags) EXPECT_EQ(kvl::Truthy(GameVar(f.v)), f.want) << f.what;
    struct Length {
        const char* what;
        int v, n;
    } lengths[] = {{"states", var::states, 13},
                   {"game_stats", var::game_stats, 8},
                   {"fall_spd", var::fall_spd, 17},
                   {"impossible_drop_timer", var::impossible_drop_timer, 17},
                   {"move_spd", var::move_spd, 6},
                   {"tetrad", var::tetrad, 4},
                   {"tetrad_copy", var::tetrad_copy, 4},
                   {"font", var::font, 3},
                   {"game_mode_names", var::game_mode_names, 6}};
    for (const Length& l : lengths) EXPECT_EQ(kvl::Length(GameVar(l.v)), l.n) << l.what;
    // The pieces' cells are arrays of their own, not one array shared.
    EXPECT_NE(kvl::Slot(GameVar(var::tetrad), 0).pRefArray, kvl::Slot(GameVar(var::tetrad), 1).pRefArray);
    EXPECT_NE(kvl::Slot(GameVar(var::tetrad), 0).pRefArray, kvl::Slot(GameVar(var::tetrad_copy), 0).pRefArray);
    EXPECT_EQ(Str(GameVar(var::game_mode_save_names, 5)), "impossible");
    const Value localized = GameVar(var::localized);
    EXPECT_EQ(Str(GameVar(var::game_mode_names, 4)),
              Str(Harness::Call("variable_struct_get", {localized, Value("mode_rush")})));
    for (int v : {var::recording_buffer, var::current_player, var::player_data, var::pending_player}) {
        const Value value = GameVar(v);
        EXPECT_EQ(KIND_RValue(&value), VALUE_UNDEFINED) << g_Vars[v]->pName;
    }
    // The lists exist and are empty; the particle systems and the numbers' font were made.
    for (int v : {var::score_log, var::combo_list, var::notification_list})
        EXPECT_TRUE(List(GameVar(v)).empty()) << g_Vars[v]->pName;
    for (int v : {var::foreground_partsys, var::background_partsys})
        EXPECT_TRUE(kvl::Truthy(Harness::Call("part_system_exists", {GameVar(v)}))) << g_Vars[v]->pName;
    EXPECT_GE(BoardControllerNum(GameVar(var::font, 0)), 0);
    EXPECT_EQ(BoardControllerNum(GameVar(var::font, 1)), int(font::font0));
    // The long-lived controllers, once each; the menus come with the title start, in the first
    // frame, which then hands over to the main menu.
    for (int object : {obj::event_manager_obj, obj::input_obj, obj::audio_obj, obj::bloom_obj})
        EXPECT_EQ(kvl::Int(Harness::Call("instance_number", {Value(object)})), 1) << object;
    EXPECT_EQ(kvl::Int(Harness::Call("instance_number", {Value(int(obj::menu_obj))})), 0);
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(kvl::Int(Harness::Call("instance_number", {Value(int(obj::menu_obj))})), 1);
    EXPECT_EQ(BoardControllerNum(GameVar(var::state)), 1);
}

TEST(ControllerStart, TheDeckHoldsEachColourThriceAndTheQueueIsItsCopy)
{
    const std::vector<double> deck = List(GameVar(var::block_deck)), queue = List(GameVar(var::block_queue));
    ASSERT_EQ(deck.size(), 12u);
    for (int colour = 1; colour <= 4; ++colour) EXPECT_EQ(std::count(deck.begin(), deck.end(), colour), 3) << colour;
    EXPECT_EQ(queue, deck);
    EXPECT_NE(BoardControllerNum(GameVar(var::block_deck)), BoardControllerNum(GameVar(var::block_queue)));
}

// Its three listeners, the last one the hardest mode's unlock check on "game_end", each the first
// of its event (the Steam object, made after the controller, subscribes to "game_end" too).
TEST(ControllerStart, TheControllerListensAfterTheEventManagerExists)
{
    const Value map = kvl::Get(kvl::Object(obj::event_manager_obj), var::event_map);
    const Value me = GameVar(var::id);
    struct {
        const char* event;
        int script;
    } listeners[] = {{"notification_new", scr::handle_new_notification},
                     {"notification_complete", scr::handle_complete_notification},
                     {"game_end", scr::check_unlock_impossible}};
    for (const auto& l : listeners) {
        const Value list = Harness::Call("ds_map_find_value", {map, Value(l.event)});
        ASSERT_GE(kvl::Int(Harness::Call("ds_list_size", {list})), 1) << l.event;
        const Value entry = Harness::Call("ds_list_find_value", {list, Value(0)});
        EXPECT_EQ(BoardControllerNum(kvl::Slot(entry, 0)), BoardControllerNum(me)) << l.event;
        EXPECT_EQ(BoardControllerNum(kvl::Slot(entry, 1)), l.script + kFunctionIdScriptBase) << l.event;
    }
}

// ---- the state table ----------------------------------------------------------------------------

TEST_F(Controller, TheStepRunsTheCurrentStateOnceAndAMoveRunsNextStep)
{
    kvl::Set(BoardControllerGame(), var::state, Value(5));
    ASSERT_TRUE(s_game->Step(3));
    EXPECT_EQ(s_recorders[0].runs, 3);
    EXPECT_EQ(s_recorders[0].stateSeen, 5);
    EXPECT_EQ(s_recorders[1].runs, 0);

    s_recorders[0].moveTo = 6;
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(s_recorders[0].runs, 4);
    EXPECT_EQ(s_recorders[1].runs, 0) << "the new state's script ran in the step that chose it";
    EXPECT_EQ(BoardControllerNum(GameVar(var::state)), 6);
    ASSERT_TRUE(s_game->Step(2));
    EXPECT_EQ(s_recorders[0].runs, 4);
    EXPECT_EQ(s_recorders[1].runs, 2);
    EXPECT_EQ(s_recorders[1].stateSeen, 6);
}

TEST_F(Controller, TheFrameTimeIsTheRunnersInSecondsWithoutBounds)
{
    for (int64_t us : {int64_t(500000), int64_t(4000000), int64_t(game_harness::kFrameMicroseconds)}) {
        Timing_SetFixedFrame(us);
        ASSERT_TRUE(s_game->Step(1));
        EXPECT_NEAR(BoardControllerNum(GameVar(var::delta_t)), double(us) / 1e6, 1e-9) << us;
    }
}

// The game's objects run each event in object order: the controller (3) before the board (5) and
// the audio controller (8), so the board's step already sees what this frame's state wrote.
TEST_F(Controller, TheControllersStepRunsBeforeTheBoardsAndTheAudioControllers)
{
    Harness::Call("instance_create_layer", {Value(160), Value(160), Value("Blocks"), Value(int(obj::board_obj))});
    kvl::Set(kvl::Object(obj::board_obj), var::board_offset_x, Value(0));
    s_recorders[0].offsetTo = 1;
    kvl::Set(BoardControllerGame(), var::state, Value(5));
    // The audio controller runs its own state's script the same way: the second recorder there.
    const kvl::Target audio = kvl::Object(obj::audio_obj);
    const int audioState = kvl::Int(kvl::Get(audio, var::state));
    const Value audioScript = kvl::Get(audio, var::states, audioState);
    kvl::Set(audio, var::states, Value(RecorderId(1)), audioState);
    ASSERT_TRUE(s_game->Step(1));
    kvl::Set(audio, var::states, audioScript, audioState);
    EXPECT_EQ(s_recorders[0].runs, 1);
    EXPECT_EQ(s_recorders[1].runs, 1);
    EXPECT_LT(s_recorders[0].at, s_recorders[1].at);
    EXPECT_NEAR(BoardControllerNum(kvl::Get(kvl::Object(obj::board_obj), var::board_offset_x)), 0.916, 1e-12);
}

// ---- screenshots ----------------------------------------------------------------------------------

std::string ScreenshotFolder() { return s_game->SaveFolder() + "/game/screenshots"; }

int ScreenshotKey() { return kvl::Int(kvl::Slot(kvl::Get(kvl::Object(obj::input_obj), var::key, 12), 0)); }

void PressScreenshot()
{
    s_game->KeyDownAt(s_game->Frame(), ScreenshotKey());
    s_game->KeyUpAt(s_game->Frame() + 1, ScreenshotKey());
    ASSERT_TRUE(s_game->Step(2));
}

std::vector<std::string> Screenshots()
{
    std::vector<std::string> names;
    std::error_code e;
    for (const auto& f : std::filesystem::directory_iterator(ScreenshotFolder(), e))
        names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ControllerScreenshot, TheVerbSavesAnOpaquePictureNamedByTheLocalDate)
{
    std::filesystem::remove_all(ScreenshotFolder());
    Harness::SetDate(2024, 3, 5, 9, 7, 2);
    PressScreenshot();
    ASSERT_EQ(Screenshots(), std::vector<std::string>{"olvantira_2024-3-5_9-7-2.png"});
    game_harness::Picture p;
    ASSERT_TRUE(game_harness::ReadPicture(ScreenshotFolder() + "/olvantira_2024-3-5_9-7-2.png", &p));
    EXPECT_GT(p.width, 0);
    size_t seeThrough = 0;
    for (size_t i = 3; i < p.rgba.size(); i += 4) seeThrough += p.rgba[i] != 255;
    EXPECT_EQ(seeThrough, 0u);

    // A second press within the same second takes the same name.
    PressScreenshot();
    EXPECT_EQ(Screenshots(), std::vector<std::string>{"olvantira_2024-3-5_9-7-2.png"});

    // Nothing pressed, nothing saved.
    Harness::SetDate(2024, 12, 25, 23, 59, 0);
    ASSERT_TRUE(s_game->Step(3));
    EXPECT_EQ(Screenshots().size(), 1u);
}

// Where the folder cannot be made (a file stands in its place, which holds against any user), no
// picture appears and the game goes on without a word.
TEST(ControllerScreenshot, AFolderThatCannotBeMadeLeavesNoFileAndPlayGoesOn)
{
    std::filesystem::remove_all(ScreenshotFolder());
    std::ofstream(ScreenshotFolder()) << "not a folder";
    Harness::SetDate(2024, 3, 5, 9, 7, 3);
    const size_t consoleBefore = s_game->Console().size();
    PressScreenshot();
    EXPECT_TRUE(std::filesystem::is_regular_file(ScreenshotFolder()));
    EXPECT_FALSE(std::filesystem::exists(ScreenshotFolder() + "/olvantira_2024-3-5_9-7-3.png"));
    ASSERT_TRUE(s_game->Step(5));
    EXPECT_EQ(s_game->Console().substr(consoleBefore).find("ERROR"), std::string::npos)
        << s_game->Console().substr(consoleBefore);
    std::filesystem::remove(ScreenshotFolder());
}

// The same with the save folder read-only, where the user's rights hold (not for the superuser,
// whom they do not stop).
TEST(ControllerScreenshot, AReadOnlySaveFolderLeavesNoFileAndPlayGoesOn)
{
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    const std::string saves = s_game->SaveFolder() + "/game";
    std::filesystem::remove_all(ScreenshotFolder());
    ASSERT_EQ(chmod(saves.c_str(), 0555), 0);
    Harness::SetDate(2024, 3, 5, 9, 7, 4);
    PressScreenshot();
    ASSERT_TRUE(s_game->Step(5));
    chmod(saves.c_str(), 0755);
    EXPECT_FALSE(std::filesystem::exists(ScreenshotFolder()));
}

}  // namespace
