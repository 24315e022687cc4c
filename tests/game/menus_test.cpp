// labels: menus game
// links: vx_game
// The menu framework in the real game headless: the page and button records its builders write,
// the menu controller's two passes, the list page and the name entry driven by key presses frame
// by frame, the lists, ornaments and prompts read from pixels, and pictures of the player-select
// and new-player pages compared with stored ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/core/function_table.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/game/script_outcome.h"
#include "tests/game/game_values.h"

namespace {

using game_harness::Harness;
using game_harness::Picture;
using game_harness::RunScript;
using kvl::Value;

// One game for the whole file: every suite shares it.
using game_harness::s_game;
// The bool is not read again in this file. What counts is the call during static initialisation,
// which runs before any test body and ties the OneGame environment to this file's name.
const bool s_menusEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

// The engine's codes of the default keys.
constexpr int kMenusUp = 38, kMenusDown = 40, kMenusLeft = 37, kRight = 39, kConfirm = 88, kCancel = 90, kEsc = 27;
// The size of the picture in game pixels. A Canvas surface has exactly this size, so InkOf indexes
// it directly. A screenshot may be a whole multiple of it, which CountColour divides out.
constexpr int kWidth = 320, kHeight = 180;
// The type number that ds_exists takes for a ds_list. The same handle number can belong to a map
// or another structure, so the type has to be given with it.
constexpr int kListType = 2;

using game_values::Undef;
using game_values::Str;
// Turns a script index into the number by which a script is passed as a value, for page layouts
// and script buttons. MenusAsMenu and RunScript take the plain index instead, so the two forms
// must not be mixed.
Value Id(int script) { return Value(script + kFunctionIdScriptBase); }
int FunctionIndex(const char* name)
{
    // Starts at -1 so that the caller can assert that the name was found before putting the index
    // into a button.
    int index = -1;
    Code_Function_Find(name, &index);
    return index;
}

bool Exists(int object) { return kvl::Truthy(Harness::Call("instance_exists", {Value(object)})); }
CInstance* MenusMenuInstance() { return VXKVL_FindInstance(obj::menu_obj); }
Value Menu(int v) { return kvl::Get(kvl::Object(obj::menu_obj), v); }
// Element 0 of selected is the column and element 1 the row. List pages move the row, and the name
// entry grid uses both.
int Selected(int i) { return kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::selected, i)); }
int Page() { return kvl::Int(Menu(var::page)); }
Value Keyboard(int v) { return kvl::Get(kvl::Object(obj::onscreen_keyboard_obj), v); }
void SetKeyboard(int v, const Value& value) { kvl::Set(kvl::Object(obj::onscreen_keyboard_obj), v, value); }
Value GameVar(int v) { return kvl::Get(kvl::Object(obj::game_obj), v); }
Value MenusLocalized(const char* member)
{
    return Harness::Call("variable_struct_get", {GameVar(var::localized), Value(member)});
}
// A record made by create_menu_page has the previous page in slot 1, the array of buttons in slot
// 2 and the array of descriptions in slot 3. Page 4's record stops after slot 2.
Value Record(int page) { return kvl::Slot(Menu(var::pages), page); }
Value MenusButtons(int page) { return kvl::Slot(Record(page), 2); }

// A script run as the menu controller runs it.
Value MenusAsMenu(int script, std::initializer_list<Value> args = {})
{
    // Looked up anew on each call, because the fixture destroys and recreates the controller and a
    // kept pointer would go stale. It is passed as both self and other.
    CInstance* self = MenusMenuInstance();
    return kvl::Script(self, self, script, args);
}

void MenusShow(int page, int column = 0, int row = 0)
{
    // Writes the controller's variables directly, so no page turn runs and selected keeps the
    // column and row given here. The page's layout gets its first pass in the next Step.
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(page));
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(column), 0);
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(row), 1);
}

// Keys that go down before the next frame and up before the one after; then that frame runs.
void MenusPress(const std::vector<int>& keys)
{
    // With the game at frame 10, a key goes down at 10 and up at 11, and the Step runs frame 10
    // alone. The release is therefore still queued on return and takes effect when the next frame
    // runs. Keys in one call go down together, which the tests of competing keys need.
    for (int k : keys) {
        s_game->KeyDownAt(s_game->Frame(), k);
        s_game->KeyUpAt(s_game->Frame() + 1, k);
    }
    // A failed assertion here returns from this helper only. The test is marked as failed, but its
    // body carries on after the call.
    ASSERT_TRUE(s_game->Step(1));
}

Value ProfileList() { return Harness::Call("ds_map_find_value", {GameVar(var::profile_map), Value("player_list")}); }
void SetProfiles(std::initializer_list<const char*> names)
{
    // The list is changed in place, so the game's own handle to it stays valid. The refresh must
    // come last: it rebuilds the profile buttons from the list, and without it page 3 would still
    // show the old names.
    Harness::Call("ds_list_clear", {ProfileList()});
    for (const char* n : names) Harness::Call("ds_list_add", {ProfileList(), Value(n)});
    MenusAsMenu(scr::refresh_profile_menus);
}
std::vector<std::string> ProfileNames()
{
    std::vector<std::string> names;
    const int n = kvl::Int(Harness::Call("ds_list_size", {ProfileList()}));
    for (int i = 0; i < n; ++i) names.push_back(Str(Harness::Call("ds_list_find_value", {ProfileList(), Value(i)})));
    return names;
}

// A fresh menu controller for each test, on the warning page.
class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The game is shared by the whole file, so whatever an earlier test left behind is undone
        // here. The profile list, mode and player variables are reset before the new controller is
        // created, so that its creation code finds the same state for each test.
        Harness::Call("instance_destroy", {Value(int(obj::menu_obj))});
        Harness::Call("instance_destroy", {Value(int(obj::onscreen_keyboard_obj))});
        kvl::Set(kvl::Object(obj::input_obj), var::mode, Value(0));
        kvl::Set(kvl::Object(obj::game_obj), var::pending_player, kvl::Undefined());
        kvl::Set(kvl::Object(obj::game_obj), var::current_player, kvl::Undefined());
        Harness::Call("ds_list_clear", {ProfileList()});
        Harness::Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::menu_obj))});
        ASSERT_TRUE(Exists(obj::menu_obj));
    }
    // A list page of its own on page 3: the labels given, page turns to page 0.
    void ListPage(std::initializer_list<const char*> labels, int previous = 9)
    {
        MenusAsMenu(scr::create_menu_page, {Value(3), Id(scr::standard_list_page_layout), Value(previous)});
        for (const char* l : labels) MenusAsMenu(scr::add_button_page_turn, {Value(3), Value(l), Value(0)});
    }
};

