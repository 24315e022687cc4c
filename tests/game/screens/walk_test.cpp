// labels: screens game
// links: vx_game
// The whole road of a run driven by keys alone from start-up, each key the first default key of
// its verb: the warning, the title, the main menu, the mode and album pages, play, the pause page
// and back, hard drops until a spawn is blocked, the game-over overlay, both spins to the end of
// the game, and back to the menus; at each page its number, and at the end the score entered once.
#include "tests/game/screens/menu_walk.h"

using namespace menu_walk;

namespace {

const bool s_environment = vx_test::FileEnvironment<GameWithAudio>(__FILE__);

constexpr int kHardDrop = 40, kSpinRight = 88;
constexpr int kWarning = 0, kTitle = 1, kPausePage = 2, kMainMenu = 9, kModes = 10, kAlbums = 11, kEnd = 21;
constexpr int kNewTetrad = 6, kFalling = 7, kPaused = 11, kEndOfGame = 12;

int GameState() { return kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state)); }
bool HasMenu() { return Exists(obj::menu_obj); }

// One key held over `frames` frames, then let go.
void Hold(int key, int frames)
{
    Harness* g = Game();
    g->KeyDownAt(g->Frame(), key);
    g->KeyUpAt(g->Frame() + frames, key);
}

// Frames until `done` holds, at most `limit`; false when the limit came first or the game ended.
template <typename Done>
bool StepUntil(Done done, int limit)
{
    for (int n = 0; n < limit; ++n) {
        if (done()) return true;
        if (!Game()->Step(1)) return false;
    }
    return done();
}

// `key` pressed once a frame apart until `done` holds, at most `tries` times.
template <typename Done>
bool PressUntil(int key, Done done, int tries, int gap = 2)
{
    for (int i = 0; i < tries && !done(); ++i) {
        Press({key});
        if (!Game()->Step(gap)) return false;
    }
    return done();
}

// How often `score` stands in the current player's list of the mode's best scores.
int TimesInBest(int mode, double score)
{
    const Value name = kvl::Get(kvl::Object(obj::game_obj), var::game_mode_save_names, mode);
    const Value scores = Harness::Call("ds_map_find_value",
                                       {kvl::Get(kvl::Object(obj::game_obj), var::player_data), Value("high_scores")});
    const Value list = Harness::Call("ds_map_find_value", {scores, name});
    int n = 0;
    for (int i = 0, size = kvl::Int(Harness::Call("ds_list_size", {list})); i < size; ++i)
        n += kvl::Real(Harness::Call("ds_list_find_value", {list, Value(i)})) == score;
    return n;
}

TEST(Walk, FromTheWarningThroughAGameAndBackByKeysAlone)
{
    StartTrace();
    ASSERT_TRUE(StepUntil([] { return HasMenu(); }, 10)) << "the start-up makes the menus";
    EXPECT_EQ(Page(), kWarning);

    // The warning takes confirm held through its fade-in.
    Hold(kConfirm, 400);
    ASSERT_TRUE(StepUntil([] { return Page() == kTitle; }, 600)) << "the warning hands over to the title";
    // The title leaves on both spins held together.
    Game()->Step(2);
    Hold(kSpinLeft, 120);
    Hold(kSpinRight, 120);
    ASSERT_TRUE(StepUntil([] { return Page() == kMainMenu; }, 600)) << "both spins open the main menu";
    ASSERT_TRUE(StepUntil(
        [] {
            for (int verb : {7, 8, 10, 11})
                if (kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::check, verb))) return false;
            return true;
        },
        450));
    Game()->Step(30);

    // Start, the first mode (marathon), the first album.
    EXPECT_EQ(Row(), 0);
    const int atMenu = Game()->Frame();
    ASSERT_TRUE(PressUntil(kConfirm, [] { return Page() == kModes; }, 20, 3))
        << "start opens the game modes; page " << Page() << " row " << Row() << " sounds " << Sounds(atMenu).size()
        << " player " << Str(kvl::Get(kvl::Object(obj::game_obj), var::current_player));
    Game()->Step(10);
    Press({kConfirm});
    ASSERT_TRUE(StepUntil([] { return Page() == kAlbums; }, 30)) << "a mode opens the albums";
    EXPECT_EQ(kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::game_mode)), 0);
    Game()->Step(30);
    Press({kConfirm});
    ASSERT_TRUE(StepUntil([] { return !HasMenu(); }, 600))
        << "the album starts the game and the menus go; album page state " << kvl::Int(Menu(var::state));
    ASSERT_TRUE(StepUntil([] { return GameState() == kNewTetrad || GameState() == kFalling; }, 900))
        << "play begins once the opening fade has cleared; state " << GameState();

    // Pause, then resume with the pause verb.
    Game()->Step(20);
    Press({kPause});
    ASSERT_TRUE(StepUntil([] { return GameState() == kPaused && HasMenu() && Page() == kPausePage; }, 30))
        << "the pause verb pauses on the pause page; state " << GameState();
    Game()->Step(10);
    Press({kPause});
    ASSERT_TRUE(StepUntil([] { return GameState() != kPaused; }, 30)) << "the pause verb resumes";

    // Hard drops until a spawn is blocked: the overlay, then both spins to the end page.
    for (int i = 0; i < 1500 && !Exists(obj::gameover_obj); ++i) {
        if (GameState() == kFalling) Press({kHardDrop});
        ASSERT_TRUE(Game()->Step(3)) << "the game ended while pieces were dropped";
    }
    ASSERT_TRUE(Exists(obj::gameover_obj)) << "a full board shows the game-over overlay";
    const double score = kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::game_stats, 2));
    Game()->Step(60);
    for (int i = 0; i < 100 && !(HasMenu() && Page() == kEnd); ++i) {
        Press({kSpinLeft, kSpinRight});
        ASSERT_TRUE(Game()->Step(2));
    }
    ASSERT_TRUE(HasMenu() && Page() == kEnd) << "both spins lead from the overlay to the end of the game";
    EXPECT_EQ(GameState(), kEndOfGame);

    // Back to the menus from the last row.
    Game()->Step(10);
    for (int i = 0; i < 3; ++i) {
        Press({kDown});
        Game()->Step(2);
    }
    EXPECT_EQ(Row(), 3);
    Press({kConfirm});
    ASSERT_TRUE(StepUntil([] { return HasMenu() && Page() == kModes; }, 60)) << "back to menu opens the game modes";

    // The score went into the player's ten best once, and the run's console stayed clean.
    EXPECT_EQ(TimesInBest(0, score), 1) << "score " << score;
    EXPECT_EQ(Game()->Console().find("ERROR"), std::string::npos) << Game()->Console();
}

}  // namespace
