// labels: profiles game
// links: vx_game
// Player profiles in the real game headless, on the harness's temporary save folder: the profile
// list file and its damage, adding, renaming and deleting profiles with their files, selecting a
// profile with its save in every state, the delete and edit pages' pending choice driven by key
// presses on the menu pages, the two settings files byte for byte, and the ten best scores.
// Each test starts from an empty save folder and the start-up's player steps run again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/players/save_signing_key.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/game/players/hmac_peer.h"
#include "tests/game/save_area.h"
#include "tests/game/script_outcome.h"
#include "tests/game/game_values.h"

namespace {

using game_harness::Harness;
using kvl::Value;
using save_area::Bytes;
using save_area::Show;
namespace fs = std::filesystem;

using game_harness::s_game;
// The call runs while the test binary's globals are initialised, so its effect is in place before
// the first test body starts.
const bool s_profilesEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kProfilesUp = 38, kProfilesDown = 40, kProfilesConfirm = 88, kProfilesCancel = 90;
// The type argument for ds_exists. Data structure handles are plain numbers, and a list may carry
// the same number as a map, so the check in SetUp has to ask for a map.
constexpr int kMapType = 1;
// Built by count because a "\0" literal would convert to an empty string, and every text ending in
// Z would lose its last byte.
const std::string Z(1, '\0');

using game_values::Undef;
using game_values::Str;
using game_values::Game;
using game_values::SetGame;
// Reads the slot straight from the game object's array, past get_set_setting, so tests can check
// that script against what is really stored.
Value Setting(int slot) { return kvl::Get(kvl::Object(obj::game_obj), var::user_settings, slot); }
int ProfilesPage() { return kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::page)); }
Value Call(const char* fn, std::initializer_list<Value> args) { return Harness::Call(fn, args); }
// A missing key gives undefined rather than zero, which is why tests wrap the result in Undef to
// prove that a statistic is absent.
Value MapValue(const Value& map, const char* key) { return Call("ds_map_find_value", {map, Value(key)}); }

std::string Area() { return save_area::Root(s_game->SaveFolder()); }
// An empty Bytes leaves no file under that name. Case tables use this to state that a save or one
// of its twins does not exist.
void Lay(const std::string& name, const Bytes& bytes) { save_area::Lay(Area(), name, bytes); }
// A file that is absent comes back as an empty optional, which differs from a file of zero length.
Bytes Read(const std::string& name) { return save_area::Read(Area(), name); }

// A script run as the menu controller runs its buttons' scripts.
Value ProfilesAsMenu(int script, std::initializer_list<Value> args = {})
{
    // The menu instance is both self and other for the script, so it has to exist; SetUp creates a
    // fresh one before each test.
    CInstance* self = VXKVL_FindInstance(obj::menu_obj);
    return kvl::Script(self, self, script, args);
}

void ProfilesShow(int page, int row = 0)
{
    // Turns the page by writing the controller's variables directly, with no key press. The row
    // goes into entry 1 of the selection, and entry 0 is reset to 0.
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(page));
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(0), 0);
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(row), 1);
}

// Each key down before the next frame and up before the one after, one frame each.
void ProfilesPress(const std::vector<int>& keys)
{
    for (int k : keys) {
        // Two frames per key: with the game at frame 10, the key is down at 10 and up at 11, and
        // the next key starts at 12. Without the released frame, the same key twice in a row would
        // be one long press.
        s_game->KeyDownAt(s_game->Frame(), k);
        s_game->KeyUpAt(s_game->Frame() + 1, k);
        // A failed ASSERT returns only from this helper; the test that called it goes on, so later
        // failures there may be consequences of this one.
        ASSERT_TRUE(s_game->Step(2)) << s_game->Console();
    }
}

// The returned list belongs to the profile map. It is looked up anew on each use because
// load_players replaces the whole map.
Value PlayerList() { return MapValue(Game(var::profile_map), "player_list"); }
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    const Value list = PlayerList();
    for (int i = 0, n = kvl::Int(Call("ds_list_size", {list})); i < n; ++i)
        names.push_back(Str(Call("ds_list_find_value", {list, Value(i)})));
    return names;
}
using Names_ = std::vector<std::string>;

// A signed text as the game writes it: "json#signature#" and the zero byte.
std::string Signed(const std::string& json)
{
    // The signature is 40 hex digits, so the framing adds 43 bytes to the JSON: two '#', the
    // digits and the zero byte.
    return json + "#" + hmac_peer::HmacSha1Hex(SaveSigningKey(), json) + "#" + Z;
}
bool Verifies(const Bytes& b)
{
    // 43 bytes is the framing around an empty JSON text. Anything shorter would make the
    // subtractions below wrap round, since sizes are unsigned.
    if (!b || b->size() < 43 || b->back() != '\0') return false;
    const std::string text = b->substr(0, b->size() - 1);
    // Drops the 42 framing characters left after the zero byte. For the JSON "{}" the file has 45
    // bytes, the text 44, the JSON is the first 2 and the signature starts at index 3, which is 44
    // - 41.
    const std::string json = text.substr(0, text.size() - 42);
    return text.substr(text.size() - 41, 40) == hmac_peer::HmacSha1Hex(SaveSigningKey(), json);
}

// The files of the save area, by their names relative to it.
std::vector<std::string> Files()
{
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(Area()))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), Area()).string());
    // Directory iteration has no specified order, so the names are sorted to make comparison with
    // a fixed list possible.
    std::sort(out.begin(), out.end());
    return out;
}
std::vector<std::string> FilesOf(const std::string& prefix)
{
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start, so this is a prefix test. "profiles/bob"
    // therefore finds bob.sav, its twins and bob_settings.ini, but also boba.sav.
    for (const std::string& f : Files())
        if (f.rfind(prefix, 0) == 0) out.push_back(f);
    return out;
}