// Before any test changes them: the start-up made the input controller, and the title start in
// the first frame the menu controller, once.
TEST(GameStart, TheMenusRunFromTheFirstFrame)
{
    // Holds only while nothing has stepped the shared game. This suite is the first one declared
    // in the file, and GoogleTest runs suites in that order unless told to shuffle, so a test that
    // steps the game must not be put above it.
    ASSERT_EQ(s_game->Frame(), 0);
    EXPECT_EQ(kvl::Int(Harness::Call("instance_number", {Value(int(obj::menu_obj))})), 0);
    // The count goes from 0 to 1 across this single frame, which pins the creation of the
    // controller to the first frame rather than to start-up.
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(kvl::Int(Harness::Call("instance_number", {Value(int(obj::menu_obj))})), 1);
    EXPECT_EQ(kvl::Int(Harness::Call("instance_number", {Value(int(obj::input_obj))})), 1);
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(kvl::Real(kvl::Get(kvl::Object(obj::input_obj), var::mode)), 0);
    EXPECT_EQ(kvl::Int(Harness::Call("ds_list_size", {ProfileList()})), 0);
}

// ---- records ------------------------------------------------------------------------------------

TEST_F(Menus, TheBuildersWriteRecordsWithTheirDefaults)
{
    MenusAsMenu(scr::create_menu_page, {Value(7), Id(scr::edit_player_page_layout)});
    // -4 stands for no previous page. Leaving the argument out and passing undefined explicitly
    // must both give it, hence the second build below.
    EXPECT_EQ(kvl::Real(kvl::Slot(Record(7), 1)), -4);
    EXPECT_EQ(kvl::Length(Record(7)), 4);
    MenusAsMenu(scr::create_menu_page, {Value(7), Id(scr::edit_player_page_layout), kvl::Undefined()});
    EXPECT_EQ(kvl::Real(kvl::Slot(Record(7), 1)), -4);

    MenusAsMenu(scr::create_menu_page, {Value(15), Id(scr::settings_page_layout), Value(9)});
    // The arguments are page, label, description and target. The undefined label and description
    // must both be stored as empty strings, not as undefined, so that code drawing them always
    // gets text.
    MenusAsMenu(scr::add_button_page_turn_ext, {Value(15), kvl::Undefined(), kvl::Undefined(), Value(17)});
    Value turn = kvl::Slot(MenusButtons(15), 0);
    EXPECT_EQ(Str(kvl::Slot(turn, 0)), "");
    // A named copy is needed because KIND_RValue is given an address. The number alone would not
    // show the type, as an int64 0 and a real 0 compare equal through kvl::Real.
    const Value kind = kvl::Slot(turn, 1);
    EXPECT_EQ(KIND_RValue(&kind), VALUE_INT64);
    EXPECT_EQ(kvl::Real(kvl::Slot(turn, 1)), 0);
    EXPECT_EQ(kvl::Real(kvl::Slot(turn, 2)), 17);
    ASSERT_EQ(kvl::Length(kvl::Slot(Record(15), 3)), 1);
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Record(15), 3), 0)), "");

    // Script buttons keep exactly the arguments after the script.
    MenusAsMenu(scr::add_button_script, {Value(15), Value("none"), Id(scr::select_player)});
    MenusAsMenu(scr::add_button_script, {Value(15), Value("two"), Id(scr::select_player), Value(4), Value("x")});
    // The page turn above took index 0, so these are buttons 1 and 2. A script button is label,
    // kind 1 and script, then the arguments: three slots with none, five with 4 and "x", which
    // land in slots 3 and 4.
    const Value none = kvl::Slot(MenusButtons(15), 1), two = kvl::Slot(MenusButtons(15), 2);
    EXPECT_EQ(kvl::Length(none), 3);
    EXPECT_EQ(kvl::Real(kvl::Slot(none, 1)), 1);
    ASSERT_EQ(kvl::Length(two), 5);
    EXPECT_EQ(kvl::Real(kvl::Slot(two, 3)), 4);
    EXPECT_EQ(Str(kvl::Slot(two, 4)), "x");

    // A toggle's texts in the language of the moment; a slider's default range; select and
    // toggle kinds as the records number them.
    MenusAsMenu(scr::add_button_toggle, {Value(15), Value("t"), Value(3)});
    MenusAsMenu(scr::add_button_slider, {Value(15), Value("s"), Value(10), kvl::Undefined(), kvl::Undefined()});
    MenusAsMenu(scr::add_button_select_ext, {Value(15), Value("c"), Value("about c"), Value(4), Value(0)});
    // The indices go on from the three buttons already on the page. Each builder appends, so
    // inserting a button earlier in this test shifts all of these.
    const Value toggle = kvl::Slot(MenusButtons(15), 3), slider = kvl::Slot(MenusButtons(15), 4),
                select = kvl::Slot(MenusButtons(15), 5);
    EXPECT_EQ(kvl::Real(kvl::Slot(toggle, 1)), 2);
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(toggle, 4), 0)), Str(MenusLocalized("settings_off")));
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(toggle, 4), 1)), Str(MenusLocalized("settings_on")));
    // Slot 3 of a toggle holds the setting's current value, read when the button is built. The 3
    // passed to the builder is the index into user_settings.
    EXPECT_EQ(kvl::Real(kvl::Slot(toggle, 3)), kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::user_settings, 3)));
    EXPECT_EQ(kvl::Real(kvl::Slot(slider, 1)), 4);
    EXPECT_EQ(kvl::Real(kvl::Slot(slider, 4)), 0);
    EXPECT_EQ(kvl::Real(kvl::Slot(slider, 5)), 1);
    EXPECT_EQ(kvl::Real(kvl::Slot(select, 1)), 3);
    // Plain and _ext builders mixed: one description per _ext button only.
    EXPECT_EQ(kvl::Length(MenusButtons(15)), 6);
    // The two descriptions come from the page turn and the select. A description's index is
    // therefore not its button's index on a mixed page: "about c" is description 1 but belongs to
    // button 5.
    ASSERT_EQ(kvl::Length(kvl::Slot(Record(15), 3)), 2);
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Record(15), 3), 1)), "about c");

    // A page built again starts empty.
    MenusAsMenu(scr::create_menu_page, {Value(15), Id(scr::settings_page_layout), Value(9)});
    EXPECT_EQ(kvl::Length(MenusButtons(15)), 0);
    EXPECT_EQ(kvl::Length(kvl::Slot(Record(15), 3)), 0);
}

