// labels: music
// links: vx_music_game
// one process per test
// The audio controller's end, loss and exit states and the losing sound in the music test game,
// on the pull device: a standard song's end loop plays once and a rush song's end starts nothing;
// a loss fades the loop to silence over five seconds under one losing sound, which bends the
// loop's pitch down until the voice ends or five seconds pass; leaving the game destroys every
// stream of the song.
#include <gtest/gtest.h>

#include "tests/music/music_game.h"

namespace {

using music_test::LoopJson;
using music_test::MusicGame;
using music_test::SongJson;
using music_test::Value;

int VoiceOf(MusicGame& g) { return kvl::Int(g.Audio(var::current_loop_playing)); }
int LoseSounds() { return kvl::Int(MusicGame::Call("instance_number", {Value(int(obj::lose_sfx_obj))})); }
double VoicePitch(int voice) { return kvl::Real(MusicGame::Call("audio_sound_get_pitch", {Value(voice)})); }
double VoiceGain(int voice) { return kvl::Real(MusicGame::Call("audio_sound_get_gain", {Value(voice)})); }
bool Playing(int voice) { return kvl::Truthy(MusicGame::Call("audio_is_playing", {Value(voice)})); }

// A standard song's end fades the loop and plays its "end" loop once, under the key "end"; a rush
// song's end leaves its loop playing and starts nothing.
TEST(MusicStates, EndPlaysTheEndLoopOnceAndARushSongNothing)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    g.Step(70);
    struct Case {
        const char* name;
        const char* info;
        bool ends;
    } cases[] = {{"standard", "", true}, {"rush", "\"info\": {\"mode\": \"rush\"}, ", false}};
    for (const Case& c : cases) {
        const std::string pack = g.AddPack(
            {std::string("end_") + c.name,
             SongJson({LoopJson("start", "s.ogg", 60, 4, "start"), LoopJson("end", "e.ogg", 60, 1, "x")}, c.info),
             {{"s.ogg", "t440_long"}, {"e.ogg", "t880"}}},
            c.ends ? "standard" : "rush");
        ASSERT_EQ(g.Load(pack, c.ends ? 0 : 4), "");
        ASSERT_EQ(g.Play(), "");
        ASSERT_TRUE(g.Step(30));
        const int loop = VoiceOf(g);
        g.SetState(4);
        ASSERT_TRUE(g.Step());
        EXPECT_EQ(g.AudioReal(var::state), 0) << c.name;
        std::map<std::string, int> streams = g.Streams();
        if (c.ends) {
            EXPECT_EQ(g.AudioText(var::current_loop_name), "end");
            ASSERT_EQ(streams.count("end"), 1u);
            EXPECT_NE(VoiceOf(g), loop);
            ASSERT_TRUE(g.Step(10));
            EXPECT_NEAR(VoiceGain(loop), 0.0, 1e-6) << "faded over 100 ms, still playing silently";
            EXPECT_TRUE(Playing(loop));
            const int end = VoiceOf(g);
            ASSERT_TRUE(g.Step(120));
            EXPECT_EQ(VoiceOf(g), end);
            EXPECT_FALSE(Playing(end)) << "the end loop plays once";
        } else {
            EXPECT_EQ(g.AudioText(var::current_loop_name), "start");
            EXPECT_EQ(streams.count("end"), 0u);
            EXPECT_EQ(VoiceOf(g), loop);
            ASSERT_TRUE(g.Step(10));
            EXPECT_NEAR(VoiceGain(loop), 1.0, 1e-6) << "a rush song's loop is not faded";
        }
        g.SetState(5);
        ASSERT_TRUE(g.Step());
    }
    EXPECT_TRUE(g.Log().empty());
}

