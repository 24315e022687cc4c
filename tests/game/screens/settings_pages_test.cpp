// labels: options game
// links: vx_game
// The settings pages in the real game headless: their builders, the walk through them by keys
// frame by frame, what each step of input changes (settings, volume, palette preview, full
// screen, the settings files), what the draw pass draws read from the call trace and pixels, and
// pictures of the pages compared with stored ones.
#include <filesystem>

#include "tests/game/save_area.h"
#include "tests/game/screens/menu_walk.h"

using namespace menu_walk;

namespace {

// Drives the real game's settings pages, 15 to 18, and checks what they build, change, draw and
// save. The fixture writes known settings, rebuilds the pages from them and leaves the menu on
// page 9; a test then shows a page, presses keys or runs the menu's scripts, and lets frames pass.
// Results are read back from the settings slots, the rows' own copies of the values, the call
// trace and screenshots. The tests share one running game, so changes outside the slots the
// fixture sets are undone by the test that makes them. Rows take their values when built, so a
// slot written directly needs create_settings_menu before its row agrees.
const bool s_settingsPagesEnvironment = vx_test::FileEnvironment<GameWithAudio>(__FILE__);

// Much tighter than the shared header's kTolerance of 8.
constexpr int kSettingsPagesTolerance = 2;
constexpr int kHighlightY = 62;  // the highlighted row's line at 320 x 180
// Labels end at x 120. Values start at 136, which is also the centre of a slider's knob at its
// minimum.
constexpr int kLabelX = 120, kValueX = 136;

class Settings : public ::testing::Test {
protected:
    // The trace is started once for the whole suite, so readers pick out calls by frame number
    // rather than take everything recorded.
    static void SetUpTestSuite() { StartTrace(); }
    void SetUp() override
    {
        FreshMenu();
        // The settings as a fresh start gives them.
        for (auto [slot, v] : {std::pair{0, 0.0}, {1, 0.5}, {4, 0.0}, {5, 3.0}, {10, 1.0}, {14, 0.0}, {15, 4.0}})
            SetSetting(slot, Value(v));
        // Full screen as the window is, so that no switch is pending.
        SetSetting(3, Harness::Call("window_get_fullscreen", {}));
        // Writing slot 0 does not recolour the game by itself. These two scripts, in this order,
        // bring the live colours in line with it.
        AsMenu(scr::swap_palette);
        AsMenu(scr::apply_palette);
        // The rows copy their values while being built, so this has to follow all the slot writes
        // above.
        AsMenu(scr::create_settings_menu);
        Show(9);
    }
    static int Rows(int page) { return kvl::Length(Buttons(page)); }
    static std::string Label(int page, int row) { return Str(kvl::Slot(Button(page, row), 0)); }
    // The value a row itself holds, apart from the setting behind it. Tests read both, because a
    // key press has to change the two together. It is asked for here only on toggles, selects and
    // sliders, the kinds that carry a value.
    static double Value3(int page, int row) { return kvl::Real(kvl::Slot(Button(page, row), 3)); }
};

// Keeps these pictures apart from those of other pages: "walk_page15" is stored as
// "settings_walk_page15".
std::string Stored(const std::string& name) { return "settings_" + name; }

void SettingsPagesExpectScreen(const std::string& name)
{
    std::string report;
    // A mismatch does not end the test, so one run can report several pages. The condition is
    // evaluated before the message is streamed, so report is already filled when it is printed.
    EXPECT_TRUE(game_harness::MatchesScreen(Harness::Screenshot(), Stored(name), kSettingsPagesTolerance,
                                            testing::TempDir(), &report))
        << report;
}

// Each visible row's label drawn once in the last frame: right-aligned at the label column, on its
// line, in the highlight's colour or the text colour, faded by its distance.
void ExpectRowsDrawn(int page)
{
    // Frame() is the frame about to run, so the last one drawn is one before it.
    const int frame = Game()->Frame() - 1, sel = Row();
    for (int i = 0, n = kvl::Length(Buttons(page)); i < n; ++i) {
        const std::string label = Str(kvl::Slot(Button(page, i), 0));
        const std::vector<Call> drawn = TextsDrawn(frame, label);
        // A row loses a fifth of its opacity for each row of distance: 1 on the highlight, 0.8
        // beside it, 0.2 four rows away. At five rows it reaches 0 and must not be drawn at all,
        // as with row 5 of page 15 while row 0 is highlighted.
        const double alpha = 1 - std::abs(i - sel) / 5.0;
        if (alpha <= 0) {
            EXPECT_TRUE(drawn.empty()) << "page " << page << " row " << i;
            continue;
        }
        // Guards drawn[0] below. A failure here leaves this helper only; the calling test carries
        // on.
        ASSERT_FALSE(drawn.empty()) << "page " << page << " row " << i << " " << label;
        const Call& c = drawn[0];
        EXPECT_EQ(c.N(0), kLabelX) << label;
        // The list moves under a fixed highlight line. With row 1 selected, row 3 is at 62 + 20 *
        // 2 = 102 and row 0 at 42.
        EXPECT_EQ(c.N(1), kHighlightY + 20 * (i - sel)) << label;
        EXPECT_EQ(c.colour, kvl::Real(Colour(i == sel ? 3 : 2))) << label;
        EXPECT_NEAR(c.alpha, alpha, 1e-6) << label;
        EXPECT_EQ(c.halign, 2) << label;
    }
}

// ---- builders -----------------------------------------------------------------------------------

TEST_F(Settings, ThePagesHoldTheirRowsTextsAndValues)
{
    // Kind 0 opens the page given in target. Kinds 2, 3 and 4 are a toggle, a select and a slider,
    // and their target is the settings slot they change. Inside this test the type hides the Row()
    // helper.
    struct Row {
        int page, row, kind;
        const char* label;
        double target;  // page, or slot
    } rows[] = {
        {15, 0, 3, "settings_colors", 0},         {15, 1, 0, "settings_gameplay", 17},
        {15, 2, 0, "settings_controls", 18},      {15, 3, 0, "settings_effects", 16},
        {15, 4, 2, "settings_fullscreen", 3},     {15, 5, 4, "settings_volume", 10},
        {16, 0, 2, "settings_shake", 2},          {16, 1, 4, "settings_bloom", 6},
        {16, 2, 2, "settings_ripple", 7},         {16, 3, 2, "settings_particles", 8},
        {16, 4, 2, "settings_flashing", 9},       {17, 0, 4, "settings_drop_preview", 1},
        {17, 1, 3, "settings_next_block", 4},     {17, 2, 2, "settings_precise_timer", 11},
        {18, 0, 3, "settings_move_speed", 5},     {18, 1, 3, "settings_kb_move_delay", 14},
        {18, 2, 3, "settings_gp_move_delay", 15}, {18, 3, 2, "settings_gamepad_rumble", 13},
        {18, 4, 0, "settings_map_keyboard", 19},  {18, 5, 0, "settings_map_gamepad", 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // A button holds its label, kind, target and value in slots 0 to 3. Slot 4 has the option
        // texts of a select or toggle; a slider has its minimum there and its maximum in slot 5.
        const Value b = Button(r.page, r.row);
        EXPECT_EQ(Str(kvl::Slot(b, 0)), Str(Text(r.label)));
        EXPECT_EQ(kvl::Real(kvl::Slot(b, 1)), r.kind);
        EXPECT_EQ(kvl::Real(kvl::Slot(b, 2)), r.target);
        // The description's key is the label's with a suffix, so "settings_shake" gives
        // "settings_shake_description". The rumble row is the one exception.
        const std::string description =
            r.page == 18 && r.row == 3 ? "settings_rumble_extended_description" : std::string(r.label) + "_description";
        // Descriptions are kept in slot 3 of the page's record, in row order, not in the buttons,
        // so adding or moving a row means changing both lists alike.
        EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Record(r.page), 3), r.row)), Str(Text(description.c_str())));
        // A kind 0 target is a page number, and using it as a settings slot would compare
        // unrelated values.
        if (r.kind == 2 || r.kind == 3 || r.kind == 4)
            EXPECT_EQ(kvl::Real(kvl::Slot(b, 3)), kvl::Real(Setting(int(r.target))));
    }
    EXPECT_EQ(Rows(16), 5);
    EXPECT_EQ(Rows(17), 3);
    EXPECT_EQ(Rows(18), 6);
    // Slot 1 of a page's record is the page that cancel returns to.
    for (int p : {16, 17, 18}) EXPECT_EQ(kvl::Real(kvl::Slot(Record(p), 1)), 15);
    EXPECT_EQ(kvl::Real(kvl::Slot(Record(15), 1)), 9);
    // The options: the palette names as they are now, the corners, speeds and the delays' own numbers.
    const Value palettes = kvl::Slot(Button(15, 0), 4);
    const Value names = game_values::Game(var::palette_names);
    ASSERT_EQ(kvl::Length(palettes), kvl::Length(names));
    EXPECT_EQ(Str(kvl::Slot(palettes, 1)), Str(kvl::Slot(names, 1)));
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Button(17, 1), 4), 3)), Str(Text("settings_lower_right")));
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Button(18, 0), 4), 5)), Str(Text("settings_reckless")));
    const Value delays = kvl::Slot(Button(18, 1), 4);
    ASSERT_EQ(kvl::Length(delays), 11);
    // Each label is its own index, so the number shown for a delay is the number stored.
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(Str(kvl::Slot(delays, i)), std::to_string(i));
    // A slider's range and a toggle's texts.
    EXPECT_EQ(kvl::Real(kvl::Slot(Button(15, 5), 4)), 0);
    EXPECT_EQ(kvl::Real(kvl::Slot(Button(15, 5), 5)), 1);
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Button(15, 4), 4), 1)), Str(Text("settings_on")));
    // A palette name changed after the build shows at the next build only.
    Value live = game_values::Game(var::palette_names);
    const std::string before = Str(kvl::Slot(live, 0));
    kvl::SetSlot(live, 0, Value("renamed"), nullptr);
    game_values::SetGame(var::palette_names, live);
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Button(15, 0), 4), 0)), before);
    AsMenu(scr::create_settings_menu);
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Button(15, 0), 4), 0)), "renamed");
    // The names belong to the game, not to a page, so the old one is put back. The row built above
    // keeps "renamed" until the next build.
    kvl::SetSlot(live, 0, Value(before.c_str()), nullptr);
    game_values::SetGame(var::palette_names, live);
}

