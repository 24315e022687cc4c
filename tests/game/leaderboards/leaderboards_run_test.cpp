// The leaderboards end to end: the real game headless, each run in a child process of its own
// (one game per process), with the fake client library beside this executable. Logged on, a test
// player's completed marathon goes up as its score and its time, the results come back, and the
// first toast, fully shown, matches the stored picture; logged off, the values wait in the offline
// file, and the next start on the same save folder, logged on, sends them in board order and
// deletes the file; a copy of this executable in a folder without the library runs the same game
// to its end, sending and queuing nothing. Data made for debugging resets the test statistics;
// the game's own data does not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/child_run.h"
#include "tests/game/leaderboards/leaderboards_fixture.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using namespace leaderboards;
using game_values::Str;
namespace fs = std::filesystem;

constexpr int kPlayed = 250000;
constexpr int kScore = 12345;
constexpr int kShown = 2;

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// A test player's marathon, completed, as the core will end it: the score and its log, then the
// two events.
void FinishMarathon()
{
    RunGameScript(scr::add_player_entry, {Value("Tester")});
    game_values::SetGame(var::current_player, Value("Tester"));
    EndOfGame(0, kPlayed, kScore, {12000, 300, 45});
    RunGameScript(scr::notify, {Value("game_end")});
    RunGameScript(scr::notify, {Value("finish_marathon"), Value(0), Value(kPlayed), Value(kScore)});
}

std::string Upload(const char* board, int value)
{
    return std::string("UploadLeaderboardScore(") + board + ",1," + std::to_string(value) + ",[])";
}

// The toasts' texts, and whether one is fully shown.
std::vector<std::string> Toasts(bool* shown)
{
    std::vector<std::string> out;
    for (int i = 0, n = kvl::Int(Call("instance_number", {Value(int(obj::notification_obj))})); i < n; ++i) {
        const int id = kvl::Int(Call("instance_find", {Value(int(obj::notification_obj)), Value(i)}));
        out.push_back(Str(Harness::OfInstance(id, var::txt)));
        *shown |= kvl::Int(Harness::OfInstance(id, var::state)) == kShown;
    }
    return out;
}