TEST_F(Menus, RemapEntriesCopyTheCodesAndAddTheMarks)
{
    // Verb 12 has one key by default; the others are set here for 0, 2 and 3 codes.
    Value keys = kvl::Get(kvl::Object(obj::input_obj), var::key);
    // Keeps the default codes for the end of the test. The loop replaces slot 12 with new arrays
    // instead of editing this one, so it stays intact. It has to be put back because the fixture
    // does not recreate the input controller, and later tests would otherwise see the changed
    // keys.
    const Value saved = kvl::Slot(keys, 12);
    // The plus mark is there below three codes and the trash mark from two codes on. With two
    // codes both appear, with none or one only the plus, and with three only the trash. The marks
    // always follow the codes.
    struct Case {
        std::vector<int> codes;
        std::vector<std::string> entries;
    } cases[] = {
        {{}, {"[plus_spr]"}},
        {{65}, {"65", "[plus_spr]"}},
        {{65, 66}, {"65", "66", "[plus_spr]", "[trash_spr]"}},
        {{65, 66, 67}, {"65", "66", "67", "[trash_spr]"}},
    };
    MenusAsMenu(scr::create_menu_page, {Value(19), Id(scr::remap_page_layout), Value(18)});
    int n = 0;
    for (const Case& c : cases) {
        Value codes = Harness::Call("array_create", {Value(0)});
        for (int code : c.codes) Harness::Call("array_push", {codes, Value(code)});
        Harness::Call("array_set", {keys, Value(12), codes});
        MenusAsMenu(scr::add_remap_button, {Value(19), Value("r"), Value("d"), Value(12)});
        // The page is built once before the loop and each case appends one button, so case n is
        // button n. This is also why four descriptions are expected after the loop.
        const Value button = kvl::Slot(MenusButtons(19), n++);
        EXPECT_EQ(kvl::Real(kvl::Slot(button, 1)), 5);
        const Value entries = kvl::Slot(button, 3);
        std::vector<std::string> got;
        for (int i = 0; i < kvl::Length(entries); ++i) {
            const Value e = kvl::Slot(entries, i);
            // Codes are numbers and marks are text, so both are turned into strings to compare the
            // whole row with one vector.
            got.push_back(kvl::Text(e) ? Str(e) : std::to_string(kvl::Int(e)));
        }
        EXPECT_EQ(got, c.entries) << c.codes.size() << " codes";
    }
    EXPECT_EQ(kvl::Length(kvl::Slot(Record(19), 3)), 4);
    Harness::Call("array_set", {keys, Value(12), saved});
}

// ---- the controller -----------------------------------------------------------------------------

TEST_F(Menus, TheControllerStartsOnPageZeroWithEveryPageButFourteen)
{
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(Selected(0), 0);
    EXPECT_EQ(Selected(1), 0);
    EXPECT_TRUE(kvl::Truthy(Menu(var::input_step)));
    EXPECT_EQ(kvl::Real(Menu(var::state)), 1);
    const Value pages = Menu(var::pages);
    ASSERT_EQ(kvl::Length(pages), 22);
    for (int p = 0; p < 22; ++p) {
        const Value record = kvl::Slot(pages, p);
        // Slot 14 counts towards the length of 22 but holds no array. Code that walks the pages
        // has to check a slot's kind before reading a record from it.
        EXPECT_EQ(KIND_RValue(&record) == VALUE_ARRAY, p != 14) << "page " << p;
    }
    // Page 4 has no slot for descriptions, unlike the four slots create_menu_page writes. Slot 3
    // must not be read there.
    EXPECT_EQ(kvl::Length(Record(4)), 3);
    EXPECT_EQ(kvl::Length(Record(20)), 4);
    // The gamepad remap page has no screenshot button: back, apply, reset and twelve verbs.
    EXPECT_EQ(kvl::Length(MenusButtons(20)), 15);
    EXPECT_EQ(kvl::Length(MenusButtons(19)), 16);
}

TEST_F(Menus, ACreationMakesAConflictListAndItsEndFreesIt)
{
    // The handle is copied before the controller is destroyed, as its variables cannot be read
    // afterwards. After the recreation the new list is only checked for existence and not compared
    // with this handle, since freed list numbers can be given out again.
    const Value first = Menu(var::remap_conflicts);
    EXPECT_TRUE(kvl::Truthy(Harness::Call("ds_exists", {first, Value(kListType)})));
    Harness::Call("instance_destroy", {Value(int(obj::menu_obj))});
    EXPECT_FALSE(kvl::Truthy(Harness::Call("ds_exists", {first, Value(kListType)})));
    Harness::Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::menu_obj))});
    EXPECT_TRUE(kvl::Truthy(Harness::Call("ds_exists", {Menu(var::remap_conflicts), Value(kListType)})));
}

TEST_F(Menus, APageTurnedInTheBeginStepIsDrawnThatFrame)
{
    // Page 3's first button turns to page 4, whose layout makes the keyboard on its first pass.
    MenusShow(3);
    // A frame on page 3 without a key shows that this page does not make the keyboard by itself.
    // The keyboard found after the next press must then come from the first pass of page 4, within
    // the same single frame.
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_FALSE(Exists(obj::onscreen_keyboard_obj));
    MenusPress({kConfirm});
    EXPECT_EQ(Page(), 4);
    EXPECT_TRUE(Exists(obj::onscreen_keyboard_obj));
}

// ---- the list page ------------------------------------------------------------------------------

