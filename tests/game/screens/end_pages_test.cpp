// labels: screens game
// links: vx_game
// The pause page, the game-over overlay and the end-of-game page in the real game headless, with
// a temporary save folder: real games started as the music page starts them, played to a full
// board (the score set by id) or a finished marathon (the cleared count set by id), keys pressed
// by frame, the menu and game controllers read by generated id, the texts, sounds and actions
// from the call trace, the player's scores in memory and in the save folder's file, and pictures
// compared with stored ones.
#include "tests/game/screens/menu_walk.h"
#include "tests/game/screens/screen_pages.h"

using namespace menu_walk;

namespace {

const bool s_endPagesEnvironment = vx_test::FileEnvironment<GameWithAudio>(__FILE__);

constexpr int kKeyX = 88, kKeyZ = 90, kKeyTab = 9, kKeyEsc = 27, kKeyEnter = 13, kKeyQ = 81;
constexpr int kMainMenu = 1, kGameEnd = 4, kNewTetrad = 6, kFalling = 7, kPaused = 11, kEndgame = 12;
constexpr int kMarathon = 0, kRelaxed = 3, kRush = 4;
constexpr int kEscVerb = 13;
const char* const kPlayer = "Rook";

kvl::Target GameObj() { return kvl::Object(obj::game_obj); }
double GameNum(int v, int index = ARRAY_INDEX_NO_INDEX) { return kvl::Real(kvl::Get(GameObj(), v, index)); }
Value EndPagesAsGame(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::game_obj);
    return kvl::Script(self, self, script, args);
}
void EndPagesDestroyAll(int object)
{
    if (Exists(object)) Harness::Call("instance_destroy", {Value(object)});
}

// Each key down before the next frame and up before the one after, all in the same frame; both
// frames run.
void Keys(std::initializer_list<int> keys)
{
    Harness* g = Game();
    for (int k : keys) {
        g->KeyDownAt(g->Frame(), k);
        g->KeyUpAt(g->Frame() + 1, k);
    }
    ASSERT_TRUE(g->Step(2)) << g->Console();
}

// The player's scores of a mode, in memory and in the save folder's file.
std::vector<double> ListNumbers(const Value& list)
{
    std::vector<double> out;
    if (KIND_RValue(&list) == VALUE_UNDEFINED) return out;
    for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {list})); i < n; ++i)
        out.push_back(kvl::Real(Harness::Call("ds_list_find_value", {list, Value(i)})));
    return out;
}
Value ScoreMap()
{
    return Harness::Call("ds_map_find_value", {kvl::Get(GameObj(), var::player_data), Value("high_scores")});
}
std::vector<double> Scores(const char* mode)
{
    return ListNumbers(Harness::Call("ds_map_find_value", {ScoreMap(), Value(mode)}));
}
std::vector<double> SavedScores(const char* mode)
{
    // The profile's file, by its file-safe name: the JSON text, then its signature between two "#".
    const std::string bytes = screen_pages::SaveFiles()["game/profiles/rook.sav"];
    const std::string text = bytes.substr(0, bytes.find('#'));
    const Value data = Harness::Call("json_decode", {Value(text.c_str())});
    const Value scores = Harness::Call("ds_map_find_value", {data, Value("high_scores")});
    const std::vector<double> out = ListNumbers(Harness::Call("ds_map_find_value", {scores, Value(mode)}));
    Harness::Call("ds_map_destroy", {data});
    return out;
}
int Times(const std::vector<double>& list, double v) { return int(std::count(list.begin(), list.end(), v)); }
void SetScores(const char* mode, const std::vector<double>& scores)
{
    const Value list = Harness::Call("ds_list_create", {});
    for (double s : scores) Harness::Call("ds_list_add", {list, Value(s)});
    Harness::Call("ds_map_delete", {ScoreMap(), Value(mode)});
    Harness::Call("ds_map_add_list", {ScoreMap(), Value(mode), list});
}