std::string SaveFolder(const char* name)
{
    const fs::path folder = fs::path(testing::TempDir()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

TEST(LeaderboardsRun, LoggedOnTheScoreAndTimeGoUpAndTheToastShows)
{
    const std::string report = child_run::InChild([]() -> std::string {
        if (!SetUpFake(true)) return "no fake library";
        Harness game;
        if (!game.Start()) return game.Error();
        const size_t from = LogSize();
        FinishMarathon();
        bool shown = false;
        for (int i = 0; i < 600 && !shown; ++i) {
            if (!game.Step(1)) return "the game ended:\n" + game.Console();
            Toasts(&shown);
        }
        std::string out = Joined(Calls("UploadLeaderboardScore(", from)) + Joined(Toasts(&shown));
        std::string why;
        if (!game_harness::MatchesScreen(Harness::Screenshot(), "leaderboard_toast", 8, testing::TempDir(), &why))
            out += "screen: " + why + "\n";
        return out;
    });
    EXPECT_EQ(report, Joined({Upload("Marathon", kScore), Upload("Marathon Speedrun", kPlayed),
                              "Marathon Leaderboard Updated!", "Marathon Speedrun Leaderboard Updated!"}));
}

TEST(LeaderboardsRun, LoggedOffTheValuesWaitAndTheNextStartSendsThem)
{
    const std::string folder = SaveFolder("leaderboards_offline");
    const std::string queued = child_run::InChild([&]() -> std::string {
        if (!SetUpFake(false)) return "no fake library";
        Harness game;
        game.KeepSaveFolder(folder);
        if (!game.Start()) return game.Error();
        const size_t from = LogSize();
        FinishMarathon();
        if (!game.Step(10)) return "the game ended:\n" + game.Console();
        const std::string json = VerifiedJson(save_area::Read(save_area::Root(folder), QueueName()));
        return Joined(Calls("Upload", from)) + Joined(Members(json));
    });
    EXPECT_EQ(queued, Joined({"Marathon Speedrun=" + std::to_string(kPlayed), "Marathon=" + std::to_string(kScore),
                              "id=\"" + std::to_string(76561190000000001ull) + "\""}));
    const std::string sent = child_run::InChild([&]() -> std::string {
        if (!SetUpFake(true)) return "no fake library";
        Harness game;
        game.KeepSaveFolder(folder);
        if (!game.Start()) return game.Error();
        if (!game.Step(10)) return "the game ended:\n" + game.Console();
        const bool gone = !save_area::Read(save_area::Root(folder), QueueName());
        return Joined(Calls("UploadLeaderboardScore(")) + (gone ? "" : "the file is still there\n");
    });
    EXPECT_EQ(sent, Joined({Upload("Marathon", kScore), Upload("Marathon Speedrun", kPlayed)}));
    fs::remove_all(folder);
}

// Runs only as the copy the next test starts.
TEST(LeaderboardsRun, WithoutTheLibraryChild)
{
    if (!std::getenv("VX_LEADERBOARDS_WITHOUT_LIBRARY")) GTEST_SKIP() << "run by WithoutTheLibrary";
    const char* folder = std::getenv("VX_LEADERBOARDS_WITHOUT_LIBRARY");
    Harness game;
    game.KeepSaveFolder(folder);
    ASSERT_TRUE(game.Start()) << game.Error();
    EXPECT_FALSE(kvl::Truthy(Call("steam_initialised", {})));
    EXPECT_EQ(Subscriptions(), TheTenSubscriptions());
    FinishMarathon();
    ASSERT_TRUE(game.Step(30)) << game.Console();
    // No Steam user, so no offline file: no "<digits>.json" among the profiles' files.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(save_area::Root(folder) + "profiles", ec)) {
        const std::string stem = e.path().stem().string();
        EXPECT_FALSE(!stem.empty() && stem.find_first_not_of("0123456789") == std::string::npos) << e.path();
    }
}

TEST(LeaderboardsRun, WithoutTheLibrary)
{
    const fs::path bare = SaveFolder("leaderboards_without_library");
    const fs::path exe = bare / "leaderboards_run_test";
    fs::copy_file("/proc/self/exe", exe);
    const std::string saves = (bare / "saves").string();
    fs::create_directories(saves);
    const test_process::Result r =
        test_process::RunProcess("VX_LEADERBOARDS_WITHOUT_LIBRARY='" + saves + "' VX_BUILD_TREE='" +
                                 vx_test::BuildTreeRoot() + "' timeout 120 '" + exe.string() +
                                 "' --gtest_filter=LeaderboardsRun.WithoutTheLibraryChild 2>&1");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("SteamInit failed: Error loading libsteam_api.so"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
    fs::remove_all(bare);
}

// A second steam_obj made once Steam has sent the player's statistics, so that a reset can act:
// only data made for debugging asks for one.
TEST(LeaderboardsRun, OnlyDataMadeForDebuggingResetsTheTestStatistics)
{
    for (const char* file : {VX_GAME_FILE, VX_DEBUG_GAME_FILE}) {
        SCOPED_TRACE(file);
        const std::string report = child_run::InChild([&]() -> std::string {
            if (!SetUpFake(true)) return "no fake library";
            Harness game;
            game.UseGameFile(file);
            if (!game.Start()) return game.Error();
            if (!game.Step(5)) return "the game ended:\n" + game.Console();
            Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::steam_obj))});
            const bool debug = kvl::Truthy(kvl::Get(kvl::Global(), var::debug_mode));
            return std::string(debug ? "debug " : "release ") + Joined(Calls("ResetAllStats("));
        });
        EXPECT_EQ(report, std::string(file) == VX_GAME_FILE ? "release " : "debug ResetAllStats(1)\n");
    }
}

}  // namespace