// The INI text the file layer writes for keys written in this order into a new file: the section,
// then each key = "%f" in double quotes, CR LF, a new key standing before those already there.
std::string Ini(const std::vector<std::pair<std::string, std::string>>& keys)
{
    std::string t = "[user_settings]\r\n";
    // Walks backwards because each newly written key lands above the earlier ones: keys written as
    // a, b stand in the file as b, a.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) t += it->first + "=\"" + it->second + "\"\r\n";
    return t;
}

// The lines of an INI text rewritten in place, whose keys the file layer reorders: the section
// line first, the key lines sorted.
std::vector<std::string> IniLines(const Bytes& text)
{
    std::vector<std::string> lines;
    if (!text) return lines;
    // Only lines closed by CR LF are collected; the search ends at the first stretch without one.
    // The step of 2 skips the line end itself.
    for (size_t at = 0, end; (end = text->find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text->substr(at, end - at));
    // The guard is needed because begin() + 1 on an empty vector is undefined. An absent file has
    // already returned as no lines.
    if (!lines.empty()) std::sort(lines.begin() + 1, lines.end());
    return lines;
}

// A player's settings file as save_settings writes the defaults.
const std::vector<std::pair<std::string, std::string>> kDefaultPlayerKeys = {
    {"color_palette", "0.000000"},   {"next_block_location", "0.000000"},
    {"preview_opacity", "0.500000"}, {"board_shake", "1.000000"},
    {"move_speed", "3.000000"},      {"bloom_intensity", "1.000000"},
    {"ripple_effect", "1.000000"},   {"particle_effect", "1.000000"},
    {"flashing_effect", "1.000000"}, {"precise_timer", "0.000000"},
    {"rumble", "1.000000"},          {"kb_das", "0.000000"},
    {"gp_das", "4.000000"}};

// The fixture for one game that lives on across tests: globals, instances and files stay as the
// last test left them unless SetUp resets them. Tests with a case table call SetUp again for each
// case, so it must work from any state a case can leave behind.
class Profiles : public ::testing::Test {
protected:
    // An empty save folder and the start-up's player steps again, with a fresh menu controller.
    void SetUp() override
    {
        Call("instance_destroy", {Value(int(obj::menu_obj))});
        // A keyboard left by an earlier edit page would otherwise still be there, and the test
        // that counts keyboard instances would find one too many.
        Call("instance_destroy", {Value(int(obj::onscreen_keyboard_obj))});
        std::error_code ec;
        // The error_code overloads keep a missing folder or a file that cannot be removed from
        // throwing; a missing folder simply gives an empty loop.
        for (const auto& e : fs::directory_iterator(Area(), ec)) fs::remove_all(e.path(), ec);
        const Value data = Game(var::player_data);
        // The map may never have been made, or may be gone already, so it is destroyed only when
        // its handle is defined and still names a live map.
        if (!Undef(data) && kvl::Truthy(Call("ds_exists", {data, Value(kMapType)}))) Call("ds_map_destroy", {data});
        // Destroyed without a check, unlike the player data: a profile map must exist whenever
        // SetUp is entered. The handle stays stale until load_players supplies a new map below.
        Call("ds_map_destroy", {Game(var::profile_map)});
        SetGame(var::current_player, kvl::Undefined());
        SetGame(var::player_data, kvl::Undefined());
        SetGame(var::pending_player, kvl::Undefined());
        SetGame(var::impossible, kvl::Bool(false));
        SetGame(var::game_mode, Value(1));
        CInstance* game = VXKVL_FindInstance(obj::game_obj);
        SetGame(var::profile_map, kvl::Script(game, game, scr::load_players));
        // Emptied first so that no slot carries a value over from the previous test; load_settings
        // then has to fill every one.
        SetGame(var::user_settings, Call("array_create", {Value(0)}));
        kvl::Script(game, game, scr::load_settings);
        // With no profile selected this writes game_settings.ini alone, and since the folder was
        // empty there is no backup of it yet.
        kvl::Script(game, game, scr::save_settings);
        // The controller is created only after the list and settings are loaded, so it starts from
        // the new state and not the previous test's.
        Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::menu_obj))});
        kvl::Set(kvl::Object(obj::input_obj), var::mode, Value(0));
        ASSERT_TRUE(s_game->Step(1));
    }
    // One more frame proves that the game still runs in the state the test left; the console text
    // is shown if it does not.
    void TearDown() override { ASSERT_TRUE(s_game->Step(1)) << s_game->Console(); }

    // Profiles made and selected in order as the name entry makes them, the last left selected.
    void Make(std::initializer_list<const char*> names)
    {
        // Adding only extends the list; it is selecting that loads the profile and writes its
        // first save and settings. The pages are refreshed in between so they know the new name.
        for (const char* n : names) {
            ProfilesAsMenu(scr::add_player_entry, {Value(n)});
            ProfilesAsMenu(scr::refresh_profile_menus);
            ProfilesAsMenu(scr::select_player, {Value(n)});
        }
    }
    // A statistic of the loaded save, saved.
    void Stat(const char* key, double value)
    {
        // Changes the selected profile's map in memory, then saves it. The target is whichever
        // profile is current, so select the right one first.
        Call("ds_map_set", {Game(var::player_data), Value(key), Value(value)});
        ProfilesAsMenu(scr::save_score);
    }
    // Reads the map in memory, not the file, so after a selection it shows what was really loaded.
    double LoadedStat(const char* key) { return kvl::Real(MapValue(Game(var::player_data), key)); }
};

// ---- the profile list ---------------------------------------------------------------------------

