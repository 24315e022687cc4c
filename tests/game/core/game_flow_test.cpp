// labels: gameflow game
// links: vx_game
// The road into and out of play in the real game headless, its sounds on the device the frames
// pull: the title start, a game started behind its opening fade, the gameplay start after a
// played game, the intro pause, pause and resume from the play states (the song's place kept and
// faded back in, the paused time left out of the play clock), restart and quit, a finished game's
// score recorded once, and a song whose loop cannot be resumed. The scripts are called as the
// pages and the play states call them, with the input controller's verbs written for the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runner/core/function_table.h"
#include "runner/core/timing.h"
#include "tests/game/core/scoring_fixture.h"
#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"
#include "tests/game/script_outcome.h"
#include "tests/support/test_main.h"

namespace {

using game_harness::Harness;
using game_values::Undef;
using kvl::Value;

// One game for the file, with its sounds played.
class FlowGame : public ::testing::Environment {
public:
    static inline Harness* game = nullptr;
    void SetUp() override
    {
        game = new Harness;
        game->PlayAudio();
        ASSERT_TRUE(game->Start()) << game->Error();
    }
    void TearDown() override
    {
        delete game;
        game = nullptr;
    }
};
Harness*& s_flowGame = FlowGame::game;
const bool s_gameFlowEnvironment = vx_test::FileEnvironment<FlowGame>(__FILE__);

constexpr int kVerbs = 14, kPauseVerb = 9;
constexpr int kMainMenu = 1, kGameplayStart = 2, kIntroPause = 3, kGameEnd = 4, kNewTetrad = 6, kFalling = 7;
constexpr int kBlockHit = 8, kSettle = 9, kCheckLines = 10;
constexpr int kPause = 11, kEndgame = 12;
constexpr int kAudioIdle = 0, kAudioGameplay = 2, kAudioExit = 5;
constexpr int kFrameMs = 16;  // a frame of the fixed clock, to the millisecond below

kvl::Target GameFlowGame() { return kvl::Object(obj::game_obj); }
kvl::Target GameFlowAudio() { return kvl::Object(obj::audio_obj); }
kvl::Target Menu() { return kvl::Object(obj::menu_obj); }
kvl::Target Input() { return kvl::Object(obj::input_obj); }
double GameFlowNum(const Value& v) { return kvl::Real(v); }
double GameNum(int v, int index = ARRAY_INDEX_NO_INDEX) { return GameFlowNum(kvl::Get(GameFlowGame(), v, index)); }
double AudioNum(int v) { return GameFlowNum(kvl::Get(GameFlowAudio(), v)); }
int Count(int object) { return kvl::Int(Harness::Call("instance_number", {Value(object)})); }
double Now() { return GameFlowNum(Harness::Global(var::current_time)); }
double Port(int v) { return GameFlowNum(kvl::Get(kvl::Global(), v, 0)); }

Value GameFlowAsGame(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    return kvl::Script(self, self, script, args);
}
// As the pages call them: run by the menu object when there is one.
Value AsPage(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::menu_obj);
    if (!self) self = VXKVL_FindInstance(obj::game_obj);
    return kvl::Script(self, self, script, args);
}

void DestroyAll(int object)
{
    if (Count(object) > 0) Harness::Call("instance_destroy", {Value(object)});
}
void CreateOn(int object, const char* layer)
{
    Harness::Call("instance_create_layer", {Value(0), Value(0), Value(layer), Value(object)});
}

// The input controller's verbs for the step the test runs next: only `pressed` ones down.
void Verbs(std::initializer_list<int> pressed = {})
{
    for (int v = 0; v < kVerbs; ++v) {
        bool on = false;
        for (int p : pressed) on |= p == v;
        kvl::Set(Input(), var::pressed, kvl::Bool(on), v);
        kvl::Set(Input(), var::check, kvl::Bool(on), v);
        kvl::Set(Input(), var::hold, Value(0.0), v);
    }
}
bool AnyVerbPressed()
{
    for (int v = 0; v < kVerbs; ++v)
        if (kvl::Truthy(kvl::Get(Input(), var::pressed, v))) return true;
    return false;
}

// The game controller's listeners of an event on the bus (the Steam object listens to some too).
int Listeners(const char* event)
{
    const Value map = kvl::Get(kvl::Object(obj::event_manager_obj), var::event_map);
    if (!kvl::Truthy(Harness::Call("ds_map_exists", {map, Value(event)}))) return 0;
    const Value list = Harness::Call("ds_map_find_value", {map, Value(event)});
    const double controller = kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::id));
    int n = 0;
    for (int i = 0, size = kvl::Int(Harness::Call("ds_list_size", {list})); i < size; ++i)
        n += kvl::Real(kvl::Slot(Harness::Call("ds_list_find_value", {list, Value(i)}), 0)) == controller;
    return n;
}

std::vector<double> GameFlowList(const Value& list)
{
    std::vector<double> out;
    for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {list})); i < n; ++i)
        out.push_back(GameFlowNum(Harness::Call("ds_list_find_value", {list, Value(i)})));
    return out;
}