TEST_F(Settings, TheSoundTestRowShowsOnlyForZeroOrOne)
{
    // Slot 12 is not among those SetUp writes, so its value is kept here and restored at the end.
    const Value saved = Setting(12);
    // The extra row comes last, as row 6, so the rows above keep their places. A value between the
    // two, 0.5, hides it just as -1 does.
    for (auto [value, rows] : {std::pair{-1.0, 6}, {0.0, 7}, {1.0, 7}, {0.5, 6}}) {
        SetSetting(12, Value(value));
        AsMenu(scr::create_settings_menu);
        EXPECT_EQ(Rows(15), rows) << value;
        if (rows == 7) EXPECT_EQ(Label(15, 6), Str(Text("settings_soundtest")));
    }
    SetSetting(12, saved);
}

TEST_F(Settings, GoToSettingsComesBackWhereItWasOpenedUntilARebuild)
{
    for (int from : {2, 9, 21}) {
        // Row 3 and column 1 are there to be lost: opening the settings and coming back both put
        // the highlight on the first row.
        Show(from, 3, 1);
        AsMenu(scr::go_to_settings);
        EXPECT_EQ(Page(), 15);
        EXPECT_EQ(Row(), 0);
        EXPECT_EQ(Column(), 0);
        Press({kCancel});
        EXPECT_EQ(Page(), from);
        EXPECT_EQ(Row(), 0);
    }
    Show(2);
    AsMenu(scr::go_to_settings);
    // The page to return to is held in the record of page 15, and a rebuild makes that record
    // anew, so 2 becomes 9 again.
    AsMenu(scr::create_settings_menu);
    EXPECT_EQ(kvl::Real(kvl::Slot(Record(15), 1)), 9);
}

