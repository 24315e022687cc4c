// labels: profilepages game
// links: vx_game
// The player pages in the real game headless on the harness's save folder, with profiles the game
// itself made: the walk through selection, new player, rename and deletion by key presses, the
// rows by profile count, the lists that stop at their ends against those that wrap, the
// deletion's confirmation, every flow's effect on the save folder's files byte for byte (an
// abandoned deletion writing nothing under the chosen profile's names), names that are not plain
// text, and the pages' pictures.
#include <filesystem>

#include "tests/game/screens/screen_pages.h"

namespace {

using namespace screen_pages;
namespace fs = std::filesystem;

const bool s_profilePagesEnvironment = vx_test::FileEnvironment<game_harness::OneGameAtView>(__FILE__);

std::string Root() { return Game().SaveFolder() + "/game/"; }

// A fresh menu controller on the page given, with the profiles made by the game in order and
// `current` selected last.
class ProfilePages : public ::testing::Test {
protected:
    void SetUp() override
    {
        Harness::Call("instance_destroy", {Value(int(obj::menu_obj))});
        Harness::Call("instance_destroy", {Value(int(obj::onscreen_keyboard_obj))});
        Harness::Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::menu_obj))});
        ASSERT_TRUE(Exists(obj::menu_obj));
        m_console = Game().Console().size();
    }
    void TearDown() override { EXPECT_EQ(ConsoleSince(m_console), ""); }

    void MakeProfiles(std::initializer_list<const char*> names, const char* current)
    {
        Harness::Call("ds_list_clear", {Profiles()});
        std::error_code ec;
        fs::remove_all(Root() + "profiles", ec);
        game_values::SetGame(var::pending_player, kvl::Undefined());
        for (const char* n : names) {
            AsMenu(scr::add_player_entry, {Value(n)});
            AsMenu(scr::select_player, {Value(n)});
        }
        AsMenu(scr::select_player, {Value(current)});
        AsMenu(scr::refresh_profile_menus);
        Show(3);
        ASSERT_TRUE(Game().Step(1));
    }
    std::string Current() { return Str(game_values::Game(var::current_player)); }

    size_t m_console = 0;
};

std::string NewPlayer() { return "[new_player_spr] " + Text("menu_new_player"); }
std::string Rename() { return "[edit_spr] " + Text("menu_edit_name"); }
std::string DeleteRow(const std::string& name) { return Text("menu_delete_profile") + ": " + name; }

// On the keyboard of the name entry, from its first key: caps on, one capital typed, then ok.
// The cursor is clamped into the grid by each draw pass.
void TypeCapitalAndSubmit(int column)
{
    PressTimes(kDown, 2);
    PressTimes(kRight, 12);
    Press({kConfirm});  // caps
    Press({kUp});  // row 1 ends at column 11
    PressTimes(kLeft, 11 - column);
    Press({kConfirm});
    PressTimes(kDown, 2);
    PressTimes(kRight, 8 - column);
    Press({kConfirm});  // ok
}

TEST_F(ProfilePages, TheWalkByKeys)
{
    MakeProfiles({"A", "B"}, "A");
    EXPECT_EQ(Labels(3), (std::vector<std::string>{"A", "B", NewPlayer(), Rename(), "[trash_spr]"}));
    EXPECT_TRUE(LooksLike("profiles_select"));

    // New player: page 4, "C" typed on the keyboard, then the main menu with C current.
    PressTimes(kDown, 2);
    Press({kConfirm});
    ASSERT_EQ(Page(), 4);
    EXPECT_TRUE(Exists(obj::onscreen_keyboard_obj));
    TypeCapitalAndSubmit(2);
    EXPECT_EQ(Page(), 9);
    EXPECT_EQ(Current(), "C");
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"A", "B", "C"}));

    // Rename B to D: page 6 lists the profiles behind the rename icon; page 7 starts on the name.
    Show(3);
    PressTimes(kDown, 4);
    Press({kConfirm});
    ASSERT_EQ(Page(), 6);
    EXPECT_EQ(Labels(6), (std::vector<std::string>{"[edit_spr] A", "[edit_spr] B", "[edit_spr] C"}));
    EXPECT_TRUE(LooksLike("profiles_rename_choice"));
    Press({kDown});
    Press({kConfirm});
    ASSERT_EQ(Page(), 7);
    EXPECT_EQ(Str(kvl::Get(kvl::Object(obj::onscreen_keyboard_obj), var::str)), "B");
    EXPECT_EQ(Current(), "C");
    EXPECT_TRUE(LooksLike("profiles_rename_entry"));
    Press({kCancel});
    TypeCapitalAndSubmit(3);
    EXPECT_EQ(Page(), 9);
    EXPECT_EQ(Current(), "D");
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"A", "D", "C"}));

    // Delete: up from the first row of page 3 wraps to the bin; page 5 lists behind the bin.
    Show(3);
    Press({kUp});
    EXPECT_EQ(Selected(1), 5);
    Press({kConfirm});
    ASSERT_EQ(Page(), 5);
    EXPECT_EQ(Labels(5), (std::vector<std::string>{"[trash_spr] A", "[trash_spr] D", "[trash_spr] C"}));
    EXPECT_TRUE(LooksLike("profiles_delete_choice"));
    Press({kDown});
    Press({kConfirm});
    ASSERT_EQ(Page(), 8);
    EXPECT_EQ(Labels(8), (std::vector<std::string>{Text("menu_cancel"), DeleteRow("D")}));
    EXPECT_EQ(Selected(1), 0);
    EXPECT_TRUE(LooksLike("profiles_confirm_delete"));
    // Its cancel row goes back to page 5 deleting nothing.
    Press({kConfirm});
    EXPECT_EQ(Page(), 5);
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"A", "D", "C"}));
    EXPECT_EQ(Current(), "D");
    Press({kDown});
    Press({kConfirm});
    ASSERT_EQ(Page(), 8);
    Press({kDown});
    Press({kConfirm});
    EXPECT_EQ(Page(), 3);
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Labels(3), (std::vector<std::string>{"A", "C", NewPlayer(), Rename(), "[trash_spr]"}));
}