// A built-in the bus runs as a listener, counting the "game_end" events raised.
int s_gameEnds = 0;
void CountGameEnd(RValue&, CInstance*, CInstance*, int, RValue*) { ++s_gameEnds; }
int GameEndCounter()
{
    static int id = [] {
        Function_Add("test_count_game_end", &CountGameEnd, -1, false);
        int found = -1;
        Code_Function_Find("test_count_game_end", &found);
        return found;
    }();
    return id;
}

// A test player whose high scores and statistics the game writes.
Value Player()
{
    static const Value data = Harness::Call("ds_map_create", {});
    return data;
}

// Each test: out of play in the main menu, with the test player, no board, menu, fade or banner,
// the audio idle and the verbs released.
class Flow : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameFlowAsGame(scr::destroy_board);
        for (int object : {obj::menu_obj, obj::fade_obj, obj::gameover_obj}) DestroyAll(object);
        kvl::Set(GameFlowGame(), var::player_data, Player());
        kvl::Set(GameFlowGame(), var::current_player, Value("Rook"));
        kvl::Set(GameFlowGame(), var::state, Value(kMainMenu));
        kvl::Set(GameFlowGame(), var::game_mode, Value(1));
        kvl::Set(GameFlowAudio(), var::state, Value(kAudioIdle));
        Verbs();
        s_gameEnds = 0;
    }
    void TearDown() override
    {
        Verbs();
        Timing_SetFixedFrame(game_harness::kFrameMicroseconds);
        SetUp();
        ASSERT_TRUE(s_flowGame->Step(1));
    }

    // A game started as the music select page starts it, stepped until play begins; the frames
    // that took.
    int PlayFromTheMenus(int mode)
    {
        CreateOn(obj::menu_obj, "Instances");
        AsPage(scr::set_game_mode, {Value(mode)});
        AsPage(scr::start_gameplay);
        int frames = 0;
        while (GameNum(var::state) != kNewTetrad && GameNum(var::state) != kFalling && frames < 400) {
            if (!s_flowGame->Step(1)) break;
            ++frames;
        }
        return frames;
    }
};

// ---- the title and the start of a game ------------------------------------------------------------

TEST_F(Flow, TheTitleStartOpensTheMenusOnceAndGoesOn)
{
    for (bool menuThere : {false, true}) {
        if (menuThere) CreateOn(obj::menu_obj, "Instances");
        kvl::Set(GameFlowGame(), var::state, Value(0));
        Verbs({kPauseVerb, 3});
        ASSERT_TRUE(s_flowGame->Step(1));
        EXPECT_EQ(GameNum(var::state), kMainMenu);
        EXPECT_EQ(Count(obj::menu_obj), 1) << "menu there before: " << menuThere;
        DestroyAll(obj::menu_obj);
    }
    // The mode page's buttons store their mode and open the music selection.
    CreateOn(obj::menu_obj, "Instances");
    AsPage(scr::set_game_mode, {Value(4)});
    EXPECT_EQ(GameNum(var::game_mode), 4);
    EXPECT_EQ(GameFlowNum(kvl::Get(Menu(), var::page)), 11);
}

TEST_F(Flow, StartingAGameClearsTheFadeItMakesOrFindsAndDropsTheMenus)
{
    for (bool earlierFade : {false, true}) {
        SetUp();
        CreateOn(obj::menu_obj, "Instances");
        CreateOn(obj::menu_obj, "UI");
        int earlier = -1;
        if (earlierFade) {
            CInstance* game = VXKVL_FindInstance(obj::game_obj);
            earlier = kvl::Int(
                kvl::Script(game, game, scr::create_fade, {Value(30), Value(1), Value(40), Value(1), Value(0x112233)}));
            ASSERT_EQ(GameFlowNum(kvl::Get(kvl::Object(obj::fade_obj), var::state)), 1);  // fading in
        }
        Verbs({kPauseVerb});
        AsPage(scr::start_gameplay);
        const std::string what = earlierFade ? "with a fade fading in" : "with no fade";
        EXPECT_EQ(GameNum(var::state), kGameplayStart) << what;
        EXPECT_EQ(Count(obj::menu_obj), 0) << what;
        EXPECT_FALSE(AnyVerbPressed()) << what;
        ASSERT_EQ(Count(obj::fade_obj), 1) << what;
        const kvl::Target fade = kvl::Object(obj::fade_obj);
        EXPECT_EQ(GameFlowNum(kvl::Get(fade, var::state)), 3) << what;
        if (earlierFade) {
            EXPECT_EQ(kvl::Int(Harness::Call("instance_find", {Value(int(obj::fade_obj)), Value(0)})), earlier);
            EXPECT_EQ(GameFlowNum(kvl::Get(fade, var::time_out)), 40);
        } else {
            EXPECT_EQ(GameFlowNum(kvl::Get(fade, var::time_in)), 120);
            EXPECT_EQ(GameFlowNum(kvl::Get(fade, var::ease_in)), 2);
            EXPECT_EQ(GameFlowNum(kvl::Get(fade, var::time_out)), 120);
            EXPECT_EQ(GameFlowNum(kvl::Get(fade, var::ease_out)), 1);
            EXPECT_EQ(GameFlowNum(kvl::Get(fade, var::color)), GameNum(var::color, 0));
        }
    }
}