TEST_F(Profiles, TheFirstStartMakesP1WithAnEmptySaveDefaultSettingsAndTheList)
{
    // No file but the game's settings until the title page is left.
    EXPECT_EQ(Files(), (Names_{"game_settings.ini"}));
    // The list is still empty here, so load_last_profile has no profile to fall back on and has to
    // create P1.
    EXPECT_TRUE(Names().empty());
    ProfilesAsMenu(scr::load_last_profile);
    EXPECT_EQ(Names(), Names_{"P1"});
    EXPECT_EQ(Str(Game(var::current_player)), "P1");
    EXPECT_EQ(ProfilesPage(), 9);
    // The save verifies and holds the migrated empty map.
    EXPECT_TRUE(Verifies(Read("profiles/p1.sav"))) << Show(Read("profiles/p1.sav"));
    EXPECT_EQ(LoadedStat("v"), 1);
    EXPECT_EQ(LoadedStat("combos"), 0);
    EXPECT_EQ(Read("profiles/p1_settings.ini"), Ini(kDefaultPlayerKeys));
    // Passing c_str() ends the text at its zero byte, so json_decode sees the JSON alone.
    const Value list = Call("json_decode", {Value(Read("profiles/profiles.json").value_or("").c_str())});
    EXPECT_TRUE(kvl::Truthy(Call("ds_map_is_list", {list, Value("player_list")})));
    const Value names = MapValue(list, "player_list");
    EXPECT_EQ(kvl::Int(Call("ds_list_size", {names})), 1);
    EXPECT_EQ(Str(Call("ds_list_find_value", {names, Value(0)})), "P1");
    EXPECT_EQ(Str(MapValue(list, "current_player")), "P1");
    // The decoded map belongs to the test. Destroying it also frees the list nested in it, so
    // names must not be used after this.
    Call("ds_map_destroy", {list});
    // Whole, with the zero byte, through the twins.
    EXPECT_EQ(Read("profiles/profiles.json").value_or("").back(), '\0');
    EXPECT_FALSE(Read("profiles/profiles.json.temp"));
    // The main page names the profile.
    const Value buttons = kvl::Slot(kvl::Slot(kvl::Get(kvl::Object(obj::menu_obj), var::pages), 9), 2);
    // The profile's button is the last one on the page, and slot 0 of a button holds its text.
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(buttons, kvl::Length(buttons) - 1), 0)), "P1");
}

