// labels: audio voices
// What shapes a voice, on the pull device whose clock is the audio mixed so far: gain fades of
// sounds and voices step by step, the gain law, the master gain, pitch, track position, length.
#include "tests/audio/voices_fixture.h"

namespace {

class VoiceGainTest : public VoicesFixture {
protected:
    // 48000 frames over 60 steps: 800 frames, 16666 µs, per step.
    static constexpr int kStepsPerSecond = 60;
};

}  // namespace

TEST_F(VoiceGainTest, FadesStepByStep)
{
    int tone = Steady();
    int id = Audio_PlaySound(tone, 0, 1);
    Step();
    CNoise* v = Voice(id);
    ASSERT_NE(v, nullptr);

    struct Case {
        const char* what;
        bool voiceFade;  // else the sound's
    };
    for (const Case& c : {Case{"sound fade", false}, Case{"voice fade", true}}) {
        Audio_SoundGain(tone, 1, 0);
        Audio_SoundGain(id, 1, 0);
        Step();
        Audio_SoundGain(c.voiceFade ? id : tone, 0, 1000);
        EXPECT_DOUBLE_EQ(Audio_GetSoundGain(c.voiceFade ? id : tone), 1.0) << c.what << ": nothing moves before a step";
        // A script's call falls between steps: the fade starts at the next step's time, so the
        // step half a second later is the 31st.
        Step(kStepsPerSecond / 2 + 1);
        EXPECT_FLOAT_EQ(float(Audio_GetSoundGain(c.voiceFade ? id : tone)), 0.5f) << c.what << " half-way";
        EXPECT_FLOAT_EQ(Record(v)->gain, 0.5f) << c.what << ": the source takes the law each step";
        Step(kStepsPerSecond / 2 - 1);
        EXPECT_GT(Audio_GetSoundGain(c.voiceFade ? id : tone), 0.0) << c.what << " a step before the end";
        Step();
        EXPECT_EQ(Audio_GetSoundGain(c.voiceFade ? id : tone), 0.0) << c.what << " exactly 0 at the end";
        EXPECT_EQ(Record(v)->gain, 0.0f) << c.what;
    }
}

TEST_F(VoiceGainTest, FadeEdges)
{
    int tone = Steady();
    int id = Audio_PlaySound(tone, 0, 1);
    Step();
    CNoise* v = Voice(id);

    // A negative time is a fade that ends at the next step; a negative gain is 0.
    Audio_SoundGain(tone, 0.2, -5);
    EXPECT_DOUBLE_EQ(Audio_GetSoundGain(tone), 1.0);
    Step();
    EXPECT_FLOAT_EQ(float(Audio_GetSoundGain(tone)), 0.2f);
    Audio_SoundGain(tone, -3, 0);
    EXPECT_EQ(Audio_GetSoundGain(tone), 0.0);
    EXPECT_EQ(Record(v)->gain, 0.0f) << "a change at time 0 reaches the sources at once";
    Audio_SoundGain(id, std::nan(""), 0);
    EXPECT_EQ(Audio_GetSoundGain(id), 0.0) << "not-a-number is no gain";

    // The same gain at time 0 with no fade sends nothing: the source keeps what it had.
    Audio_SoundGain(tone, 0.5, 0);
    Audio_SoundGain(id, 0.5, 0);
    Record(v)->gain = 0.123f;
    Audio_SoundGain(tone, 0.5, 0);
    Audio_SoundGain(id, 0.5, 0);
    EXPECT_FLOAT_EQ(Record(v)->gain, 0.123f);
    // A different one is sent, as the law's product.
    Audio_SoundGain(tone, 0.8, 0);
    EXPECT_FLOAT_EQ(Record(v)->gain, 0.4f);

    // A 40-minute fade is half-way at 20 minutes (in 32-bit microseconds it would wrap).
    Audio_SoundGain(id, 1, 0);
    Audio_SoundGain(id, 0, 40.0 * 60 * 1000);
    device->m_framesMixed += int64_t(20) * 60 * 48000;
    Step();
    EXPECT_NEAR(Audio_GetSoundGain(id), 0.5, 1e-4);
    device->m_framesMixed += int64_t(20) * 60 * 48000;
    Step();
    EXPECT_EQ(Audio_GetSoundGain(id), 0.0);

    // A stopping voice keeps the 0 of its stop whatever its sound does.
    Audio_SoundGain(id, 1, 0);
    Audio_StopSound(id);
    Audio_SoundGain(tone, 1, 0);
    Step();
    EXPECT_EQ(Record(v)->gain, 0.0f);
}