int GameEnds(int fromFrame)
{
    int n = 0;
    for (const Call& c : Trace::Get().Of("notify", fromFrame)) n += c.S(0) == "game_end";
    return n;
}
// The index in the trace of the first call of a name from a frame on, or -1.
int FirstCall(const std::string& name, int fromFrame, const std::string& arg0 = "")
{
    const std::vector<Call>& calls = Trace::Get().Calls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == name && calls[i].frame >= fromFrame && (arg0.empty() || calls[i].S(0) == arg0))
            return int(i);
    return -1;
}

// Up on the first row and down past the last: the highlight stays, each press sounds "move".
void ExpectStopsAtTheEnds()
{
    const int from = Game()->Frame();
    Keys({kUp});
    EXPECT_EQ(Row(), 0);
    for (int i = 0; i < 4; ++i) Keys({kDown});
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Sounds(from), (std::vector<std::string>{"move", "move", "move", "move", "move"}));
}

// What a page's list drew in a frame: its labels at x (the highlighted one in colour 3, the
// others in 2), and the prompts on the bottom line.
struct ListDrawn {
    int labels = 0, prompts = 0;
};
ListDrawn DrawnList(int frame, int page, double x)
{
    ListDrawn out;
    for (const Call& c : Trace::Get().Of("glint_draw", frame)) {
        if (c.frame != frame) continue;
        for (int row = 0; row < 4; ++row)
            if (c.S(2) == Str(kvl::Slot(Button(page, row), 0))) {
                out.labels += c.N(0) == x;
                EXPECT_EQ(c.glintColour, kvl::Real(Colour(row == Row() ? 3 : 2))) << c.S(2);
            }
        out.prompts += c.N(1) == 160;
    }
    return out;
}

// No toast and no tutorial picture of an earlier game in the pictures.
void Quiet()
{
    EndPagesDestroyAll(obj::notification_obj);
    Harness::Call("ds_list_clear", {kvl::Get(GameObj(), var::notification_list)});
    EndPagesDestroyAll(obj::demo_tutorial_obj);
}

class EndPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        game_harness::OneGame::PastTheFirstFrame();
        Trace& t = Trace::Get();
        t.frame = [] { return Game()->Frame(); };
        for (int fn : {fn::draw_text, fn::instance_destroy}) t.Builtin(fn);
        t.Script<scr::play_menu_sfx>();
        t.Script<scr::glint_draw>();
        t.Script<scr::notify>();
        t.Script<scr::quit_to_menu>();
        t.Script<scr::restart_gameplay>();
        t.Script<scr::go_to_settings>();
        EndPagesAsGame(scr::add_player_entry, {Value(kPlayer)});
        EndPagesAsGame(scr::select_player, {Value(kPlayer)});
        // Shake, bloom, ripple and particles off: the pictures show the pages, not chance.
        for (int slot : {2, 6, 7, 8}) SetSetting(slot, Value(0));
        kvl::Set(kvl::Object(obj::input_obj), var::mode, Value(0));
    }
    void SetUp() override { Trace::Get().Clear(); }
    void TearDown() override { Leave(); }

    // Whatever game there is, gone: no board, menu, overlay, fade or leaderboard, the song
    // released, the controller in the main menu.
    static void Leave()
    {
        EndPagesAsGame(scr::destroy_board);
        for (int object :
             {obj::menu_obj, obj::gameover_obj, obj::fade_obj, obj::steam_leaderboards_obj, obj::album_obj})
            EndPagesDestroyAll(object);
        CInstance* audio = VXKVL_FindInstance(obj::audio_obj);
        kvl::Script(audio, audio, scr::cleanup_audio);
        kvl::Set(kvl::Object(obj::audio_obj), var::state, Value(0));
        kvl::Set(GameObj(), var::state, Value(kMainMenu));
        EndPagesAsGame(scr::zero_input);
        ASSERT_TRUE(Game()->Step(1)) << Game()->Console();
    }

    // A game of a mode and track started as the music page starts it, its opening fade cut, up
    // to the step before its first piece; the frame it started.
    static int Play(int mode, int track = 0)
    {
        Leave();
        Harness::Call("instance_create_layer", {Value(0), Value(0), Value("UI"), Value(int(obj::menu_obj))});
        kvl::Set(kvl::Object(obj::audio_obj), var::track, Value(track));
        const int started = Game()->Frame();
        AsMenu(scr::set_game_mode, {Value(mode)});
        AsMenu(scr::start_gameplay);
        for (int i = 0; i < 20 && GameNum(var::state) != kNewTetrad; ++i) {
            EXPECT_TRUE(Game()->Step(1)) << Game()->Console();
            EndPagesDestroyAll(obj::fade_obj);
        }
        EXPECT_EQ(GameNum(var::state), kNewTetrad);
        // The same pieces whatever games came before.
        const Value queue = kvl::Get(GameObj(), var::block_queue);
        Harness::Call("ds_list_clear", {queue});
        for (double c : {2, 3, 2, 3, 4, 1, 4, 1, 1, 2, 3, 4}) Harness::Call("ds_list_add", {queue, Value(c)});
        return started;
    }
    // The game in play with its first piece falling.
    static void PlayOn(int mode)
    {
        Play(mode);
        ASSERT_TRUE(Game()->Step(1));
        ASSERT_EQ(GameNum(var::state), kFalling);
    }
    // Paused by the pause key, on the pause page.
    static void Pause()
    {
        Keys({kKeyTab});
        ASSERT_EQ(GameNum(var::state), kPaused);
        ASSERT_TRUE(Exists(obj::menu_obj));
        ASSERT_EQ(Page(), 2);
    }
    // No room for the next piece, with this score: the step that spawns ends the game, with any
    // keys given pressed in that step.
    static void FillBoard(double score, std::initializer_list<int> keys = {})
    {
        ASSERT_EQ(GameNum(var::state), kNewTetrad);
        const Value grid = kvl::Get(kvl::Object(obj::board_obj), var::grid);
        for (int x = 2; x <= 5; ++x)
            for (int y = 24; y < 29; ++y) Harness::Call("ds_grid_set", {grid, Value(x), Value(y), Value(1)});
        kvl::Set(GameObj(), var::game_stats, Value(score), 2);
        Harness* g = Game();
        for (int k : keys) {
            g->KeyDownAt(g->Frame(), k);
            g->KeyUpAt(g->Frame() + 1, k);
        }
        ASSERT_TRUE(g->Step(1));
        ASSERT_EQ(GameNum(var::state), kGameEnd);
        ASSERT_TRUE(Exists(obj::gameover_obj));
        ASSERT_TRUE(g->Step(1));
    }
    // Both spins held: the end-of-game page over the finished game.
    static void ToTheEndPage()
    {
        Harness* g = Game();
        g->KeyDownAt(g->Frame(), kKeyX);
        g->KeyDownAt(g->Frame(), kKeyZ);
        ASSERT_TRUE(g->Step(1));
        g->KeyUpAt(g->Frame(), kKeyX);
        g->KeyUpAt(g->Frame(), kKeyZ);
        ASSERT_TRUE(g->Step(2));
        ASSERT_EQ(GameNum(var::state), kEndgame);
        ASSERT_FALSE(Exists(obj::gameover_obj));
        ASSERT_EQ(Page(), 21);
    }
    static void FinishedGameOnTheEndPage(double score)
    {
        Play(kMarathon);
        FillBoard(score);
        ToTheEndPage();
    }
};

// ---- builders -----------------------------------------------------------------------------------

