// labels: music
// links: vx_music_game
// one process per test
// The loop scheduler of the audio controller in the music test game, on the pull device: when the
// next loop starts (one and a half frames before the playing one's musical end, or when its voice
// has stopped), how the chain follows "next" and the song's sections, a missing next loop, a file
// shorter than its loop, the loop's time after a pause, and the mix: every loop's onset within a
// frame of its musical time, with no silence between loops.
#include <gtest/gtest.h>

#include "tests/music/music_game.h"

namespace {

using music_test::LoopJson;
using music_test::MusicGame;
using music_test::Pack;
using music_test::SongJson;
using music_test::Value;

int Voice(MusicGame& g) { return kvl::Int(g.Audio(var::current_loop_playing)); }

// Steps until a new loop voice starts (at most `limit` steps); the steps it took, or -1.
int StepsToNextLoop(MusicGame& g, int limit)
{
    const int voice = Voice(g);
    for (int k = 1; k <= limit; ++k) {
        if (!g.Step()) return -1;
        if (Voice(g) != voice) return k;
    }
    return -1;
}

TEST(MusicScheduler, SwitchesWithOneAndAHalfFramesLeftAtSixtyFrames)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    g.Step(70);  // a second of frames: the measured rate reads 60
    // A loop of 1.025 s or 1.026 s in a long file: at 60 frames a second, 25 ms left is 1.5 frames
    // and starts the next loop; 26 ms is more, and the next loop waits a frame.
    struct Case {
        double length;
        int steps;
    } cases[] = {{1.025, 60}, {1.026, 61}};
    for (const Case& c : cases) {
        const std::string pack = g.AddPack({"sw" + std::to_string(c.steps),
                                            SongJson({LoopJson("start", "long.ogg", 60, c.length, "start")}),
                                            {{"long.ogg", "t440_long"}}});
        ASSERT_EQ(g.Load(pack), "");
        ASSERT_EQ(g.Play(), "");
        // The first step of the scheduler finds no voice and starts "start" at once.
        ASSERT_TRUE(g.Step());
        EXPECT_EQ(g.AudioText(var::current_loop_name), "start");
        EXPECT_GE(Voice(g), 400000);
        EXPECT_NEAR(g.AudioReal(var::loop_t), c.length, 1e-9);
        // From then on the loop's time is read from its voice, a frame a step.
        ASSERT_TRUE(g.Step(30));
        EXPECT_NEAR(g.AudioReal(var::loop_t), c.length - 30.0 / 60, 1e-4) << c.length;
        EXPECT_EQ(StepsToNextLoop(g, 100), c.steps - 30) << c.length;
        g.SetState(5);
        ASSERT_TRUE(g.Step());
    }
}

