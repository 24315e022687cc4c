// labels: options game
// links: vx_game
// The remap pages in the real game headless: their rows as built, the cursor over rows and entries
// by keys frame by frame, removing, adding and replacing entries, the timed capture of a key or a
// pad button, the conflict list, Apply, Reset and Back, what the draw pass draws read from the
// call trace, and pictures of the pages compared with stored ones.
#include "tests/game/save_area.h"
#include "tests/game/screens/menu_walk.h"

using namespace menu_walk;

namespace {

const bool s_remapPagesEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kTolerance = 2;
constexpr int kKeys = 19, kPads = 20;
constexpr int kAdd = -100, kRemove = -200, kWaiting = -1;  // the marks, as Entries() gives them
constexpr int kPadRight = 32784, kFace3 = 32771;

// A row's entries as numbers, the two marks as kAdd and kRemove.
std::vector<int> Entries(int page, int row)
{
    std::vector<int> out;
    const Value e = kvl::Slot(Button(page, row), 3);
    for (int i = 0; i < kvl::Length(e); ++i) {
        const Value v = kvl::Slot(e, i);
        if (kvl::Text(v)) out.push_back(Str(v) == "[plus_spr]" ? kAdd : Str(v) == "[trash_spr]" ? kRemove : -999);
        else out.push_back(kvl::Int(v));
    }
    return out;
}

void SetEntries(int page, int row, const std::vector<int>& entries)
{
    Value a = Harness::Call("array_create", {Value(0)});
    for (int e : entries)
        Harness::Call("array_push", {a, e == kAdd      ? Value("[plus_spr]")
                                        : e == kRemove ? Value("[trash_spr]")
                                                       : Value(e)});
    Harness::Call("array_set", {Button(page, row), Value(3), a});
}

bool Capturing() { return kvl::Truthy(Menu(var::remapping)); }
int Conflicts() { return kvl::Int(Harness::Call("ds_list_size", {Menu(var::remap_conflicts)})); }
std::vector<std::pair<int, int>> ConflictPairs()
{
    std::vector<std::pair<int, int>> out;
    const Value list = Menu(var::remap_conflicts);
    for (int i = 0; i < Conflicts(); ++i) {
        const Value p = Harness::Call("ds_list_find_value", {list, Value(i)});
        out.push_back({kvl::Int(kvl::Slot(p, 0)), kvl::Int(kvl::Slot(p, 1))});
    }
    return out;
}
std::vector<int> Bound(int verb)
{
    std::vector<int> out;
    const Value codes = kvl::Get(kvl::Object(obj::input_obj), var::key, verb);
    for (int i = 0; i < kvl::Length(codes); ++i) out.push_back(kvl::Int(kvl::Slot(codes, i)));
    return out;
}

void ExpectScreen(const std::string& name)
{
    std::string report;
    EXPECT_TRUE(
        game_harness::MatchesScreen(Harness::Screenshot(), "remap_" + name, kTolerance, testing::TempDir(), &report))
        << report;
}

class Remap : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartTrace(); }
    void SetUp() override
    {
        game_harness::OneGame::PastTheFirstFrame();
        // The default bindings on both devices (without a toast in the pictures), and the pages
        // built from them.
        for (int table : {var::key, var::gp_button})
            kvl::Set(kvl::Object(obj::input_obj), table, Harness::Call("array_create", {Value(0)}));
        AsMenu(scr::input_set_key_defaults);
        AsMenu(scr::input_set_gamepad_defaults);
        FreshMenu();
        Show(kKeys);
        Idle();
        Trace::Get().Clear();
    }
    // Confirm on an entry, then the capture's first step runs with the key given (0 for none).
    static void CaptureKey(int row, int col, int key)
    {
        Show(Page(), row, col);
        Press({kConfirm});
        ASSERT_TRUE(Capturing());
        if (key) Press({key});
    }
};

// ---- the rows -----------------------------------------------------------------------------------