TEST_F(Settings, BadSelectValuesInTheFilesGiveTheDefaults)
{
    const std::string root = save_area::Root(Game()->SaveFolder());
    // Every select gets a value it cannot use: past the last option, not whole, or negative. The
    // opacity is valid and has to survive next to them.
    save_area::Lay(root, "profiles/odd_settings.ini",
                   std::string("[user_settings]\ncolor_palette=\"99\"\nnext_block_location=\"9\"\nmove_speed=\"2.5\"\n"
                               "kb_das=\"-3\"\ngp_das=\"40\"\npreview_opacity=\"0.25\"\n"));
    const size_t consoleBefore = Game()->Console().size();
    AsMenu(scr::select_player, {Value("odd")});
    ASSERT_EQ(Str(game_values::Game(var::current_player)), "odd");
    struct Case {
        int slot, page, row;
        double want;
    } cases[] = {{0, 15, 0, 0}, {4, 17, 1, 0}, {5, 18, 0, 3}, {14, 18, 1, 0}, {15, 18, 2, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(kvl::Real(Setting(c.slot)), c.want) << "slot " << c.slot;
        EXPECT_EQ(Value3(c.page, c.row), c.want) << "slot " << c.slot;
    }
    // That player's other values on the pages.
    EXPECT_EQ(Value3(17, 0), 0.25);
    // Every page draws with them, and nothing goes wrong on the way.
    for (int page : {15, 17, 18}) {
        Show(page);
        Idle();
        // Each row is highlighted in turn, because the description drawn depends on the
        // highlighted row.
        for (int r = 0; r < Rows(page); ++r) {
            Show(page, r);
            Idle();
        }
    }
    // "rror" matches both "Error" and "error". Only text added since consoleBefore is searched, so
    // earlier output cannot fail this test.
    EXPECT_EQ(Game()->Console().substr(consoleBefore).find("rror"), std::string::npos)
        << Game()->Console().substr(consoleBefore);
    AsMenu(scr::delete_player_data, {Value("odd")});
}

TEST_F(Settings, AChangeOfPlayerShowsThatPlayersValuesWithTheMainMenuBehind)
{
    const std::string root = save_area::Root(Game()->SaveFolder());
    save_area::Lay(root, "profiles/second_settings.ini",
                   std::string("[user_settings]\npreview_opacity=\"0.75\"\nmove_speed=\"5\"\nboard_shake=\"0\"\n"));
    Show(2);
    AsMenu(scr::go_to_settings);
    AsMenu(scr::select_player, {Value("second")});
    // Opening from page 2 had set the return page to 2. Choosing a player rebuilds the pages,
    // which puts 9 back.
    EXPECT_EQ(kvl::Real(kvl::Slot(Record(15), 1)), 9);
    EXPECT_EQ(Value3(17, 0), 0.75);
    EXPECT_EQ(Value3(18, 0), 5);
    EXPECT_FALSE(kvl::Truthy(kvl::Slot(Button(16, 0), 3)));
    AsMenu(scr::delete_player_data, {Value("second")});
}

// ---- the walk -----------------------------------------------------------------------------------

TEST_F(Settings, TheWalkThroughThePagesByKeys)
{
    // The main menu's own layout is not built yet: its settings button's script is run as it runs.
    Show(9);
    AsMenu(scr::go_to_settings);
    Idle();
    // Each return to a page puts the highlight on its first row, and the key counts rely on it.
    // Three downs reach row 3, which opens 16; after the cancel a single down reaches row 1, which
    // opens 17. Back on 18 from 19, one up wraps from row 0 to row 5, which opens 20.
    struct Step {
        std::vector<int> keys;
        int page;
        const char* picture;  // nullptr: none
    } steps[] = {
        {{}, 15, "page15"},         {{kDown}, 15, nullptr},    {{kDown}, 15, nullptr},  {{kDown}, 15, nullptr},
        {{kConfirm}, 16, "page16"}, {{kCancel}, 15, nullptr},  {{kDown}, 15, nullptr},  {{kConfirm}, 17, "page17"},
        {{kEsc}, 15, nullptr},      {{kDown}, 15, nullptr},    {{kDown}, 15, nullptr},  {{kConfirm}, 18, "page18"},
        {{kDown}, 18, nullptr},     {{kDown}, 18, nullptr},    {{kDown}, 18, nullptr},  {{kDown}, 18, nullptr},
        {{kConfirm}, 19, "page19"}, {{kConfirm}, 18, nullptr}, {{kUp}, 18, nullptr},    {{kConfirm}, 20, "page20"},
        {{kConfirm}, 18, nullptr},  {{kCancel}, 15, nullptr},  {{kCancel}, 9, nullptr},
    };
    std::vector<int> pages;
    for (const Step& s : steps) {
        if (!s.keys.empty()) Press(s.keys);
        EXPECT_EQ(Page(), s.page);
        // Steps that stay on a page add nothing, so the list holds just the page turns.
        if (pages.empty() || pages.back() != Page()) pages.push_back(Page());
        // Pages 19 and 20 are checked by picture alone; the row layout is expected of 15 to 18.
        if (Page() >= 15 && Page() <= 18) ExpectRowsDrawn(Page());
        if (s.picture) SettingsPagesExpectScreen(std::string("walk_") + s.picture);
    }
    EXPECT_EQ(pages, (std::vector<int>{15, 16, 15, 17, 15, 18, 19, 18, 20, 18, 15, 9}));

    // From a paused game and back.
    Show(2);
    AsMenu(scr::go_to_settings);
    Idle();
    EXPECT_EQ(Page(), 15);
    ExpectRowsDrawn(15);
    Press({kEsc});
    EXPECT_EQ(Page(), 2);
}

// ---- input --------------------------------------------------------------------------------------

TEST_F(Settings, TheHighlightWrapsAndUpWins)
{
    struct Case {
        const char* what;
        int page, row;
        std::vector<int> keys;
        int want;
    } cases[] = {
        {"up on the first row goes to the last", 16, 0, {kUp}, 4},
        {"down on the last row goes to the first", 16, 4, {kDown}, 0},
        {"up with down: up", 18, 2, {kUp, kDown}, 1},
    };
    for (const Case& c : cases) {
        Show(c.page, c.row);
        const int frame = Game()->Frame();
        Press(c.keys);
        EXPECT_EQ(Row(), c.want) << c.what;
        // Exactly one sound: a wrap counts as an ordinary move, and up with down does not play it
        // twice.
        EXPECT_EQ(Sounds(frame), std::vector<std::string>{"move"}) << c.what;
    }
}

TEST_F(Settings, DownWithRightChangesTheRowBelow)
{
    Show(17, 0);
    const double opacity = Value3(17, 0);
    // The highlight moves before the change is applied, so right acts on row 1: the corner goes
    // from 0 to 1 and the opacity of row 0 stays as it was.
    Press({kDown, kRight});
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(Value3(17, 1), 1);
    EXPECT_EQ(kvl::Real(Setting(4)), 1);
    EXPECT_EQ(Value3(17, 0), opacity);
}

TEST_F(Settings, SelectsWrapBothWaysAndTheCornerIsWritten)
{
    Show(17, 1);
    // There are four corners, numbered 0 to 3, and SetUp chose 0, so left wraps to 3 and right
    // wraps back to 0.
    Press({kLeft});
    EXPECT_EQ(Value3(17, 1), 3);
    EXPECT_EQ(kvl::Real(Setting(4)), 3);
    Press({kRight});
    EXPECT_EQ(Value3(17, 1), 0);
    EXPECT_EQ(kvl::Real(Setting(4)), 0);
}

TEST_F(Settings, ASliderMovesEveryStepWhileHeldAndTheGainIsTheCube)
{
    // Volume from 0: right held 256 steps reaches 1 exactly and goes no further.
    SetSetting(10, Value(0));
    AsMenu(scr::create_settings_menu);
    Show(15, 5);
    // The key stays down through the Idle calls until its KeyUpAt. Each frame adds 1/256, so 128
    // frames give 0.5 and a gain of 0.5 cubed, 0.125. Steps of 1/256 are exact in binary, so no
    // error builds up.
    Game()->KeyDownAt(Game()->Frame(), kRight);
    Idle(128);
    EXPECT_DOUBLE_EQ(Value3(15, 5), 0.5);
    EXPECT_DOUBLE_EQ(kvl::Real(Harness::Call("audio_get_master_gain", {Value(0)})), 0.125);
    Idle(128);
    EXPECT_EQ(Value3(15, 5), 1);
    EXPECT_EQ(kvl::Real(Setting(10)), 1);
    Idle(5);
    EXPECT_EQ(Value3(15, 5), 1);
    // Left with right held too: still.
    Game()->KeyDownAt(Game()->Frame(), kLeft);
    Idle(10);
    EXPECT_EQ(Value3(15, 5), 1);
    Game()->KeyUpAt(Game()->Frame(), kRight);
    // With right released, left takes 64/256 off the full volume, leaving 0.75.
    Idle(64);
    EXPECT_DOUBLE_EQ(Value3(15, 5), 0.75);
    EXPECT_DOUBLE_EQ(kvl::Real(Harness::Call("audio_get_master_gain", {Value(0)})), 0.75 * 0.75 * 0.75);
    Game()->KeyUpAt(Game()->Frame(), kLeft);
    Idle();
    // Nothing was written to a file all that while.
    EXPECT_TRUE(Trace::Get().Of("save_settings").empty());
}

TEST_F(Settings, EachPressFlipsAToggleOnce)
{
    Show(16, 2);
    // SetUp gives slot 7 no value, so the starting state is read, and each expectation is worked
    // out from it and the number of flips so far.
    const bool start = kvl::Truthy(Setting(7));
    int flips = 0;
    for (int key : {kConfirm, kLeft, kRight}) {
        Game()->KeyDownAt(Game()->Frame(), key);
        // Six frames with the key down must give one flip. Unlike a slider, a toggle answers the
        // press and not the hold.
        Idle(6);
        Game()->KeyUpAt(Game()->Frame(), key);
        Idle();
        ++flips;
        EXPECT_EQ(kvl::Truthy(Setting(7)), (flips % 2 == 1) != start) << key;
        EXPECT_EQ(kvl::Truthy(kvl::Slot(Button(16, 2), 3)), kvl::Truthy(Setting(7)));
    }
}

TEST_F(Settings, ThePaletteIsPreviewedThenMadeLive)
{
    const Value names = game_values::Game(var::palette_names);
    // Three palettes at least, so that the first, the second and the last are all different and a
    // wrong one cannot pass.
    ASSERT_GE(kvl::Length(names), 3);
    const double live0 = kvl::Real(Colour(0));
    auto preview0 = [] { return kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::palette_preview, 0)); };
    auto palette0 = [](int k) { return kvl::Real(kvl::Slot(kvl::Slot(game_values::Game(var::palettes), k), 0)); };
    const int last = kvl::Length(names) - 1;
    struct Case {
        const char* what;
        int key;                // right or left on the first palette
        int previewed;          // the palette it previews
        std::vector<int> then;  // what follows
        int page;
        bool live;
    } cases[] = {
        {"right alone only previews", kRight, 1, {}, 15, false},
        {"left alone only previews, from the first to the last", kLeft, last, {}, 15, false},
        {"confirm applies", kRight, 1, {kConfirm}, 15, true},
        {"confirm applies after left", kLeft, last, {kConfirm}, 15, true},
        {"cancel applies and leaves", kRight, 1, {kCancel}, 9, true},
        {"cancel applies after left", kLeft, last, {kCancel}, 9, true},
        {"a page turn applies", kRight, 1, {kDown, kConfirm}, 17, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetSetting(0, Value(0));
        AsMenu(scr::swap_palette);
        AsMenu(scr::apply_palette);
        AsMenu(scr::create_settings_menu);
        Show(15, 0);
        Press({c.key});
        EXPECT_EQ(kvl::Real(Setting(0)), c.previewed);
        EXPECT_EQ(preview0(), palette0(c.previewed));
        EXPECT_EQ(kvl::Real(Colour(0)), live0);
        // The preview board drew in the previewed palette before it was applied.
        const int frame = Game()->Frame() - 1;
        // The arguments of draw_sprite_ext run sprite, subimage, x, y, x scale, y scale, rotation,
        // colour, alpha, so N(0) is the sprite and N(7) its blend colour.
        bool previewed = false;
        for (const Call& d : Trace::Get().Of("draw_sprite_ext", frame))
            previewed |=
                d.frame == frame && d.N(0) == int(spr::settings_preview_back_spr) && d.N(7) == palette0(c.previewed);
        EXPECT_TRUE(previewed);
        // One press per key, so that down has reached row 1 before confirm opens page 17.
        for (int k : c.then) Press({k});
        EXPECT_EQ(Page(), c.page);
        EXPECT_EQ(kvl::Real(Colour(0)), c.live ? palette0(c.previewed) : live0);
        Press({});
    }
    // The last case left palette 1 chosen, so the first left gives 0 and the second wraps to the
    // last.
    Show(15, 0);
    Press({kLeft});
    EXPECT_EQ(kvl::Real(Setting(0)), 0);
    Press({kLeft});
    EXPECT_EQ(kvl::Real(Setting(0)), kvl::Length(names) - 1);
    SetSetting(0, Value(0));
    AsMenu(scr::swap_palette);
    AsMenu(scr::apply_palette);
}

