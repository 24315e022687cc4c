// labels: runner audio sounds
// The stream game run by the real runner on the pull device, every step a 60th of a second: the
// streamed loop's position rises a step at a time and wraps at its length, moves where it is set,
// the fade ends silent, and a destroyed stream still exists as an id yet no longer plays. A file
// of the same name in the save folder wins over the game's own. A buffer sound and a play queue
// made from buffer writes play, the queue's buffers reported back in order.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"

namespace {

using test_process::RunProcess;

std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

std::string SaveHome() { return std::string(::testing::TempDir()) + "vx_stream_home_" + std::to_string(getpid()); }

test_process::Result RunGame(const std::string& env)
{
    auto r =
        RunProcess("cd \"" + Folder(VX_STREAM_GAME_FILE) + "\" && VX_TEST_AUDIO=pull XDG_DATA_HOME=\"" + SaveHome() +
                   "\" " + env + " " VX_STREAM_GAME_EXE " -game \"" VX_STREAM_GAME_FILE "\" -headless 2>&1");
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    return r;
}

// "pos <step> <seconds>" lines.
std::map<int, double> Positions(const std::string& out)
{
    std::map<int, double> pos;
    for (const std::string& line : test_process::TraceLines(out)) {
        std::istringstream in(line);
        std::string word;
        int step = 0;
        double seconds = 0;
        if (in >> word >> step >> seconds && word == "pos") pos[step] = seconds;
    }
    return pos;
}

class StreamGameRun : public ::testing::Test {
protected:
    // A stream file beside the game's folder, which a name climbing out of it would reach.
    void SetUp() override
    {
        std::filesystem::remove_all(SaveHome());
        std::filesystem::copy_file(VX_OGG_FIXTURES "/stream_loop.ogg", Outside(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(SaveHome());
        std::filesystem::remove(Outside());
    }
    static std::string Outside() { return Folder(Folder(VX_STREAM_GAME_FILE)) + "/stream_outside.ogg"; }
};

TEST_F(StreamGameRun, PlaysLoopsSetsFadesStopsAndDestroys)
{
    auto r = RunGame("");
    ASSERT_EQ(r.code, 0) << r.out;
    const char* said[] = {
        "create stream 300000\n",
        "audio_create_stream : could not file file '../stream_outside.ogg'\n",
        "trace: stream 300000 type 1, outside -1, voice yes, length 0.2000",
        "trace: faded gain 0.000",
        "trace: stopped playing 0",
        "trace: again a voice",
        "trace: destroy 1 exists 1",
        "Error: no sound exists for soundid 300000\n",
        "audio_destroy_stream : Invalid stream id: 250000\n",
        "trace: after destroy: voice playing 0, play 0, destroy again -1, destroy 250000 -1",
        "trace: buffer sound 100000 length 0.100",
        "trace: buffer sound plays yes",
        "create queue 200000\n",
        "trace: queue 200000 plays yes",
    };
    for (const char* text : said) EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;

    // A step moves the loop on by a 60th of a second, wrapping at its 0.2 s length, but where it
    // was set to 0.05 s at step 25.
    std::map<int, double> pos = Positions(r.out);
    ASSERT_EQ(pos.size(), 40u) << r.out;
    int wraps = 0;
    for (int step = 3; step <= 40; ++step) {
        double moved = pos[step] - (step == 26 ? 0.05 : pos[step - 1]);
        if (moved < 0) {
            moved += 0.2;
            ++wraps;
        }
        EXPECT_NEAR(moved, 1.0 / 60, 0.004) << "step " << step;
        EXPECT_LE(pos[step], 0.2 + 1e-4) << "step " << step;
    }
    EXPECT_GE(wraps, 2);

    // The status event comes once, in the first steps; the queue's three buffers come back in the
    // order they were queued, none as shut down.
    std::vector<std::string> status, queued, events;
    for (const std::string& line : test_process::TraceLines(r.out)) {
        if (line.rfind("status event", 0) == 0) status.push_back(line);
        if (line.rfind("queued buffer", 0) == 0) queued.push_back(line.substr(14, line.find(' ', 14) - 14));
        if (line.rfind("queue event", 0) == 0) events.push_back(line);
    }
    ASSERT_EQ(status.size(), 1u) << r.out;
    EXPECT_TRUE(status[0] == "status event at step 0: available" || status[0] == "status event at step 1: available")
        << status[0];
    ASSERT_EQ(queued.size(), 3u) << r.out;
    ASSERT_EQ(events.size(), 3u) << r.out;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(events[i], "queue event queue 200000 buffer " + queued[i] + " shutdown 0") << r.out;
}

TEST_F(StreamGameRun, TheSaveFolderWinsOverTheGamesFiles)
{
    std::filesystem::create_directories(SaveHome() + "/stream_game");
    std::filesystem::copy_file(VX_OGG_FIXTURES "/whole.ogg", SaveHome() + "/stream_game/stream_game_loop.ogg");
    auto r = RunGame("");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("trace: stream 300000 type 1, outside -1, voice yes, length 0.3000"), std::string::npos)
        << r.out;
}

}  // namespace