// A new game after a played one: every counter from zero, the best so far, the board and the
// particle holders made once, the listeners once however often it restarts, the queue and the
// deck as the last game left them.
TEST_F(Flow, TheGameplayStartResetsAPlayedGameAndKeepsTheQueue)
{
    kvl::Set(GameFlowGame(), var::game_mode, Value(2));
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    Value best = Harness::Call("ds_list_create", {});
    for (int i = 0; i < 10; ++i) Harness::Call("ds_list_add", {best, Value(i == 0 ? 5000 : 0)});
    const Value scores = Harness::Call("ds_map_create", {});
    Harness::Call("ds_map_add_list", {scores, Value("intense"), best});
    Harness::Call("ds_map_replace_map", {Player(), Value("high_scores"), scores});

    const Value queue = kvl::Get(GameFlowGame(), var::block_queue);
    Harness::Call("ds_list_clear", {queue});
    for (double c : {4, 1, 1, 3, 2}) Harness::Call("ds_list_add", {queue, Value(c)});
    const std::vector<double> deck = GameFlowList(kvl::Get(GameFlowGame(), var::block_deck));
    for (int round = 0; round < 3; ++round) {
        // What a played game leaves.
        for (int slot = 0; slot < 8; ++slot) kvl::Set(GameFlowGame(), var::game_stats, Value(100 + slot), slot);
        Harness::Call("ds_list_add", {kvl::Get(GameFlowGame(), var::score_log), Value(800)});
        Harness::Call("ds_list_add", {kvl::Get(GameFlowGame(), var::combo_list), Value(2)});
        for (int v : {var::combo, var::turn_scored, var::drop_timer, var::level, var::start_level})
            kvl::Set(GameFlowGame(), v, Value(7));
        kvl::Set(GameFlowGame(), var::dropping, kvl::Bool(true));
        kvl::Set(GameFlowGame(), var::last_fall_left, kvl::Bool(false));
        kvl::Set(GameFlowGame(), var::score_recorded, kvl::Bool(true));
        kvl::Set(GameFlowGame(), var::last_time, Value(1));
        kvl::Set(GameFlowGame(), var::state, Value(kGameplayStart));
        ASSERT_TRUE(s_flowGame->Step(1));
        const std::string r = "round " + std::to_string(round);
        EXPECT_EQ(GameNum(var::state), kIntroPause) << r;
        for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(GameNum(var::game_stats, slot), 0) << r << " slot " << slot;
        EXPECT_TRUE(GameFlowList(kvl::Get(GameFlowGame(), var::score_log)).empty()) << r;
        EXPECT_TRUE(GameFlowList(kvl::Get(GameFlowGame(), var::combo_list)).empty()) << r;
        struct {
            const char* what;
            int v;
            double want;
        } values[] = {{"combo", var::combo, 0},
                      {"turn_scored", var::turn_scored, 0},
                      {"drop_timer", var::drop_timer, 0},
                      {"level", var::level, 15},
                      {"start_level", var::start_level, 15},
                      {"previous_highscore", var::previous_highscore, 5000}};
        for (const auto& v : values) EXPECT_EQ(GameNum(v.v), v.want) << r << " " << v.what;
        EXPECT_FALSE(kvl::Truthy(kvl::Get(GameFlowGame(), var::dropping))) << r;
        EXPECT_TRUE(kvl::Truthy(kvl::Get(GameFlowGame(), var::last_fall_left))) << r;
        EXPECT_FALSE(kvl::Truthy(kvl::Get(GameFlowGame(), var::score_recorded))) << r;
        EXPECT_GT(GameNum(var::last_time), 1) << r;
        for (int object : {obj::board_obj, obj::block_clear_particle_obj, obj::background_particle_obj})
            EXPECT_EQ(Count(object), 1) << r << " object " << object;
        EXPECT_EQ(GameFlowNum(kvl::Get(kvl::Object(obj::board_obj), var::x)), 144) << r;
        EXPECT_EQ(GameFlowNum(kvl::Get(kvl::Object(obj::board_obj), var::y)), 154) << r;
        EXPECT_EQ(Listeners("combo"), 1) << r;
        EXPECT_EQ(Listeners("perfect_clear"), 1) << r;
        EXPECT_EQ(GameFlowList(kvl::Get(GameFlowGame(), var::block_queue)), (std::vector<double>{4, 1, 1, 3, 2})) << r;
        EXPECT_EQ(GameFlowList(kvl::Get(GameFlowGame(), var::block_deck)), deck) << r;
        // The song is loaded for the game.
        EXPECT_FALSE(Undef(kvl::Get(GameFlowAudio(), var::music_data))) << r;
        kvl::Set(GameFlowGame(), var::state, Value(kMainMenu));
    }
    // Other modes start at level 0.
    kvl::Set(GameFlowGame(), var::game_mode, Value(0));
    kvl::Script(game, game, scr::game_state_gameplay_start);
    EXPECT_EQ(GameNum(var::level), 0);
    EXPECT_EQ(GameNum(var::previous_highscore), -1);
    Harness::Call("ds_map_delete", {Player(), Value("high_scores")});
}

