// labels: sequences runner
// The runner reads a game's SEQN, ACRV and TMLN chunks at start-up: the game finds its sequences,
// curves and timelines by name and id, and the timeline's moments run on the instance that plays
// it. A file whose sequence record points outside it stops the load with the
// reader's message instead of crashing the runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

std::string GameCommand(const std::string& file)
{
    return std::string(VX_SEQDATA_GAME_EXE) + " -game \"" + file + "\" -headless 2>&1";
}

}  // namespace

TEST(SequenceDataRun, TheGameFindsItsSequencesAndCurves)
{
    test_process::Result r = test_process::RunProcess(GameCommand(VX_SEQDATA_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    std::vector<std::string> lines = test_process::TraceLines(r.out);
    ASSERT_EQ(lines.size(), 10u) << r.out;
    EXPECT_EQ(lines[0], "sequences 2 walk 1 inner 0 name 0 seq_inner");
    EXPECT_EQ(lines[1], "walk length 60 tracks 2 first walker sub-tracks 1 messages 1 moments 1 events 1");
    // The timeline chunk's first id is empty; the second is found by name.
    EXPECT_EQ(lines[2], "timelines 2 beat 1 moments 2 exists 0 0");
    EXPECT_EQ(lines[3], "curve 0 channels 2 y at half 16");
    // The room's list of sequences (ids 1, 9 and -1: only 1 is one) becomes the "Sequence" layer
    // at depth 0; with the asset layer's element, two elements play, each with its instance.
    EXPECT_EQ(lines[4], "layers inst:0 Sequence:1 assets:1");
    EXPECT_EQ(lines[5], "instances 2 0:seq 1 speed 1 head 1.0 1:seq 1 speed 2 head 2.0 room list 2");
    // Started at position 0 with speed 1, the timeline reaches step 2 in the third step and 5 in
    // the sixth, each moment run under the timeline's pseudo event with its step.
    EXPECT_EQ(lines[6], "moment 2 of tl_beat in step 3");
    EXPECT_EQ(lines[7], "moment 5 of tl_beat in step 6");
    // The message keyframe at frame 30 reaches the room as a broadcast message, with its event
    // data, once from each element: the one at double speed first.
    EXPECT_EQ(lines[8], "step 16 sequence event element 1 message half");
    EXPECT_EQ(lines[9], "step 31 sequence event element 2 message half");
}

TEST(SequenceDataRun, AnOffsetOutsideTheFileStopsTheLoad)
{
    std::ifstream in(VX_SEQDATA_GAME_FILE, std::ios::binary);
    const std::vector<char> original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    struct Case {
        const char* tag;  // the chunk: no text of this file holds those four letters
        size_t word;  // the offset word, counted from the chunk's tag
    } cases[] = {
        {"SEQN", 8 + 8},  // the first sequence's record
        {"TMLN", 8 + 8},  // the second timeline's record (the first id is empty)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<char> bytes = original;
        size_t at = size_t(std::search(bytes.begin(), bytes.end(), c.tag, c.tag + 4) - bytes.begin());
        ASSERT_LT(at + c.word + 4, bytes.size());
        uint32_t outside = uint32_t(bytes.size() + 100);
        std::memcpy(&bytes[at + c.word], &outside, 4);
        // The scripts' chunk becomes one the loader skips: this file is about the data alone.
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
}
