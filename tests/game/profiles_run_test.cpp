// labels: profiles game
// links: vx_game
// Player profiles end to end: the real game headless, twice, on one save folder, each run in a
// process of its own (one game per process). The first leaves the title page as the title will
// (load_last_profile: P1 made), then by key presses on the menu pages and the on-screen keyboard
// adds "Kite", renames it "Rook", deletes P1, and Rook plays one game and changes a setting; the
// save folder then holds the game's settings, the list and Rook's files with their twins,
// nothing of P1 or Kite. The second run starts on that folder and selects Rook with its settings
// and score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/child_run.h"
#include "tests/game/game_harness.h"
#include "tests/game/save_area.h"
#include "tests/game/game_values.h"

namespace {

using game_harness::Harness;
using kvl::Value;
namespace fs = std::filesystem;

constexpr int kProfilesRunUp = 38, kProfilesRunDown = 40, kProfilesRunLeft = 37, kProfilesRunRight = 39,
              kProfilesRunConfirm = 88, kProfilesRunCancel = 90;

using game_values::Str;
using game_values::Game;
int ProfilesRunPage() { return kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::page)); }
int ProfilesRunSelected(int i) { return kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::selected, i)); }
Value ProfilesRunAsMenu(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = VXKVL_FindInstance(obj::menu_obj);
    return kvl::Script(self, self, script, args);
}

// One run of the game in this (child) process: what went wrong, or "".
class Run {
public:
    explicit Run(const std::string& folder) { m_game.KeepSaveFolder(folder); }
    bool Start() { return m_game.Start(); }
    const std::string& Error() const { return m_game.Error(); }

    // Each key down before the next frame and up before the one after.
    bool Press(const std::vector<int>& keys)
    {
        for (int k : keys) {
            m_game.KeyDownAt(m_game.Frame(), k);
            m_game.KeyUpAt(m_game.Frame() + 1, k);
            if (!m_game.Step(2)) return false;
        }
        return true;
    }
    // The menu on a page as a page-turn button leaves it.
    void Show(int page)
    {
        kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(page));
        kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(0), 0);
        kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(0), 1);
    }
    // The on-screen keyboard's cursor walked to a key, the rows first, and the key pressed. The
    // grid is looked at before the frames run: a value held in C++ keeps nothing alive for the
    // collector, and the keyboard goes with a submitted name.
    bool PressKey(const std::string& key)
    {
        int row = -1, column = -1;
        {
            const bool caps = kvl::Truthy(kvl::Get(kvl::Object(obj::onscreen_keyboard_obj), var::caps));
            const Value grid = kvl::Get(kvl::Object(obj::onscreen_keyboard_obj),
                                        caps ? var::kb_uppercase_array : var::kb_lowercase_array);
            for (int r = 0; r < kvl::Length(grid) && row < 0; ++r)
                for (int c = 0; c < kvl::Length(kvl::Slot(grid, r)); ++c)
                    if (Str(kvl::Slot(kvl::Slot(grid, r), c)) == key) row = r, column = c;
        }
        if (row < 0) return false;
        while (ProfilesRunSelected(1) != row)
            if (!Press({ProfilesRunSelected(1) < row ? kProfilesRunDown : kProfilesRunUp})) return false;
        while (ProfilesRunSelected(0) != column)
            if (!Press({ProfilesRunSelected(0) < column ? kProfilesRunRight : kProfilesRunLeft})) return false;
        return Press({kProfilesRunConfirm});
    }
    // A name typed key by key, caps switched where a letter needs it, then the ok key.
    bool Type(const std::string& name)
    {
        for (char c : name) {
            const bool upper = c >= 'A' && c <= 'Z';
            const bool caps = kvl::Truthy(kvl::Get(kvl::Object(obj::onscreen_keyboard_obj), var::caps));
            if (upper != caps && !PressKey(caps ? "[caps_on_icon_spr]" : "[caps_off_icon_spr]")) return false;
            if (!PressKey(std::string(1, c))) return false;
        }
        return PressKey("[ok_icon_spr]");
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        const Value list = Harness::Call("ds_map_find_value", {Game(var::profile_map), Value("player_list")});
        for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {list})); i < n; ++i)
            names.push_back(Str(Harness::Call("ds_list_find_value", {list, Value(i)})));
        return names;
    }
    std::vector<std::string> Files()
    {
        std::vector<std::string> out;
        const std::string root = save_area::Root(m_game.SaveFolder());
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    bool Step(int n) { return m_game.Step(n); }
    const std::string& Console() const { return m_game.Console(); }

private:
    Harness m_game;
};

std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& e : v) s += (s.empty() ? "" : ", ") + e;
    return s;
}

#define CHECK(cond, what) \
    if (!(cond)) return std::string(what) + " (line " + std::to_string(__LINE__) + ")"