// The intro pause waits while the fade exists and cannot be paused; once the fade has gone, the
// play clock and the song start and the first piece comes.
TEST_F(Flow, TheIntroPauseWaitsOutTheFadeThenHandsOverToPlay)
{
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    kvl::Script(game, game, scr::create_fade, {Value(120), Value(2), Value(120), Value(1), Value(0)});
    kvl::Set(GameFlowGame(), var::state, Value(kIntroPause));
    kvl::Set(GameFlowGame(), var::last_time, Value(1));
    for (int i = 0; i < 3; ++i) {
        Verbs({kPauseVerb});
        kvl::Script(game, game, scr::game_state_intro_pause);
    }
    EXPECT_EQ(GameNum(var::state), kIntroPause);
    EXPECT_EQ(GameNum(var::last_time), 1);
    EXPECT_EQ(Count(obj::menu_obj), 0);
    EXPECT_EQ(AudioNum(var::state), kAudioIdle);
    DestroyAll(obj::fade_obj);
    kvl::Script(game, game, scr::game_state_intro_pause);
    EXPECT_EQ(GameNum(var::state), kNewTetrad);
    EXPECT_EQ(GameNum(var::last_time), Now());
    EXPECT_EQ(AudioNum(var::state), kAudioGameplay);
}

// ---- pause and resume -------------------------------------------------------------------------------

// The pause verb in each play state: the state kept is the one the state's script leaves (block
// hit has moved on to 9 before it pauses; the line check to the settle when it cleared a line, to
// the next piece when it found none), and a settle goes on with the clock it had.
TEST_F(Flow, ThePauseVerbInPlayPausesAndTheResumeReturnsToTheKeptState)
{
    struct {
        int state;
        int script;
        int resumesIn;
        bool aLine;  // a rising line on the board for the line check to clear
    } rows[] = {
        {kNewTetrad, scr::game_state_new_tetrad, kFalling, false},  // the spawn hands over to the fall first
        {kFalling, scr::game_state_falling_tetrad, kFalling, false},
        {kBlockHit, scr::game_state_block_hit, kSettle, false},
        {kSettle, scr::game_state_block_resolve, kSettle, false},
        {kCheckLines, scr::game_state_check_lines, kSettle, true},
        {kCheckLines, scr::game_state_check_lines, kNewTetrad, false},
    };
    // A song loaded, as a game's start loads it: a clear plays its sounds and a resume reads its
    // loops.
    scoring::LoadSong();
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    for (const auto& row : rows) {
        for (bool menuThere : {false, true}) {
            SetUp();
            const std::string what = "state " + std::to_string(row.state) + (row.aLine ? " with a line" : "") +
                                     (menuThere ? ", menu there" : "");
            CreateOn(obj::board_obj, "Blocks");
            if (menuThere) {
                CreateOn(obj::menu_obj, "UI");
                kvl::Set(Menu(), var::page, Value(7));
            }
            if (row.state == kFalling) kvl::Script(game, game, scr::game_state_new_tetrad);
            if (row.aLine) scoring::SetRows(8, {"...1...#", "...1....", "..1....#"});
            // A settle part of the way to its next pass.
            kvl::Set(GameFlowGame(), var::drop_timer, Value(0.5));
            kvl::Set(GameFlowGame(), var::state, Value(row.state));
            kvl::Set(GameFlowAudio(), var::state, Value(kAudioGameplay));
            kvl::Set(GameFlowAudio(), var::current_loop_playing, kvl::Undefined());
            kvl::Set(GameFlowAudio(), var::current_loop_name, kvl::Undefined());
            Verbs({kPauseVerb});
            kvl::Script(game, game, row.script);
            EXPECT_EQ(GameNum(var::state), kPause) << what;
            EXPECT_EQ(GameNum(var::prev_state), row.resumesIn) << what;
            EXPECT_TRUE(kvl::Truthy(kvl::Get(kvl::Object(obj::board_obj), var::paused))) << what;
            EXPECT_EQ(AudioNum(var::state), kAudioIdle) << what;
            EXPECT_EQ(AudioNum(var::prev_state), kAudioGameplay) << what;
            EXPECT_EQ(AudioNum(var::pause_position), 0) << what;  // no loop was playing
            ASSERT_EQ(Count(obj::menu_obj), 1) << what;
            EXPECT_EQ(GameFlowNum(kvl::Get(Menu(), var::page)), menuThere ? 7 : 2) << what;

            // The paused game stands still: its state's script does not run.
            const double timer = GameNum(var::drop_timer);
            ASSERT_TRUE(s_flowGame->Step(5));
            EXPECT_EQ(GameNum(var::state), kPause) << what;
            EXPECT_EQ(GameNum(var::drop_timer), timer) << what;

            Verbs({kPauseVerb});
            AsPage(scr::unpause_gameplay);
            EXPECT_EQ(GameNum(var::state), row.resumesIn) << what;
            EXPECT_FALSE(kvl::Truthy(kvl::Get(kvl::Object(obj::board_obj), var::paused))) << what;
            EXPECT_EQ(AudioNum(var::state), kAudioGameplay) << what;
            EXPECT_EQ(AudioNum(var::current_loop_playing), -1) << what;  // no loop was playing
            EXPECT_EQ(Count(obj::menu_obj), 0) << what;
            EXPECT_FALSE(AnyVerbPressed()) << what;
            EXPECT_EQ(GameNum(var::last_time), Now()) << what;
            if (row.resumesIn == kSettle) {
                // The settle's next step counts on from the kept clock.
                kvl::Script(game, game, scr::game_state_block_resolve);
                EXPECT_NEAR(GameNum(var::drop_timer), timer - GameNum(var::delta_t) * 8, 1e-9) << what;
            }
            kvl::Set(GameFlowGame(), var::state, Value(kMainMenu));
            kvl::Set(GameFlowAudio(), var::state, Value(kAudioIdle));
        }
    }
}

