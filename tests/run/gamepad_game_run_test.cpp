// labels: gamepads e2e runner
// The gamepad game run by the runner process headless (real start-up, collector on, sanitizers
// of the build): the runner attaches the test's virtual pad through SDL, and the game sees it
// come, its face button and left stick, and its going, through the gamepad built-ins and the
// system event.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

test_process::Result RunGame(const std::string& env)
{
    return test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + env + " " + VX_GAMEPAD_GAME_EXE +
                                    " -game \"" + VX_GAMEPAD_GAME_FILE + "\" 2>&1");
}

}  // namespace

TEST(GamepadGame, AVirtualPadComesIsReadAndGoes)
{
    test_process::Result r =
        RunGame("VX_TEST_GAMEPAD=3:attach,6:a,6:up,9:-a,9:centre,12:detach VX_GAMEPAD_GAME_STEPS=15");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "supported 1, slots 4, slot 0 connected 0",
        "slot -1 check 0, slot 4 check 0, slot 99 guid 'device index out of range', slot 0 mapping 'no mapping'",
        "colour 0, missing file 0",
        "newest mapping '00000000000000000000000000000001,Script Pad,platform:linux,a:b0,'",
        // The audio system reports its status on the same system event once the game runs.
        "step 1: audio_system_status, pad ?, '', connected 0",
        "step 3: gamepad discovered, pad 0, 'Virtual Test Pad', connected 1",
        "step 6: face1 pressed, down 1",
        "step 6: left stick vertical -1",
        "step 9: face1 released",
        "step 9: left stick vertical 0",
        "step 12: gamepad lost, pad 0, '', connected 0",
        "end: slot 0 connected 0, buttons 0",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

TEST(GamepadGame, WithoutAPadEverySlotStaysDisconnected)
{
    test_process::Result r = RunGame("VX_GAMEPAD_GAME_STEPS=5");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> trace = test_process::TraceLines(r.out);
    ASSERT_EQ(trace.size(), 6u) << r.out;  // with the audio system's status event
    EXPECT_EQ(trace.back(), "end: slot 0 connected 0, buttons 0");
}

TEST(GamepadGame, ARestartedGameHearsOfThePadsAlreadyThere)
{
    test_process::Result r = RunGame("VX_TEST_GAMEPAD=2:attach VX_GAMEPAD_GAME_RESTART=4 VX_GAMEPAD_GAME_STEPS=8");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> discovered;
    for (const std::string& line : test_process::TraceLines(r.out))
        if (line.find("discovered") != std::string::npos || line.find("restart") != std::string::npos)
            discovered.push_back(line);
    const std::vector<std::string> expected = {
        "step 2: gamepad discovered, pad 0, 'Virtual Test Pad', connected 1",
        "step 4: restart",
        "step 5: gamepad discovered, pad 0, 'Virtual Test Pad', connected 1",
    };
    EXPECT_EQ(discovered, expected) << r.out;
}

TEST(GamepadGame, ThePadsMappingComesFromTheSaveAreasFileOrTheEnvironment)
{
    namespace fs = std::filesystem;
    const std::string attach = "VX_TEST_GAMEPAD=2:attach VX_GAMEPAD_GAME_STEPS=4 VX_GAMEPAD_GAME_IDENTITY=1";
    fs::path home = fs::path(::testing::TempDir()) / ("vx_gamepad_" + std::to_string(getpid()));
    fs::create_directories(home / "gamepad_game");
    const std::string xdg = " XDG_DATA_HOME=" + home.string();

    // The virtual pad's GUID is SDL's to make; the first run shows it.
    test_process::Result r = RunGame(attach + xdg);
    ASSERT_EQ(r.code, 0) << r.out;
    std::string guid;
    for (const std::string& line : test_process::TraceLines(r.out))
        if (line.rfind("guid ", 0) == 0) guid = line.substr(5, 32);
    ASSERT_EQ(guid.size(), 32u) << r.out;
    EXPECT_NE(r.out.find("guid " + guid + " mapping no mapping"), std::string::npos) << r.out;

    {
        std::ofstream db(home / "gamepad_game" / "gamecontrollerdb.txt", std::ios::binary);
        db << "# test mappings\r\n"
           << guid << ",Older Line,a:b0,platform:Linux,\r\n"
           << guid << ",From File,a:b1,platform:Linux,\r\n"
           << guid << ",Other System,a:b9,platform:Windows,\n";
    }
    r = RunGame(attach + xdg);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("mapping " + guid + ",From File,platform:linux,a:b1,"), std::string::npos) << r.out;

    r = RunGame(attach + xdg + " SDL_GAMECONTROLLERCONFIG='" + guid + ",From Env,a:b2,platform:Linux'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("mapping " + guid + ",From Env,platform:linux,a:b2,"), std::string::npos) << r.out;
    fs::remove_all(home);
}

// The test pad as the process runs it: the ids it is attached with decide the description, a
// second pad takes the next slot, and the motor speeds the game sets reach the pad by step.
TEST(GamepadGame, TestPadsCarryTheirIdsAndReportTheirMotors)
{
    test_process::Result r = RunGame(
        "VX_TEST_GAMEPAD=2:attach:054c:05c4,3:2.attach:045e:028e VX_GAMEPAD_GAME_RUMBLE=5 VX_GAMEPAD_GAME_STEPS=10");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> discovered;
    for (const std::string& line : test_process::TraceLines(r.out))
        if (line.find("discovered") != std::string::npos) discovered.push_back(line);
    const std::vector<std::string> expected = {
        "step 2: gamepad discovered, pad 0, 'Sony Virtual Test Pad', connected 1",
        "step 3: gamepad discovered, pad 1, 'Second Virtual Test Pad', connected 1",
    };
    EXPECT_EQ(discovered, expected) << r.out;
    // Set in step 5's events, sent at the start of step 6; stopped in step 7's, sent in step 8.
    EXPECT_NE(r.out.find("test pad 1 rumble 0.250 0.750 at step 6"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("test pad 1 rumble 0.000 0.000 at step 8"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("test pad 2 rumble"), std::string::npos) << r.out;
}
