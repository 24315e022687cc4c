// labels: profiles game
// links: vx_game
// one process per test
// Settings files that hold what no slot can: the machine's file and the first profile's file with
// "nan", "inf", "-1e308" or "1e308" in every one of the seventeen slots (one value a test). The
// real game headless starts on them, the title reaches the main menu, a game is played to its end
// by hard drops with the board drawn all the while, every slot holds its default, and both files
// afterwards hold the defaults too. A table of cases of the range check itself follows: a bound
// at its edge is kept, one past it goes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/game/game_harness.h"

namespace {

using game_harness::Harness;
using kvl::Value;

struct SettingsSlot {
    int slot;
    const char* key;
    double fallback;
    bool machine;  // kept in game_settings.ini, not the profile's file
};
constexpr SettingsSlot kSettingsSlots[] = {
    {0, "color_palette", 0, false},   {1, "preview_opacity", 0.5, false}, {2, "board_shake", 1, false},
    {3, "fullscreen", 1, true},       {4, "next_block_location", 0, false}, {5, "move_speed", 3, false},
    {6, "bloom_intensity", 1, false}, {7, "ripple_effect", 1, false},       {8, "particle_effect", 1, false},
    {9, "flashing_effect", 1, false}, {10, "game_volume", 1, true},         {11, "precise_timer", 0, false},
    {12, "soundtest", -1, true},      {13, "rumble", 1, false},             {14, "kb_das", 0, false},
    {15, "gp_das", 4, false},         {16, "impossible", 0, false},
};

constexpr int kConfirmKey = 88, kSpinLeftKey = 90, kSpinRightKey = 88, kHardDropKey = 40;
constexpr int kMainMenuPage = 9, kTitlePage = 1;
constexpr int kGameplayEnd = 4, kEndgame = 12, kNewTetrad = 6, kCheckLines = 10;

Value SettingsValue(int slot) { return kvl::Get(kvl::Object(obj::game_obj), var::user_settings, slot); }
int SettingsGameState() { return kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state)); }
int SettingsPage()
{
    if (!kvl::Truthy(Harness::Call("instance_exists", {Value(int(obj::menu_obj))}))) return -1;
    return kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::page));
}

template <typename Done>
bool SettingsStepUntil(Harness& game, Done done, int limit)
{
    for (int n = 0; n < limit && !done(); ++n)
        if (!game.Step(1)) return false;
    return done();
}

// Every key of both files, each holding `value`.
void WriteSettings(const std::string& path, const std::string& value)
{
    std::ofstream out(path);
    out << "[user_settings]\n";
    for (const SettingsSlot& s : kSettingsSlots) out << s.key << "=\"" << value << "\"\n";
}

// The keys of an INI file's one section as numbers (a value that is not one reads as NaN).
std::map<std::string, double> ReadSettings(const std::string& path)
{
    std::map<std::string, double> keys;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string v = line.substr(eq + 1);
        v.erase(std::remove_if(v.begin(), v.end(), [](char c) { return c == '"' || c == '\r'; }), v.end());
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        keys[line.substr(0, eq)] = end != v.c_str() ? d : std::nan("");
    }
    return keys;
}

// The board's middle, where the stack grows: pixels other than the background's colour.
int BoardPixels(const game_harness::Picture& p)
{
    const uint8_t* bg = &p.rgba[0];
    int n = 0;
    for (int y = p.height / 6; y < p.height * 5 / 6; ++y)
        for (int x = p.width * 2 / 5; x < p.width * 3 / 5; ++x) {
            const uint8_t* c = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
            if (std::abs(c[0] - bg[0]) + std::abs(c[1] - bg[1]) + std::abs(c[2] - bg[2]) > 24) ++n;
        }
    return n;
}