// Gains read frame by frame over a 100 ms fade from one gain to another: a frame's share of the
// way each frame while it moves, the end gain held once it is there (six frames and a part).
void ExpectLinearFade(const std::vector<double>& gains, double from, double to, const char* what)
{
    const double perFrame = (to - from) * game_harness::kFrameMicroseconds / 100000.0;
    int moving = 0;
    double last = from;
    // The audio step runs before the game's in a frame: the fade set in one frame moves from the
    // next.
    size_t first = gains.empty() || std::fabs(gains[0] - from) > 1e-6 ? 0 : 1;
    for (size_t i = first; i < gains.size(); ++i) {
        const double g = gains[i];
        if (std::fabs(g - to) < 1e-6) break;
        EXPECT_NEAR(g - last, perFrame, std::fabs(perFrame) * 0.05) << what << " frame " << moving;
        last = g;
        ++moving;
    }
    EXPECT_GE(moving, 5) << what << ": done before 100 ms";
    EXPECT_LE(moving, 6) << what << ": not done after 100 ms";
    EXPECT_NEAR(gains.back(), to, 1e-6) << what;
}

// A played song paused: the loop's place kept, its voice faded to silence over 100 ms and left
// playing; three minutes paused; the resume starts a new voice of the loop at the kept place,
// fading in to the loops' gain over 100 ms, and the paused minutes never reach the play clock.
TEST_F(Flow, APauseKeepsTheSongsPlaceAndTheResumeFadesItBackIn)
{
    ASSERT_LT(PlayFromTheMenus(0), 400);
    ASSERT_TRUE(s_flowGame->Step(90));
    const Value voice = kvl::Get(GameFlowAudio(), var::current_loop_playing);
    ASSERT_GE(GameFlowNum(voice), 400000);
    const double gain = GameFlowNum(Harness::Call("audio_sound_get_gain", {voice}));
    ASSERT_GT(gain, 0);
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    kvl::Script(game, game, scr::update_timer);
    const double playedBefore = GameNum(var::game_stats, 0);
    const Value played = Harness::Call("ds_map_find_value", {Player(), Value("time_played")});
    const double statBefore = Undef(played) ? 0 : GameFlowNum(played);

    const double heard = GameFlowNum(Harness::Call("audio_sound_get_track_position", {voice}));
    kvl::Script(game, game, scr::pause_gameplay);
    const double kept = AudioNum(var::pause_position);
    EXPECT_NEAR(kept, heard, 1e-9);
    EXPECT_GT(kept, 0);
    // The fade read back frame by frame: down linearly to 0 at 100 ms.
    std::vector<double> fade;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(s_flowGame->Step(1));
        fade.push_back(GameFlowNum(Harness::Call("audio_sound_get_gain", {voice})));
    }
    ExpectLinearFade(fade, gain, 0.0, "the pause's fade-out");
    EXPECT_TRUE(kvl::Truthy(Harness::Call("audio_exists", {voice}))) << "the faded voice is not stopped";

    // Three minutes in the pause page.
    Timing_SetFixedFrame(int64_t(180) * 1000000);
    ASSERT_TRUE(s_flowGame->Step(1));
    Timing_SetFixedFrame(game_harness::kFrameMicroseconds);
    ASSERT_TRUE(s_flowGame->Step(1));

    AsPage(scr::unpause_gameplay);
    const Value resumed = kvl::Get(GameFlowAudio(), var::current_loop_playing);
    ASSERT_GE(GameFlowNum(resumed), 400000);
    EXPECT_NE(GameFlowNum(resumed), GameFlowNum(voice));
    EXPECT_NEAR(AudioNum(var::loop_t), AudioNum(var::loop_len) - kept + game_harness::kFrameMicroseconds / 1e6, 1e-9);
    EXPECT_EQ(GameFlowNum(Harness::Call("audio_sound_get_gain", {resumed})), 0);
    std::vector<double> in;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(s_flowGame->Step(1));
        in.push_back(GameFlowNum(Harness::Call("audio_sound_get_gain", {resumed})));
    }
    const double loopGain = AudioNum(var::loop_gain);
    ExpectLinearFade(in, 0.0, loopGain, "the resume's fade-in");
    // Within a frame of the kept place, then the frames since.
    const double at = GameFlowNum(Harness::Call("audio_sound_get_track_position", {resumed}));
    EXPECT_NEAR(at, kept + 8 * game_harness::kFrameMicroseconds / 1e6, game_harness::kFrameMicroseconds / 1e6);

    kvl::Script(game, game, scr::update_timer);
    const double playedAfter = GameNum(var::game_stats, 0);
    const double statAfter = GameFlowNum(Harness::Call("ds_map_find_value", {Player(), Value("time_played")}));
    EXPECT_LT(playedAfter - playedBefore, 20 * kFrameMs) << "the paused minutes are not play time";
    EXPECT_LT(statAfter - statBefore, 20 * kFrameMs);
    EXPECT_GT(playedAfter, playedBefore);
}