TEST_F(Menus, TheListPageMovesWrapsAndActsByFrame)
{
    // The rows are chosen so that the possible results differ. Up with down starts on row 1: up
    // alone gives 0, down alone 2, and both together would leave 1.
    struct Case {
        const char* what;
        int buttons, row;
        std::vector<int> keys;
        int page, wantRow;
    } cases[] = {
        {"up on row 0 wraps to the last", 3, 0, {kMenusUp}, 3, 2},
        {"down on the last row wraps to the first", 3, 2, {kMenusDown}, 3, 0},
        {"one button stays on row 0 going up", 1, 0, {kMenusUp}, 3, 0},
        {"one button stays on row 0 going down", 1, 0, {kMenusDown}, 3, 0},
        {"up with down: only up", 3, 1, {kMenusUp, kMenusDown}, 3, 0},
        {"confirm with cancel: only confirm", 3, 1, {kConfirm, kCancel}, 11, 0},
        {"cancel goes back to the previous page", 3, 2, {kCancel}, 9, 0},
        {"esc goes back too", 3, 2, {kEsc}, 9, 0},
    };
    // The page is rebuilt for each case because the number of buttons varies. With three buttons
    // the targets are 0, 11 and 12, so confirm on row 1 ends on page 11 while cancel would end on
    // 9, and the page reached tells which key was acted on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenusAsMenu(scr::create_menu_page, {Value(3), Id(scr::standard_list_page_layout), Value(9)});
        // Page turns to page 0 (and to 10 for the first row, to tell a move from a confirm).
        for (int i = 0; i < c.buttons; ++i)
            MenusAsMenu(scr::add_button_page_turn, {Value(3), Value("row"), Value(i == 0 ? 0 : 10 + i)});
        MenusShow(3, 0, c.row);
        MenusPress(c.keys);
        EXPECT_EQ(Page(), c.page);
        EXPECT_EQ(Selected(1), c.wantRow);
    }
    // A move and a confirm in one step act on the newly selected row; the turn resets selected.
    MenusAsMenu(scr::create_menu_page, {Value(3), Id(scr::standard_list_page_layout), Value(9)});
    for (int target : {0, 11, 12}) MenusAsMenu(scr::add_button_page_turn, {Value(3), Value("row"), Value(target)});
    // Column 2 is set on purpose, though a list has no use for it, so that the reset of both
    // elements can be seen. Down moves row 0 to row 1, whose target is 11. Had confirm acted
    // first, the page would be 0.
    MenusShow(3, 2, 0);
    MenusPress({kMenusDown, kConfirm});
    EXPECT_EQ(Page(), 11);
    EXPECT_EQ(Selected(0), 0);
    EXPECT_EQ(Selected(1), 0);
    // Back with no previous page changes nothing.
    MenusAsMenu(scr::create_menu_page, {Value(3), Id(scr::standard_list_page_layout), Value(-4)});
    MenusAsMenu(scr::add_button_page_turn, {Value(3), Value("a"), Value(0)});
    MenusAsMenu(scr::add_button_page_turn, {Value(3), Value("b"), Value(0)});
    // Starts away from 0 so that a reset of selected would show: with -4 as the previous page,
    // cancel must leave both the page and the row alone.
    MenusShow(3, 1, 1);
    MenusPress({kCancel});
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(Selected(1), 1);
}

TEST_F(Menus, ConfirmOnSettingButtonsChangesNothing)
{
    MenusAsMenu(scr::create_menu_page, {Value(3), Id(scr::standard_list_page_layout), Value(9)});
    MenusAsMenu(scr::add_button_toggle, {Value(3), Value("t"), Value(3)});
    MenusAsMenu(scr::add_button_select, {Value(3), Value("c"), Value(4), Value(0)});
    MenusAsMenu(scr::add_button_slider, {Value(3), Value("s"), Value(10)});
    MenusAsMenu(scr::add_remap_button, {Value(3), Value("r"), Value("d"), Value(0)});
    for (int row = 0; row < 4; ++row) {
        MenusShow(3, 0, row);
        MenusPress({kConfirm});
        EXPECT_EQ(Page(), 3) << "row " << row;
        EXPECT_EQ(Selected(1), row);
        // The length shows that confirm neither adds nor removes slots. Toggle and select buttons
        // have five, the slider six because it carries a range, and the remap button four.
        EXPECT_EQ(kvl::Length(kvl::Slot(MenusButtons(3), row)), row == 2 ? 6 : row == 3 ? 4 : 5);
    }
}

TEST_F(Menus, ScriptButtonsCallTheirMethodWithExactlyTheStoredValues)
{
    // A built-in serves as the method because it records its own call: each argument after the
    // list ends up as an entry, so the list shows how many values arrived and in which order.
    const int add = FunctionIndex("ds_list_add");
    ASSERT_GE(add, 0);
    struct Case {
        int values;  // stored after the list
        bool called;
    } cases[] = {{1, true}, {7, true}, {8, false}, {0, true}};
    // A button has label, kind and method, then the list, then the values. Seven values make eight
    // arguments and are still passed on. Eight values make nine arguments, and then the call is
    // not made at all rather than cut short, so the list stays empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(3 + 1 + c.values) + " slots");
        const Value list = Harness::Call("ds_list_create", {});
        MenusAsMenu(scr::create_menu_page, {Value(3), Id(scr::standard_list_page_layout), Value(9)});
        std::vector<Value> args = {Value(3), Value("call"), Value(add), list};
        for (int i = 0; i < c.values; ++i) args.push_back(Value(100 + i));
        // Built by hand to control the exact number of slots. The first three entries of args only
        // keep the numbering in step with the builder's arguments, so the loop below starts at 3,
        // with the list.
        Value button = Harness::Call("array_create", {Value(0)});
        for (Value v : {Value("call"), Value(1LL), Value(add)}) Harness::Call("array_push", {button, v});
        for (size_t i = 3; i < args.size(); ++i) Harness::Call("array_push", {button, args[i]});
        // The array returned is the page's own and not a copy, so pushing to it puts the button on
        // the page.
        Harness::Call("array_push", {MenusButtons(3), button});
        MenusShow(3);
        // The runner's ds_list_add refuses a call with the list alone, which stops the game; the
        // call itself is made, with no value to add.
        if (c.values == 0) RunScript(scr::execute_button_script, {button});
        else MenusPress({kConfirm});
        const int size = kvl::Int(Harness::Call("ds_list_size", {list}));
        EXPECT_EQ(size, c.called ? c.values : 0);
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(kvl::Real(Harness::Call("ds_list_find_value", {list, Value(i)})), 100 + i);
        // The list belongs to this test. The game outlives it and would keep the list otherwise.
        Harness::Call("ds_list_destroy", {list});
    }
    // Three slots: the keyboard's backspace, which makes the keyboard.
    MenusAsMenu(scr::create_menu_page, {Value(3), Id(scr::standard_list_page_layout), Value(9)});
    MenusAsMenu(scr::add_button_script, {Value(3), Value("bksp"), Id(scr::__onscreen_keyboard_backspace)});
    MenusShow(3);
    MenusPress({kConfirm});
    // The backspace script takes no arguments and there is no text to delete, so the keyboard it
    // creates is the visible proof that the call was made.
    EXPECT_TRUE(Exists(obj::onscreen_keyboard_obj));
    // Two slots call nothing and raise nothing.
    Value shortButton = Harness::Call("array_create", {Value(0)});
    // Label and kind without a method. The script has to look at the length before it reads slot
    // 2.
    Harness::Call("array_push", {shortButton, Value("x")});
    Harness::Call("array_push", {shortButton, Value(1LL)});
    EXPECT_EQ(RunScript(scr::execute_button_script, {shortButton}).error, "");
    // Slot 2 neither a method nor a script: the method call's error.
    Value bad = Harness::Call("array_create", {Value(0)});
    for (Value v : {Value("x"), Value(1LL), Value("not a method")}) Harness::Call("array_push", {bad, v});
    EXPECT_NE(RunScript(scr::execute_button_script, {bad}).error, "");
}