// A loss: the loop fades from 1 to 0 over 5000 ms while one losing sound bends it down: pitch
// 0.75, 0.5 and 0.25 at 1, 2 and 3 s, held at the engine's floor from just under 4 s, and the
// losing sound gone at 5 s. The fail sound plays at its own pitch.
TEST(LosingSound, FadesAndBendsTheDyingLoopForFiveSeconds)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    g.Step(70);
    const std::string pack =
        g.AddPack({"lose", SongJson({LoopJson("start", "l.ogg", 60, 9, "start")}), {{"l.ogg", "t440_long"}}});
    ASSERT_EQ(g.Load(pack), "");
    ASSERT_EQ(g.Play(), "");
    ASSERT_TRUE(g.Step(10));
    const int loop = VoiceOf(g);
    g.SetState(3);
    ASSERT_TRUE(g.Step());
    EXPECT_EQ(g.AudioReal(var::state), 0);
    EXPECT_EQ(LoseSounds(), 1);
    const kvl::Target lose = kvl::Object(obj::lose_sfx_obj);
    EXPECT_EQ(kvl::Int(kvl::Get(lose, var::audio)), loop);
    // t counts the losing sound's steps, a frame each.
    std::map<int, double> pitchAt, gainAt;
    int lastStep = 0;
    for (int step = 1; step <= 400 && LoseSounds() == 1; ++step) {
        ASSERT_TRUE(g.Step());
        if (LoseSounds() == 0) break;
        lastStep = step;
        const double t = kvl::Real(kvl::Get(lose, var::t));
        const int tenths = int(std::lround(t * 100));
        pitchAt[tenths] = VoicePitch(loop);
        gainAt[tenths] = VoiceGain(loop);
        EXPECT_NEAR(kvl::Real(kvl::Get(lose, var::pitch)), 1 - t / 4, 1e-9);
    }
    for (auto [at, want] : std::map<int, double>{{100, 0.75}, {200, 0.5}, {300, 0.25}, {400, 0.0039}, {450, 0.0039}})
        EXPECT_NEAR(pitchAt[at], want, 1e-3) << "at " << at / 100.0 << " s";
    EXPECT_NEAR(gainAt[250], 0.5, 0.02);
    EXPECT_EQ(LoseSounds(), 0);
    // The fade reaches 0 with the mixer's pass of the frame that ends the fifth second.
    ASSERT_TRUE(g.Step());
    EXPECT_NEAR(VoiceGain(loop), 0.0, 1e-6) << "silent at 5 s";
    EXPECT_NEAR(lastStep, 299, 1) << "gone at 5 s";
    EXPECT_EQ(VoiceOf(g), loop) << "no loop follows a loss";
}