TEST_F(Settings, CancelAlwaysWritesBothFiles)
{
    AsMenu(scr::select_player, {Value("saver")});
    AsMenu(scr::create_settings_menu);
    const std::string root = save_area::Root(Game()->SaveFolder());
    AsMenu(scr::save_settings);
    // The backups are removed after a first save, so any found later must come from the write that
    // cancel makes.
    std::filesystem::remove(root + "game_settings.ini.backup");
    std::filesystem::remove(root + "profiles/saver_settings.ini.backup");
    Show(16, 0);
    Trace::Get().Clear();
    const int frame = Game()->Frame();
    // No value was changed on the page, so this shows that leaving saves even when there is
    // nothing new.
    Press({kCancel});
    EXPECT_EQ(Page(), 15);
    EXPECT_EQ(Trace::Get().Of("save_settings", frame).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(root + "game_settings.ini.backup"));
    EXPECT_TRUE(std::filesystem::exists(root + "profiles/saver_settings.ini.backup"));
    EXPECT_EQ(Sounds(frame), std::vector<std::string>{"back"});
    AsMenu(scr::delete_player_data, {Value("saver")});
}

TEST_F(Settings, TheFullScreenToggleHandsTheSwitchToOneApplier)
{
    const bool window = kvl::Truthy(Harness::Call("window_get_fullscreen", {}));
    SetSetting(3, kvl::Bool(window));
    AsMenu(scr::create_settings_menu);
    Show(15, 4);
    const int frame = Game()->Frame();
    Game()->KeyDownAt(frame, kConfirm);
    // Confirm is itself a held verb, so for these 20 frames the applier has to wait, although the
    // setting has already changed.
    Idle(20);
    EXPECT_EQ(kvl::Truthy(Setting(3)), !window);
    EXPECT_EQ(Count(obj::fullscreen_obj), 1);
    // Never switched while the key is down, nor by the page itself.
    EXPECT_EQ(kvl::Truthy(Harness::Call("window_get_fullscreen", {})), window);
    EXPECT_TRUE(Trace::Get().Of("window_set_fullscreen", frame).empty());
    Game()->KeyUpAt(Game()->Frame(), kConfirm);
    Idle();
    // The applier switches at the end of the first step with no verb held, then goes.
    EXPECT_FALSE(Exists(obj::fullscreen_obj));
    EXPECT_EQ(Trace::Get().Of("window_set_fullscreen", frame).size(), 1u);
    EXPECT_EQ(kvl::Truthy(Harness::Call("window_get_fullscreen", {})), !window);
    // The window is put back directly, without the toggle, and the setting is made to agree so
    // that no switch is pending for later tests.
    Harness::Call("window_set_fullscreen", {kvl::Bool(window)});
    SetSetting(3, kvl::Bool(window));
    Harness::Call("instance_destroy", {Value(int(obj::fullscreen_obj))});
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(Settings, ValuesDrawByTheirKind)
{
    SetSetting(1, Value(0));
    AsMenu(scr::create_settings_menu);
    Show(17, 0);
    Idle();
    int frame = Game()->Frame() - 1;
    // The slider at its minimum: the knob on the bar's left end; at its maximum 96 further.
    auto knobX = [&](int f) {
        std::vector<double> xs;
        for (const Call& r : Trace::Get().Of("draw_rectangle", f))
            if (r.frame == f && r.N(3) - r.N(1) == 7) xs.push_back((r.N(0) + r.N(2)) / 2);
        return xs;
    };
    EXPECT_EQ(knobX(frame), std::vector<double>{kValueX});
    SetSetting(1, Value(1));
    AsMenu(scr::create_settings_menu);
    Show(17, 0);
    Idle();
    frame = Game()->Frame() - 1;
    EXPECT_EQ(knobX(frame), std::vector<double>{kValueX + 96});
    // Landing cells at the slider's opacity.
    int landing = 0;
    for (const Call& d : Trace::Get().Of("draw_sprite_ext", frame))
        landing += d.frame == frame && d.N(0) == int(spr::block_spr) && d.N(1) >= 1 && d.N(8) == 1 && d.N(3) >= 94;
    EXPECT_EQ(landing, 4);
    // A select's option and a toggle's text at the value column.
    EXPECT_EQ(TextsDrawn(frame, Str(Text("settings_upper_left"))).at(0).N(0), kValueX);
    // The timer is row 2, so its text is at 62 + 40. Its setting is not fixed by SetUp, so the
    // expected word follows slot 11. at() throws if the text was not drawn, instead of reading
    // past the end.
    EXPECT_EQ(TextsDrawn(frame, Str(Text(kvl::Truthy(Setting(11)) ? "settings_on" : "settings_off"))).at(0).N(1),
              kHighlightY + 40);
    SetSetting(1, Value(0.5));
}

TEST_F(Settings, TheDescriptionBandAndThePalettesAuthor)
{
    Value authors = game_values::Game(var::palette_authors);
    kvl::SetSlot(authors, 0, Value("Someone"), nullptr);
    game_values::SetGame(var::palette_authors, authors);
    auto description = [](int f) {
        for (const Call& c : Trace::Get().Of("draw_text_ext", f))
            if (c.frame == f) return c;
        // An empty Call stands for a frame in which no description was drawn.
        return Call{};
    };
    auto bands = [](int f) {
        std::vector<double> heights;
        for (const Call& d : Trace::Get().Of("draw_sprite_ext", f))
            if (d.frame == f && d.N(0) == int(spr::bar_spr)) heights.push_back(d.N(5));
        return heights;
    };
    Show(15, 0);
    Idle();
    int frame = Game()->Frame() - 1;
    Call d = description(frame);
    EXPECT_EQ(d.S(2), Str(Text("settings_palette_by")) + "\nSomeone");
    EXPECT_EQ(d.N(0), 160);
    EXPECT_EQ(d.N(1), 3);
    const std::vector<double> twoLines = bands(frame);
    ASSERT_EQ(twoLines.size(), 2u);
    // The band is drawn twice, the first 2 taller than the second, and both heights follow the
    // number of text lines.
    EXPECT_EQ(twoLines[0] - twoLines[1], 2);
    SettingsPagesExpectScreen("author");
    // The author only on the settings page's first row.
    Show(15, 1);
    Idle();
    frame = Game()->Frame() - 1;
    EXPECT_EQ(description(frame).S(2), Str(Text("settings_gameplay_description")));
    const std::vector<double> oneLine = bands(frame);
    ASSERT_EQ(oneLine.size(), 2u);
    EXPECT_GT(twoLines[1], oneLine[1]);
    // An empty author gives the palette's own description.
    kvl::SetSlot(authors, 0, Value(""), nullptr);
    game_values::SetGame(var::palette_authors, authors);
    Show(15, 0);
    Idle();
    EXPECT_EQ(description(Game()->Frame() - 1).S(2), Str(Text("settings_colors_description")));
}

TEST_F(Settings, ASliderMidwayAndTheOpacityItSets)
{
    SetSetting(1, Value(0.5));
    AsMenu(scr::create_settings_menu);
    Show(17, 0);
    Idle();
    SettingsPagesExpectScreen("page17_midway");
    // The landing cells follow the slider as it moves.
    Game()->KeyDownAt(Game()->Frame(), kLeft);
    Idle(64);
    Game()->KeyUpAt(Game()->Frame(), kLeft);
    Idle();
    const int frame = Game()->Frame() - 1;
    std::vector<double> alphas;
    for (const Call& d : Trace::Get().Of("draw_sprite_ext", frame))
        if (d.frame == frame && d.N(0) == int(spr::block_spr) && d.N(1) >= 1 && d.N(3) >= 94) alphas.push_back(d.N(8));
    // 64 frames at 1/256 take 0.5 down to exactly 0.25, so the four cells can be compared without
    // a tolerance.
    EXPECT_EQ(alphas, (std::vector<double>{0.25, 0.25, 0.25, 0.25}));
    SetSetting(1, Value(0.5));
}

}  // namespace