TEST_F(ProfilePages, TheNewPlayerPageIsTheNameEntry)
{
    MakeProfiles({"A"}, "A");
    Press({kConfirm});  // A selected: the main menu
    Show(3, 1);
    Press({kConfirm});
    ASSERT_EQ(Page(), 4);
    const Value record = kvl::Slot(Menu(var::pages), 4);
    EXPECT_EQ(kvl::Length(record), 3);
    EXPECT_EQ(kvl::Int(kvl::Slot(record, 1)), 3);
    EXPECT_TRUE(LooksLike("profiles_new_player"));
}

TEST_F(ProfilePages, RowsByProfileCount)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> select;
        int listed;  // rows of pages 5 and 6
    } cases[] = {
        {{}, {NewPlayer()}, 0},
        {{"A"}, {"A", NewPlayer(), Rename(), "[trash_spr]"}, 1},
        {{"A", "B", "C", "D", "E"}, {"A", "B", "C", "D", "E", NewPlayer(), Rename(), "[trash_spr]"}, 5},
        {{"A", "B", "C", "D", "E", "F"}, {"A", "B", "C", "D", "E", "F", Rename(), "[trash_spr]"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.names.size()) + " profiles");
        ListProfiles(c.names);
        EXPECT_EQ(Labels(3), c.select);
        EXPECT_EQ(kvl::Length(Buttons(5)), c.listed);
        EXPECT_EQ(kvl::Length(Buttons(6)), c.listed);
    }
}

