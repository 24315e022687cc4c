// labels: runner debugger
// The runner process with -profiledump on the profile test game, on the fixed test clock: at the
// end of the run the report names every frame phase, script and built-in the game went through,
// with the calls each made per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The report's line for a name: its columns after the name, or "" when it has none.
std::string Columns(const std::vector<std::string>& lines, const std::string& name)
{
    for (const std::string& line : lines)
        if (line.size() > 50 && line.compare(0, name.size(), name) == 0 && line[name.size()] == ' ')
            return line.substr(51);
    return "";
}

}  // namespace

TEST(ProfileDumpRun, ReportCoversTheFramesPhasesScriptsAndBuiltins)
{
    const std::string report = testing::TempDir() + "/profiledump_run_test.txt";
    std::remove(report.c_str());
    test_process::Result r = test_process::RunProcess(
        "env VX_TEST_CLOCK=16000 VX_TEST_COLLECT=1 " + std::string(VX_PROFILE_GAME_EXE) + " -game \"" +
        VX_PROFILE_GAME_FILE + "\" -headless -profiledump \"" + report + "\" 0 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Dumping profile data to " + report + "\n"), std::string::npos) << r.out;
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GT(lines.size(), 8u) << text;
    // The header names the game and counts the ten frames of a 16 ms test clock.
    const std::vector<std::string> head = {
        "Profile Game (MacOSX)",
        "",
        "Frame Count:                   10",
        "Frame total ms:                160",
        "Average frame time(ms):        16.00",
        "Average step time(ms):         0.00",
        "",
        "CALL                                               MS/FRAME     MS/CALL      CALLS/FRAME",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), head) << text;
    // The clock moves once a frame, inside the main loop's part of it; every other line counts
    // calls. The step event runs once a step, its two script calls make three built-in calls each.
    const struct {
        const char* name;
        const char* columns;
    } rows[] = {
        {"[Mainloop_Process]", "16.000       16.000       1.000"},
        {"[Start_Frame]", "0.000        0.000        1.000"},
        {"[DoAStep]", "0.000        0.000        1.000"},
        {"kvl_Object_obj_ctl_Step_0", "0.000        0.000        1.000"},
        {"scr_work", "0.000        0.000        2.000"},
        {"abs", "0.000        0.000        6.000"},
        {"[End_Frame]", "0.000        0.000        1.000"},
        {"game_end", "0.000        0.000        0.100"},
    };
    for (const auto& row : rows) EXPECT_EQ(Columns(lines, row.name), row.columns) << row.name << "\n" << text;
    // Nothing the tables do not name.
    EXPECT_EQ(text.find("<?>"), std::string::npos) << text;
    // After the table, the start-up's phases in the order they ran, the GL driver's among them
    // (off screen it loads on a thread of its own while the game file is read).
    const auto table = std::find(lines.begin(), lines.end(),
                                 "START-UP PHASE                                     WALL MS      CPU MS");
    ASSERT_NE(table, lines.end()) << text;
    std::vector<std::string> phases, ownThread;
    for (auto at = table + 1; at != lines.end(); ++at) {
        const std::string name = at->substr(0, at->find_last_not_of(' ', 50) + 1);
        (name.find("(own thread)") == std::string::npos ? phases : ownThread).push_back(name);
    }
    const std::vector<std::string> want = {"before main", "video",   "modules", "game file",  "waiting for the GL driver",
                                           "window and context", "graphics", "load", "prepare", "room start",
                                           "to the first step", "first frame"};
    EXPECT_EQ(phases, want) << text;
    EXPECT_EQ(ownThread, std::vector<std::string>{"GL driver (own thread)"}) << text;
}
