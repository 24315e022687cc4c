// labels: screens game
// links: vx_game
// The warning, title and main menu pages in the real game headless, driven by keys frame by
// frame: the warning's fades with confirm read held, the title's spins that cut its fade-in short
// without setting its timer back, the hand-overs that clear the verbs and start the menu music or
// load the last profile, the main menu's wrapping rows, a move and a confirm in one step, the
// invitation link recorded with the build's address, a profile name that is not plain text, and
// pictures of the pages.
#include "tests/game/screens/menu_walk.h"

using namespace menu_walk;

namespace {

// The game with its sounds on the device the frames pull: the menu music needs a device to start on.
class GameWithSound : public game_harness::OneGame {
public:
    void SetUp() override
    {
        game = new Harness;
        game->PlayAudio();
        ASSERT_TRUE(game->Start()) << game->Error();
    }
};
const bool s_entryPagesEnvironment = vx_test::FileEnvironment<GameWithSound>(__FILE__);

constexpr int kTolerance = 8;
// The engine's draw alpha is kept as a byte.
constexpr double kAlphaStep = 1.0 / 255;
constexpr int kSpinRight = 88;  // the first default key of verb 7, also confirm's

int State() { return kvl::Int(Menu(var::state)); }
double Ticks() { return kvl::Real(Menu(var::t)); }
Value Input(int v, int verb) { return kvl::Get(kvl::Object(obj::input_obj), v, verb); }

void KeysDown(std::initializer_list<int> keys)
{
    for (int k : keys) Game()->KeyDownAt(Game()->Frame(), k);
}
void KeysUp(std::initializer_list<int> keys)
{
    for (int k : keys) Game()->KeyUpAt(Game()->Frame(), k);
}
// Frames until the menu shows `page` (or its page is in `state`), at most `limit`; the number
// run. Frames run at the harness's fixed 16667 microseconds, a little over a sixtieth, so a fade
// of n ticks is over after its n-th drawn frame.
int StepUntilPage(int page, int limit)
{
    int n = 0;
    while (Page() != page && n < limit && Game()->Step(1)) ++n;
    return n;
}

int StepUntilState(int state, int limit)
{
    int n = 0;
    while (State() != state && n < limit && Game()->Step(1)) ++n;
    return n;
}

void ExpectScreen(const std::string& name)
{
    std::string report;
    EXPECT_TRUE(game_harness::MatchesScreen(Harness::Screenshot(), name, kTolerance, testing::TempDir(), &report))
        << report;
}

// The calls of one name in one frame.
std::vector<Call> In(int frame, const std::string& name)
{
    std::vector<Call> out;
    for (const Call& c : Trace::Get().Of(name, frame))
        if (c.frame == frame) out.push_back(c);
    return out;
}
// The title logo's draw in a frame: its alpha, or -1 when it was not drawn.
double LogoAlpha(int frame)
{
    for (const Call& c : In(frame, "draw_sprite_ext"))
        if (c.N(0) == double(spr::title_spr)) return c.N(8);
    return -1;
}
// The alpha of the text renderer's draw of a text in a frame, -1 when it was not drawn.
double GlintAlpha(int frame, const std::string& text)
{
    for (const Call& c : In(frame, "glint_draw"))
        if (c.S(2) == text) return c.glintAlpha;
    return -1;
}
std::string Version() { return "[font1]" + Str(game_values::Game(var::game_version)); }
std::string SpinPrompt()
{
    return Str(Text("prompt_hold")) + " " + Str(AsMenu(scr::get_verb_key_string, {Value(8)})) + " + " +
           Str(AsMenu(scr::get_verb_key_string, {Value(7)}));
}

class EntryPages : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        game_harness::OneGame::PastTheFirstFrame();
        StartTrace();
        Trace& t = Trace::Get();
        t.Builtin<fn::url_open_ext>();
        t.Script<scr::start_menu_music>();
        t.Script<scr::load_last_profile>();
        // The how-to-play picture fades in over the menus three seconds into the run; the pictures
        // show the pages alone, whichever of this file's tests run.
        Harness::Call("instance_destroy", {Value(int(obj::demo_tutorial_obj))});
    }
    void SetUp() override
    {
        FreshMenu();
        m_console = Game()->Console().size();
    }
    void TearDown() override
    {
        KeysUp({kConfirm, kCancel, kSpinRight, kUp, kDown, kEsc});
        Idle(2);
        EXPECT_EQ(Game()->Console().substr(std::min(m_console, Game()->Console().size())), "");
    }
    // The title page in a state, its timer at t.
    static void Title(int state, double t)
    {
        Show(1);
        SetMenu(var::state, Value(state));
        SetMenu(var::t, Value(t));
    }
    size_t m_console = 0;
};

// ---- the warning ----------------------------------------------------------------------------------