TEST_F(Profiles, RenamesMoveTheFilesOnlyWhenTheFileSafeNameChanges)
{
    // File names use the lower-cased profile name: ROOK and Rook both give rook, so nothing moves,
    // while Kite gives kite and every file has to follow.
    struct Case {
        const char* what;
        const char* to;
        bool moved;
    } cases[] = {{"Rook to ROOK", "ROOK", false}, {"Rook to Rook", "Rook", false}, {"Rook to Kite", "Kite", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Make({"Ann", "Rook", "Bea"});
        // Make leaves Bea selected, so Rook must be chosen before its statistics and settings are
        // changed.
        ProfilesAsMenu(scr::select_player, {Value("Rook")});
        Stat("drops", 7);
        // Slot 5 is the one stored as move_speed. Its default is 3, so a 2 found after the rename
        // can only have come from Rook's own file.
        ProfilesAsMenu(scr::get_set_setting, {Value(5), Value(2)});
        ProfilesAsMenu(scr::save_settings);
        // Rook saved twice and its settings twice: every twin is there.
        Stat("drops", 8);
        // The second save is what creates the ".backup" twins, as the first one's file is moved or
        // copied aside.
        ProfilesAsMenu(scr::save_settings);
        const std::vector<std::string> rookFiles = {"profiles/rook.sav", "profiles/rook.sav.backup",
                                                    "profiles/rook_settings.ini", "profiles/rook_settings.ini.backup"};
        std::vector<Bytes> before;
        for (const std::string& f : rookFiles) {
            before.push_back(Read(f));
            ASSERT_TRUE(before.back()) << f;
        }
        // Another profile is selected before the rename, so the checks below also show that
        // renaming selects and loads the renamed profile.
        ProfilesAsMenu(scr::select_player, {Value("Ann")});
        ProfilesAsMenu(scr::rename_player_entry, {Value("Rook"), Value(c.to)});
        EXPECT_EQ(Names(), (Names_{"Ann", c.to, "Bea"}));
        EXPECT_EQ(Str(Game(var::current_player)), c.to);
        EXPECT_EQ(LoadedStat("drops"), 8);
        EXPECT_EQ(kvl::Real(Setting(5)), 2);
        EXPECT_EQ(ProfilesPage(), 9);
        if (!c.moved) {
            // When the file name stays the same, all four files must keep their exact bytes:
            // neither the rename nor the selection after it may rewrite them.
            for (size_t i = 0; i < rookFiles.size(); ++i) EXPECT_EQ(Read(rookFiles[i]), before[i]) << rookFiles[i];
            continue;
        }
        // The prefix covers the backups and settings too, so a twin left behind under the old name
        // fails here.
        EXPECT_TRUE(FilesOf("profiles/rook").empty());
        EXPECT_TRUE(Verifies(Read("profiles/kite.sav")));
        EXPECT_NE(Read("profiles/kite.sav").value_or("").find("\"drops\": 8"), std::string::npos);
        EXPECT_NE(Read("profiles/kite_settings.ini").value_or("").find("move_speed=\"2.000000\""), std::string::npos);
    }
}

TEST_F(Profiles, DeletingAProfileSelectsTheOneBeforeElseTheFirstElseANewP1)
{
    // The deleted profile's position decides what follows: with Ann, Bea, Cy and Bea selected,
    // deleting Bea selects Ann; with Cy selected, Cy stays; deleting the only profile leaves a
    // newly made P1.
    struct Case {
        const char* what;
        std::vector<const char*> made;
        const char* selected;
        const char* deleted;
        Names_ left;
        const char* now;
    } cases[] = {
        {"the only profile", {"Solo"}, "Solo", "Solo", {"P1"}, "P1"},
        {"another one", {"Ann", "Bea", "Cy"}, "Cy", "Bea", {"Ann", "Cy"}, "Cy"},
        {"the selected one", {"Ann", "Bea", "Cy"}, "Bea", "Bea", {"Ann", "Cy"}, "Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const char* n : c.made) Make({n});
        ProfilesAsMenu(scr::select_player, {Value(c.selected)});
        Stat("drops", 3);
        ProfilesAsMenu(scr::save_settings);
        // The delete page's choice, then its confirm button's script.
        ProfilesAsMenu(scr::select_delete_player, {Value(c.deleted)});
        EXPECT_EQ(ProfilesPage(), 8);
        ProfilesAsMenu(scr::delete_player_data, {Value(c.deleted)});
        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(Str(Game(var::current_player)), c.now);
        EXPECT_EQ(ProfilesPage(), 3);
        std::string safe = c.deleted;
        // Follows the lower-casing of file names. The cast matters because tolower is undefined
        // for negative char values.
        for (char& ch : safe) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(FilesOf("profiles/" + safe).empty());
        // The choice is cleared once it has been acted on, so a later step cannot apply to a
        // profile that no longer exists.
        EXPECT_TRUE(Undef(Game(var::pending_player)));
    }
}

TEST_F(Profiles, ADeletedProfilesTempTwinDoesNotComeBackUnderTheSameName)
{
    // Rook is made last and so is still selected, which puts the 99 into Rook's save.
    Make({"Ann", "Rook"});
    Stat("drops", 99);
    // A save of Rook's cut off after its ".temp" was written whole.
    Lay("profiles/rook.sav.temp", Read("profiles/rook.sav"));
    Lay("profiles/rook_settings.ini.temp", Read("profiles/rook_settings.ini"));
    ProfilesAsMenu(scr::select_player, {Value("Ann")});
    ProfilesAsMenu(scr::delete_player_data, {Value("Rook")});
    EXPECT_TRUE(FilesOf("profiles/rook").empty());
    // ROOK shares its file names with the deleted Rook. Selecting recovers a ".temp" twin before
    // reading, so one that survived the deletion would bring the 99 back here.
    Make({"ROOK"});
    EXPECT_TRUE(Undef(MapValue(Game(var::player_data), "drops")));
}

TEST_F(Profiles, ANameAddedTwiceIsListedTwiceAndNamesThatCannotNameFilesAreRefused)
{
    ProfilesAsMenu(scr::add_player_entry, {Value("Ann")});
    ProfilesAsMenu(scr::add_player_entry, {Value("Ann")});
    EXPECT_EQ(Names(), (Names_{"Ann", "Ann"}));
    // One name for each reason to refuse: empty, a control character, 21 characters, and a value
    // that is not a string. Renaming has to refuse the same names as adding.
    for (const Value& bad : {Value(""), Value("a\tb"), Value(std::string(21, 'x').c_str()), Value(7)}) {
        ProfilesAsMenu(scr::add_player_entry, {bad});
        ProfilesAsMenu(scr::rename_player_entry, {Value("Ann"), bad});
    }
    EXPECT_EQ(Names(), (Names_{"Ann", "Ann"}));
    // No files exist because adding alone writes none; they appear when the profile is first
    // selected.
    EXPECT_TRUE(FilesOf("profiles/ann").empty());
    EXPECT_TRUE(Undef(Game(var::current_player)));
}

TEST_F(Profiles, ADamagedListFileGivesWayToItsBackupOrAFreshListAndBadEntriesGo)
{
    const std::string good = "{ \"player_list\": [ \"Ann\", \"Bea\" ], \"current_player\": \"Bea\" }";
    // Each file is tried with and without a good backup. The last case expects Cy both times: its
    // list is valid as a whole, so the backup is not consulted and only the four bad entries are
    // dropped.
    struct Case {
        const char* what;
        Bytes file;
        Names_ fromBackup, fromNothing;
    } cases[] = {
        {"torn", std::string("{ \"player_list\": [ \"Ann\", \"Be"), {"Ann", "Bea"}, {}},
        {"an empty map", "{}" + Z, {"Ann", "Bea"}, {}},
        {"no JSON", "x" + Z, {"Ann", "Bea"}, {}},
        {"the list a string", "{ \"player_list\": \"a\" }" + Z, {"Ann", "Bea"}, {}},
        {"the list a number naming another list", "{ \"player_list\": 3 }" + Z, {"Ann", "Bea"}, {}},
        {"an array", "[ \"Ann\" ]" + Z, {"Ann", "Bea"}, {}},
        {"bad entries",
         "{ \"player_list\": [ 7, \"\", \"" + std::string(21, 'x') + "\", \"a\\tb\", \"Cy\" ] }" + Z,
         {"Cy"},
         {"Cy"}},
    };
    for (const Case& c : cases)
        for (bool backup : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (backup ? ", a good backup" : ", no backup"));
            Lay("profiles/profiles.json", c.file);
            Lay("profiles/profiles.json.backup", backup ? Bytes(good + Z) : Bytes());
            // The old map is freed before its handle is overwritten by the newly loaded one,
            // otherwise each of the 14 rounds would leave a map behind.
            Call("ds_map_destroy", {Game(var::profile_map)});
            SetGame(var::current_player, kvl::Undefined());
            SetGame(var::profile_map, ProfilesAsMenu(scr::load_players));
            EXPECT_EQ(Names(), backup ? c.fromBackup : c.fromNothing);
            // Every start from here goes on: a profile is chosen and the list written whole.
            ProfilesAsMenu(scr::load_last_profile);
            // Even with an empty list a profile must be current by now, because load_last_profile
            // makes P1 when there is none to choose.
            EXPECT_FALSE(Undef(Game(var::current_player)));
            const Value again = Call("json_decode", {Value(Read("profiles/profiles.json").value_or("").c_str())});
            // Checks that the entry is marked as a nested list. A bare number that happens to
            // equal a list's handle would not pass, which is the damage one of the cases lays
            // down.
            EXPECT_TRUE(kvl::Truthy(Call("ds_map_is_list", {again, Value("player_list")})));
            Call("ds_map_destroy", {again});
        }
}

// ---- selection ----------------------------------------------------------------------------------

TEST_F(Profiles, SelectingRecoversTheSaveBeforeReadingItAndKeepsTheSettings)
{
    // The two valid saves differ only in drops, 1 against 2, so the loaded number tells which file
    // was used.
    const std::string a = Signed("{ \"drops\": 1.0, \"v\": 1.0 }");
    const std::string b = Signed("{ \"drops\": 2.0, \"v\": 1.0 }");
    const std::string damaged = "{ \"drops\": 9.0 }#0000#" + Z;
    const std::string ownSettings = Ini({{"move_speed", "1.000000"}});
    // An empty saveAfter or backupAfter means that the file's exact bytes are not checked. With a
    // as the save and b as ".temp", b becomes the save and a the backup; with a damaged save, the
    // good backup is copied over it and stays.
    struct Case {
        const char* what;
        Bytes save, temp, backup;
        double drops;  // -1: none (an empty save)
        Bytes saveAfter, backupAfter;
    } cases[] = {
        {"no save", {}, {}, {}, -1, {}, {}},
        {"a .temp twin", a, b, {}, 2, b, a},
        {"a damaged save with a good backup", damaged, {}, a, 1, a, a},
        {"damaged twice", damaged, {}, damaged, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ProfilesAsMenu(scr::add_player_entry, {Value("Nova")});
        Lay("profiles/nova.sav", c.save);
        Lay("profiles/nova.sav.temp", c.temp);
        Lay("profiles/nova.sav.backup", c.backup);
        // Asks whether a file exists, not whether it is valid: the profile damaged twice still
        // counts as known and keeps its settings, although its save starts again empty.
        const bool known = c.save || c.temp || c.backup;
        if (known) Lay("profiles/nova_settings.ini", ownSettings);
        ProfilesAsMenu(scr::select_player, {Value("Nova")});
        EXPECT_EQ(Str(Game(var::current_player)), "Nova");
        EXPECT_EQ(ProfilesPage(), 9);
        if (c.drops < 0) EXPECT_TRUE(Undef(MapValue(Game(var::player_data), "drops")));
        else EXPECT_EQ(LoadedStat("drops"), c.drops);
        EXPECT_EQ(LoadedStat("v"), 1);
        EXPECT_TRUE(Verifies(Read("profiles/nova.sav"))) << Show(Read("profiles/nova.sav"));
        if (c.saveAfter) EXPECT_EQ(Read("profiles/nova.sav"), c.saveAfter);
        if (c.backupAfter) EXPECT_EQ(Read("profiles/nova.sav.backup"), c.backupAfter);
        EXPECT_FALSE(Read("profiles/nova.sav.temp"));
        // A known profile keeps its own settings; a new one gets the defaults written.
        EXPECT_EQ(kvl::Real(Setting(5)), known ? 1 : 3);
        // The laid file holds a single key. Finding it unchanged shows that selecting reads the
        // settings without writing the other defaults into it.
        EXPECT_EQ(Read("profiles/nova_settings.ini"), known ? ownSettings : Ini(kDefaultPlayerKeys));
        EXPECT_NE(Read("profiles/profiles.json").value_or("").find("\"current_player\": \"Nova\""), std::string::npos);
    }
}

TEST_F(Profiles, TheHardestModeIsWorkedOutAfreshForEachProfile)
{
    Make({"Ann", "Bea"});
    // Laid down after Make, so the flag takes effect only when Ann is next selected and her file
    // is read again.
    Lay("profiles/ann_settings.ini", Ini({{"impossible", "1.000000"}}));
    const auto buttons = [] {
        return kvl::Length(kvl::Slot(kvl::Slot(kvl::Get(kvl::Object(obj::menu_obj), var::pages), 10), 2));
    };
    // Ann comes twice with Bea between, so the flag must be both cleared and set again. The sixth
    // button on page 10 appears only while it is set.
    struct Step {
        const char* name;
        bool impossible;
        int buttons;
    } steps[] = {{"Ann", true, 6}, {"Bea", false, 5}, {"Ann", true, 6}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ProfilesAsMenu(scr::select_player, {Value(s.name)});
        EXPECT_EQ(kvl::Truthy(Game(var::impossible)), s.impossible);
        EXPECT_EQ(buttons(), s.buttons);
    }
}

TEST_F(Profiles, TheEditPageReusesTheKeyboardAndLeavesTheLoadedProfileAlone)
{
    Make({"Ann", "Bob"});
    ProfilesAsMenu(scr::select_player, {Value("Ann")});
    // A keyboard is already present before the edit page opens, so the count of 1 below shows that
    // the page took it over and did not add another.
    Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::onscreen_keyboard_obj))});
    ProfilesAsMenu(scr::select_edit_player, {Value("Bob")});
    EXPECT_EQ(kvl::Int(Call("instance_number", {Value(int(obj::onscreen_keyboard_obj))})), 1);
    EXPECT_EQ(Str(kvl::Get(kvl::Object(obj::onscreen_keyboard_obj), var::str)), "Bob");
    EXPECT_EQ(ProfilesPage(), 7);
    // The profile being edited and the one being played are separate globals; saves follow the
    // second, so opening the page must not change it.
    EXPECT_EQ(Str(Game(var::pending_player)), "Bob");
    EXPECT_EQ(Str(Game(var::current_player)), "Ann");
}