TEST_F(VoiceGainTest, MasterGain)
{
    Audio_SetMasterGain(0, 0.25);
    EXPECT_DOUBLE_EQ(Audio_GetMasterGain(0), 0.25);
    EXPECT_FLOAT_EQ(context->listenerGain, 0.25f);
    Audio_SetMasterGain(1, 0.75);
    EXPECT_DOUBLE_EQ(Audio_GetMasterGain(0), 0.25) << "only listener 0";
    EXPECT_EQ(Audio_GetMasterGain(1), 0.0);
    Audio_SetMasterGain(0, -2);
    EXPECT_EQ(Audio_GetMasterGain(0), 0.0);
}

TEST_F(VoiceGainTest, Pitch)
{
    int tone = Steady();
    struct Case {
        double asked;
        float held;
    };
    for (const Case& c :
         {Case{0, 0.0039f}, Case{-1, 0.0039f}, Case{1000, 256}, Case{2, 2}, Case{std::nan(""), 0.0039f}}) {
        Audio_SoundPitch(tone, c.asked);
        EXPECT_FLOAT_EQ(float(Audio_GetSoundPitch(tone)), c.held) << c.asked;
    }
    Audio_SoundPitch(tone, 1.5);
    int e = Audio_CreateEmitter();
    int id = Audio_PlaySoundOn(e, tone, 1, 0);
    CNoise* v = Voice(id);
    EXPECT_FLOAT_EQ(Record(v)->pitch, 1.5f);
    // Each write replaces the source pitch; the last one wins.
    Audio_SoundPitch(id, 3);
    EXPECT_FLOAT_EQ(Record(v)->pitch, 3.0f) << "a voice id sets the source alone";
    EXPECT_FLOAT_EQ(float(Audio_GetSoundPitch(id)), 3.0f);
    Audio_SetEmitterPitch(e, 2);
    EXPECT_FLOAT_EQ(Record(v)->pitch, 3.0f) << "sound × emitter after the voice's own";
    Audio_SetEmitterPitch(e, -1);
    EXPECT_FLOAT_EQ(float(Audio_GetEmitterPitch(e)), 2.0f) << "a negative pitch is refused";
    Audio_SoundPitch(tone, 0.5);
    EXPECT_FLOAT_EQ(Record(v)->pitch, 1.0f) << "a sound id sets sound × emitter";
    EXPECT_EQ(Audio_GetSoundPitch(id + 1), 1.0) << "no such voice";
}

TEST_F(VoiceGainTest, TrackPositionAndLength)
{
    int tone = Steady(0.5f, 48000);
    EXPECT_FLOAT_EQ(float(Audio_SoundLength(tone)), 1.0f);
    EXPECT_FLOAT_EQ(mSounds[size_t(tone)]->m_length, 1.0f) << "cached";
    int early = Audio_PlaySound(tone, 0, 0);
    Step(6);  // 0.1 s
    EXPECT_NEAR(Audio_GetTrackPos(early), 0.1, 1e-3);
    EXPECT_FLOAT_EQ(float(Audio_SoundLength(early)), 1.0f) << "a voice id measures its sound";

    Audio_SetTrackPos(tone, 0.5);
    EXPECT_DOUBLE_EQ(Audio_GetTrackPos(tone), 0.5);
    EXPECT_NEAR(Audio_GetTrackPos(early), 0.1, 1e-3) << "a playing voice is not moved";
    Audio_SetTrackPos(tone, 1.0);
    Audio_SetTrackPos(tone, 7.0);
    EXPECT_DOUBLE_EQ(Audio_GetTrackPos(tone), 0.5) << "a position at or past the length is refused";
    int later = Audio_PlaySound(tone, 0, 0);
    EXPECT_NEAR(Audio_GetTrackPos(later), 0.5, 1e-3) << "a later voice starts there";
    Step(6);
    EXPECT_NEAR(Audio_GetTrackPos(later), 0.6, 1e-3);

    Audio_SetTrackPos(early, 0.25);
    EXPECT_NEAR(Audio_GetTrackPos(early), 0.25, 1e-3);
    Audio_SetTrackPos(early, -4);
    EXPECT_NEAR(Audio_GetTrackPos(early), 0.0, 1e-3) << "negative is 0";
    Audio_SetTrackPos(250000, 1);
    EXPECT_TRUE(Said("Error: audio_sound_set_track_position not supported on sound queues.\n"));

    int failed = Steady();
    mSounds[size_t(failed)]->FreeALBuffer();
    EXPECT_EQ(Audio_SoundLength(failed), -1.0) << "a WAV whose buffer failed";
    EXPECT_EQ(Audio_SoundLength(12345), -1.0);
    EXPECT_EQ(Audio_SoundLength(later + 5), -1.0);
    EXPECT_EQ(Audio_GetTrackPos(later + 5), 0.0);
}