TEST_F(EndPages, ThePauseAndEndPagesHoldTheirButtons)
{
    Harness::Call("instance_create_layer", {Value(0), Value(0), Value("UI"), Value(int(obj::menu_obj))});
    struct {
        int page, row;
        const char* label;
        int script;
        int stored;  // -1 none, else a true stored
    } rows[] = {
        {2, 0, "pausemenu_resume", scr::unpause_gameplay, -1},   {2, 1, "menu_settings", scr::go_to_settings, -1},
        {2, 2, "pausemenu_restart", scr::restart_gameplay, -1},  {2, 3, "pausemenu_end", scr::quit_to_menu, -1},
        {21, 0, "pausemenu_restart", scr::restart_gameplay, -1}, {21, 1, "menu_settings", scr::go_to_settings, -1},
        {21, 2, "endmenu_change_track", scr::quit_to_menu, 1},   {21, 3, "endmenu_back_to_menu", scr::quit_to_menu, -1},
    };
    for (int page : {2, 21}) {
        EXPECT_EQ(kvl::Length(Buttons(page)), 4) << page;
        EXPECT_EQ(kvl::Real(kvl::Slot(Record(page), 1)), -4) << page;
        EXPECT_EQ(kvl::Real(kvl::Slot(Record(page), 0)),
                  kvl::Real(Id(page == 2 ? scr::pause_page_layout : scr::endgame_page_layout)));
    }
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        const Value b = Button(r.page, r.row);
        EXPECT_EQ(Str(kvl::Slot(b, 0)), Str(Text(r.label)));
        EXPECT_EQ(kvl::Real(kvl::Slot(b, 1)), 1);
        EXPECT_EQ(kvl::Real(kvl::Slot(b, 2)), kvl::Real(Id(r.script)));
        EXPECT_EQ(kvl::Length(b), r.stored < 0 ? 3 : 4);
        if (r.stored >= 0) {
            EXPECT_TRUE(kvl::Truthy(kvl::Slot(b, 3)));
        }
    }
}

// ---- pause ----------------------------------------------------------------------------------------

TEST_F(EndPages, ThePausePageStopsAtItsEndsAndCancelAndEscDoNothing)
{
    PlayOn(kMarathon);
    Pause();
    ExpectStopsAtTheEnds();
    // Esc shares its key with the pause verb; given a key of its own, it shows alone.
    CInstance* input = VXKVL_FindInstance(obj::input_obj);
    kvl::Script(input, input, scr::input_set_key, {Value(kKeyQ), Value(kEscVerb), Value(0)});
    const int from = Game()->Frame();
    Keys({kKeyZ});
    Keys({kKeyQ});
    kvl::Script(input, input, scr::input_set_key, {Value(kKeyEsc), Value(kEscVerb), Value(0)});
    EXPECT_TRUE(Sounds(from).empty());
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(GameNum(var::state), kPaused);

    // Drawn: the list centred, the highlighted row in colour 3, the confirm prompt alone.
    Quiet();
    Idle();
    const ListDrawn drawn = DrawnList(Game()->Frame() - 1, 2, 160);
    EXPECT_EQ(drawn.labels, 4);
    EXPECT_EQ(drawn.prompts, 1) << "the confirm prompt, and no back prompt";
    EXPECT_TRUE(screen_pages::LooksLike("end_pause_page"));
}

TEST_F(EndPages, ThePauseVerbResumesFromAnyRowButNotWhileAKeyIsCaptured)
{
    PlayOn(kMarathon);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        Pause();
        for (int i = 0; i < row; ++i) Keys({kDown});
        ASSERT_EQ(Row(), row);
        Keys({kKeyTab});
        EXPECT_EQ(GameNum(var::state), GameNum(var::prev_state));
        EXPECT_FALSE(Exists(obj::menu_obj));
    }
    Pause();
    SetMenu(var::remapping, kvl::Bool(true));
    Keys({kKeyTab});
    EXPECT_EQ(GameNum(var::state), kPaused);
    EXPECT_EQ(Page(), 2);
    SetMenu(var::remapping, kvl::Bool(false));
    Keys({kKeyEsc});
    EXPECT_NE(GameNum(var::state), kPaused);
    EXPECT_FALSE(Exists(obj::menu_obj));
}