std::string FirstRun(const std::string& folder)
{
    Run run(folder);
    CHECK(run.Start(), "the game did not start: " + run.Error());
    CHECK(run.Step(2), "the game stopped");
    ProfilesRunAsMenu(scr::load_last_profile);
    CHECK(run.Names() == std::vector<std::string>{"P1"}, "the list is " + Join(run.Names()));
    CHECK(Str(Game(var::current_player)) == "P1", "P1 is not selected");

    // ProfilesRunPage 3 as the main page's profile button opens it: P1, new player, edit, delete.
    run.Show(3);
    CHECK(run.Press({kProfilesRunDown, kProfilesRunConfirm}) && ProfilesRunPage() == 4,
          "the new-player page did not open");
    CHECK(run.Type("Kite"), "Kite could not be typed");
    CHECK(run.Names() == (std::vector<std::string>{"P1", "Kite"}), "the list is " + Join(run.Names()));
    CHECK(Str(Game(var::current_player)) == "Kite" && ProfilesRunPage() == 9, "Kite is not selected");

    // Edit: P1, Kite, new player, edit, delete; the edit page lists P1 and Kite.
    run.Show(3);
    CHECK(run.Press({kProfilesRunUp, kProfilesRunUp, kProfilesRunConfirm}) && ProfilesRunPage() == 6,
          "the edit page did not open");
    CHECK(run.Press({kProfilesRunDown, kProfilesRunConfirm}) && ProfilesRunPage() == 7,
          "Kite's edit page did not open");
    CHECK(run.Press({kProfilesRunCancel, kProfilesRunCancel, kProfilesRunCancel, kProfilesRunCancel}),
          "the name could not be cleared");
    CHECK(run.Type("Rook"), "Rook could not be typed");
    CHECK(run.Names() == (std::vector<std::string>{"P1", "Rook"}), "the list is " + Join(run.Names()));
    CHECK(Str(Game(var::current_player)) == "Rook", "Rook is not selected");

    // Delete P1: its button on the delete page, then the confirm page's delete button.
    run.Show(3);
    CHECK(run.Press({kProfilesRunUp, kProfilesRunConfirm}) && ProfilesRunPage() == 5, "the delete page did not open");
    CHECK(run.Press({kProfilesRunConfirm}) && ProfilesRunPage() == 8, "P1's confirm page did not open");
    CHECK(run.Press({kProfilesRunDown, kProfilesRunConfirm}) && ProfilesRunPage() == 3, "P1 was not deleted");
    CHECK(run.Names() == std::vector<std::string>{"Rook"}, "the list is " + Join(run.Names()));
    CHECK(Str(Game(var::current_player)) == "Rook", "Rook is not selected after the deletion");

    // Rook plays a game and leaves a settings page with a setting changed.
    kvl::Set(kvl::Object(obj::game_obj), var::game_mode, Value(0));
    kvl::Set(kvl::Object(obj::game_obj), var::game_stats, Value(500), 2);
    ProfilesRunAsMenu(scr::record_score);
    ProfilesRunAsMenu(scr::get_set_setting, {Value(5), Value(1)});
    ProfilesRunAsMenu(scr::save_settings);
    CHECK(run.Step(2), "the game stopped");

    const std::vector<std::string> want = {"data/music/SOUNDPACKS_GO_HERE.txt", "game_settings.ini",
                                           "game_settings.ini.backup",          "profiles/profiles.json",
                                           "profiles/profiles.json.backup",     "profiles/rook.sav",
                                           "profiles/rook.sav.backup",          "profiles/rook_settings.ini",
                                           "profiles/rook_settings.ini.backup", "user_palettes.ini"};
    CHECK(run.Files() == want, "the save folder holds " + Join(run.Files()));
    return "";
}

std::string SecondRun(const std::string& folder)
{
    Run run(folder);
    CHECK(run.Start(), "the game did not start: " + run.Error());
    CHECK(run.Step(2), "the game stopped");
    const Value none = Game(var::current_player);
    CHECK(KIND_RValue(&none) == VALUE_UNDEFINED, "a profile is selected before the title page is left");
    ProfilesRunAsMenu(scr::load_last_profile);
    CHECK(Str(Game(var::current_player)) == "Rook", "Rook is not selected");
    CHECK(kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::user_settings, 5)) == 1,
          "Rook's setting is lost: the file holds " +
              save_area::Show(save_area::Read(save_area::Root(folder), "profiles/rook_settings.ini")));
    kvl::Set(kvl::Object(obj::game_obj), var::game_mode, Value(0));
    CHECK(kvl::Real(ProfilesRunAsMenu(scr::get_highscore)) == 500, "Rook's score is lost");
    return "";
}

TEST(ProfilesRun, AddRenameAndDeleteByKeysThenTheNextRunSelectsTheRenamedProfile)
{
    std::string folder = "/tmp/vx_profiles_run_XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
    EXPECT_EQ(child_run::InChild([&] { return FirstRun(folder); }), "");
    EXPECT_EQ(child_run::InChild([&] { return SecondRun(folder); }), "");
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