// The losing sound's other ends: a first frame of 6 s ends it at its first step with the pitch at
// the floor; a loop whose voice ends 2 s after the loss ends it then, at about pitch 0.5; with no
// loop playing it ends at once.
TEST(LosingSound, EndsWithItsVoiceOrALongFrame)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    g.Step(70);
    const std::string pack =
        g.AddPack({"lose_end",
                   SongJson({LoopJson("start", "l.ogg", 60, 9, "start"), LoopJson("two", "two.ogg", 60, 4, "two")}),
                   {{"l.ogg", "t440_long"}, {"two.ogg", "t440_2s"}}});

    ASSERT_EQ(g.Load(pack), "");
    ASSERT_EQ(g.Play(), "");
    ASSERT_TRUE(g.Step(10));
    int loop = VoiceOf(g);
    g.SetState(3);
    ASSERT_TRUE(g.Step());
    ASSERT_EQ(LoseSounds(), 1);
    MusicGame::SetGame(var::fixed_delta_t, Value(6.0));
    ASSERT_TRUE(g.Step());
    MusicGame::SetGame(var::fixed_delta_t, Value(-1));
    EXPECT_EQ(LoseSounds(), 0);
    EXPECT_NEAR(VoicePitch(loop), 0.0039, 1e-4);
    g.SetState(5);
    ASSERT_TRUE(g.Step());

    // The 2 s file from half a second in: bent down, its last 1.5 s last 2 s.
    ASSERT_EQ(g.Load(pack), "");
    g.SetAudio(var::next_loop_name, Value("two"));
    g.SetAudio(var::next_loop, MusicGame::Call("ds_map_find_value", {g.Audio(var::loop), Value("two")}));
    ASSERT_EQ(g.Play(), "");
    ASSERT_TRUE(g.Step(31));
    loop = VoiceOf(g);
    g.SetState(3);
    ASSERT_TRUE(g.Step());
    ASSERT_EQ(LoseSounds(), 1);
    const kvl::Target lose = kvl::Object(obj::lose_sfx_obj);
    double t = 0, pitch = 0;
    while (LoseSounds() == 1 && t < 5) {
        t = kvl::Real(kvl::Get(lose, var::t));
        pitch = kvl::Real(kvl::Get(lose, var::pitch));
        ASSERT_TRUE(g.Step());
    }
    EXPECT_NEAR(t, 2.0, 0.1);
    EXPECT_NEAR(pitch, 0.5, 0.03);
    EXPECT_FALSE(Playing(loop));
    g.SetState(5);
    ASSERT_TRUE(g.Step());

    // No loop at all: the fail sound plays, and the losing sound is gone after its first step.
    g.SetAudio(var::current_loop_playing, kvl::Undefined());
    g.SetState(3);
    ASSERT_TRUE(g.Step(2));
    EXPECT_EQ(LoseSounds(), 0);
}

// Leaving the game destroys every stream of the song and both of its maps; nothing of it plays.
TEST(MusicStates, ExitDestroysEveryStream)
{
    MusicGame g;
    ASSERT_TRUE(g.Start()) << g.Harness().Error();
    g.Step(70);
    const std::string pack = g.AddPack(
        {"exit",
         "{\"loops\": {" + LoopJson("start", "s.ogg", 60, 4, "start") + ", " + LoopJson("end", "e.ogg", 60, 1, "x") +
             "}, \"progressions\": {}, \"drop_groups\": {\"d\": \"d.ogg\"}, \"move_groups\": {\"m\": [\"m.ogg\"]},"
             " \"clear_groups\": {\"c\": [\"c1.ogg\", \"c2.ogg\", \"c3.ogg\"]}, \"combo_groups\": {}}",
         {{"s.ogg", "t440_long"},
          {"e.ogg", "t880"},
          {"d.ogg", "t660"},
          {"m.ogg", "t550"},
          {"c1.ogg", "t770"},
          {"c2.ogg", "t770"},
          {"c3.ogg", "t770"}}});
    ASSERT_EQ(g.Load(pack), "");
    ASSERT_EQ(g.Play(), "");
    ASSERT_TRUE(g.Step(10));
    g.SetState(4);  // the end loop's stream joins the song's
    ASSERT_TRUE(g.Step());
    const std::map<std::string, int> streams = g.Streams();
    EXPECT_EQ(streams.size(), 8u) << "seven files and the end loop's own";
    const Value songMaps[] = {g.Audio(var::audio_stream), g.Audio(var::music_data)};
    g.SetState(5);
    ASSERT_TRUE(g.Step());
    EXPECT_EQ(g.AudioReal(var::state), 0);
    for (const Value& map : songMaps) EXPECT_FALSE(kvl::Truthy(MusicGame::Call("ds_exists", {map, Value(1)})));
    for (const auto& [file, stream] : streams) {
        EXPECT_GE(stream, 300000) << file;
        const Value voice = MusicGame::Call("audio_play_sound", {Value(stream), Value(1), kvl::Bool(false)});
        EXPECT_LT(kvl::Int(voice), 400000) << file << " still plays";
    }
    EXPECT_TRUE(music_test::IsUndefined(g.Audio(var::current_loop_playing)));
    EXPECT_EQ(g.AudioReal(var::loop_t), 0);
}

}  // namespace