TEST_F(Menus, APageWithoutButtonsOnlyGoesBack)
{
    MenusAsMenu(scr::create_menu_page, {Value(3), Id(scr::standard_list_page_layout), Value(9)});
    MenusShow(3);
    // Wrapping would lead to a last row that does not exist, and confirm would read a button that
    // is not there. The row has to stay 0, and only cancel, which needs the record and no button,
    // does something.
    for (int key : {kMenusUp, kMenusDown, kConfirm}) {
        MenusPress({key});
        EXPECT_EQ(Page(), 3);
        EXPECT_EQ(Selected(1), 0);
    }
    MenusPress({kCancel});
    EXPECT_EQ(Page(), 9);
}

TEST_F(Menus, PlayerNamesAreLabelsOfPlainText)
{
    // Labels treat some characters as markup, so a name must be changed before it becomes one. The
    // "#" becomes a space and the opening bracket is doubled, which keeps "[scale,x]" from being
    // taken for a tag. Slot 3 keeps the raw name because that is what selects the profile.
    SetProfiles({"A#B", "[scale,x]"});
    MenusShow(3, 0, 1);
    ASSERT_TRUE(s_game->Step(2)) << s_game->Console();
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(MenusButtons(3), 0), 0)), "A B");
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(MenusButtons(3), 1), 0)), "[[scale,x]");
    // One line each, as tall as any one-line label.
    const double line = kvl::Real(RunScript(scr::glint_get_height, {Value("A")}).result);
    // A label that still broke into two lines would be taller than the plain "A".
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(kvl::Real(RunScript(scr::glint_get_height, {kvl::Slot(kvl::Slot(MenusButtons(3), i), 0)}).result),
                  line);
    // The select buttons still carry the names as they are.
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(MenusButtons(3), 0), 3)), "A#B");
}

// ---- name entry ---------------------------------------------------------------------------------

class NameEntry : public Menus {
protected:
    // The base must run first, since it destroys any old keyboard and makes the controller that
    // MenusShow writes to. The keyboard is created only by page 4's first pass, so a frame has to
    // run before any test uses it.
    void SetUp() override
    {
        Menus::SetUp();
        MenusShow(4);
        ASSERT_TRUE(s_game->Step(1));
        ASSERT_TRUE(Exists(obj::onscreen_keyboard_obj));
    }
    // Moves the cursor without running a frame. The key under it is used by the next MenusPress.
    void At(int column, int row)
    {
        kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(column), 0);
        kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(row), 1);
    }
    // Replaces the whole text at once and bypasses the keys, so nothing is checked or cut until
    // the next frame.
    void Type(const char* name) { SetKeyboard(var::str, Value(name)); }
    void Submit()
    {
        // Column 8 of row 3 is the ok key. If the layout of the grid changes, this position has to
        // follow.
        At(8, 3);
        MenusPress({kConfirm});
    }
    std::string Typed() { return Str(Keyboard(var::str)); }
};

