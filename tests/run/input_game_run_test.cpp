// labels: input e2e runner
// The input game run by the runner process headless (real start-up, collector on, sanitizers of
// the build): keys reach the game through the step's input state, whether the game presses them
// itself, a test scripts them in a -playback file, or a -record file of one run replays another.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

constexpr size_t kRecord = 5146;
constexpr size_t kKeysDown = 4 + 4100 + 4 + 4;
constexpr size_t kKeysPressed = kKeysDown + 2 * 256;

std::string TempFile(const char* name)
{
    return ::testing::TempDir() + "vx_input_" + std::to_string(getpid()) + "_" + name;
}

test_process::Result RunInputGame(const std::string& tail)
{
    return test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_INPUT_GAME_EXE) +
                                    " -game \"" + VX_INPUT_GAME_FILE + "\"" + tail + " 2>&1");
}

std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(InputGame, TheGamesOwnKeyPressesMoveItsInstance)
{
    test_process::Result r = RunInputGame("");
    ASSERT_EQ(r.code, 0) << r.out;
    // Right is held in frames 6 to 9 (a press shows from the next step), left in 21 and 22.
    const std::vector<std::string> expected = {"start at x 16", "space at frame 10", "end at x 24, random 0"};
    std::vector<std::string> trace = test_process::TraceLines(r.out);
    ASSERT_EQ(trace.size(), 3u) << r.out;
    EXPECT_EQ(trace[0], expected[0]);
    EXPECT_EQ(trace[1], expected[1]);
    EXPECT_EQ(trace[2].substr(0, 12), "end at x 24,") << trace[2];
}

TEST(InputGame, AScriptedInputFileTakesThePlaceOfTheKeyboard)
{
    // Right held for the first ten steps, space pressed in step 16; the game's own presses are
    // not read while the file plays.
    std::vector<char> file(30 * kRecord, 0);
    for (int step = 0; step < 10; ++step) file[step * kRecord + kKeysDown + 39] = 1;
    file[15 * kRecord + kKeysPressed + 32] = 1;
    std::string path = TempFile("scripted.raw");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(file.data(), std::streamsize(file.size()));
    }
    test_process::Result r = RunInputGame(" -playback \"" + path + "\"");
    std::remove(path.c_str());
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> trace = test_process::TraceLines(r.out);
    ASSERT_EQ(trace.size(), 3u) << r.out;
    EXPECT_EQ(trace[1], "space at frame 16");
    EXPECT_EQ(trace[2].substr(0, 12), "end at x 56,") << trace[2];
}

TEST(InputGame, ARecordedRunPlaysBackTheSame)
{
    std::string path = TempFile("recorded.raw");
    test_process::Result rec = RunInputGame(" -record \"" + path + "\"");
    ASSERT_EQ(rec.code, 0) << rec.out;
    std::vector<char> recorded = ReadAll(path);
    EXPECT_EQ(recorded.size(), 30 * kRecord);
    test_process::Result play = RunInputGame(" -playback \"" + path + "\"");
    std::remove(path.c_str());
    ASSERT_EQ(play.code, 0) << play.out;
    EXPECT_EQ(test_process::TraceLines(play.out), test_process::TraceLines(rec.out)) << play.out;
}