// The pause verb in the step that confirms the end of the game finds the game ended: it stays in
// the menus, on the mode page.
TEST_F(EndPages, EndConfirmedWithThePauseVerbDoesNotResumeTheEndedGame)
{
    PlayOn(kMarathon);
    Pause();
    for (int i = 0; i < 3; ++i) Keys({kDown});
    Keys({kConfirm, kKeyTab});
    EXPECT_EQ(GameNum(var::state), kMainMenu);
    ASSERT_TRUE(Exists(obj::menu_obj));
    EXPECT_EQ(Page(), 10);
    EXPECT_FALSE(Exists(obj::board_obj));
    Idle(5);
    EXPECT_EQ(GameNum(var::state), kMainMenu);
    EXPECT_EQ(Trace::Get().Of("quit_to_menu").size(), 1u);
}

// ---- the overlay --------------------------------------------------------------------------------

TEST_F(EndPages, TheOverlayTellsHowTheGameEndedAndInWhichMode)
{
    struct {
        const char* what;
        int mode;
        bool finish;
        const char* title;
        const char* modeName;
    } rows[] = {
        {"a full board", kMarathon, false, "endgame_gameover", "mode_marathon"},
        {"a rush game's full board", kRush, false, "endgame_gameover", "mode_rush"},
        {"a finished marathon", kMarathon, true, "endgame_finish", "mode_marathon"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        Play(r.mode);
        if (r.finish) {
            ASSERT_TRUE(Game()->Step(1));
            kvl::Set(GameObj(), var::game_stats, Value(450), 1);
            // The piece hard-dropped: the turn that ends at 450 cleared cells finishes the game.
            Keys({kDown});
            for (int i = 0; i < 200 && GameNum(var::state) != kGameEnd; ++i) ASSERT_TRUE(Game()->Step(1));
            ASSERT_EQ(GameNum(var::state), kGameEnd);
        } else {
            FillBoard(1000);
        }
        Quiet();
        // The board's panel the same whatever games came before.
        kvl::Set(GameObj(), var::previous_highscore, Value(-1));
        kvl::Set(GameObj(), var::game_stats, Value(1000), 2);
        Idle();
        const int frame = Game()->Frame() - 1;
        const std::vector<Call> titles = TextsDrawn(frame, Str(Text(r.title)));
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0].N(0), 160);
        EXPECT_EQ(titles[0].N(1), 8);
        EXPECT_EQ(titles[0].halign, 1);
        EXPECT_EQ(titles[0].colour, kvl::Real(Colour(2)));
        const std::string line = Str(kvl::Get(GameObj(), var::game_version)) + " " + Str(Text(r.modeName));
        const std::vector<Call> lines = TextsDrawn(frame, line);
        ASSERT_EQ(lines.size(), 1u) << line;
        EXPECT_EQ(lines[0].N(0), 4);
        EXPECT_EQ(lines[0].N(1), 0);
        EXPECT_EQ(lines[0].halign, 0);
        EXPECT_EQ(lines[0].colour, kvl::Real(Colour(1)));
        CInstance* input = VXKVL_FindInstance(obj::input_obj);
        const std::string prompt = Str(Text("prompt_hold")) + " " +
                                   Str(kvl::Script(input, input, scr::get_verb_key_string, {Value(8)})) + " + " +
                                   Str(kvl::Script(input, input, scr::get_verb_key_string, {Value(7)}));
        int prompts = 0;
        for (const Call& c : Trace::Get().Of("glint_draw", frame))
            if (c.frame == frame && c.S(2) == prompt) {
                ++prompts;
                EXPECT_EQ(c.N(0), 160);
                EXPECT_EQ(c.N(1), 160);
            }
        EXPECT_EQ(prompts, 1) << prompt;
        if (r.finish) {
            EXPECT_TRUE(screen_pages::LooksLike("end_overlay_finished"));
        }
    }
}

// ---- the end-of-game page -------------------------------------------------------------------------