// A song whose current loop cannot be played again (a player's pack: no such loop, a loop
// without a file, a file that is not a text, a file whose stream is not open) resumes without
// music instead of failing.
TEST_F(Flow, AResumeWithoutAPlayableLoopGoesOnWithoutMusic)
{
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    const Value loops = Harness::Call("ds_map_create", {});
    const Value streams = Harness::Call("ds_map_create", {});
    struct {
        const char* what;
        const char* record;  // the "start" record's JSON, or null for none
    } rows[] = {
        {"no start loop", nullptr},
        {"a start loop without a file", "{\"bpm\": 120}"},
        {"a file that is a number", "{\"audio\": 3}"},
        {"a file whose stream is not open", "{\"audio\": \"gone.ogg\"}"},
    };
    const Value savedLoops = kvl::Get(GameFlowAudio(), var::loop),
                savedStreams = kvl::Get(GameFlowAudio(), var::audio_stream);
    for (const auto& row : rows) {
        SetUp();
        Harness::Call("ds_map_clear", {loops});
        if (row.record)
            Harness::Call("ds_map_add_map", {loops, Value("start"), Harness::Call("json_decode", {Value(row.record)})});
        kvl::Set(GameFlowAudio(), var::loop, loops);
        kvl::Set(GameFlowAudio(), var::audio_stream, streams);
        kvl::Set(GameFlowAudio(), var::current_loop_name, Value("start"));
        kvl::Set(GameFlowAudio(), var::current_loop_playing, Value(-1));
        kvl::Set(GameFlowAudio(), var::state, Value(kAudioGameplay));
        CreateOn(obj::board_obj, "Blocks");
        kvl::Set(GameFlowGame(), var::state, Value(kFalling));
        const auto paused = game_harness::RunScript(scr::pause_gameplay);
        EXPECT_EQ(paused.error, "") << row.what;
        const auto resumed = game_harness::RunScript(scr::unpause_gameplay);
        EXPECT_EQ(resumed.error, "") << row.what;
        EXPECT_EQ(GameNum(var::state), kFalling) << row.what;
        EXPECT_EQ(AudioNum(var::current_loop_playing), -1) << row.what;
        EXPECT_EQ(AudioNum(var::state), kAudioGameplay) << row.what;
        kvl::Set(GameFlowAudio(), var::state, Value(kAudioIdle));
        kvl::Set(GameFlowGame(), var::state, Value(kMainMenu));
    }
    (void)game;
    kvl::Set(GameFlowAudio(), var::loop, savedLoops);
    kvl::Set(GameFlowAudio(), var::audio_stream, savedStreams);
    Harness::Call("ds_map_destroy", {loops});
    Harness::Call("ds_map_destroy", {streams});
}

// ---- restart and quit ---------------------------------------------------------------------------

TEST_F(Flow, RestartAndQuitLeaveForTheirStatesPagesAndMusic)
{
    struct {
        const char* what;
        int from;  // 11 the pause page, 12 the end-of-game page
        int script;
        int argument;  // -1 none, 0 undefined, 1 true
        int state, page, selected0, audioState, menus;
    } rows[] = {
        {"restart from the pause page", kPause, scr::restart_gameplay, -1, kGameplayStart, -1, -1, kAudioIdle, 0},
        {"restart from the end page", kEndgame, scr::restart_gameplay, -1, kGameplayStart, -1, -1, 4, 0},
        {"end from the pause page", kPause, scr::quit_to_menu, -1, kMainMenu, 10, 0, kAudioExit, 1},
        {"back to the menu from the end page", kEndgame, scr::quit_to_menu, -1, kMainMenu, 10, 0, kAudioExit, 1},
        {"an undefined argument", kEndgame, scr::quit_to_menu, 0, kMainMenu, 10, 0, kAudioExit, 1},
        {"change track from the end page", kEndgame, scr::quit_to_menu, 1, kMainMenu, 11, 1, kAudioExit, 1},
    };
    for (const auto& row : rows) {
        SetUp();
        CreateOn(obj::board_obj, "Blocks");
        CreateOn(obj::block_clear_particle_obj, "ForegroundParticles");
        CreateOn(obj::background_particle_obj, "BackgroundParticles");
        CreateOn(obj::menu_obj, "UI");
        kvl::Set(Menu(), var::page, Value(row.from == kPause ? 2 : 21));
        kvl::Set(Menu(), var::selected, Value(3), 0);
        kvl::Set(Menu(), var::selected, Value(2), 1);
        kvl::Set(GameFlowAudio(), var::track, Value(1));
        kvl::Set(GameFlowAudio(), var::state, Value(row.from == kPause ? kAudioIdle : 4));
        kvl::Set(GameFlowGame(), var::state, Value(row.from));
        kvl::Set(GameFlowGame(), var::score_recorded, kvl::Bool(row.from == kEndgame));
        Verbs({kPauseVerb});
        if (row.argument < 0) AsPage(row.script);
        else AsPage(row.script, {row.argument ? kvl::Bool(true) : kvl::Undefined()});
        EXPECT_EQ(GameNum(var::state), row.state) << row.what;
        EXPECT_EQ(AudioNum(var::state), row.audioState) << row.what;
        EXPECT_EQ(Count(obj::menu_obj), row.menus) << row.what;
        if (row.menus) {
            EXPECT_EQ(GameFlowNum(kvl::Get(Menu(), var::page)), row.page) << row.what;
            EXPECT_EQ(GameFlowNum(kvl::Get(Menu(), var::selected, 0)), row.selected0) << row.what;
            EXPECT_EQ(GameFlowNum(kvl::Get(Menu(), var::selected, 1)), 0) << row.what;
        }
        for (int object : {obj::board_obj, obj::block_clear_particle_obj, obj::background_particle_obj})
            EXPECT_EQ(Count(object), 0) << row.what;
        if (row.script == scr::restart_gameplay) EXPECT_FALSE(AnyVerbPressed()) << row.what;
        kvl::Set(GameFlowGame(), var::state, Value(kMainMenu));
        kvl::Set(GameFlowAudio(), var::state, Value(kAudioIdle));
    }
}