// start -> a -> b, b repeating itself until the song moves on to its middle, then its outro; a
// third advance changes nothing, and the game's end plays "end" once. The mix holds every loop
// from its musical time on, with no silence anywhere between.
TEST(MusicScheduler, ChainFollowsNextAndSectionsAndJoinsWithoutAGap)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    g.Step(70);
    const std::string pack =
        g.AddPack({"chain",
                   SongJson({LoopJson("start", "s.ogg", 60, 1, "a"), LoopJson("a", "a.ogg", 120, 2, "b"),
                             LoopJson("b", "b.ogg", 60, 1, "b"), LoopJson("middle", "m.ogg", 60, 1, "middle"),
                             LoopJson("outro", "o.ogg", 60, 1, "outro"), LoopJson("end", "e.ogg", 60, 1, "none")}),
                   {{"s.ogg", "t440"},
                    {"a.ogg", "t880"},
                    {"b.ogg", "t1320"},
                    {"m.ogg", "t1760"},
                    {"o.ogg", "t2200"},
                    {"e.ogg", "t2640"}}});
    ASSERT_EQ(g.Load(pack), "");
    EXPECT_EQ(g.AudioReal(var::song_section), 0);
    const int64_t startFrames = g.FramesMixed() - g.MixStart();
    ASSERT_EQ(g.Play(), "");

    // Loop names at each start, the sample of the mix where each one's voice begins (a stream's
    // first samples come with the decoder's pass before the next step's pull), and the section
    // advances at set steps.
    std::vector<std::string> names;
    std::vector<long> onsets;
    std::vector<double> lengths, sections;
    int voice = -1;
    for (int step = 0; step < 60 * 8 + 30; ++step) {
        if (step == 60 * 4 + 20 || step == 60 * 6 + 20 || step == 60 * 7 + 20) {
            ASSERT_EQ(g.Run(scr::advance_song_section), "");
            sections.push_back(g.AudioReal(var::song_section));
        }
        ASSERT_TRUE(g.Step());
        if (Voice(g) != voice) {
            voice = Voice(g);
            names.push_back(g.AudioText(var::current_loop_name));
            onsets.push_back(long(g.FramesMixed() - g.MixStart()));
            lengths.push_back(g.AudioReal(var::loop_len));
        }
    }
    EXPECT_EQ(sections, (std::vector<double>{1, 2, 2}));
    EXPECT_EQ(names, (std::vector<std::string>{"start", "a", "b", "b", "b", "middle", "middle", "outro", "outro"}));
    ASSERT_EQ(onsets.size(), names.size());
    EXPECT_LE(onsets[0] - long(startFrames), music_test::kFramesPerStep) << "the first loop starts at once";
    // Each loop starts at the musical end of the one before, at most one and a half frames early
    // (the old voice rings out its last frame under it), never late.
    for (size_t i = 1; i < onsets.size(); ++i) {
        const double early = onsets[i - 1] + lengths[i - 1] * music_test::kRate - double(onsets[i]);
        EXPECT_GE(early, 0) << names[i] << " " << i;
        EXPECT_LE(early, 1.5 * music_test::kFramesPerStep) << names[i] << " " << i;
    }
    g.SetState(4);
    ASSERT_TRUE(g.Step());
    EXPECT_EQ(g.AudioText(var::current_loop_name), "end");
    EXPECT_EQ(g.AudioReal(var::state), 0);
    const int endVoice = Voice(g);
    ASSERT_TRUE(g.Step(90));
    EXPECT_EQ(Voice(g), endVoice) << "the end loop plays once";
    EXPECT_TRUE(g.Log().empty());

    // The mix: where the tone changes, the new tone sounds from its voice's onset on (within the
    // 10 ms window of the search), and no 10 ms from the first loop to the last outro is silent.
    const std::vector<float>& mix = g.Mix();
    const double level = 0.25 * 0.70710678;
    const std::map<std::string, double> tones{
        {"start", 440}, {"a", 880}, {"b", 1320}, {"middle", 1760}, {"outro", 2200}};
    for (size_t i = 0; i < onsets.size(); ++i) {
        if (i > 0 && names[i] == names[i - 1]) continue;
        const long at = music_test::ToneOnset(mix, onsets[i] - music_test::kFramesPerStep, tones.at(names[i]), level);
        EXPECT_NEAR(double(at), double(onsets[i]), music_test::kRate / 100) << names[i];
    }
    for (long p = onsets[0]; p + 480 < onsets.back() + music_test::kRate; p += 480)
        ASSERT_GT(music_test::Rms(mix, p, 480), level / 4)
            << "silence at " << double(p - onsets[0]) / music_test::kRate;
}

// A song without "middle": the first advance queues nothing, and from the next loop boundary on
// the scheduler reports the missing loop every step and starts nothing; a rush song's advance
// moves only the counter.
TEST(MusicScheduler, MissingNextLoopIsReportedEveryStepAndRushSongsOnlyCount)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    g.Step(70);
    const std::string pack =
        g.AddPack({"nomiddle", SongJson({LoopJson("start", "s.ogg", 60, 1, "start")}), {{"s.ogg", "t440_long"}}});
    ASSERT_EQ(g.Load(pack), "");
    ASSERT_EQ(g.Play(), "");
    ASSERT_TRUE(g.Step(10));
    ASSERT_EQ(g.Run(scr::advance_song_section), "");
    EXPECT_EQ(g.AudioText(var::next_loop_name), "middle");
    EXPECT_TRUE(music_test::IsUndefined(g.Audio(var::next_loop)));
    const int voice = Voice(g);
    // The first report comes at the loop's boundary, 50 steps on; then one every step, and no
    // new voice.
    int k = 0;
    while (g.Log().empty() && k < 120 && g.Step()) ++k;
    EXPECT_NEAR(k, 50, 1);
    ASSERT_TRUE(g.Step(4));
    const std::vector<std::string> log = g.Log();
    EXPECT_EQ(log, std::vector<std::string>(5, "Missing loop next\n\n"));
    EXPECT_EQ(Voice(g), voice);
    g.SetState(5);
    ASSERT_TRUE(g.Step());

    const std::string rush =
        g.AddPack({"rushsong",
                   SongJson({LoopJson("start", "s.ogg", 60, 1, "start"), LoopJson("middle", "s.ogg", 60, 1, "middle")},
                            "\"info\": {\"mode\": \"rush\"}, "),
                   {{"s.ogg", "t440"}}},
                  "rush");
    ASSERT_EQ(g.Load(rush, 4), "");
    for (double want : {1, 2, 2}) {
        ASSERT_EQ(g.Run(scr::advance_song_section), "");
        EXPECT_EQ(g.AudioReal(var::song_section), want);
        EXPECT_EQ(g.AudioText(var::next_loop_name), "start");
    }
}

