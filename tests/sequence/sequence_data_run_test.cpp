// labels: sequences runner
// The runner reads a game's SEQN and ACRV chunks at start-up: the game finds its sequences and
// curves by name and id. A file whose sequence record points outside it stops the load with the
// reader's message instead of crashing the runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/run/process_run.h"

namespace {

std::string GameCommand(const std::string& file)
{
    return VX_SEQDATA_GAME_EXE " -game \"" + file + "\" -headless 2>&1";
}

}  // namespace

TEST(SequenceDataRun, TheGameFindsItsSequencesAndCurves)
{
    test_process::Result r = test_process::RunProcess(GameCommand(VX_SEQDATA_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    std::vector<std::string> lines = test_process::TraceLines(r.out);
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[0], "sequences 2 walk 1 inner 0 name 0 seq_inner");
    EXPECT_EQ(lines[1], "walk length 60 tracks 2 first walker sub-tracks 1 messages 1 moments 1 events 1");
    EXPECT_EQ(lines[2], "curve 0 channels 2 y at half 16");
    // The room's list of sequences (ids 1, 9 and -1: only 1 is one) becomes the "Sequence" layer
    // at depth 0; with the asset layer's element, two elements play, each with its instance.
    EXPECT_EQ(lines[3], "layers inst:0 Sequence:1 assets:1");
    EXPECT_EQ(lines[4], "instances 2 0:seq 1 speed 1 head 1.0 1:seq 1 speed 2 head 2.0 room list 2");
    // The message keyframe at frame 30 reaches the room as a broadcast message, with its event
    // data, once from each element: the one at double speed first.
    EXPECT_EQ(lines[5], "step 16 sequence event element 1 message half");
    EXPECT_EQ(lines[6], "step 31 sequence event element 2 message half");
}

TEST(SequenceDataRun, ASequenceOffsetOutsideTheFileStopsTheLoad)
{
    std::ifstream in(VX_SEQDATA_GAME_FILE, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The chunk's tag: no text of this file holds those four letters.
    const char tag[] = "SEQN";
    size_t at = size_t(std::search(bytes.begin(), bytes.end(), tag, tag + 4) - bytes.begin());
    ASSERT_LT(at + 20, bytes.size());
    uint32_t outside = uint32_t(bytes.size() + 100);
    std::memcpy(&bytes[at + 8 + 8], &outside, 4);  // the first sequence's record offset
    // The scripts' chunk becomes one the loader skips: this file is about the sequences alone.
    const char scripts[] = "SCPT";
    std::memcpy(&*std::search(bytes.begin(), bytes.end(), scripts, scripts + 4), "DAFL", 4);
    std::string bad = std::string(::testing::TempDir()) + "vx_seqdata_bad_" + std::to_string(getpid()) + ".ios";
    std::ofstream(bad, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    test_process::Result r = test_process::RunProcess(GameCommand(bad));
    std::remove(bad.c_str());
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("bad game data"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("trace:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
}