// A game's score enters the high scores once and its end is raised once: a finished game
// restarted or left from the end page, and a game abandoned from the pause page.
TEST_F(Flow, AGamesScoreIsRecordedOnceHoweverItIsLeft)
{
    struct {
        const char* what;
        bool finished;
        int script;
    } rows[] = {
        {"a finished game restarted from the end page", true, scr::restart_gameplay},
        {"a finished game left for the menus", true, scr::quit_to_menu},
        {"a game abandoned from the pause page", false, scr::quit_to_menu},
    };
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    const Value id = kvl::Get(GameFlowGame(), var::id);
    const Value counter(GameEndCounter());
    kvl::Script(game, game, scr::add_listener, {Value("game_end"), id, counter});
    double score = 4321;
    for (const auto& row : rows) {
        SetUp();
        score += 1;
        kvl::Set(GameFlowGame(), var::game_mode, Value(0));
        kvl::Set(GameFlowGame(), var::state, Value(kGameplayStart));
        ASSERT_TRUE(s_flowGame->Step(1));
        DestroyAll(obj::fade_obj);
        kvl::Set(GameFlowGame(), var::game_stats, Value(score), 2);
        if (row.finished) {
            // No room for the next piece: the end of play records the score.
            const Value grid = kvl::Get(kvl::Object(obj::board_obj), var::grid);
            for (int x = 2; x <= 5; ++x)
                for (int y = 24; y < 29; ++y) Harness::Call("ds_grid_set", {grid, Value(x), Value(y), Value(1)});
            kvl::Set(GameFlowGame(), var::state, Value(kNewTetrad));
            kvl::Script(game, game, scr::game_state_new_tetrad);
            ASSERT_EQ(GameNum(var::state), kGameEnd) << row.what;
            EXPECT_TRUE(kvl::Truthy(kvl::Get(GameFlowGame(), var::score_recorded))) << row.what;
            kvl::Set(GameFlowGame(), var::state, Value(kEndgame));
            CreateOn(obj::menu_obj, "UI");
            kvl::Set(Menu(), var::page, Value(21));
        } else {
            kvl::Set(GameFlowGame(), var::state, Value(kFalling));
            kvl::Script(game, game, scr::pause_gameplay);
        }
        AsPage(row.script);
        const Value list =
            Harness::Call("ds_map_find_value",
                          {Harness::Call("ds_map_find_value", {Player(), Value("high_scores")}), Value("marathon")});
        int entries = 0;
        for (double s : GameFlowList(list)) entries += s == score;
        EXPECT_EQ(entries, 1) << row.what;
        EXPECT_EQ(s_gameEnds, 1) << row.what;
        kvl::Set(GameFlowAudio(), var::state, Value(kAudioIdle));
        kvl::Set(GameFlowGame(), var::state, Value(kMainMenu));
    }
    kvl::Script(game, game, scr::remove_listener, {Value("game_end"), id, counter});
}

// ---- end to end -------------------------------------------------------------------------------

int KeyOf(int verb) { return kvl::Int(kvl::Slot(kvl::Get(Input(), var::key, verb), 0)); }
void Tap(int verb, int frames = 2)
{
    const int key = KeyOf(verb);
    s_flowGame->KeyDownAt(s_flowGame->Frame(), key);
    s_flowGame->KeyUpAt(s_flowGame->Frame() + 1, key);
    ASSERT_TRUE(s_flowGame->Step(frames));
}

