// labels: steam net runner
// The runner process on the Steam test game, headless with the collector on, from a copy of the
// executable in a folder of its own: with the fake client library beside it the game's score is
// uploaded and the upload's Steam event arrives, then the board's rows, a cloud file read back, the
// persona event and a Workshop query's event; without the library (or
// with one that refuses the start or lacks an entry point) the same game runs to its end on the
// "not running" answers.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

namespace fs = std::filesystem;

// The game's executable copied into a new folder, with a build of the fake library beside it
// when one is given.
std::string PlaceGame(const char* folderName, const char* library)
{
    const fs::path folder = fs::path(testing::TempDir()) / folderName;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path exe = folder / fs::path(VX_STEAM_GAME_EXE).filename();
    fs::copy_file(VX_STEAM_GAME_EXE, exe);
    if (library) fs::copy_file(library, folder / "libsteam_api.so");
    return exe.string();
}

test_process::Result RunGame(const std::string& exe, const std::string& environment = "")
{
    const std::string saves = fs::path(exe).parent_path().string() + "/saves";
    return test_process::RunProcess(environment + "VX_TEST_COLLECT=1 XDG_DATA_HOME='" + saves + "' timeout 60 '" + exe +
                                    "' -game \"" + VX_STEAM_GAME_FILE + "\" -headless 2>&1");
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(SteamGameRun, UploadsAScoreAndHearsTheEvent)
{
    const std::string exe = PlaceGame("steam_game_with_library", VX_FAKE_STEAM);
    test_process::Result r = RunGame(exe);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "initialised 1",
        "create 1",
        "upload answered 1",
        "achievement set 1, now 1",
        "upload event: board Marathon success 1 updated 1 post 1 score 4321",
        "download asked 1",
        "download event: status 0 board Marathon rows 1: "
        "{|\"entries\": [|{ \"name\":\"Player One\" , \"score\":4321 , \"rank\":1 }|]}",
        "cloud write 1, read \"kept in the cloud\", refused 0",
        "persona asked 1",
        "query sent 1",
        "persona event: Player One",
        "query event: result 1 results 0",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    // The header's app id, written beside the executable before the library was opened.
    EXPECT_EQ(FileText(fs::path(exe).parent_path() / "steam_appid.txt"), "480");
    EXPECT_NE(r.out.find("StoreStats called\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Steam_Shutdown9\n"), std::string::npos) << r.out;
}

// Without the library, with a client that refuses the start, and with a library that lacks an
// entry point, the game runs to its end on the "not running" answers.
TEST(SteamGameRun, RunsToItsEndWithoutTheLibrary)
{
    struct SCase {
        const char* folder;
        const char* library;
        const char* environment;
        const char* printed;
    };
    const SCase cases[] = {
        {"steam_game_without_library", nullptr, "", "SteamInit failed: Error loading libsteam_api.so\n"},
        {"steam_game_refused_start", VX_FAKE_STEAM, "FAKE_STEAM_REFUSE_INIT=1 ", "SteamAPI_InitSafe() failed\n"},
        {"steam_game_without_init_safe", VX_FAKE_STEAM_WITHOUT_INIT_SAFE, "",
         "ERROR: Failed to find function SteamAPI_InitSafe :error "},
    };
    const std::vector<std::string> expected = {
        "initialised 0",
        "upload answered -1",
        "stats ready -1, achievement -1",
        "cloud write -1, read \"\"",
        "ran to its end without the library",
    };
    for (const SCase& c : cases) {
        test_process::Result r = RunGame(PlaceGame(c.folder, c.library), c.environment);
        ASSERT_EQ(r.code, 0) << c.folder << "\n" << r.out;
        EXPECT_EQ(test_process::TraceLines(r.out), expected) << c.folder << "\n" << r.out;
        EXPECT_NE(r.out.find(c.printed), std::string::npos) << c.folder << "\n" << r.out;
        EXPECT_NE(r.out.find("Not shutting down steam as it is not initialised\n"), std::string::npos) << r.out;
    }
}
