// labels: screens game
// links: vx_game
// The whole road of a run driven by keys alone from start-up, each key the first default key of
// its verb: the warning, the title, the main menu, the mode and album pages, play, the pause page
// and back, hard drops until a spawn is blocked, the game-over overlay, both spins to the end of
// the game, and back to the menus; at each page its number and its texts, each the localised
// string at its place and in its colour, and its picture against the stored one; at the end the
// score entered once.
#include "tests/game/screens/drawn_texts.h"
#include "tests/game/screens/menu_walk.h"
#include "tests/game/screens/screen_pages.h"

using namespace menu_walk;
using drawn_texts::Drawn;
using drawn_texts::Drew;
using drawn_texts::Localised;
using drawn_texts::PaletteColour;
using drawn_texts::PromptDrawn;

namespace {

const bool s_walkEnvironment = vx_test::FileEnvironment<GameWithAudioAtView>(__FILE__);

constexpr int kHardDrop = 40, kSpinRight = 88;
constexpr int kWarning = 0, kTitle = 1, kPausePage = 2, kWalkMainMenu = 9, kModes = 10, kAlbums = 11, kEnd = 21;
constexpr int kWalkNewTetrad = 6, kWalkFalling = 7, kWalkPaused = 11, kEndOfGame = 12;

int GameState() { return kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state)); }
bool HasMenu() { return Exists(obj::menu_obj); }