TEST_F(NameEntry, TheCursorIsClampedIntoTheGridByTheDrawPass)
{
    // The rows differ in length: row 0 reaches column 12, row 1 stops at 11. A step down from
    // column 12 is therefore pulled back to 11, and the old column is not remembered when going up
    // again. Unlike the list page, the grid does not wrap.
    struct Case {
        const char* what;
        int column, row, key, wantColumn, wantRow;
    } cases[] = {
        {"right at a row's end stays", 12, 0, kRight, 12, 0},
        {"left at a row's start stays", 0, 2, kMenusLeft, 0, 2},
        {"down from row 0 column 12 lands on column 11", 12, 0, kMenusDown, 11, 1},
        {"up again stays on column 11", 11, 1, kMenusUp, 11, 0},
        {"down from row 2 column 12 lands on the ok key", 12, 2, kMenusDown, 8, 3},
        {"down from the last row stays", 3, 3, kMenusDown, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        At(c.column, c.row);
        MenusPress({c.key});
        EXPECT_EQ(Selected(0), c.wantColumn);
        EXPECT_EQ(Selected(1), c.wantRow);
    }
    const Value ok = kvl::Slot(kvl::Slot(Keyboard(var::kb_lowercase_array), 3), 8);
    EXPECT_EQ(Str(ok), "[ok_icon_spr]");
}

TEST_F(NameEntry, KeysTypeSwitchCapsAndDelete)
{
    // The positions used here are the letter a at column 0 of row 1, caps at 12 of row 2, space at
    // 6 of row 3 and delete at 12 of row 0. Caps changes what the same position types, so the
    // cursor goes back to (0, 1) for the capital.
    At(0, 1);
    MenusPress({kConfirm});
    EXPECT_EQ(Typed(), "a");
    At(12, 2);
    MenusPress({kConfirm});
    EXPECT_TRUE(kvl::Truthy(Keyboard(var::caps)));
    At(0, 1);
    MenusPress({kConfirm});
    EXPECT_EQ(Typed(), "aA");
    At(12, 2);
    MenusPress({kConfirm});
    EXPECT_FALSE(kvl::Truthy(Keyboard(var::caps)));
    At(6, 3);
    MenusPress({kConfirm});
    EXPECT_EQ(Typed(), "aA ");
    At(12, 0);
    MenusPress({kConfirm});
    EXPECT_EQ(Typed(), "aA");
    // Cancel deletes; on an empty name it changes nothing and never leaves the page.
    MenusPress({kCancel});
    // The name is "aA" before these two presses. Cancel removes one character and esc the other,
    // so the next cancel meets an empty name.
    MenusPress({kEsc});
    EXPECT_EQ(Typed(), "");
    MenusPress({kCancel});
    EXPECT_EQ(Typed(), "");
    EXPECT_EQ(Page(), 4);
}

// Pixels of a colour of the palette (blended texels of white are the colour itself).
int CountColour(const Picture& p, int entry, int top = 0, int bottom = kHeight)
{
    // The colour is packed with red in the lowest byte, then green, then blue: 255 is pure red.
    const int c = kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::color, entry));
    const int r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
    // Bounds are given in game pixels. In a screenshot 640 wide the scale is 2, so a top of 30
    // starts at pixel row 60, and the count grows with the square of the scale.
    const int scale = p.width / kWidth;
    int n = 0;
    for (int y = top * scale; y < bottom * scale && y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
            // The comparison adds 1 or 0. Each channel may be off by up to 23, which allows for
            // small differences in rendering.
            n += std::abs(px[0] - r) < 24 && std::abs(px[1] - g) < 24 && std::abs(px[2] - b) < 24;
        }
    return n;
}

TEST_F(NameEntry, ATwentyFirstCharacterIsCutInItsOwnFrameInTheWarningColour)
{
    // Twenty letters, the longest name kept. The confirm types one more, and it is already gone
    // when the frame ends, so the colour drawn in that frame is the only trace of it.
    Type("abcdefghijklmnopqrst");
    At(0, 1);
    MenusPress({kConfirm});
    EXPECT_EQ(Typed(), "abcdefghijklmnopqrst");
    // The name box stands above y 60; the warning colour is drawn nowhere else on this page.
    EXPECT_GT(CountColour(Harness::Screenshot(), 4, 30, 62), 20);
    // One more frame shows that the warning lasts a single frame and that the name is not cut a
    // second time.
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(CountColour(Harness::Screenshot(), 4, 30, 62), 0);
    EXPECT_EQ(Typed(), "abcdefghijklmnopqrst");
}

TEST_F(NameEntry, SubmitsAreCheckedByTheFileSafeForm)
{
    // Empty.
    Submit();
    EXPECT_EQ(Str(Keyboard(var::error_message)), Str(MenusLocalized("newplayer_enter_name")));
    EXPECT_EQ(kvl::Real(Keyboard(var::error_t)), 119);
    // Differing only in case from a profile.
    SetProfiles({"Alice"});
    // Differs from "Alice" in every letter's case and in nothing else, so a comparison that
    // respects case would accept it.
    Type("aLICE");
    Submit();
    EXPECT_EQ(Str(Keyboard(var::error_message)), Str(MenusLocalized("newplayer_too_similar")));
    EXPECT_EQ(ProfileNames(), std::vector<std::string>{"Alice"});
    EXPECT_EQ(Page(), 4);
    // The error is drawn 121 times, then gone.
    ASSERT_TRUE(s_game->Step(119));
    // The second refusal started the count again. It stands at 119 after the frame of the submit,
    // reaches 0 after 119 more frames and -1 after the next, where it stays, so -1 means that no
    // error is showing.
    EXPECT_EQ(kvl::Real(Keyboard(var::error_t)), 0);
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(kvl::Real(Keyboard(var::error_t)), -1);
    ASSERT_TRUE(s_game->Step(1));
    EXPECT_EQ(kvl::Real(Keyboard(var::error_t)), -1);
    // A valid one: added, selected, the main page, no keyboard.
    Type("Bob");
    Submit();
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"Alice", "Bob"}));
    EXPECT_EQ(Str(GameVar(var::current_player)), "Bob");
    EXPECT_EQ(Page(), 9);
    EXPECT_FALSE(Exists(obj::onscreen_keyboard_obj));
    // The player-select page was rebuilt with the new profile.
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(MenusButtons(3), 1), 0)), "Bob");
}

TEST_F(NameEntry, AnEditMayChangeOnlyTheCaseOfItsOwnName)
{
    SetProfiles({"Alice", "Bob"});
    kvl::Set(kvl::Object(obj::game_obj), var::current_player, Value("Alice"));
    // The edit page's choice is pending while Alice's data stays loaded.
    MenusAsMenu(scr::select_edit_player, {Value("Bob")});
    // No frame has run since the script, so it turns the page and fills in the name itself. The
    // choice waits in pending_player, and current_player must not change before the submit.
    EXPECT_EQ(Page(), 7);
    EXPECT_EQ(Typed(), "Bob");
    EXPECT_EQ(Str(GameVar(var::current_player)), "Alice");
    // The same kind of change is judged by whose name it resembles. "alice" collides with another
    // profile and is refused, while "BOB" below resembles only the name being edited and is
    // accepted.
    Type("alice");
    Submit();
    EXPECT_EQ(Str(Keyboard(var::error_message)), Str(MenusLocalized("newplayer_too_similar")));
    EXPECT_EQ(Page(), 7);
    Type("BOB");
    Submit();
    // The new name takes the old one's place at index 1. The list neither grows nor changes its
    // order.
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"Alice", "BOB"}));
    EXPECT_EQ(Str(GameVar(var::current_player)), "BOB");
    EXPECT_TRUE(Undef(GameVar(var::pending_player)));
    EXPECT_EQ(Page(), 9);
}

// ---- drawing ------------------------------------------------------------------------------------