TEST_F(ProfilePages, ASixthProfileAddedTakesTheNewPlayerRowsPlace)
{
    MakeProfiles({"A", "B", "C", "D", "E"}, "A");
    EXPECT_EQ(kvl::Length(Buttons(3)), 8);
    EXPECT_TRUE(LooksLike("profiles_select_five"));
    PressTimes(kDown, 5);
    Press({kConfirm});
    ASSERT_EQ(Page(), 4);
    TypeCapitalAndSubmit(5);  // "F"
    EXPECT_EQ(Page(), 9);
    EXPECT_EQ(Labels(3), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", Rename(), "[trash_spr]"}));
}

TEST_F(ProfilePages, ThePlayerListsStopAtTheirEndsWhereSelectionAndConfirmationWrap)
{
    MakeProfiles({"A", "B", "C"}, "A");
    struct Case {
        int page, from, key, want;
    } cases[] = {
        {5, 0, kUp, 0}, {5, 2, kDown, 2}, {5, 1, kDown, 2}, {6, 0, kUp, 0}, {6, 2, kDown, 2},
        {6, 1, kUp, 0}, {3, 0, kUp, 5},   {3, 5, kDown, 0}, {8, 0, kUp, 1}, {8, 1, kDown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " from row " + std::to_string(c.from));
        Show(c.page, c.from);
        Press({c.key});
        EXPECT_EQ(Page(), c.page);
        EXPECT_EQ(Selected(1), c.want);
    }
    // Held, the highlight moves one row only.
    Show(5);
    Hold({kDown}, 20);
    EXPECT_EQ(Selected(1), 1);
    // Back from 6 and 5 to 3; from 3 to the main menu.
    for (int page : {5, 6}) {
        Show(page, 1);
        Press({kEsc});
        EXPECT_EQ(Page(), 3);
        EXPECT_EQ(Selected(1), 0);
    }
}

TEST_F(ProfilePages, TheConfirmationOpensOnCancelAndEveryWayBackDeletesNothing)
{
    MakeProfiles({"A", "B"}, "A");
    const Files before = SaveFiles();
    for (int key : {kConfirm, kCancel, kEsc}) {
        SCOPED_TRACE(key);
        Show(5, 1);
        Press({kConfirm});
        ASSERT_EQ(Page(), 8);
        EXPECT_EQ(Selected(1), 0);
        EXPECT_EQ(Labels(8)[1], DeleteRow("B"));
        Press({key});
        EXPECT_EQ(Page(), 5);
    }
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(SaveFiles(), before);
}

TEST_F(ProfilePages, TheConfirmationWithoutAChoiceNamesNobody)
{
    MakeProfiles({"A"}, "A");
    AsMenu(scr::create_confirm_delete_menu);
    const Value row = kvl::Slot(Buttons(8), 1);
    EXPECT_EQ(Str(kvl::Slot(row, 0)), DeleteRow(""));
    EXPECT_EQ(Str(kvl::Slot(row, 3)), "");
    EXPECT_EQ(kvl::Int(kvl::Slot(kvl::Slot(Buttons(8), 0), 2)), 5);
}

// ---- the flows' files ---------------------------------------------------------------------------

TEST_F(ProfilePages, CreatingChangesOnlyTheNewProfilesFilesAndTheList)
{
    MakeProfiles({"A", "B"}, "A");
    const Files before = SaveFiles();
    Show(3, 2);
    Press({kConfirm});
    TypeCapitalAndSubmit(2);
    const Files after = SaveFiles();
    EXPECT_EQ(Of(after, "profiles/a"), Of(before, "profiles/a"));
    EXPECT_EQ(Of(after, "profiles/b"), Of(before, "profiles/b"));
    EXPECT_TRUE(Of(before, "profiles/c").empty());
    EXPECT_FALSE(Of(after, "profiles/c.sav").empty());
    EXPECT_FALSE(Of(after, "profiles/c_settings.ini").empty());
    EXPECT_NE(Of(after, "profiles.json"), Of(before, "profiles.json"));
}

TEST_F(ProfilePages, RenamingMovesTheFilesAndAnUnchangedNameKeepsTheProfile)
{
    MakeProfiles({"A", "B"}, "B");
    // B has a score of its own.
    game_values::SetGame(var::game_mode, Value(0));
    kvl::Set(kvl::Object(obj::game_obj), var::game_stats, Value(5555), 2);
    AsMenu(scr::record_score);
    AsMenu(scr::select_player, {Value("A")});
    const Files before = SaveFiles();
    Show(6, 1);
    Press({kConfirm});
    ASSERT_EQ(Page(), 7);
    Press({kCancel});
    TypeCapitalAndSubmit(3);  // "D"
    ASSERT_EQ(ProfileNames(), (std::vector<std::string>{"A", "D"}));
    const Files after = SaveFiles();
    EXPECT_TRUE(Of(after, "profiles/b").empty()) << ::testing::PrintToString(Paths(Of(after, "profiles/b")));
    EXPECT_EQ(Of(after, "profiles/a"), Of(before, "profiles/a"));
    // D holds B's data: its score and settings under D's names.
    EXPECT_NE(after.at("game/profiles/d.sav").find("5555"), std::string::npos);
    EXPECT_NE(before.at("game/profiles/b.sav").find("5555"), std::string::npos);
    EXPECT_EQ(after.at("game/profiles/d_settings.ini"), before.at("game/profiles/b_settings.ini"));

    // Confirmed unchanged: accepted, the profile and its data kept.
    const Files renamed = SaveFiles();
    Show(6, 1);
    Press({kConfirm});
    ASSERT_EQ(Page(), 7);
    PressTimes(kDown, 3);
    PressTimes(kRight, 8);
    Press({kConfirm});
    EXPECT_EQ(Page(), 9);
    EXPECT_EQ(ProfileNames(), (std::vector<std::string>{"A", "D"}));
    EXPECT_EQ(Current(), "D");
    EXPECT_EQ(SaveFiles().at("game/profiles/d.sav"), renamed.at("game/profiles/d.sav"));
}

TEST_F(ProfilePages, DeletingTakesTheFilesAndTheirTwinsAndSelectsTheLastSelectedAgain)
{
    MakeProfiles({"A", "B"}, "A");
    // Twins left by interrupted writes go with the profile.
    std::ofstream(Root() + "profiles/b.sav.temp") << "x";
    std::ofstream(Root() + "profiles/b_settings.ini.backup") << "x";
    const Files before = SaveFiles();
    Show(5, 1);
    Press({kConfirm});
    Press({kDown});
    Press({kConfirm});
    ASSERT_EQ(Page(), 3);
    const Files after = SaveFiles();
    EXPECT_TRUE(Of(after, "profiles/b").empty()) << ::testing::PrintToString(Paths(Of(after, "profiles/b")));
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(ProfileNames(), std::vector<std::string>{"A"});
    // A's save and settings hold what they held; only their backups may have turned over.
    for (const char* file : {"game/profiles/a.sav", "game/profiles/a_settings.ini"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(after.count(file));
        EXPECT_EQ(after.at(file), before.at(file));
    }
}

TEST_F(ProfilePages, DeletingTheOnlyProfileLeavesANewP1)
{
    MakeProfiles({"A"}, "A");
    Show(5);
    Press({kConfirm});
    Press({kDown});
    Press({kConfirm});
    ASSERT_EQ(Page(), 3);
    EXPECT_EQ(Current(), "P1");
    EXPECT_EQ(Labels(3), (std::vector<std::string>{"P1", NewPlayer(), Rename(), "[trash_spr]"}));
    EXPECT_TRUE(Of(SaveFiles(), "profiles/a").empty());
    EXPECT_FALSE(Of(SaveFiles(), "profiles/p1.sav").empty());
}

TEST_F(ProfilePages, AnAbandonedDeletionWritesNothingUnderTheChosenProfilesNames)
{
    MakeProfiles({"A", "B"}, "A");
    const Files before = SaveFiles();
    Show(5, 1);
    Press({kConfirm});
    ASSERT_EQ(Page(), 8);
    PressTimes(kEsc, 3);  // back through 5 and 3 to the main menu
    EXPECT_EQ(Page(), 9);
    EXPECT_EQ(Current(), "A");
    // A setting changed and saved, and a score recorded, as play does.
    const bool ripple = kvl::Truthy(AsMenu(scr::get_set_setting, {Value(7)}));
    AsMenu(scr::get_set_setting, {Value(7), kvl::Bool(!ripple)});
    AsMenu(scr::save_settings);
    game_values::SetGame(var::game_mode, Value(0));
    kvl::Set(kvl::Object(obj::game_obj), var::game_stats, Value(4321), 2);
    AsMenu(scr::record_score);
    const Files after = SaveFiles();
    EXPECT_EQ(Of(after, "profiles/b"), Of(before, "profiles/b"));
    EXPECT_NE(after.at("game/profiles/a.sav"), before.at("game/profiles/a.sav"));
    EXPECT_NE(after.at("game/profiles/a_settings.ini"), before.at("game/profiles/a_settings.ini"));
    EXPECT_NE(after.at("game/profiles/a.sav").find("4321"), std::string::npos);
}

// ---- names that are not plain text --------------------------------------------------------------

TEST_F(ProfilePages, NamesThatAreNotPlainTextShowAsTheyAreWithoutAnError)
{
    ListProfiles({"A#B", "[scale,x]"});
    game_values::SetGame(var::pending_player, Value("[scale,x]"));
    AsMenu(scr::create_confirm_delete_menu);
    EXPECT_EQ(Labels(3)[1], "[[scale,x]");
    EXPECT_EQ(Labels(5)[1], "[trash_spr] [[scale,x]");
    EXPECT_EQ(Labels(6)[0], "[edit_spr] A B");
    EXPECT_EQ(Labels(8)[1], DeleteRow("[[scale,x]"));
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Buttons(8), 1), 3)), "[scale,x]");
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(Buttons(5), 1), 3)), "[scale,x]");
    for (int page : {3, 5, 6, 8, 13}) {
        SCOPED_TRACE(page);
        Show(page, 1);
        ASSERT_TRUE(Game().Step(2)) << Game().Console();
    }
    Press({kEsc});
    // Nine listed: every row there, the list pages still stopping at the last.
    ListProfiles({"A", "B", "C", "D", "E", "F", "G", "H", "I"});
    EXPECT_EQ(kvl::Length(Buttons(3)), 11);
    Show(5, 8);
    Press({kDown});
    EXPECT_EQ(Selected(1), 8);
    ASSERT_TRUE(Game().Step(2));
}

}  // namespace