TEST_F(Remap, BothPagesHoldTheirRowsAndTheBindingsOfTheirDevice)
{
    ASSERT_EQ(kvl::Length(Buttons(kKeys)), 16);
    ASSERT_EQ(kvl::Length(Buttons(kPads)), 15);
    const int verbs[] = {0, 1, 2, 3, 11, 10, 4, 5, 6, 8, 7, 9, 12};
    for (int page : {kKeys, kPads}) {
        EXPECT_EQ(kvl::Real(kvl::Slot(Record(page), 1)), 18);
        EXPECT_EQ(kvl::Real(kvl::Slot(Button(page, 0), 1)), 0);
        EXPECT_EQ(kvl::Real(kvl::Slot(Button(page, 0), 2)), 18);
        for (int row : {1, 2}) {
            const Value b = Button(page, row);
            ASSERT_EQ(kvl::Length(b), 4);
            EXPECT_EQ(kvl::Real(kvl::Slot(b, 2)), (row == 1 ? scr::apply_remapping : scr::reset_remapping) + 100000);
            EXPECT_EQ(kvl::Truthy(kvl::Slot(b, 3)), page == kPads);
            EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Record(page), 3), row)),
                      Str(Text(row == 1 ? "settings_apply_description" : "settings_reset_description")) + "\n" +
                          Str(Text("mapping_affects_all_profiles")));
        }
        for (int row = 3; row < kvl::Length(Buttons(page)); ++row)
            EXPECT_EQ(kvl::Real(kvl::Slot(Button(page, row), 2)), verbs[row - 3]) << row;
    }
    EXPECT_EQ(Str(kvl::Slot(Button(kKeys, 15), 0)), Str(Text("mapping_screenshot")));
    EXPECT_EQ(Entries(kKeys, 8), (std::vector<int>{88, 75, kAdd, kRemove}));
    EXPECT_EQ(Entries(kPads, 8), (std::vector<int>{32769, kAdd}));
    // The entry rule for 0 to 3 codes.
    Value keys = kvl::Get(kvl::Object(obj::input_obj), var::key);
    const std::vector<std::vector<int>> want = {{kAdd}, {65, kAdd}, {65, 66, kAdd, kRemove}, {65, 66, 67, kRemove}};
    for (int n = 0; n <= 3; ++n) {
        Value codes = Harness::Call("array_create", {Value(0)});
        for (int k = 0; k < n; ++k) Harness::Call("array_push", {codes, Value(65 + k)});
        Harness::Call("array_set", {keys, Value(12), codes});
        AsMenu(scr::create_remap_kb_menu);
        EXPECT_EQ(Entries(kKeys, 15), want[n]) << n << " codes";
    }
}

// ---- entries ------------------------------------------------------------------------------------