// Confirm held from the first frame does nothing while the text fades in, and starts the fade-out
// in the first input pass after the fade-in ended; the text is drawn at the fade's strength,
// centred in its colours, and the hand-over to the title comes once the fade-out is over.
TEST_F(EntryPages, TheWarningFadesInWaitsForConfirmHeldAndFadesOut)
{
    ASSERT_EQ(Page(), 0);
    ASSERT_EQ(State(), 1);
    const int from = Game()->Frame();
    KeysDown({kConfirm});
    // The fade-in: 30 ticks, confirm ignored.
    EXPECT_EQ(StepUntilState(2, 40), 30);
    EXPECT_TRUE(Sounds(from).empty());
    // Halfway through the fade-in the title is drawn at half strength, above the body's line.
    const std::string title = Str(Text("photosensitivity_warning_title"));
    const std::vector<Call> mid = TextsDrawn(from + 15, title);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_NEAR(mid[0].alpha, 0.5, kAlphaStep);
    EXPECT_EQ(mid[0].N(0), 160);
    EXPECT_EQ(mid[0].halign, 1);
    EXPECT_EQ(mid[0].colour, kvl::Real(Colour(3)));
    const std::vector<Call> body = Trace::Get().Of("draw_text_ext", from + 15);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body[0].S(2), Str(Text("photosensitivity_warning_text")));
    EXPECT_EQ(body[0].N(1), 90 - 24);
    EXPECT_EQ(body[0].N(3), 12);
    EXPECT_EQ(body[0].N(4), 304);
    EXPECT_EQ(body[0].colour, kvl::Real(Colour(2)));
    EXPECT_NEAR(body[0].alpha, 0.5, kAlphaStep);
    // Still held: the fade-out starts at once.
    Idle();
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(Sounds(from), std::vector<std::string>{"select"});
    EXPECT_TRUE(Trace::Get().Of("start_menu_music", from).empty());
    // Held through the hand-over: the title starts with no verb held and no spin counting.
    EXPECT_EQ(StepUntilPage(1, 40), 30);
    // The title's fade-in counted from 0 by its first drawn frame.
    EXPECT_EQ(State(), 1);
    EXPECT_NEAR(Ticks(), 1, 1e-3);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Column(), 0);
    EXPECT_FALSE(kvl::Truthy(Input(var::check, 10)));
    EXPECT_EQ(kvl::Real(Input(var::hold, 7)), 0);
    EXPECT_EQ(kvl::Real(Input(var::hold, 8)), 0);
    EXPECT_EQ(Trace::Get().Of("start_menu_music", from).size(), 1u);
    // The fade-out's last frame was drawn faint; no warning frame at full strength followed it.
    const std::vector<Call> last = TextsDrawn(Game()->Frame() - 2, title);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_LT(last[0].alpha, 0.01);
    EXPECT_TRUE(TextsDrawn(Game()->Frame() - 1, title).empty());
    // The title begins with its own fade-in, and the music is not started again.
    EXPECT_EQ(LogoAlpha(Game()->Frame() - 1), 0);
    KeysUp({kConfirm});
    Idle(30);
    EXPECT_EQ(Trace::Get().Of("start_menu_music", from).size(), 1u);
    EXPECT_EQ(Page(), 1);
}

// Cancel, esc and the arrows do nothing on the warning, shown or fading in.
TEST_F(EntryPages, OnlyConfirmActsOnTheWarning)
{
    for (int state : {1, 2}) {
        for (int key : {kCancel, kEsc, kUp, kDown}) {
            SCOPED_TRACE(testing::Message() << "state " << state << " key " << key);
            FreshMenu();
            SetMenu(var::state, Value(state));
            const int from = Game()->Frame();
            Press({key});
            EXPECT_EQ(Page(), 0);
            EXPECT_EQ(State(), state);
            EXPECT_TRUE(Sounds(from).empty());
        }
    }
}

// ---- the title ------------------------------------------------------------------------------------

// The logo and frame fade in over 100 ticks, the prompt and version from 140 to 200, then the page
// is shown; one spin held alone, either one, does nothing in either state.
TEST_F(EntryPages, TheTitleFadesInAndOneSpinAloneDoesNothing)
{
    Title(1, 0);
    const int from = Game()->Frame();
    EXPECT_EQ(StepUntilState(2, 220), 200);
    EXPECT_NEAR(LogoAlpha(from + 50), 0.5, 1e-3);
    EXPECT_EQ(GlintAlpha(from + 50, Version()), 0);
    EXPECT_NEAR(GlintAlpha(from + 170, Version()), 0.5, 1e-3);
    EXPECT_NEAR(GlintAlpha(from + 170, SpinPrompt()), 0.5, 1e-3);
    EXPECT_EQ(LogoAlpha(from + 170), 1);
    // The version at the top left in the frame's colour.
    for (const Call& c : In(from + 170, "glint_draw"))
        if (c.S(2) == Version()) {
            EXPECT_EQ(c.N(0), 4);
            EXPECT_EQ(c.N(1), 0);
            EXPECT_EQ(c.glintColour, kvl::Real(Colour(1)));
        }
    for (int state : {1, 2}) {
        for (int key : {kSpinRight, kSpinLeft}) {
            SCOPED_TRACE(testing::Message() << "state " << state << " key " << key);
            Title(state, 10);
            const int at = Game()->Frame();
            KeysDown({key});
            Idle(3);
            KeysUp({key});
            Idle();
            EXPECT_EQ(State(), state);
            EXPECT_EQ(Page(), 1);
            EXPECT_TRUE(Sounds(at).empty());
        }
    }
}