// A file of half a second in a loop of one: its voice ends, and the next loop starts at the step
// after, not at the musical end. The next loop's stream, gone from the song's (a chain changed by
// hand), is opened when it comes up, with the diagnostic line.
TEST(MusicScheduler, ShortFileStartsTheNextLoopWhenItEnds)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    g.Step(70);
    const std::string pack =
        g.AddPack({"short",
                   SongJson({LoopJson("start", "h.ogg", 60, 1, "a"), LoopJson("a", "a.ogg", 60, 1, "a")}),
                   {{"h.ogg", "t440_half"}, {"a.ogg", "t880"}}});
    ASSERT_EQ(g.Load(pack), "");
    const Value opened = g.Streams().at("a.ogg");
    MusicGame::Call("audio_destroy_stream", {opened});
    MusicGame::Call("ds_map_delete", {g.Audio(var::audio_stream), Value("a.ogg")});
    ASSERT_EQ(g.Play(), "");
    ASSERT_TRUE(g.Step());
    ::testing::internal::CaptureStdout();
    const int steps = StepsToNextLoop(g, 90);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_GE(steps, 30);
    EXPECT_LE(steps, 32);
    EXPECT_EQ(g.AudioText(var::current_loop_name), "a");
    EXPECT_NE(said.find("NEW STREAM???, a.ogg\n"), std::string::npos) << said;
    const int stream = g.Streams().at("a.ogg");
    EXPECT_GE(stream, 300000);
    EXPECT_TRUE(kvl::Truthy(MusicGame::Call("audio_is_playing", {Value(Voice(g))})));
}

// A pause as the game makes one: the state saved and set to 0, the position kept, the loop faded
// out; three seconds later the resume restarts the loop at that position. The scheduler's first
// step takes the loop's time from the restarted voice, so the pause does not shorten the loop.
TEST(MusicScheduler, LoopTimeAfterAPauseComesFromTheRestartedVoice)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    g.Step(70);
    const std::string pack =
        g.AddPack({"pause", SongJson({LoopJson("start", "l.ogg", 60, 8, "start")}), {{"l.ogg", "t440_long"}}});
    ASSERT_EQ(g.Load(pack), "");
    ASSERT_EQ(g.Play(), "");
    ASSERT_TRUE(g.Step(120));
    const Value voice = g.Audio(var::current_loop_playing);
    const double position = kvl::Real(MusicGame::Call("audio_sound_get_track_position", {voice}));
    EXPECT_NEAR(position, 2.0, 1.5 / 60);
    g.SetAudio(var::prev_state, g.Audio(var::state));
    g.SetState(0);
    MusicGame::Call("audio_sound_gain", {voice, Value(0), Value(100)});
    ASSERT_TRUE(g.Step(180));
    MusicGame::Call("audio_stop_sound", {voice});
    const Value stream = MusicGame::Call("ds_map_find_value", {g.Audio(var::audio_stream), Value("l.ogg")});
    const Value again = MusicGame::Call("audio_play_sound", {stream, Value(1), kvl::Bool(false)});
    MusicGame::Call("audio_sound_set_track_position", {again, Value(position)});
    g.SetAudio(var::current_loop_playing, again);
    g.SetState(kvl::Int(g.Audio(var::prev_state)));
    ASSERT_TRUE(g.Step());
    // Eight seconds less the two played, less at most the step's frame.
    EXPECT_NEAR(g.AudioReal(var::loop_t), 8.0 - position, 1.5 / 60);
    EXPECT_TRUE(kvl::Truthy(MusicGame::Call("audio_is_playing", {again})));
}

}  // namespace