TEST_F(EndPages, TheEndPageStopsAtItsEndsAndActsOnTheRowMovedTo)
{
    FinishedGameOnTheEndPage(2000);
    ExpectStopsAtTheEnds();
    int from = Game()->Frame();
    Keys({kKeyZ});
    Keys({kKeyEsc});
    EXPECT_TRUE(Sounds(from).empty());
    EXPECT_EQ(Page(), 21);
    // From row 2, up and confirm in one step: the settings, on the row moved to.
    Keys({kUp});
    ASSERT_EQ(Row(), 2);
    from = Game()->Frame();
    Keys({kUp, kConfirm});
    EXPECT_EQ(Sounds(from), (std::vector<std::string>{"move", "select"}));
    EXPECT_EQ(Trace::Get().Of("go_to_settings", from).size(), 1u);
    EXPECT_EQ(Page(), 15);
    EXPECT_EQ(kvl::Real(kvl::Slot(Record(15), 1)), 21) << "the settings go back to the end page";
}

TEST_F(EndPages, TheEndPageShowsTheScoreAgainstTheBestInTheColourOfAMatch)
{
    FinishedGameOnTheEndPage(1500);
    struct {
        const char* what;
        double score;
        std::vector<double> list;
        const char* scoreText;
        const char* bestText;
        int colour;
    } rows[] = {
        {"a new best", 12345678, {12345678, 5000, 0}, "12,345,678", "12,345,678", 3},
        {"a tie with the best", 5000, {5000, 5000, 0}, "5,000", "5,000", 3},
        {"nothing in a list of zeros", 0, {0, 0, 0, 0}, "0", "0", 3},
        {"lower than the best", 999, {12345678, 999, 0}, "999", "12,345,678", 2},
        {"a best within the maths epsilon", 5000, {5000.000001, 0}, "5,000", nullptr, 3},
    };
    const double s0 = kvl::Real(Harness::Call("font_get_size", {kvl::Get(GameObj(), var::font, 0)}));
    const double s2 = kvl::Real(Harness::Call("font_get_size", {kvl::Get(GameObj(), var::font, 2)}));
    const double top = 90 - double((long long)(2 * s2 + 2 * s0 + 44) / 2) + 16;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        kvl::Set(GameObj(), var::game_stats, Value(r.score), 2);
        SetScores("marathon", r.list);
        Idle();
        const int frame = Game()->Frame() - 1;
        const struct {
            std::string text;
            double y;
        } lines[] = {
            {Str(Text("endgame_score")), top},
            {r.scoreText, top + 14},
            {Str(Text("endgame_high_score")), top + 29},
            {r.bestText ? std::string(r.bestText) : Str(EndPagesAsGame(scr::format_number_string, {Value(r.list[0])})),
             top + 43}};
        for (const auto& l : lines) {
            std::vector<Call> drawn;
            for (const Call& c : TextsDrawn(frame, l.text))
                if (c.N(1) == l.y) drawn.push_back(c);
            ASSERT_EQ(drawn.size(), 1u) << l.text << " at " << l.y;
            EXPECT_EQ(drawn[0].N(0), 192) << l.text;
            EXPECT_EQ(drawn[0].halign, 0) << l.text;
            EXPECT_EQ(drawn[0].colour, kvl::Real(Colour(r.colour))) << l.text;
        }
    }
    // The list drawn left of the centre, the confirm prompt and no back prompt.
    const ListDrawn drawn = DrawnList(Game()->Frame() - 1, 21, 128);
    EXPECT_EQ(drawn.labels, 4);
    EXPECT_EQ(drawn.prompts, 1);
    kvl::Set(GameObj(), var::game_stats, Value(999), 2);
    SetScores("marathon", {12345678, 999, 0});
    Quiet();
    Idle();
    EXPECT_TRUE(screen_pages::LooksLike("end_page_lower_score"));
}