// Both spins at tick 50 of the fade-in: the fade-out starts at tick 50, so the logo, the prompt
// and the version are gone in the next drawn frame and the main menu follows once the timer
// passes 60; a press kept down through the fade-out is not taken again, and the main menu starts
// at its first row with no verb held, no spin counting and the last profile loaded.
TEST_F(EntryPages, BothSpinsCutTheTitlesFadeInWithoutResettingItsTimer)
{
    Title(1, 50);
    const int from = Game()->Frame();
    KeysDown({kSpinRight, kSpinLeft});
    Idle();
    EXPECT_EQ(State(), 3);
    EXPECT_NEAR(Ticks(), 51, 1e-2);
    EXPECT_EQ(LogoAlpha(from), 0);
    EXPECT_EQ(GlintAlpha(from, Version()), 0);
    EXPECT_EQ(GlintAlpha(from, SpinPrompt()), 0);
    EXPECT_TRUE(Trace::Get().Of("load_last_profile", from).empty());
    EXPECT_EQ(StepUntilPage(9, 30), 10);
    EXPECT_EQ(Sounds(from), std::vector<std::string>{"select"});
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Ticks(), 0);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Column(), 0);
    for (int verb : {7, 8}) {
        EXPECT_FALSE(kvl::Truthy(Input(var::check, verb))) << verb;
        EXPECT_EQ(kvl::Real(Input(var::hold, verb)), 0) << verb;
    }
    EXPECT_EQ(Trace::Get().Of("load_last_profile", from).size(), 1u);
    EXPECT_FALSE(Undef(game_values::Game(var::current_player)));
    EXPECT_EQ(Str(kvl::Slot(Button(9, 6), 0)),
              Str(AsMenu(scr::glint_plain_text, {game_values::Game(var::current_player)})));
}

// From the shown state the whole fade-out plays: 30 ticks of fading, 30 with the frame alone.
TEST_F(EntryPages, BothSpinsFromTheShownTitlePlayTheWholeFadeOut)
{
    Title(2, 0);
    const int from = Game()->Frame();
    KeysDown({kSpinRight, kSpinLeft});
    Idle();
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(LogoAlpha(from), 1);
    EXPECT_EQ(StepUntilPage(9, 80), 60);
    EXPECT_NEAR(LogoAlpha(from + 15), 0.5, 1e-3);
    EXPECT_EQ(LogoAlpha(from + 40), 0);
    int frames = 0;
    for (const Call& c : In(from + 40, "draw_sprite_ext"))
        if (c.N(0) == double(spr::menu_frame_spr)) {
            EXPECT_EQ(c.N(8), 1);
            ++frames;
        }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(Sounds(from), std::vector<std::string>{"select"});
}

// ---- the main menu --------------------------------------------------------------------------------

class MainMenu : public EntryPages {
protected:
    void SetUp() override
    {
        EntryPages::SetUp();
        game_values::SetGame(var::current_player, Value("Ada"));
        AsMenu(scr::create_main_menu);
        Show(9);
    }
};

TEST_F(MainMenu, TheRowsAreTheSixActionsThenThePlayersName)
{
    struct Row {
        const char* label;
        int kind;
    } rows[] = {{"mainmenu_start", 0}, {"menu_settings", 1}, {"mainmenu_scores_stats", 0},
                {"menu_credits", 0},   {"menu_discord", 1},  {"menu_quit_game", 1}};
    ASSERT_EQ(kvl::Length(Buttons(9)), 7);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Str(kvl::Slot(Button(9, i), 0)), Str(Text(rows[i].label))) << i;
        EXPECT_EQ(kvl::Real(kvl::Slot(Button(9, i), 1)), rows[i].kind) << i;
    }
    EXPECT_EQ(kvl::Real(kvl::Slot(Button(9, 0), 2)), 10);
    EXPECT_EQ(kvl::Real(kvl::Slot(Button(9, 1), 2)), kvl::Real(Id(scr::go_to_settings)));
    EXPECT_EQ(kvl::Real(kvl::Slot(Button(9, 2), 2)), 13);
    EXPECT_EQ(kvl::Real(kvl::Slot(Button(9, 3), 2)), 12);
    EXPECT_EQ(kvl::Length(Button(9, 4)), 5);
    EXPECT_EQ(Str(kvl::Slot(Button(9, 4), 3)), VX_COMMUNITY_INVITE);
    EXPECT_EQ(Str(kvl::Slot(Button(9, 4), 4)), "_blank");
    EXPECT_EQ(kvl::Real(kvl::Slot(Button(9, 5), 2)), kvl::Real(Id(scr::quit_game)));
    EXPECT_EQ(Str(kvl::Slot(Button(9, 6), 0)), "Ada");
    EXPECT_EQ(kvl::Real(kvl::Slot(Button(9, 6), 1)), 0);
    EXPECT_EQ(kvl::Real(kvl::Slot(Button(9, 6), 2)), 3);
    EXPECT_EQ(kvl::Real(kvl::Slot(Record(9), 1)), 1);
}