// ---- the pending choice, by key presses ---------------------------------------------------------

class PendingChoice : public Profiles {
protected:
    void SetUp() override
    {
        Profiles::SetUp();
        Make({"Ann", "Bob"});
        ProfilesAsMenu(scr::select_player, {Value("Ann")});
        Stat("drops", 1);
        ProfilesAsMenu(scr::save_settings);
        // Bob's files are recorded while Ann is selected, so any later difference in them means a
        // write went to the wrong profile.
        for (const std::string& f : FilesOf("profiles/bob")) m_bob.push_back({f, Read(f)});
        m_ann = Read("profiles/ann.sav");
        // The player-select page as the main page's profile button turns to it: Ann, Bob, new
        // player, edit, delete.
        ProfilesShow(3);
    }
    // A game's end as the game core records it.
    void RecordScore(double score)
    {
        SetGame(var::game_mode, Value(0));
        // Slot 2 of the statistics is the score that record_score reads.
        kvl::Set(kvl::Object(obj::game_obj), var::game_stats, Value(score), 2);
        ProfilesAsMenu(scr::record_score);
    }
    void ExpectBobUntouched()
    {
        for (const auto& [f, bytes] : m_bob) EXPECT_EQ(Read(f), bytes) << f;
        // Comparing the bytes cannot reveal an extra file, such as a new backup, so the number of
        // files is compared as well.
        EXPECT_EQ(FilesOf("profiles/bob").size(), m_bob.size());
    }
    std::vector<std::pair<std::string, Bytes>> m_bob;
    Bytes m_ann;
};