// A surface cleared to black that the scripts draw on as the menu controller.
class Canvas {
public:
    Canvas()
    {
        // The contents of a new surface are undefined, so it is cleared before anything is
        // measured on it. The target is reset straight away, as a target left set would catch the
        // drawing of whatever runs next.
        m_surface = Harness::Call("surface_create", {Value(kWidth), Value(kHeight)});
        Harness::Call("surface_set_target", {m_surface});
        Harness::Call("draw_clear", {Value(0)});
        Harness::Call("surface_reset_target", {});
    }
    ~Canvas() { Harness::Call("surface_free", {m_surface}); }
    // Sets and resets the target around each script, so several calls add to the same picture and
    // two canvases can be used in turn.
    void Draw(int script, std::initializer_list<Value> args)
    {
        Harness::Call("surface_set_target", {m_surface});
        MenusAsMenu(script, args);
        Harness::Call("surface_reset_target", {});
    }
    Picture Pixels() const { return Harness::SurfacePicture(kvl::Int(m_surface)); }

private:
    Value m_surface;
};

// The bounds are inclusive pixel positions. They stay -1 when nothing was found, so check count
// before using them.
struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1, count = 0;
};
// Where a palette colour lies within a box of the canvas.
Ink InkOf(const Picture& p, int entry, int x0 = 0, int y0 = 0, int x1 = kWidth, int y1 = kHeight)
{
    // The box excludes x1 and y1. No scale is applied, so this suits canvas pictures and not
    // screenshots of another size.
    const int c = kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::color, entry));
    const int r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
            if (std::abs(px[0] - r) >= 24 || std::abs(px[1] - g) >= 24 || std::abs(px[2] - b) >= 24) continue;
            // The first hit sets all four bounds. Without that, the minimum with the initial -1
            // would keep left and top at -1.
            if (ink.count++ == 0) ink.left = ink.right = x, ink.top = ink.bottom = y;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

Value Labels(std::initializer_list<const char*> labels)
{
    // The buttons have only a label and kind 0. They belong to no page and serve for drawing
    // alone.
    Value buttons = Harness::Call("array_create", {Value(0)});
    for (const char* l : labels) {
        Value b = Harness::Call("array_create", {Value(0)});
        Harness::Call("array_push", {b, Value(l)});
        Harness::Call("array_push", {b, Value(0LL)});
        Harness::Call("array_push", {buttons, b});
    }
    return buttons;
}

TEST_F(Menus, SelectionMarkersFollowTheAlignment)
{
    const Value buttons = Labels({"WIDE LABEL"});
    // The width is measured from the label's box, right minus left, so the expected positions do
    // not depend on the font.
    const double w = [&] {
        MenusAsMenu(scr::glint_set_box_align, {Value(0), Value(0)});
        const Value box = MenusAsMenu(scr::glint_get_bbox, {Value(0), Value(0), Value("WIDE LABEL")});
        return kvl::Real(kvl::Slot(box, 2)) - kvl::Real(kvl::Slot(box, 0));
    }();
    // Markers stand 10 beyond the label's edges. For a width of 51, centred text halves it as an
    // integer to 25 and puts them at 125 and 195. Alignment 0 has one marker at 150 and alignment
    // 2 one at 99, both on the left. Alignment 5 has none.
    struct Case {
        int halign;
        std::vector<double> centres;  // of the markers, left to right
    } cases[] = {
        {1, {160 - double(int(w) / 2) - 10, 160 + double(int(w) / 2) + 10}},
        {0, {160 - 10}},
        {2, {160 - w - 10}},
        {5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("alignment " + std::to_string(c.halign));
        Canvas canvas;
        canvas.Draw(scr::draw_menu_list, {buttons, Value(160), Value(90), Value(c.halign)});
        const Picture p = canvas.Pixels();
        std::vector<double> centres;
        // The markers of sprite 4 are 8 wide around their origin: find each blob of colour 4.
        for (int x = 0; x < kWidth;) {
            const Ink column = InkOf(p, 4, x, 0, x + 1, kHeight);
            if (!column.count) {
                ++x;
                continue;
            }
            int end = x;
            while (end < kWidth && InkOf(p, 4, end, 0, end + 1, kHeight).count) ++end;
            // The end is the first column without ink, so half the sum is the middle of the blob:
            // columns 146 to 153 give (146 + 154) / 2 = 150.
            centres.push_back((x + end) / 2.0);
            x = end;
        }
        // Has to stop the test on a mismatch, because the loop below indexes both vectors.
        ASSERT_EQ(centres.size(), c.centres.size());
        for (size_t i = 0; i < centres.size(); ++i) EXPECT_NEAR(centres[i], c.centres[i], 1.5);
    }
    // No row past the end is marked.
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(3), 1);
    Canvas canvas;
    canvas.Draw(scr::draw_menu_list, {buttons, Value(160), Value(90), kvl::Undefined()});
    EXPECT_EQ(InkOf(canvas.Pixels(), 4).count, 0);
    // Shows that the label itself was drawn, so the missing markers are not due to an empty
    // canvas.
    EXPECT_GT(InkOf(canvas.Pixels(), 2).count, 0);
}

TEST_F(Menus, ListsAreCentredOnTheirPoint)
{
    // Unselected rows in colour 2: four rows start 21 pixels above one.
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(9), 1);
    // Row 9 is selected and does not exist, so all rows are drawn in the unselected colour and can
    // be measured together. Three more rows add 21 pixels above and 21 below, 42 in all, which
    // makes the rows 14 apart.
    Canvas one, four;
    one.Draw(scr::draw_menu_list, {Labels({"HHH"}), Value(160), Value(90), kvl::Undefined()});
    four.Draw(scr::draw_menu_list, {Labels({"HHH", "HHH", "HHH", "HHH"}), Value(160), Value(90), kvl::Undefined()});
    const Ink a = InkOf(one.Pixels(), 2), b = InkOf(four.Pixels(), 2);
    ASSERT_GT(a.count, 0);
    EXPECT_EQ(a.top - b.top, 21);
    EXPECT_EQ(b.bottom - a.bottom, 21);

    // The main menu: one button is the top entry in colour 4 at y0 - 6, its bar 16 below in colour 1.
    Canvas main;
    main.Draw(scr::draw_main_menu_list, {Labels({"HHH"}), Value(160), Value(90), kvl::Undefined()});
    // The bar spans columns 112 to 207, which is 96 pixels with 160 in the middle, and is one
    // pixel high.
    const Ink top = InkOf(main.Pixels(), 4), bar = InkOf(main.Pixels(), 1);
    EXPECT_EQ(a.top - top.top, 6);
    EXPECT_EQ(bar.left, 112);
    EXPECT_EQ(bar.right, 207);
    EXPECT_EQ(bar.top, bar.bottom);
    // string_height measures with the font that is current, so the font has to be set first. With
    // a height of 14 the bar would be at 90 - 7 - 6 + 16 = 93.
    const double fontHeight = [] {
        Harness::Call("draw_set_font", {kvl::Get(kvl::Object(obj::game_obj), var::font, 1)});
        return kvl::Real(Harness::Call("string_height", {Value("X")}));
    }();
    EXPECT_EQ(bar.top, 90 - int(fontHeight) / 2 - 6 + 16);
}