// The game as the pages will drive it: a mode and a start, play when the fade has cleared, keys
// that move and spin the piece, the pause key (the song fading, the board not drawn), the resume
// going on with the song where it was, a window resized in play, a restart with a new board of the
// same mode and song, and the quit to the mode page.
TEST_F(Flow, AGameFromTheMenusIsPlayedPausedResumedRestartedAndLeft)
{
    const int frames = PlayFromTheMenus(0);
    EXPECT_GT(frames, 100) << "play begins only once the opening fade has cleared";
    ASSERT_LT(frames, 400);
    EXPECT_EQ(Count(obj::fade_obj), 0);
    EXPECT_EQ(GameNum(var::game_mode), 0);
    ASSERT_TRUE(s_flowGame->Step(10));
    ASSERT_EQ(GameNum(var::state), kFalling);
    EXPECT_EQ(AudioNum(var::state), kAudioGameplay);
    const int track = int(AudioNum(var::track));
    const int board = kvl::Int(kvl::Get(kvl::Object(obj::board_obj), var::id));

    // The piece moves and spins.
    const int x0 = kvl::Int(kvl::Slot(kvl::Slot(kvl::Get(GameFlowGame(), var::tetrad), 0), 0));
    Tap(5);
    Tap(7);
    const int x1 = kvl::Int(kvl::Slot(kvl::Slot(kvl::Get(GameFlowGame(), var::tetrad), 0), 0));
    EXPECT_NE(x1, x0) << "the piece neither moved nor spun";

    // A window resized in play: camera, viewport and surface follow the step after.
    Harness::Call("window_set_size", {Value(800), Value(600)});
    ASSERT_TRUE(s_flowGame->Step(2));
    EXPECT_EQ(kvl::Int(Harness::Call("window_get_width", {})), 800);
    EXPECT_EQ(kvl::Int(Harness::Call("window_get_height", {})), 600);
    EXPECT_EQ(Port(var::view_wport), 800);
    EXPECT_EQ(Port(var::view_hport), 600);
    const Value camera = kvl::Get(kvl::Global(), var::view_camera, 0);
    EXPECT_EQ(GameFlowNum(Harness::Call("camera_get_view_width", {camera})), 400);
    EXPECT_EQ(GameFlowNum(Harness::Call("camera_get_view_height", {camera})), 300);
    EXPECT_EQ(GameFlowNum(Harness::Call("camera_get_view_x", {camera})), -40);
    EXPECT_EQ(GameFlowNum(Harness::Call("camera_get_view_y", {camera})), -60);
    EXPECT_EQ(GameFlowNum(Harness::Call("surface_get_width", {Harness::Global(var::application_surface)})), 400);
    EXPECT_EQ(GameFlowNum(Harness::Call("surface_get_height", {Harness::Global(var::application_surface)})), 300);
    Harness::Call("window_set_size", {Value(960), Value(540)});
    ASSERT_TRUE(s_flowGame->Step(2));

    // The pause key: the song fades, the board is not drawn.
    const Value voice = kvl::Get(GameFlowAudio(), var::current_loop_playing);
    ASSERT_GE(GameFlowNum(voice), 400000);
    const double gain = GameFlowNum(Harness::Call("audio_sound_get_gain", {voice}));
    Tap(kPauseVerb, 10);
    ASSERT_EQ(GameNum(var::state), kPause);
    EXPECT_EQ(GameNum(var::prev_state), kFalling);
    EXPECT_LT(GameFlowNum(Harness::Call("audio_sound_get_gain", {voice})), gain);
    EXPECT_TRUE(kvl::Truthy(kvl::Get(kvl::Object(obj::board_obj), var::paused)));
    std::string report;
    EXPECT_TRUE(game_harness::MatchesScreen(Harness::Screenshot(), "gameflow_paused", 8, ::testing::TempDir(), &report))
        << report;

    const double kept = AudioNum(var::pause_position);
    AsPage(scr::unpause_gameplay);
    ASSERT_EQ(GameNum(var::state), kFalling);
    const Value resumed = kvl::Get(GameFlowAudio(), var::current_loop_playing);
    EXPECT_NEAR(GameFlowNum(Harness::Call("audio_sound_get_track_position", {resumed})), kept, 0.02);
    ASSERT_TRUE(s_flowGame->Step(30));
    EXPECT_GT(GameFlowNum(Harness::Call("audio_sound_get_track_position", {resumed})), kept + 0.4);

    // The restart: a new board, the same mode and song.
    Tap(kPauseVerb);
    ASSERT_EQ(GameNum(var::state), kPause);
    AsPage(scr::restart_gameplay);
    ASSERT_TRUE(s_flowGame->Step(3));
    EXPECT_EQ(GameNum(var::game_mode), 0);
    EXPECT_EQ(AudioNum(var::track), track);
    ASSERT_EQ(Count(obj::board_obj), 1);
    EXPECT_NE(kvl::Int(kvl::Get(kvl::Object(obj::board_obj), var::id)), board);
    EXPECT_TRUE(GameNum(var::state) == kNewTetrad || GameNum(var::state) == kFalling) << GameNum(var::state);

    // The quit from the pause page: the main menu on the mode page.
    ASSERT_TRUE(s_flowGame->Step(3));
    Tap(kPauseVerb);
    ASSERT_EQ(GameNum(var::state), kPause);
    AsPage(scr::quit_to_menu);
    ASSERT_TRUE(s_flowGame->Step(2));
    EXPECT_EQ(GameNum(var::state), kMainMenu);
    ASSERT_EQ(Count(obj::menu_obj), 1);
    EXPECT_EQ(GameFlowNum(kvl::Get(Menu(), var::page)), 10);
    EXPECT_EQ(Count(obj::board_obj), 0);
}

}  // namespace