TEST_F(PendingChoice, ACancelledDeletePageKeepsEverySaveWithItsOwnProfile)
{
    // The selection starts on the first row, and Up wraps round to the last one, delete.
    ProfilesPress({kProfilesUp, kProfilesConfirm});  // the delete page
    ASSERT_EQ(ProfilesPage(), 5);
    ProfilesPress({kProfilesDown, kProfilesConfirm});  // Bob's delete button
    ASSERT_EQ(ProfilesPage(), 8);
    EXPECT_EQ(Str(Game(var::pending_player)), "Bob");
    ProfilesPress({kProfilesCancel});
    EXPECT_EQ(ProfilesPage(), 5);
    // A score is recorded after backing out of Bob's deletion. It must land in Ann's save, as she
    // is still the current profile.
    RecordScore(1234);
    EXPECT_EQ(Str(Game(var::current_player)), "Ann");
    EXPECT_NE(Read("profiles/ann.sav"), m_ann);
    EXPECT_NE(Read("profiles/ann.sav").value_or("").find("1234"), std::string::npos);
    ExpectBobUntouched();
    // Confirmed, the deletion acts on Bob and Ann stays selected.
    ProfilesPress({kProfilesDown, kProfilesConfirm});
    ASSERT_EQ(ProfilesPage(), 8);
    // The confirm button is one row below the one selected when the page opens, so Confirm alone
    // would not delete.
    ProfilesPress({kProfilesDown, kProfilesConfirm});
    EXPECT_EQ(Names(), Names_{"Ann"});
    EXPECT_TRUE(FilesOf("profiles/bob").empty());
    EXPECT_EQ(Str(Game(var::current_player)), "Ann");
    EXPECT_NE(Read("profiles/ann.sav").value_or("").find("1234"), std::string::npos);
}

TEST_F(PendingChoice, AnEditPageLeftOpenKeepsEverySaveWithItsOwnProfile)
{
    // Two presses of Up: the first wraps from the top row to delete, the second reaches edit just
    // above it.
    ProfilesPress({kProfilesUp, kProfilesUp, kProfilesConfirm});  // the edit-select page
    ASSERT_EQ(ProfilesPage(), 6);
    ProfilesPress({kProfilesDown, kProfilesConfirm});  // Bob's edit button
    ASSERT_EQ(ProfilesPage(), 7);
    EXPECT_EQ(Str(kvl::Get(kvl::Object(obj::onscreen_keyboard_obj), var::str)), "Bob");
    // The edit page is still open with Bob pending, so both this score and the settings saved next
    // must go to Ann.
    RecordScore(4321);
    ProfilesAsMenu(scr::save_settings);
    EXPECT_NE(Read("profiles/ann.sav").value_or("").find("4321"), std::string::npos);
    ExpectBobUntouched();
    // Confirmed, the rename acts on Bob: "a" typed (row 1, column 0), then the ok key (row 3,
    // column 8).
    ProfilesPress({kProfilesDown, kProfilesConfirm, kProfilesDown, kProfilesDown});
    // Key 39 moves one column to the right; eight presses lead from column 0 to the ok key in
    // column 8.
    ProfilesPress({39, 39, 39, 39, 39, 39, 39, 39, kProfilesConfirm});
    EXPECT_EQ(Names(), (Names_{"Ann", "Boba"}));
    // Tested with "." and "_" because the plain prefix "profiles/bob" would also match the new
    // boba files.
    EXPECT_TRUE(FilesOf("profiles/bob.").empty());
    EXPECT_TRUE(FilesOf("profiles/bob_").empty());
    EXPECT_TRUE(Verifies(Read("profiles/boba.sav")));
    // Ann's score must not have travelled with the rename: the moved save holds Bob's own data.
    EXPECT_EQ(Read("profiles/boba.sav").value_or("").find("4321"), std::string::npos);
    EXPECT_EQ(Str(Game(var::current_player)), "Boba");
}