TEST_F(Menus, TheOrnamentsStandAtBothSides)
{
    Canvas canvas;
    canvas.Draw(scr::draw_menu_diamond, {Value(1)});
    const Picture p = canvas.Pixels();
    // The canvas is split at column 160 so that each ornament gets its own bounds. Rows run from 0
    // to 179, so a shape mirrored about the middle has a top and bottom that add up to 179, such
    // as 60 and 119.
    const Ink left = InkOf(p, 1, 0, 0, 160, kHeight), right = InkOf(p, 1, 160, 0, kWidth, kHeight);
    ASSERT_GT(left.count, 0);
    ASSERT_GT(right.count, 0);
    EXPECT_NEAR(left.left, 4, 1);
    // The mirrored halves end on the last column but may lose its edge to rasterising.
    EXPECT_NEAR(right.right, 315, 1);
    // Mirrored about the middle row.
    EXPECT_NEAR(left.top + left.bottom, 179, 1);
}

TEST_F(Menus, PromptsAnchorAtTheBottomInBothModes)
{
    for (int mode : {0, 1}) {
        kvl::Set(kvl::Object(obj::input_obj), var::mode, Value(mode));
        for (int type : {0, 1, 2, 3}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " type " + std::to_string(type));
            Canvas canvas;
            canvas.Draw(scr::draw_menu_btn_prompt, {Value(type), Value(1)});
            const Ink ink = InkOf(canvas.Pixels(), 2);
            // The drawing alpha is global state. A prompt that left it changed would fade whatever
            // is drawn after it.
            EXPECT_EQ(kvl::Real(Harness::Call("draw_get_alpha", {})), 1);
            // Type 3 draws nothing, so there are no bounds to check and the rest of the pass is
            // skipped.
            if (type == 3) {
                EXPECT_EQ(ink.count, 0);
                continue;
            }
            ASSERT_GT(ink.count, 0);
            EXPECT_GE(ink.top, 160);
            // Each type is held by a different edge: type 0 by its left at 8, type 1 by its right
            // at 311, the same margin from the other side, and type 2 by its middle at 160. The
            // width of the text may then change without breaking the test.
            const double anchor = type == 0 ? ink.left : type == 1 ? ink.right : (ink.left + ink.right) / 2.0;
            EXPECT_NEAR(anchor, type == 0 ? 8 : type == 1 ? 311 : 160, 2);
        }
    }
    // The texts themselves: key names on the keyboard, icon tags on a pad.
    kvl::Set(kvl::Object(obj::input_obj), var::mode, Value(0));
    EXPECT_EQ(Str(MenusAsMenu(scr::get_verb_key_string, {Value(10)})), "x");
    EXPECT_EQ(Str(MenusAsMenu(scr::get_verb_gamepad_icon_string, {Value(10)})), "[bspr_a]");
    // The same verb gives another icon in mode 2, so the icon depends on the mode as well as on
    // the verb.
    kvl::Set(kvl::Object(obj::input_obj), var::mode, Value(2));
    EXPECT_EQ(Str(MenusAsMenu(scr::get_verb_gamepad_icon_string, {Value(10)})), "[bspr_x]");
    kvl::Set(kvl::Object(obj::input_obj), var::mode, Value(0));
}

// ---- pictures -----------------------------------------------------------------------------------

constexpr int kMenusTolerance = 8;

TEST_F(Menus, ThePlayerSelectPage)
{
    SetProfiles({"Ann", "Ben", "Cat"});
    MenusShow(3, 0, 1);
    ASSERT_TRUE(s_game->Step(2));
    // Filled by the comparison through its address. It is streamed only when the expectation
    // fails, by which time the call has returned.
    std::string report;
    EXPECT_TRUE(game_harness::MatchesScreen(Harness::Screenshot(), "menus_player_select", kMenusTolerance,
                                            ::testing::TempDir(), &report))
        << report;
}

TEST_F(NameEntry, TheNewPlayerPage)
{
    SetProfiles({"Al"});
    // Set directly instead of through the caps key, so that the two letter keys type capitals.
    SetKeyboard(var::caps, kvl::Bool(true));
    At(0, 1);
    MenusPress({kConfirm});
    At(1, 2);
    MenusPress({kConfirm});
    EXPECT_EQ(Typed(), "AL");
    // "AL" differs from the profile "Al" only in case, so it is refused and the page stays open
    // with the error showing. Fifty frames later the count is still about 69, so the error is part
    // of the picture.
    Submit();
    ASSERT_TRUE(s_game->Step(50));
    // Confirm goes down on the "#" key and stays held.
    At(2, 0);
    // No release is queued, unlike in MenusPress, so the key is drawn as held. Three frames with
    // it down must still type a single "#".
    s_game->KeyDownAt(s_game->Frame(), kConfirm);
    ASSERT_TRUE(s_game->Step(3));
    EXPECT_EQ(Typed(), "AL#");
    std::string report;
    EXPECT_TRUE(game_harness::MatchesScreen(Harness::Screenshot(), "menus_new_player", kMenusTolerance,
                                            ::testing::TempDir(), &report))
        << report;
    // The game goes on to other tests, so the key is released and a frame run to let it take
    // effect. Otherwise confirm would still be held there.
    s_game->KeyUpAt(s_game->Frame(), kConfirm);
    ASSERT_TRUE(s_game->Step(1));
}
}  // namespace