TEST_F(EndPages, TheEndPageLeavesForTheTrackPlayedOrTheModePageClosingALeaderboardFirst)
{
    Play(kMarathon, 1);
    FillBoard(3000);
    ToTheEndPage();
    for (int i = 0; i < 2; ++i) Keys({kDown});
    Keys({kConfirm});
    EXPECT_EQ(Page(), 11);
    EXPECT_EQ(Column(), 1) << "the track that was playing";
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(GameNum(var::state), kMainMenu);

    FinishedGameOnTheEndPage(3001);
    Harness::Call("instance_create_layer",
                  {Value(0), Value(0), Value("Instances"), Value(int(obj::steam_leaderboards_obj))});
    for (int i = 0; i < 3; ++i) Keys({kDown});
    const int from = Game()->Frame();
    Keys({kConfirm});
    EXPECT_EQ(Page(), 10);
    EXPECT_EQ(Column(), 0);
    EXPECT_EQ(Row(), 0);
    EXPECT_FALSE(Exists(obj::steam_leaderboards_obj));
    const int destroyed = FirstCall("instance_destroy", from, std::to_string(double(obj::steam_leaderboards_obj)));
    const int quit = FirstCall("quit_to_menu", from);
    ASSERT_GE(destroyed, 0);
    ASSERT_GE(quit, 0);
    EXPECT_LT(destroyed, quit) << "the leaderboard goes before the action runs";
}

// A finished game's score enters the player's list once, in memory and in the save file, and its
// end is told once, however the end page leaves it; a pause pressed in the step that ended the
// game opens no pause page.
TEST_F(EndPages, AFinishedGamesScoreIsEnteredOnceHoweverTheEndPageLeavesIt)
{
    struct {
        const char* what;
        int row;
        bool pauseAtTheEnd;
    } rows[] = {
        {"restart", 0, false},
        {"change track", 2, false},
        {"back to menu", 3, false},
        {"a pause in the ending step, then back to menu", 3, true},
    };
    double score = 70000;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        score += 100;
        const int started = Play(kMarathon);
        if (r.pauseAtTheEnd) {
            FillBoard(score, {kKeyTab});
            EXPECT_FALSE(Exists(obj::menu_obj)) << "no pause page over a finished game";
            EXPECT_EQ(GameNum(var::state), kGameEnd);
        } else {
            FillBoard(score);
        }
        ToTheEndPage();
        for (int i = 0; i < r.row; ++i) Keys({kDown});
        Keys({kConfirm});
        Idle(2);
        EXPECT_EQ(Times(Scores("marathon"), score), 1);
        EXPECT_EQ(Times(SavedScores("marathon"), score), 1);
        EXPECT_EQ(GameEnds(started), 1);
    }
}

// A sound test ended in relaxed, a mode with no list yet: the end page shows a best of 0.
TEST_F(EndPages, ARelaxedSoundTestReachesTheEndPage)
{
    Harness::Call("ds_map_delete", {ScoreMap(), Value("relaxed")});
    SetSetting(12, Value(1));
    const size_t console = Game()->Console().size();
    PlayOn(kRelaxed);
    const kvl::Target audio = kvl::Object(obj::audio_obj);
    for (int i = 0; i < 40 && !Exists(obj::gameover_obj); ++i) {
        if (GameNum(var::state) != kFalling) {
            ASSERT_TRUE(Game()->Step(1));
            continue;
        }
        Keys({kKeyEnter});
    }
    SetSetting(12, Value(0));
    ASSERT_TRUE(Exists(obj::gameover_obj));
    EXPECT_EQ(kvl::Real(kvl::Get(audio, var::song_section)), 2);
    EXPECT_TRUE(kvl::Truthy(kvl::Get(kvl::Object(obj::gameover_obj), var::success)));
    ToTheEndPage();
    ASSERT_TRUE(Game()->Step(3)) << Game()->Console();
    const int frame = Game()->Frame() - 1;
    const std::vector<Call> best = TextsDrawn(frame, "0");
    EXPECT_EQ(best.size(), 2u) << "the score and the best, both 0";
    for (const Call& c : best) EXPECT_EQ(c.colour, kvl::Real(Colour(3)));
    EXPECT_EQ(screen_pages::ConsoleSince(console).find("rror"), std::string::npos)
        << screen_pages::ConsoleSince(console);
}

}  // namespace