// ---- settings -----------------------------------------------------------------------------------

TEST_F(Profiles, WithoutFilesEverySlotTakesItsDefault)
{
    // Indexed by slot. Slot 12 starts at -1, meaning the sound test is not written at all, and
    // slot 16, the hardest mode, starts at 0.
    const double want[] = {0, 0.5, 1, 1, 0, 3, 1, 1, 1, 1, 1, 0, -1, 1, 0, 4, 0};
    for (int slot = 0; slot < 17; ++slot) EXPECT_EQ(kvl::Real(Setting(slot)), want[slot]) << "slot " << slot;
}

TEST_F(Profiles, TheSettingsFilesHoldTheirSlotsByteForByte)
{
    // No profile: only the game's file and its backup.
    ProfilesAsMenu(scr::save_settings);
    // SetUp has already saved once, so this second save is the one that adds the backup.
    EXPECT_EQ(Files(), (Names_{"game_settings.ini", "game_settings.ini.backup"}));
    EXPECT_EQ(IniLines(Read("game_settings.ini")),
              IniLines(Ini({{"fullscreen", "1.000000"}, {"game_volume", "1.000000"}})));

    // The sound test written only as 0 or 1; at -1 an old key stays as it was.
    struct Sound {
        // The rows run in order on the same file. The last one expects 0 because the row before it
        // wrote 0, and -1 leaves that key alone.
        double slot;
        const char* key;
    } sounds[] = {{1, "1.000000"}, {0, "0.000000"}, {-1, "0.000000"}};
    for (const Sound& s : sounds) {
        SCOPED_TRACE(s.slot);
        ProfilesAsMenu(scr::get_set_setting, {Value(12), Value(s.slot)});
        ProfilesAsMenu(scr::save_settings);
        EXPECT_EQ(IniLines(Read("game_settings.ini")),
                  IniLines(Ini({{"fullscreen", "1.000000"}, {"game_volume", "1.000000"}, {"soundtest", s.key}})));
    }
    // A boolean must be written in the same form as the number 1.
    ProfilesAsMenu(scr::get_set_setting, {Value(12), kvl::Bool(true)});
    ProfilesAsMenu(scr::save_settings);
    EXPECT_NE(Read("game_settings.ini").value_or("").find("soundtest=\"1.000000\""), std::string::npos);

    // The profile's file: the hardest mode's key only once it is unlocked; the previous file moved
    // to the backup; the game's copied.
    Make({"Nova"});
    const Bytes previous = Read("profiles/nova_settings.ini");
    const Bytes gameBefore = Read("game_settings.ini");
    ProfilesAsMenu(scr::get_set_setting, {Value(16), Value(0)});
    ProfilesAsMenu(scr::get_set_setting, {Value(1), Value(0.25)});
    ProfilesAsMenu(scr::save_settings);
    auto keys = kDefaultPlayerKeys;
    // Entry 2 of the default keys is preview_opacity, the value held in slot 1.
    keys[2].second = "0.250000";
    // An exact comparison works here because the old file is moved away and a new one written,
    // giving a known key order. The game's file is copied and rewritten in place, so it needs
    // IniLines.
    EXPECT_EQ(Read("profiles/nova_settings.ini"), Ini(keys));
    EXPECT_EQ(Read("profiles/nova_settings.ini.backup"), previous);
    EXPECT_EQ(Read("game_settings.ini.backup"), gameBefore);
    ProfilesAsMenu(scr::get_set_setting, {Value(16), kvl::Bool(true)});
    ProfilesAsMenu(scr::save_settings);
    // Written last, so this key stands first below the section line.
    keys.push_back({"impossible", "1.000000"});
    EXPECT_EQ(Read("profiles/nova_settings.ini"), Ini(keys));
    // And they load back.
    ProfilesAsMenu(scr::get_set_setting, {Value(1), Value(0.9)});
    ProfilesAsMenu(scr::load_settings);
    // The 0.9 was set in memory and not saved, so getting 0.25 back proves that loading replaces
    // it from the file.
    EXPECT_EQ(kvl::Real(Setting(1)), 0.25);
    EXPECT_EQ(kvl::Real(Setting(16)), 1);
}

TEST_F(Profiles, TheSettingsAccessorWritesNoFile)
{
    Make({"Nova"});
    const std::vector<std::string> before = Files();
    const Bytes own = Read("profiles/nova_settings.ini");
    // With the slot alone the script reads; with a value it stores that value and returns the new
    // one. Neither may touch the disk, which only save_settings does.
    EXPECT_EQ(kvl::Real(ProfilesAsMenu(scr::get_set_setting, {Value(5)})), 3);
    EXPECT_EQ(kvl::Real(ProfilesAsMenu(scr::get_set_setting, {Value(5), Value(2)})), 2);
    EXPECT_EQ(kvl::Real(Setting(5)), 2);
    EXPECT_EQ(kvl::Real(ProfilesAsMenu(scr::get_set_setting, {Value(5)})), 2);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Read("profiles/nova_settings.ini"), own);
}

// ---- high scores --------------------------------------------------------------------------------