// One key held over `frames` frames, then let go.
void Hold(int key, int frames)
{
    Harness* g = Game();
    g->KeyDownAt(g->Frame(), key);
    g->KeyUpAt(g->Frame() + frames, key);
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

// ---- what each page of the walk draws as text, at full strength -------------------------------

constexpr double kMiddleX = 160, kMiddleY = 90;
enum { frame_colour = 1, text_colour = 2, highlight_colour = 3, name_colour = 4 };

std::string Plain(const Value& v) { return Str(AsMenu(scr::glint_plain_text, {Harness::Call("string", {v})})); }
std::string Figure(double n) { return Str(AsMenu(scr::format_number_string, {Value(n)})); }
double TextHeight(int font, const std::string& text)
{
    Harness::Call("draw_set_font", {kvl::Get(kvl::Object(obj::game_obj), var::font, font)});
    return kvl::Real(Harness::Call("string_height", {Value(text.c_str())}));
}
double FontSize(int font)
{
    return kvl::Real(Harness::Call("font_get_size", {kvl::Get(kvl::Object(obj::game_obj), var::font, font)}));
}

// The warning's title above the middle, its body below, centred, and the confirm prompt.
std::vector<Drawn> WarningTexts()
{
    const std::string title = Localised("photosensitivity_warning_title");
    return {{"draw_text", title, kMiddleX, kMiddleY - TextHeight(1, title) - 24, PaletteColour(highlight_colour)},
            {"draw_text_ext", Localised("photosensitivity_warning_text"), kMiddleX, kMiddleY - 24,
             PaletteColour(text_colour)},
            PromptDrawn(drawn_texts::confirm_prompt)};
}

// The title's version in the top left corner, and the spin pair's prompt.
std::vector<Drawn> TitleTexts()
{
    return {{"glint_draw", "[font1]" + Str(game_values::Game(var::game_version)), 4, 0, PaletteColour(frame_colour)},
            PromptDrawn(drawn_texts::spins_prompt)};
}

// The six actions 12 apart below the player's name, the first highlighted, and both prompts.
std::vector<Drawn> MainMenuTexts()
{
    const double y0 = kMiddleY - 36 - int(drawn_texts::MenuLetterHeight()) / 2;
    std::vector<Drawn> out;
    int row = 0;
    for (const char* key :
         {"mainmenu_start", "menu_settings", "mainmenu_scores_stats", "menu_credits", "menu_discord", "menu_quit_game"}) {
        out.push_back({"glint_draw", Localised(key), kMiddleX, y0 + 12 * (row + 1),
                       PaletteColour(row == 0 ? highlight_colour : text_colour)});
        ++row;
    }
    out.push_back({"glint_draw", Plain(game_values::Game(var::current_player)), kMiddleX, y0 - 6,
                   PaletteColour(name_colour)});
    out.push_back(PromptDrawn(drawn_texts::back_prompt));
    out.push_back(PromptDrawn(drawn_texts::confirm_prompt));
    return out;
}

// Marathon, the first mode: its name and description above the middle, with a best its two
// lines below, and both prompts.
std::vector<Drawn> ModeTexts(double best)
{
    std::vector<Drawn> out = {
        {"glint_draw", Localised("mode_marathon"), kMiddleX, kMiddleY - 48, PaletteColour(highlight_colour)},
        {"glint_draw", "[font1]" + Localised("gamemode_desc_marathon"), kMiddleX, kMiddleY - 36,
         PaletteColour(text_colour)},
        PromptDrawn(drawn_texts::back_prompt),
        PromptDrawn(drawn_texts::confirm_prompt)};
    if (best >= 0) {
        out.push_back({"glint_draw", "[font1]" + Localised("gamemode_my_high_score"), kMiddleX, kMiddleY + 20,
                       PaletteColour(text_colour)});
        out.push_back({"glint_draw", "[thin_numbers_spr]" + Figure(best), kMiddleX, kMiddleY + 36,
                       PaletteColour(text_colour)});
    }
    return out;
}

// The album on show: its author above the cover, its title below, as plain text; both prompts.
std::vector<Drawn> AlbumTexts()
{
    const kvl::Target album = kvl::Object(obj::album_obj);
    const Value entry =
        Harness::Call("ds_list_find_value", {kvl::Get(album, var::tracklist), kvl::Get(album, var::track_num)});
    const auto field = [&](const char* key) { return Plain(Harness::Call("ds_map_find_value", {entry, Value(key)})); };
    return {{"glint_draw", field("author"), kMiddleX, kMiddleY - 68, PaletteColour(highlight_colour)},
            {"glint_draw", field("title"), kMiddleX, kMiddleY + 52, PaletteColour(text_colour)},
            PromptDrawn(drawn_texts::back_prompt), PromptDrawn(drawn_texts::confirm_prompt)};
}

// The pause page's four rows in the middle, and the confirm prompt.
std::vector<Drawn> PauseTexts()
{
    std::vector<Drawn> out = drawn_texts::ListDrawn(kPausePage, kMiddleX);
    out.push_back(PromptDrawn(drawn_texts::confirm_prompt));
    return out;
}

// The overlay of a full board: its title at the top, the version and the mode's name in the
// corner, and the spin pair's prompt.
std::vector<Drawn> OverlayTexts()
{
    return {{"draw_text", Localised("endgame_gameover"), kMiddleX, 8, PaletteColour(text_colour)},
            {"draw_text", Str(game_values::Game(var::game_version)) + " " + Localised("mode_marathon"), 4, 0,
             PaletteColour(frame_colour)},
            PromptDrawn(drawn_texts::spins_prompt)};
}

// The end of the game: the actions left of the middle; right of it the score over the best, a
// label and a figure each, in the highlight colour when the score is the best.
std::vector<Drawn> EndTexts(double score, double best)
{
    std::vector<Drawn> out = drawn_texts::ListDrawn(kEnd, kMiddleX - 32);
    out.push_back(PromptDrawn(drawn_texts::confirm_prompt));
    const long long block = (long long)(2 * FontSize(2) + 2 * FontSize(0)) + 44;
    double y = kMiddleY - block / 2 + 16;
    const double colour = PaletteColour(score == best ? highlight_colour : text_colour);
    const std::pair<std::string, double> lines[] = {{Localised("endgame_score"), 14},
                                                    {Figure(score), 15},
                                                    {Localised("endgame_high_score"), 14},
                                                    {Figure(best), 0}};
    for (const auto& [text, step] : lines) {
        out.push_back({"draw_text", text, kMiddleX + 32, y, colour});
        y += step;
    }
    return out;
}

// The last frame's texts.
int LastFrame() { return Game()->Frame() - 1; }

TEST(Walk, FromTheWarningThroughAGameAndBackByKeysAlone)
{
    StartTrace();
    ASSERT_TRUE(StepUntil([] { return HasMenu(); }, 10)) << "the start-up makes the menus";
    EXPECT_EQ(Page(), kWarning);

    // The warning takes confirm held through its fade-in: the fade-out starts at full strength.
    Game()->KeyDownAt(Game()->Frame(), kConfirm);
    ASSERT_TRUE(StepUntil([] { return kvl::Int(Menu(var::state)) == 3; }, 60)) << "confirm held ends the warning";
    EXPECT_EQ(Page(), kWarning);
    EXPECT_TRUE(Drew(LastFrame(), WarningTexts()));
    EXPECT_TRUE(screen_pages::LooksLike("walk_warning"));
    Game()->KeyUpAt(Game()->Frame(), kConfirm);
    ASSERT_TRUE(StepUntil([] { return Page() == kTitle; }, 60)) << "the warning hands over to the title";
    // The title, once shown, leaves on both spins held together.
    ASSERT_TRUE(StepUntil([] { return kvl::Int(Menu(var::state)) == 2; }, 300)) << "the title fades in";
    EXPECT_EQ(Page(), kTitle);
    EXPECT_TRUE(Drew(LastFrame(), TitleTexts()));
    EXPECT_TRUE(screen_pages::LooksLike("walk_title"));
    Hold(kSpinLeft, 20);
    Hold(kSpinRight, 20);
    ASSERT_TRUE(StepUntil([] { return Page() == kWalkMainMenu; }, 600)) << "both spins open the main menu";
    ASSERT_TRUE(StepUntil(
        [] {
            for (int verb : {7, 8, 10, 11})
                if (kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::check, verb))) return false;
            return true;
        },
        450));
    Game()->Step(30);
    EXPECT_TRUE(Drew(LastFrame(), MainMenuTexts()));
    EXPECT_TRUE(screen_pages::LooksLike("walk_main_menu"));

    // Start, the first mode (marathon), the first album.
    EXPECT_EQ(Row(), 0);
    const int atMenu = Game()->Frame();
    ASSERT_TRUE(PressUntil(kConfirm, [] { return Page() == kModes; }, 20, 3))
        << "start opens the game modes; page " << Page() << " row " << Row() << " sounds " << Sounds(atMenu).size()
        << " player " << Str(kvl::Get(kvl::Object(obj::game_obj), var::current_player));
    Game()->Step(10);
    EXPECT_TRUE(Drew(LastFrame(), ModeTexts(-1))) << "a fresh player has no best to show";
    EXPECT_TRUE(screen_pages::LooksLike("walk_modes"));
    Press({kConfirm});
    ASSERT_TRUE(StepUntil([] { return Page() == kAlbums; }, 30)) << "a mode opens the albums";
    EXPECT_EQ(kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::game_mode)), 0);
    Game()->Step(30);
    ASSERT_TRUE(Exists(obj::album_obj));
    EXPECT_TRUE(Drew(LastFrame(), AlbumTexts()));
    EXPECT_TRUE(screen_pages::LooksLike("walk_albums"));
    Press({kConfirm});
    ASSERT_TRUE(StepUntil([] { return !HasMenu(); }, 600))
        << "the album starts the game and the menus go; album page state " << kvl::Int(Menu(var::state));
    ASSERT_TRUE(StepUntil([] { return GameState() == kWalkNewTetrad || GameState() == kWalkFalling; }, 900))
        << "play begins once the opening fade has cleared; state " << GameState();

    // Pause, then resume with the pause verb.
    Game()->Step(20);
    Press({kPause});
    ASSERT_TRUE(StepUntil([] { return GameState() == kWalkPaused && HasMenu() && Page() == kPausePage; }, 30))
        << "the pause verb pauses on the pause page; state " << GameState();
    Game()->Step(10);
    EXPECT_TRUE(Drew(LastFrame(), PauseTexts()));
    EXPECT_TRUE(screen_pages::LooksLike("walk_pause"));
    Press({kPause});
    ASSERT_TRUE(StepUntil([] { return GameState() != kWalkPaused; }, 30)) << "the pause verb resumes";

    // Hard drops until a spawn is blocked: the overlay, then both spins to the end page.
    for (int i = 0; i < 1500 && !Exists(obj::gameover_obj); ++i) {
        if (GameState() == kWalkFalling) Press({kHardDrop});
        ASSERT_TRUE(Game()->Step(3)) << "the game ended while pieces were dropped";
    }
    ASSERT_TRUE(Exists(obj::gameover_obj)) << "a full board shows the game-over overlay";
    const double score = kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::game_stats, 2));
    Game()->Step(60);
    EXPECT_TRUE(Drew(LastFrame(), OverlayTexts()));
    EXPECT_TRUE(screen_pages::LooksLike("walk_overlay"));
    for (int i = 0; i < 100 && !(HasMenu() && Page() == kEnd); ++i) {
        Press({kSpinLeft, kSpinRight});
        ASSERT_TRUE(Game()->Step(2));
    }
    ASSERT_TRUE(HasMenu() && Page() == kEnd) << "both spins lead from the overlay to the end of the game";
    EXPECT_EQ(GameState(), kEndOfGame);

    // Back to the menus from the last row.
    Game()->Step(10);
    // The game's score is the player's best in marathon now.
    EXPECT_TRUE(Drew(LastFrame(), EndTexts(score, score)));
    EXPECT_TRUE(screen_pages::LooksLike("walk_end"));
    for (int i = 0; i < 3; ++i) {
        Press({kDown});
        Game()->Step(2);
    }
    EXPECT_EQ(Row(), 3);
    Press({kConfirm});
    ASSERT_TRUE(StepUntil([] { return HasMenu() && Page() == kModes; }, 60)) << "back to menu opens the game modes";
    Game()->Step(10);
    EXPECT_TRUE(Drew(LastFrame(), ModeTexts(score))) << "the mode's best is the game just played";
    EXPECT_TRUE(screen_pages::LooksLike("walk_modes_best"));

    // The score went into the player's ten best once, and the run's console stayed clean.
    EXPECT_EQ(TimesInBest(0, score), 1) << "score " << score;
    EXPECT_EQ(Game()->Console().find("ERROR"), std::string::npos) << Game()->Console();
}

}  // namespace