void PlaysOnMendedSettings(const std::string& value)
{
    std::string pattern = ::testing::TempDir() + "vx_settings_range_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const std::string save = pattern;
    const std::string game = save + "/game", machineFile = game + "/game_settings.ini",
                      playerFile = game + "/profiles/p1_settings.ini";  // the first profile, P1, by its file-safe name
    std::filesystem::create_directories(game + "/profiles");
    // The machine's file holds every key: without a profile the game reads the player's there too.
    WriteSettings(machineFile, value);
    WriteSettings(playerFile, value);
    {
        Harness run;
        run.WindowAtView();
        run.KeepSaveFolder(save);
        ASSERT_TRUE(run.Start()) << run.Error();
        for (const SettingsSlot& s : kSettingsSlots)
            EXPECT_EQ(kvl::Real(SettingsValue(s.slot)), s.fallback) << value << " in " << s.key << " at start-up";

        ASSERT_TRUE(SettingsStepUntil(run, [] { return SettingsPage() == 0; }, 60)) << "no warning";
        run.KeyDownAt(run.Frame(), kConfirmKey);
        const bool title = SettingsStepUntil(run, [] { return SettingsPage() == kTitlePage; }, 600);
        run.KeyUpAt(run.Frame(), kConfirmKey);
        ASSERT_TRUE(title) << "the warning stayed";
        ASSERT_TRUE(run.Step(2));
        run.KeyDownAt(run.Frame(), kSpinLeftKey);
        run.KeyDownAt(run.Frame(), kSpinRightKey);
        const bool menu = SettingsStepUntil(run, [] { return SettingsPage() == kMainMenuPage; }, 900);
        run.KeyUpAt(run.Frame(), kSpinLeftKey);
        run.KeyUpAt(run.Frame(), kSpinRightKey);
        ASSERT_TRUE(menu) << "the title never reached the main menu:\n" << run.Console();
        ASSERT_TRUE(run.Step(30));
        // The first profile's settings, read from its own file.
        for (const SettingsSlot& s : kSettingsSlots)
            EXPECT_EQ(kvl::Real(SettingsValue(s.slot)), s.fallback) << value << " in " << s.key << " on the main menu";

        CInstance* menuObj = VXKVL_FindInstance(obj::menu_obj);
        ASSERT_TRUE(menuObj);
        kvl::Script(menuObj, menuObj, scr::set_game_mode, {Value(0)});
        kvl::Script(menuObj, menuObj, scr::start_gameplay);
        int drawn = 0, looks = 0;
        for (int n = 0; n < 6000; ++n) {
            const int state = SettingsGameState();
            if (state == kGameplayEnd || state == kEndgame) break;
            if (n % 12 == 0) {
                run.KeyDownAt(run.Frame(), kHardDropKey);
                run.KeyUpAt(run.Frame() + 1, kHardDropKey);
            }
            ASSERT_TRUE(run.Step(1)) << "the game ended in play:\n" << run.Console();
            // The board shows from the intro on; the game's last frames fade it out.
            if (n % 120 == 60 && state >= kNewTetrad && state <= kCheckLines) {
                ++looks;
                if (BoardPixels(Harness::Screenshot()) > 400) ++drawn;
            }
        }
        const int state = SettingsGameState();
        EXPECT_TRUE(state == kGameplayEnd || state == kEndgame) << "the game never ended: state " << state;
        EXPECT_GT(looks, 0);
        EXPECT_EQ(drawn, looks) << "the board was not drawn in every look at it";
        ASSERT_TRUE(run.Step(30));
        EXPECT_EQ(run.Console().find("ERROR"), std::string::npos) << run.Console();
    }
    const auto machine = ReadSettings(machineFile), player = ReadSettings(playerFile);
    for (const SettingsSlot& s : kSettingsSlots) {
        // The sound test's -1 (never set) is never written: the mended key holds it, or none is left.
        const auto& file = s.machine ? machine : player;
        const auto at = file.find(s.key);
        if (s.slot == 16 && at == file.end()) continue;  // "impossible" is written only once set
        ASSERT_NE(at, file.end()) << s.key << " gone from its file";
        EXPECT_EQ(at->second, s.fallback) << value << " in " << s.key << " afterwards";
    }
    // The player's keys in the machine's file were mended where they were read.
    for (const SettingsSlot& s : kSettingsSlots)
        if (!s.machine) EXPECT_EQ(machine.at(s.key), s.fallback) << value << " in the machine's " << s.key;
    std::filesystem::remove_all(save);
}

// Each slot's bounds: at the edge the value is kept, one past it (or a fraction where the slot
// counts) gives the default. Before any profile, the machine's file gives every slot.
TEST(SettingsRange, ABoundIsKeptAndOnePastItGoes)
{
    struct Case {
        const char* key;
        int slot;
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"color_palette", 0, "-1", 0},     {"preview_opacity", 1, "1", 1},   {"board_shake", 2, "2", 1},
        {"fullscreen", 3, "0", 0},         {"next_block_location", 4, "3", 3}, {"move_speed", 5, "6", 3},
        {"bloom_intensity", 6, "1.5", 1},  {"ripple_effect", 7, "0", 0},     {"particle_effect", 8, "0.5", 1},
        {"flashing_effect", 9, "-0", 0},   {"game_volume", 10, "0.25", 0.25}, {"precise_timer", 11, "1", 1},
        {"soundtest", 12, "-2", -1},       {"rumble", 13, "abc", 0},         {"kb_das", 14, "10", 10},
        {"gp_das", 15, "11", 4},           {"impossible", 16, "1", 1},
    };
    std::string pattern = ::testing::TempDir() + "vx_settings_edges_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const std::string save = pattern;
    std::filesystem::create_directories(save + "/game");
    {
        std::ofstream out(save + "/game/game_settings.ini");
        out << "[user_settings]\n";
        for (const Case& c : cases) out << c.key << "=\"" << c.text << "\"\n";
    }
    {
        Harness run;
        run.WindowAtView();
        run.KeepSaveFolder(save);
        ASSERT_TRUE(run.Start()) << run.Error();
        for (const Case& c : cases) EXPECT_EQ(kvl::Real(SettingsValue(c.slot)), c.expected) << c.key << "=" << c.text;
    }
    std::filesystem::remove_all(save);
}

TEST(SettingsRange, NotANumberInEverySlot) { PlaysOnMendedSettings("nan"); }
TEST(SettingsRange, InfinityInEverySlot) { PlaysOnMendedSettings("inf"); }
TEST(SettingsRange, HugeNegativeInEverySlot) { PlaysOnMendedSettings("-1e308"); }
TEST(SettingsRange, HugeInEverySlot) { PlaysOnMendedSettings("1e308"); }

}  // namespace