class Scores : public Profiles {
protected:
    void SetUp() override
    {
        Profiles::SetUp();
        Make({"Ann"});
    }
    // The list belongs to the loaded player data, so it must not be destroyed here, and it is
    // looked up anew because selecting a profile loads the data again.
    Value List(const char* mode) { return MapValue(MapValue(Game(var::player_data), "high_scores"), mode); }
    std::vector<double> Ten(const char* mode)
    {
        std::vector<double> out;
        const Value list = List(mode);
        for (int i = 0, n = kvl::Int(Call("ds_list_size", {list})); i < n; ++i)
            out.push_back(kvl::Real(Call("ds_list_find_value", {list, Value(i)})));
        return out;
    }
    void Place(const char* mode, const std::vector<double>& scores)
    {
        const Value list = List(mode);
        // Replaces entries that already exist, so the mode's list must have been created by an
        // earlier End.
        for (size_t i = 0; i < scores.size(); ++i) Call("ds_list_replace", {list, Value(int(i)), Value(scores[i])});
    }
    void End(int mode, double score)
    {
        SetGame(var::game_mode, Value(mode));
        kvl::Set(kvl::Object(obj::game_obj), var::game_stats, Value(score), 2);
        // The save is written on every call: gone before, there after.
        Lay("profiles/ann.sav", {});
        Lay("profiles/ann.sav.backup", {});
        ProfilesAsMenu(scr::record_score);
        EXPECT_TRUE(Verifies(Read("profiles/ann.sav")));
    }
};

TEST_F(Scores, TenPerModeBestFirstAndOnlyAStrictlyGreaterScoreEnters)
{
    using V = std::vector<double>;
    EXPECT_EQ(kvl::Real(ProfilesAsMenu(scr::get_highscore)), -1);
    // A score of 0 does not beat anything, but the call creates the list of ten zeros that Place
    // fills in below. It also turns the high score from -1, no list, into 0.
    End(4, 0);
    EXPECT_EQ(Ten("rush"), V(10, 0));
    EXPECT_EQ(kvl::Real(ProfilesAsMenu(scr::get_highscore)), 0);
    // A score goes behind its equals and pushes out the tenth: 500 into 900, 500, 500, 200 lands
    // fourth and one zero drops off. Comparison has a tolerance, so 100.000004 counts as equal to
    // 100 and takes second place, not first. The unsorted list shows that the old entries are put
    // in order too.
    struct Case {
        const char* what;
        V before;
        double score;
        V after;
    } cases[] = {
        {"500 after the equal ones",
         {900, 500, 500, 200, 0, 0, 0, 0, 0, 0},
         500,
         {900, 500, 500, 500, 200, 0, 0, 0, 0, 0}},
        {"equal to the tenth", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 1, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"lower than all", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0.5, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"an unsorted list", {0, 5, 3, 0, 9, 0, 0, 0, 0, 0}, 4, {9, 5, 4, 3, 0, 0, 0, 0, 0, 0}},
        {"the best", {3, 2, 1, 0, 0, 0, 0, 0, 0, 0}, 7, {7, 3, 2, 1, 0, 0, 0, 0, 0, 0}},
        {"under the epsilon", {100, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 100.000004, {100, 100.000004, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A full list of ten different scores: only the one pushed to eleventh place goes.
        {"a new best, ten different", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 110,
         {110, 100, 90, 80, 70, 60, 50, 40, 30, 20}},
        {"a new fifth, ten different", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 65,
         {100, 90, 80, 70, 65, 60, 50, 40, 30, 20}},
        {"a new tenth, ten different", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 11,
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 11}},
        {"one under the tenth, ten different", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, 9,
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place("rush", c.before);
        End(4, c.score);
        EXPECT_EQ(Ten("rush"), c.after);
    }
    // The last case left 100 at the top and rush as the current mode, so the call without
    // arguments reads that list.
    EXPECT_EQ(kvl::Real(ProfilesAsMenu(scr::get_highscore)), 100);
    // Another mode's list, and the asked mode whatever mode is played.
    End(2, 4000);
    SetGame(var::game_mode, Value(1));
    EXPECT_EQ(kvl::Real(ProfilesAsMenu(scr::get_highscore, {Value(2)})), 4000);
    EXPECT_EQ(kvl::Real(ProfilesAsMenu(scr::get_highscore)), -1);
    // The second argument names the player data to search; a map without any high scores gives -1,
    // as the empty one below shows.
    EXPECT_EQ(kvl::Real(ProfilesAsMenu(scr::get_highscore, {Value(4), Game(var::player_data)})), 100);
    const Value bare = Call("ds_map_create", {});
    EXPECT_EQ(kvl::Real(ProfilesAsMenu(scr::get_highscore, {Value(4), bare})), -1);
    Call("ds_map_destroy", {bare});
    // The scores are in the file and come back.
    ProfilesAsMenu(scr::select_player, {Value("Ann")});
    // Selecting Ann again reads her save from disk, so the 4000 has been written and loaded, not
    // just kept in memory.
    EXPECT_EQ(Ten("intense")[0], 4000);
}

TEST_F(Scores, StatisticTextsAreNumbersOrTimes)
{
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    // A statistic that was never recorded shows as "0" when it is a number but as an empty text
    // when it is a time.
    EXPECT_EQ(Str(ProfilesAsMenu(scr::get_stat_string, {Value("games_played")})), "0");
    EXPECT_EQ(Str(ProfilesAsMenu(scr::get_stat_string, {Value("fastest_marathon"), kvl::Bool(true)})), "");
    Call("ds_map_set", {Game(var::player_data), Value("games_played"), Value(1234567)});
    Call("ds_map_set", {Game(var::player_data), Value("fastest_marathon"), Value(65000)});
    EXPECT_EQ(Str(ProfilesAsMenu(scr::get_stat_string, {Value("games_played")})), "1,234,567");
    // Compared with the formatting script's own result, so the test pins which formatter is used
    // and not the look of a time.
    EXPECT_EQ(Str(ProfilesAsMenu(scr::get_stat_string, {Value("fastest_marathon"), kvl::Bool(true)})),
              Str(kvl::Script(game, game, scr::format_time_string, {Value(65000)})));
    // Only the flag makes a time.
    EXPECT_EQ(Str(ProfilesAsMenu(scr::get_stat_string, {Value("fastest_marathon")})), "65,000");
}

}  // namespace