TEST_F(Remap, RemoveAddAndReplaceAsTheTableHasThem)
{
    struct Case {
        const char* what;
        int page, row;
        std::vector<int> before;
        int col;
        std::vector<int> after;
        bool capturing;
        int colAfter;
        const char* sound;
    } cases[] = {
        {"add to none", kKeys, 15, {kAdd}, 0, {kWaiting, kAdd, kRemove}, true, 0, "select"},
        {"add to one", kKeys, 15, {65, kAdd}, 1, {65, kWaiting, kAdd, kRemove}, true, 1, "select"},
        {"add to two", kKeys, 15, {65, 66, kAdd, kRemove}, 2, {65, 66, kWaiting, kRemove}, true, 2, "select"},
        {"remove from two", kKeys, 15, {65, 66, kAdd, kRemove}, 3, {65, kAdd}, false, 1, "back"},
        {"remove from three", kKeys, 15, {65, 66, 67, kRemove}, 3, {65, 66, kAdd, kRemove}, false, 3, "back"},
        {"remove the one added", kKeys, 15, {65, kAdd, kRemove}, 2, {kAdd}, false, 0, "back"},
        {"replace the first", kKeys, 15, {65, 66, kAdd, kRemove}, 0, {kWaiting, 66, kAdd, kRemove}, true, 0, "select"},
        {"a pad row: add to one", kPads, 14, {32778, kAdd}, 1, {32778, kWaiting, kAdd, kRemove}, true, 1, "select"},
        {"a pad row: remove", kPads, 14, {32778, 32769, kAdd, kRemove}, 3, {32778, kAdd}, false, 1, "back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMenu();
        Show(c.page, c.row, c.col);
        SetEntries(c.page, c.row, c.before);
        const int frame = Game()->Frame();
        Press({kConfirm});
        EXPECT_EQ(Entries(c.page, c.row), c.after);
        EXPECT_EQ(Capturing(), c.capturing);
        EXPECT_EQ(Column(), c.colAfter);
        EXPECT_EQ(Sounds(frame), std::vector<std::string>{c.sound});
        // A remove checks the conflicts at once; a capture leaves them for its end.
        EXPECT_EQ(Trace::Get().Of("check_remapping_conflicts", frame).size(), c.capturing ? 0u : 1u);
    }
    FreshMenu();
}

// ---- the cursor ---------------------------------------------------------------------------------

TEST_F(Remap, RowsAndEntriesWrapAndAShorterRowPullsTheColumnIn)
{
    struct Case {
        const char* what;
        int page, row, col;
        std::vector<int> keys;
        int wantRow, wantCol;
    } cases[] = {
        {"up on row 0 of the keys goes to row 15", kKeys, 0, 0, {kUp}, 15, 0},
        {"up on row 0 of the pads goes to row 14", kPads, 0, 0, {kUp}, 14, 0},
        {"down on the last key row goes to 0", kKeys, 15, 0, {kDown}, 0, 0},
        {"down on the last pad row goes to 0", kPads, 14, 0, {kDown}, 0, 0},
        {"left on entry 0 goes to the last", kKeys, 8, 0, {kLeft}, 8, 3},
        {"right on the last entry goes to 0", kKeys, 8, 3, {kRight}, 8, 0},
        {"left on a command row stays at 0", kKeys, 1, 0, {kLeft}, 1, 0},
        {"column 3 onto a two-entry row gives 1", kKeys, 8, 3, {kDown}, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMenu();
        if (std::string(c.what).find("two-entry") != std::string::npos) SetEntries(kKeys, 9, {37, kAdd});
        Show(c.page, c.row, c.col);
        const int frame = Game()->Frame();
        Press(c.keys);
        EXPECT_EQ(Row(), c.wantRow);
        EXPECT_EQ(Column(), std::string(c.what).find("two-entry") != std::string::npos ? 1 : c.wantCol);
        EXPECT_EQ(Sounds(frame), std::vector<std::string>{"move"});
    }
    // Cancel and esc do nothing here; a held direction moves once.
    FreshMenu();
    Show(kKeys, 4, 0);
    Press({kCancel});
    Press({kEsc});
    EXPECT_EQ(Page(), kKeys);
    Game()->KeyDownAt(Game()->Frame(), kDown);
    Idle(30);
    Game()->KeyUpAt(Game()->Frame(), kDown);
    Idle();
    EXPECT_EQ(Row(), 5);
}

// ---- captures -----------------------------------------------------------------------------------

TEST_F(Remap, AKeyCaptureTakesTheNextKeyAsItComes)
{
    struct Case {
        const char* what;
        int key, stored;
    } cases[] = {
        {"a letter", 65, 65},         {"right control as control", 163, 17},
        {"left alt as alt", 164, 18}, {"left shift as it is", 160, 160},
        {"escape", 27, 27},           {"the cancel key", kCancel, kCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMenu();
        Show(kKeys);
        const int frame = Game()->Frame();
        CaptureKey(15, 0, 0);
        // The press that opened the capture is not taken.
        Idle();
        EXPECT_TRUE(Capturing());
        Press({c.key});
        EXPECT_FALSE(Capturing());
        EXPECT_EQ(Entries(kKeys, 15), (std::vector<int>{c.stored, kAdd}));
        EXPECT_EQ(Page(), kKeys);
        EXPECT_EQ(Sounds(frame), (std::vector<std::string>{"select", "select"}));
        EXPECT_EQ(Trace::Get().Of("check_remapping_conflicts", frame).size(), 1u);
    }
}

TEST_F(Remap, ACaptureRunsOutAfterFiveSecondsAndPutsTheRowBack)
{
    Show(kKeys, 15, 1);
    Press({kConfirm});  // an add: [129, _, plus, trash]
    Idle();
    ASSERT_TRUE(Capturing());
    EXPECT_EQ(Entries(kKeys, 15), (std::vector<int>{129, kWaiting, kAdd, kRemove}));
    // Capture steps at exactly 60 a second, run as the menu's begin step runs them.
    game_values::SetGame(var::delta_t, Value(1.0 / 60));
    SetMenu(var::t, Value(0));
    SetMenu(var::input_step, kvl::Bool(true));
    const size_t before = Trace::Get().Calls().size();
    for (int i = 0; i < 300; ++i) AsMenu(scr::remap_page_layout);
    EXPECT_TRUE(Capturing());
    EXPECT_EQ(Entries(kKeys, 15), (std::vector<int>{129, kWaiting, kAdd, kRemove}));
    AsMenu(scr::remap_page_layout);
    EXPECT_FALSE(Capturing());
    EXPECT_EQ(Entries(kKeys, 15), (std::vector<int>{129, kAdd}));
    EXPECT_EQ(kvl::Real(Menu(var::t)), 0);
    // Silently: no sound, no conflict check.
    for (size_t i = before; i < Trace::Get().Calls().size(); ++i) {
        EXPECT_NE(Trace::Get().Calls()[i].name, "play_menu_sfx");
        EXPECT_NE(Trace::Get().Calls()[i].name, "check_remapping_conflicts");
    }
}

TEST_F(Remap, APadCaptureTakesTheStickAndPressedButtonsOnly)
{
    Game()->PadAt(Game()->Frame(), "attach");
    Idle(2);
    // The stick held right before the capture starts is taken on the capture's first step.
    Game()->PadAt(Game()->Frame(), "gp_axislh=0.9");
    Idle(2);
    FreshMenu();
    Show(kPads, 14, 0);
    Press({kConfirm});
    ASSERT_TRUE(Capturing());
    Idle();
    EXPECT_FALSE(Capturing());
    EXPECT_EQ(Entries(kPads, 14), (std::vector<int>{kPadRight, kAdd}));
    Game()->PadAt(Game()->Frame(), "gp_axislh=0");
    Idle(2);
    ExpectScreen("pads");
    // A button held from before is not taken, nor is a key; a button pressed then is.
    Game()->PadAt(Game()->Frame(), "gp_face2");
    Idle(2);
    Show(kPads, 14, 0);
    Press({kConfirm});
    ASSERT_TRUE(Capturing());
    Idle(3);
    Press({65});
    EXPECT_TRUE(Capturing());
    Game()->PadAt(Game()->Frame(), "gp_face3");
    Idle();
    EXPECT_FALSE(Capturing());
    EXPECT_EQ(Entries(kPads, 14), (std::vector<int>{kFace3, kAdd}));
    Game()->PadAt(Game()->Frame(), "-gp_face3");
    Game()->PadAt(Game()->Frame(), "-gp_face2");
    Idle();
    Game()->PadAt(Game()->Frame(), "detach");
    Idle(2);
}

// ---- conflicts, Apply, Reset and Back -------------------------------------------------------------

TEST_F(Remap, ConflictsFollowTheGroups)
{
    struct Case {
        const char* what;
        int row, col, key;
        std::vector<std::pair<int, int>> flagged;
    } cases[] = {
        {"confirm with cancel's key: both", 8, 0, kCancel, {{7, 0}, {8, 0}}},
        {"pause with left's and move_left's key: all three", 14, 1, 65, {{5, 1}, {9, 1}, {14, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMenu();
        Show(kKeys);
        CaptureKey(c.row, c.col, c.key);
        EXPECT_EQ(ConflictPairs(), c.flagged);
    }
    // A key of spin_left that no menu verb holds: confirm and spin_left may share it.
    FreshMenu();
    Show(kKeys);
    CaptureKey(12, 1, 70);
    CaptureKey(8, 1, 70);
    EXPECT_TRUE(ConflictPairs().empty());
}

TEST_F(Remap, ApplyIsRefusedWhileFlaggedAndBackEmptiesTheList)
{
    const std::string root = save_area::Root(Game()->SaveFolder());
    AsMenu(scr::save_control_bindings, {kvl::Bool(false)});
    const save_area::Bytes file = save_area::Read(root, "keyboard_config.json");
    ASSERT_TRUE(file);
    // An edit, then a conflict: Apply changes nothing.
    CaptureKey(15, 0, 70);
    CaptureKey(8, 0, kCancel);
    ASSERT_EQ(Conflicts(), 2);
    Show(kKeys, 1);
    int frame = Game()->Frame();
    Press({kConfirm});
    EXPECT_EQ(Bound(12), (std::vector<int>{129}));
    EXPECT_EQ(Bound(10), (std::vector<int>{88, 75}));
    EXPECT_EQ(save_area::Read(root, "keyboard_config.json"), file);
    EXPECT_TRUE(Trace::Get().Of("create_notification", frame).empty());
    // Resolved, then applied: the bindings, the file read back, the toast and the verbs cleared.
    CaptureKey(8, 0, kConfirm);
    EXPECT_EQ(Conflicts(), 0);
    Show(kKeys, 1);
    frame = Game()->Frame();
    Game()->KeyDownAt(frame, kConfirm);
    Idle();
    EXPECT_EQ(Bound(12), (std::vector<int>{70}));
    EXPECT_EQ(Bound(10), (std::vector<int>{88, 75}));
    EXPECT_NE(save_area::Read(root, "keyboard_config.json"), file);
    EXPECT_FALSE(kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::check, 10)));
    EXPECT_EQ(Trace::Get().Of("create_notification", frame).size(), 1u);
    Game()->KeyUpAt(Game()->Frame(), kConfirm);
    Idle();
    Harness::Call("array_set", {kvl::Get(kvl::Object(obj::input_obj), var::key), Value(12),
                                Harness::Call("array_create", {Value(0)})});
    AsMenu(scr::load_control_bindings);
    EXPECT_EQ(Bound(12), (std::vector<int>{70}));
    // Back with conflicts standing empties the list and returns to the controls page.
    CaptureKey(8, 0, kCancel);
    ASSERT_GT(Conflicts(), 0);
    Show(kKeys, 0);
    Press({kConfirm});
    EXPECT_EQ(Page(), 18);
    EXPECT_EQ(Conflicts(), 0);
}

TEST_F(Remap, EditsStayUntilARebuildAndResetLeavesTheOtherDevice)
{
    SetEntries(kPads, 14, {32769, kAdd});
    Show(kKeys);
    CaptureKey(15, 0, 65);
    // Back and in again: the edit is there, not applied.
    Show(kKeys, 0);
    Press({kConfirm});
    Show(18, 4);
    Press({kConfirm});
    EXPECT_EQ(Page(), kKeys);
    EXPECT_EQ(Entries(kKeys, 15), (std::vector<int>{65, kAdd}));
    EXPECT_EQ(Bound(12), (std::vector<int>{129}));
    // Reset on the keyboard page: its defaults back, the cursor on Reset, the pad page as it was.
    Show(kKeys, 2);
    Press({kConfirm});
    EXPECT_EQ(Entries(kKeys, 15), (std::vector<int>{129, kAdd}));
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(Entries(kPads, 14), (std::vector<int>{32769, kAdd}));
    // A rebuild of the settings drops unapplied edits.
    AsMenu(scr::create_settings_menu);
    EXPECT_EQ(Entries(kPads, 14), (std::vector<int>{32778, kAdd}));
}

// ---- drawing ------------------------------------------------------------------------------------

std::vector<int> RowsDrawn(int page, int frame)
{
    std::vector<int> rows;
    for (int i = 0; i < kvl::Length(Buttons(page)); ++i) {
        const std::string label = Str(kvl::Slot(Button(page, i), 0));
        const std::vector<Call> drawn = TextsDrawn(frame, label);
        if (drawn.empty()) continue;
        rows.push_back(i);
        EXPECT_EQ(drawn[0].N(0), 88);
        EXPECT_EQ(drawn[0].N(1), 62 + 20 * (i - Row()));
        EXPECT_EQ(drawn[0].colour, kvl::Real(Colour(i == Row() ? 3 : 2)));
        EXPECT_NEAR(drawn[0].alpha, 1 - std::abs(i - Row()) / 5.0, 1e-6);
    }
    return rows;
}

TEST_F(Remap, RowsShowAroundTheHighlight)
{
    Show(kKeys, 0);
    Idle();
    EXPECT_EQ(RowsDrawn(kKeys, Game()->Frame() - 1), (std::vector<int>{0, 1, 2, 3, 4}));
    Show(kKeys, 10);
    Idle();
    EXPECT_EQ(RowsDrawn(kKeys, Game()->Frame() - 1), (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14}));
    // Entries start at 104, at least 48 apart.
    const int frame = Game()->Frame() - 1;
    std::vector<double> xs;
    for (const Call& c : Trace::Get().Of("glint_draw", frame))
        if (c.frame == frame && c.N(1) == 62) xs.push_back(c.N(0));
    ASSERT_GE(xs.size(), 2u);
    EXPECT_EQ(xs[0], 104);
    EXPECT_GE(xs[1] - xs[0], 48);
}

TEST_F(Remap, ACaptureAndAConflictAsDrawn)
{
    auto resolve = [](int frame) { return TextsDrawn(frame, "*Resolve conflicts").size(); };
    Idle();
    EXPECT_EQ(resolve(Game()->Frame() - 1), 0u);
    CaptureKey(8, 0, kCancel);
    // Flagged: colour 5 and an asterisk, on rows 7 and 8; Apply warns while within four rows.
    auto flaggedDrawn = [](int f) {
        std::vector<Call> out;
        for (const Call& c : Trace::Get().Of("glint_draw", f))
            if (c.frame == f && c.S(2).find("* ") != std::string::npos) out.push_back(c);
        return out;
    };
    Show(kKeys, 5, 0);
    Idle();
    int frame = Game()->Frame() - 1;
    EXPECT_EQ(resolve(frame), 1u);
    std::vector<Call> flagged = flaggedDrawn(frame);
    ASSERT_EQ(flagged.size(), 2u);
    for (const Call& c : flagged) {
        EXPECT_EQ(c.N(0), 104);
        EXPECT_EQ(c.glintColour, kvl::Real(Colour(5)));
    }
    // Beyond four rows the Apply row and its warning are not drawn.
    Show(kKeys, 7, 0);
    Idle();
    EXPECT_EQ(resolve(Game()->Frame() - 1), 0u);
    // The highlighted flagged entry: on a box of its own colour, its text in colour 0.
    Show(kKeys, 8, 0);
    Idle();
    frame = Game()->Frame() - 1;
    flagged = flaggedDrawn(frame);
    ASSERT_EQ(flagged.size(), 2u);
    EXPECT_EQ(flagged[1].N(1), 62);
    EXPECT_EQ(flagged[1].glintColour, kvl::Real(Colour(0)));
    bool ownBox = false;
    for (const Call& c : Trace::Get().Of("draw_sprite_ext", frame))
        ownBox |= c.frame == frame && c.N(0) == int(spr::bar_spr) && c.N(5) == 17 && c.N(7) == kvl::Real(Colour(5));
    EXPECT_TRUE(ownBox);
    // During a capture: the placeholder on a box of colour 4, and the panel's extra line.
    Show(kKeys, 7, 1);
    Press({kConfirm});
    ASSERT_TRUE(Capturing());
    Idle();
    frame = Game()->Frame() - 1;
    bool box = false;
    for (const Call& c : Trace::Get().Of("draw_sprite_ext", frame))
        box |= c.frame == frame && c.N(0) == int(spr::bar_spr) && c.N(5) == 17 && c.N(7) == kvl::Real(Colour(4));
    EXPECT_TRUE(box);
    const std::vector<Call> panel = Trace::Get().Of("draw_text_ext", frame);
    ASSERT_FALSE(panel.empty());
    const std::string text = panel.back().S(2);
    EXPECT_EQ(text.substr(text.size() - 24), "\n(Press button to remap)");
    ExpectScreen("capture_flagged");
    // Resolved: the warning goes.
    Press({74});
    CaptureKey(8, 0, kConfirm);
    EXPECT_EQ(Conflicts(), 0);
    Show(kKeys, 3);
    Idle();
    EXPECT_EQ(resolve(Game()->Frame() - 1), 0u);
}

}  // namespace