// Up from the first row reaches the player's name, down from it the first row; a down and a
// confirm in one step act on the row below the one highlighted before.
TEST_F(MainMenu, TheRowsWrapAndAMoveComesBeforeTheConfirm)
{
    const int from = Game()->Frame();
    Press({kUp});
    EXPECT_EQ(Row(), 6);
    Press({kDown});
    EXPECT_EQ(Row(), 0);
    Press({kUp});
    Press({kUp});
    EXPECT_EQ(Row(), 5);
    Show(9, 6);
    Press({kDown});
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Sounds(from), std::vector<std::string>(5, "move"));
    Show(9, 2);
    const int both = Game()->Frame();
    Press({kDown, kConfirm});
    EXPECT_EQ(Page(), 12);
    EXPECT_EQ(Row(), 0);
    EXPECT_EQ(Sounds(both), (std::vector<std::string>{"move", "select"}));
}

// The link row hands the build's address and "_blank" to the built-in once and stays where it is.
TEST_F(MainMenu, TheLinkRowOpensTheBuildsAddressAndStays)
{
    Show(9, 4);
    const int from = Game()->Frame();
    Press({kConfirm});
    const std::vector<Call> opened = Trace::Get().Of("url_open_ext", from);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].S(0), VX_COMMUNITY_INVITE);
    EXPECT_EQ(opened[0].S(1), "_blank");
    EXPECT_EQ(opened[0].args.size(), 2u);
    EXPECT_EQ(Page(), 9);
    EXPECT_EQ(Row(), 4);
    EXPECT_EQ(Column(), 0);
    EXPECT_EQ(Sounds(from), std::vector<std::string>{"select"});
    Idle(3);
    EXPECT_EQ(Trace::Get().Of("url_open_ext", from).size(), 1u);
}

// Cancel and esc both go back to the title with the cursor at the top.
TEST_F(MainMenu, CancelAndEscGoBackToTheTitle)
{
    for (int key : {kCancel, kEsc}) {
        SCOPED_TRACE(key);
        Show(9, 3);
        kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(2), 0);
        const int from = Game()->Frame();
        Press({key});
        EXPECT_EQ(Page(), 1);
        EXPECT_EQ(Row(), 0);
        EXPECT_EQ(Column(), 0);
        EXPECT_EQ(Sounds(from), std::vector<std::string>{"back"});
    }
}

// A name made of the text renderer's commands is drawn as the text it is, highlighted, with no
// error.
TEST_F(MainMenu, APlayerNameOfTextCommandsIsDrawnAsPlainText)
{
    const Value name("[wave]A#B");
    game_values::SetGame(var::current_player, name);
    AsMenu(scr::create_main_menu);
    Show(9, 6);
    Idle(2);
    const std::string label = Str(kvl::Slot(Button(9, 6), 0));
    EXPECT_EQ(label, Str(AsMenu(scr::glint_plain_text, {name})));
    EXPECT_NE(label, "[wave]A#B");
    int drawn = 0;
    for (const Call& c : In(Game()->Frame() - 1, "glint_draw"))
        if (c.S(2) == label) {
            EXPECT_EQ(c.glintColour, kvl::Real(Colour(3)));
            ++drawn;
        }
    EXPECT_EQ(drawn, 1);
    ExpectScreen("entry_main_menu_name_row");
}

// ---- pictures -------------------------------------------------------------------------------------

TEST_F(EntryPages, ThePagesLookAsStored)
{
    SetMenu(var::state, Value(2));
    Idle();
    ExpectScreen("entry_warning");
    Title(2, 0);
    Idle();
    ExpectScreen("entry_title");
    game_values::SetGame(var::current_player, Value("P1"));
    AsMenu(scr::create_main_menu);
    Show(9);
    Idle();
    ExpectScreen("entry_main_menu");
}

}  // namespace
