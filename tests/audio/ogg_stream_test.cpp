// labels: audio ogg
// links: vx_oggencode
// Ogg sounds through the decoder passes on the pull device: the memory callbacks, the buffers a
// stream queues, looping, offsets, seeks and pauses, the slots' threads and channels, the whole
// decode, and the track position, each against the library's own decode of the same fixture.
#include "tests/audio/ogg_fixture.h"

namespace {

// Adds two probes below the voice layer, so a test can look at the decoder channel serving a voice
// and at the buffers that channel has queued.
class OggStreamTest : public OggFixture {
protected:
    // The channel is found through the voice's source index, so the voice must still exist when
    // this is called. A test that looks at a channel after its voice may have ended keeps the
    // pointer from an earlier call.
    SOggChannel* ChannelOf(int voiceId) { return COggAudio::GetOggChannel(Voice(voiceId)->m_sourceIndex, -1); }
    int32_t BufferSize(uint32_t buffer)
    {
        int32_t size = 0;
        alGetBufferi(buffer, MIX_SIZE, &size);
        return size;
    }
};

}  // namespace

TEST_F(OggStreamTest, MemoryCallbacks)
{
    const uint8_t data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    SOggChannel c;
    // The channel is filled in by hand, with no voice or thread behind it: the callbacks need just
    // the data, its length and the read position.
    c.m_data = data;
    c.m_dataLength = sizeof data;
    struct Case {
        const char* what;
        uint64_t from;
        int64_t offset;
        int whence;
        int result;
        uint64_t position;
    };
    // A known whence whose target falls outside 0 to 10 is refused with -1 and still moves the
    // position to the end, even when the target lies before the start: from 3, -4 gives 10. An
    // unknown whence is refused and leaves the position where it was.
    const Case cases[] = {
        {"whence 0 sets", 7, 3, 0, 0, 3},        {"whence 1 moves on", 4, 3, 1, 0, 7},
        {"whence 1 moves back", 4, -4, 1, 0, 0}, {"whence 2 counts from the end", 2, -1, 2, 0, 9},
        {"whence 2 at the end", 2, 0, 2, 0, 10}, {"an unknown whence", 4, 0, 5, -1, 4},
        {"past the end", 0, 11, 0, -1, 10},      {"past the end from the end", 3, 1, 2, -1, 10},
        {"before the start", 3, -4, 1, -1, 10},  {"an offset that would wrap", 3, INT64_MAX, 1, -1, 10},
    };
    for (const Case& k : cases) {
        // The position is set afresh for each case, so a refused seek that ends at 10 does not
        // carry over into the next one.
        c.m_readPosition = k.from;
        EXPECT_EQ(ogg_seek(&c, k.offset, k.whence), k.result) << k.what;
        EXPECT_EQ(c.m_readPosition, k.position) << k.what;
        EXPECT_EQ(ogg_tell(&c), long(k.position)) << k.what;
    }
    uint8_t out[8] = {};
    c.m_readPosition = 6;
    // With items of one byte the count returned is also the number of bytes: from position 6 of 10
    // there are 4 left, the values 6 to 9, though 8 were asked for.
    EXPECT_EQ(ogg_read(out, 1, 8, &c), 4u) << "a read stops at the end";
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(ogg_read(out, 1, 8, &c), 0u) << "a read at the end gives nothing";
    EXPECT_EQ(ogg_close(&c), 0);
}

TEST_F(OggStreamTest, BuffersOfAOneShotAndAShortLoop)
{
    // 10000 mono frames: 20000 bytes of samples.
    int once = Asset(Ramp(10000), SOUND_KIND_COMPRESSED);
    int id = PlayFlat(once, false);
    Step();
    SOggChannel* c = ChannelOf(id);
    ASSERT_NE(c, nullptr);
    // A full buffer is 16384 bytes, or 8192 mono frames. The second takes what is left of the
    // clip, 20000 - 16384 = 3616 bytes, and is queued short rather than padded.
    EXPECT_EQ(BufferSize(c->m_buffers[0]), 16384);
    EXPECT_EQ(BufferSize(c->m_buffers[1]), 3616);
    int32_t queued = 0;
    alGetSourcei(c->m_source, MIX_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);
    // 10000 frames are 12.5 steps; the refill of the first buffer finds nothing more.
    int stoppedAt = -1;
    // Counting starts at 2 because one step has already run. The voice is looked up again on each
    // round, since it may end before the twentieth step.
    for (int step = 2; step <= 20 && Voice(id) && Voice(id)->m_active; ++step) {
        Step();
        if (stoppedAt < 0 && State(Voice(id)) == MIX_STOPPED) stoppedAt = step;
        if (stoppedAt < 0) EXPECT_TRUE(Voice(id)->m_active) << step;
        // The first buffer's 8192 frames last 10.24 steps of 800, so it runs out during step 11.
        // From step 12 the stream has no more data to queue and must be draining until it closes.
        if (c->m_streamState != OGG_STREAM_CLOSED && step > 11)
            EXPECT_EQ(c->m_streamState, OGG_STREAM_DRAINING) << step;
    }
    ASSERT_GT(stoppedAt, 0);
    // The pass of the step after the stop closes the stream; the tick after it ends the voice.
    EXPECT_FALSE(Audio_SoundIsPlaying(id));
    // The channel pointer taken at the start is still good here: the channel outlives the voice it
    // served.
    EXPECT_EQ(c->m_streamState, OGG_STREAM_CLOSED);

    // A loop of 3000 frames (6000 bytes) fills every buffer whole by rewinding inside a fill.
    int loop = Asset(Ramp(3000), SOUND_KIND_COMPRESSED);
    int looped = PlayFlat(loop, true);
    // One buffer holds 8192 frames, about 2.7 rounds of the loop, so a single fill has to rewind
    // at least twice. Forty steps mix 32000 frames, enough for both buffers to be refilled, and no
    // refill may come out short at a loop's end.
    for (int step = 0; step < 40; ++step) {
        Step();
        SOggChannel* lc = ChannelOf(looped);
        EXPECT_EQ(BufferSize(lc->m_buffers[0]), 16384) << step;
        EXPECT_EQ(BufferSize(lc->m_buffers[1]), 16384) << step;
    }
}

TEST_F(OggStreamTest, OutputMatchesTheLibrarysDecode)
{
    struct Case {
        const char* what;
        int kind;
        bool loop;
        double offset;
    };
    const oggfixture::Signal ramp = Ramp(14400);  // 0.3 s
    const std::vector<int16_t> ref = Reference(ramp);
    ASSERT_EQ(ref.size(), 14400u);
    const Case cases[] = {
        {"in memory, looping over three rounds", SOUND_KIND_COMPRESSED, true, 0.0},
        {"streamed from a file, looping", SOUND_KIND_STREAMED, true, 0.0},
        {"decoded whole, looping", SOUND_KIND_DECOMPRESS_ON_LOAD, true, 0.0},
        {"in memory once", SOUND_KIND_COMPRESSED, false, 0.0},
        {"in memory from 0.15 s", SOUND_KIND_COMPRESSED, false, 0.15},
    };
    for (const Case& k : cases) {
        int sound = Asset(ramp, k.kind);
        // The offset belongs to the sound, not the voice, and has to be set before the play that
        // is to start from it.
        mSounds[size_t(sound)]->m_startOffset = float(k.offset);
        int id = PlayFlat(sound, k.loop);
        ASSERT_GT(id, BASE_SOUND_INDEX) << k.what;
        const size_t start = size_t(std::llround(k.offset * 48000));
        // The mixer ends a one-shot a frame before its last one (it stops at the last frame it
        // could interpolate from).
        const size_t frames = k.loop ? 3 * ref.size() + 500 : ref.size() - start - 1;
        // The division rounds down, so two steps are added: 7199 / 800 gives 8, and 10 steps
        // collect 8000 frames. Mismatches stops quietly at the end of the output, so too few steps
        // would shorten the comparison instead of failing it, and the silence check reads past the
        // compared frames.
        std::vector<int32_t> out = Collect(int(frames / 800) + 2);
        long first = 0;
        long bad = Mismatches(
            out, 0, frames, [&](size_t i) { return int32_t(ref[(start + i) % ref.size()]); }, &first);
        EXPECT_EQ(bad, 0) << k.what << ": first at " << first;
        if (!k.loop) EXPECT_EQ(out[frames + 1], 0) << k.what << ": silence after the end";
        // The voice is stopped before the next case so that the mix holds one sound at a time. The
        // two steps let the decoder pass close the stream and the tick after it end the voice.
        Audio_StopSoundNoise(Voice(id), true);
        Step(2);
    }
}

TEST_F(OggStreamTest, TwoVoicesOfOneStreamEachFromItsStart)
{
    const oggfixture::Signal ramp = Ramp(48000);
    const std::vector<int16_t> ref = Reference(ramp);
    int sound = Asset(ramp, SOUND_KIND_COMPRESSED);
    PlayFlat(sound, false);
    std::vector<int32_t> out = Collect(10);
    PlayFlat(sound, false);
    // The first voice is 10 steps, or 8000 frames, ahead when the second starts, so output frame i
    // must be the sum of reference frames 8000 + i and i. A read position shared between the two
    // voices would break that sum.
    std::vector<int32_t> both = Collect(20);
    long first = 0;
    const size_t lead = out.size();
    EXPECT_EQ(Mismatches(
                  both, 0, both.size(), [&](size_t i) { return int32_t(ref[lead + i]) + ref[i]; }, &first),
              0)
        << "first at " << first;
}

TEST_F(OggStreamTest, SlotsThreadsAndChannels)
{
    struct Slot {
        int slot, thread, channel;
    };
    // Slots are dealt to four threads in turn: the thread is slot % 4 and the channel slot / 4, so
    // slot 127 is channel 31 of thread 3.
    for (const Slot& s : {Slot{5, 1, 1}, Slot{4, 0, 1}, Slot{0, 0, 0}, Slot{127, 3, 31}}) {
        int channel = -1;
        COggThread* thread = COggAudio::GetThreadForChannel(s.slot, &channel);
        ASSERT_NE(thread, nullptr) << s.slot;
        EXPECT_EQ(thread->Index(), s.thread) << s.slot;
        EXPECT_EQ(channel, s.channel) << s.slot;
        // The channel knows its own slot, so the mapping also holds in reverse: thread + 4 x
        // channel gives the slot back.
        EXPECT_EQ(thread->Channel(channel)->m_voiceIndex, s.slot);
    }
    int channel = -1;
    EXPECT_EQ(COggAudio::GetThreadForChannel(128, &channel), nullptr) << "a slot outside the table";
    EXPECT_EQ(COggAudio::GetThreadForChannel(-1, &channel), nullptr);
    COggThread spare;
    EXPECT_FALSE(spare.Create(0, 4, 33)) << "0 + 4 x 32 is past 128 sources";

    // With 6 and 10 sources the threads serve unequal sets of slots: each has a channel for all.
    int sound = Asset(Tone(1.0), SOUND_KIND_COMPRESSED);
    for (int asked : {3, 7}) {
        Audio_SetNumChannels(asked);
        std::vector<int> ids;
        // Every source is taken, with one looping voice each, so none ends by itself before the
        // checks. With 6 sources, threads 0 and 1 serve two slots and threads 2 and 3 one.
        for (int i = 0; i < g_NumSources; ++i) ids.push_back(PlayFlat(sound, true));
        Step(2);
        for (int i = 0; i < g_NumSources; ++i) {
            CNoise* v = Voice(ids[size_t(i)]);
            ASSERT_NE(v, nullptr) << asked << " slot " << i;
            EXPECT_EQ(v->m_sourceIndex, i);
            EXPECT_EQ(State(v), MIX_PLAYING) << g_NumSources << " sources, slot " << i;
            EXPECT_NE(COggAudio::GetOggChannel(i, -1), nullptr);
        }
        // All slots must be free again before the next count is set, because the check above
        // expects the voices to take slots in order from 0.
        Audio_StopAll(true);
        Step(2);
    }
}

// A script reads a seek or a stop back at once, before the stream's thread has taken it: on a
// loaded machine the thread may not run for frames.
TEST_F(OggStreamTest, ASeekAndAStopReadBackBeforeTheirThreadTakesThem)
{
    int sound = Asset(Ramp(96000), SOUND_KIND_COMPRESSED);
    int id = PlayFlat(sound, false);
    Step(3);
    ASSERT_GT(Audio_GetTrackPos(id), 0.0);
    Audio_SetTrackPos(id, 1.0);
    // No step runs between the seek and this read, so the answer has to come from the pending
    // request.
    EXPECT_NEAR(Audio_GetTrackPos(id), 1.0, 1.0 / 48000) << "where it was set, not the old frames counted on";
    Step();
    EXPECT_GT(Audio_GetTrackPos(id), 1.0) << "on from the seek once the thread has applied it";
    // One step adds 800 / 48000 s, about 0.017, so the position should be near 1.017.
    EXPECT_LT(Audio_GetTrackPos(id), 1.1);

    CNoise* voice = Voice(id);
    ASSERT_NE(voice, nullptr);
    Audio_StopSoundNoise(voice, true);
    EXPECT_TRUE(voice->m_active) << "the thread has not closed the channel yet";
    EXPECT_FALSE(Audio_SoundIsPlaying(id));
    // Asked by the sound's index instead of the voice's id, the answer must agree at once,
    // although the voice is still active.
    EXPECT_FALSE(Audio_SoundIsPlaying(sound));
    Step(2);
    EXPECT_FALSE(voice->m_active);
}

TEST_F(OggStreamTest, SeekPauseAndStop)
{
    const oggfixture::Signal ramp = Ramp(96000);
    int sound = Asset(ramp, SOUND_KIND_COMPRESSED);
    int id = PlayFlat(sound, false);
    Step(3);
    Audio_PauseSound(id);
    Step();
    ASSERT_EQ(State(Voice(id)), MIX_PAUSED);
    Audio_SetTrackPos(id, 1.0);
    // These steps give the decoder pass time to take the seek while the source is paused.
    Step(3);
    EXPECT_EQ(State(Voice(id)), MIX_PAUSED) << "a seek while paused stays paused";
    EXPECT_NEAR(Audio_GetTrackPos(id), 1.0, 1.0 / 48000);
    Audio_ResumeSound(id);
    const std::vector<int16_t> ref = Reference(ramp);
    std::vector<int32_t> out = Collect(5);
    long first = 0;
    EXPECT_EQ(Mismatches(
                  out, 0, out.size(), [&](size_t i) { return int32_t(ref[48000 + i]); }, &first),
              0)
        << "resumed at the seeked frame; first at " << first;

    // Paused before its thread took the play, a stream starts paused and resumes from its start.
    Audio_StopSoundNoise(Voice(id), true);
    Step(2);
    // No step runs between the play and the pause, so the pause reaches the voice before its
    // stream has been opened.
    int early = PlayFlat(sound, false);
    Audio_PauseSound(early);
    Step(2);
    EXPECT_EQ(State(Voice(early)), MIX_PAUSED);
    EXPECT_EQ(Rms(0), 0.0);
    Audio_ResumeSound(early);
    std::vector<int32_t> resumed = Collect(2);
    EXPECT_EQ(Mismatches(
                  resumed, 0, resumed.size(), [&](size_t i) { return int32_t(ref[i]); }, &first),
              0)
        << "first at " << first;

    // A stop request on a channel whose stream has closed only clears its active flag.
    int channel = -1;
    // Slot 100 is channel 25 of thread 0, far above the slots this test's few voices use, so its
    // stream was never opened. The active flag is raised by hand, and Stop_Sound takes the
    // thread's own channel number, not the slot.
    COggThread* thread = COggAudio::GetThreadForChannel(100, &channel);
    SOggChannel* c = thread->Channel(channel);
    c->m_active = true;
    thread->Stop_Sound(channel);
    Step();
    EXPECT_FALSE(c->m_active);
    EXPECT_EQ(c->m_streamState, OGG_STREAM_CLOSED);
    int32_t state = 0;
    alGetSourcei(c->m_source, MIX_SOURCE_STATE, &state);
    EXPECT_EQ(state, MIX_INITIAL) << "its source was never touched";
}

TEST_F(OggStreamTest, TrackPositionFollowsTheFramesMixed)
{
    struct Case {
        const char* what;
        bool loop;
        int steps;
        double seek;  // < 0: none
        double expected;  // seconds; < 0: the frames mixed
    };
    // The looping case mixes 81 steps, the one before the inner loop included: 64800 frames are
    // 1.35 s, which wraps to 0.35 in a sound of 1 s. The 25 steps of the first case pass 16384
    // frames, so both first buffers are used up on the way.
    const Case cases[] = {
        {"across refills", false, 25, -1, -1},
        {"after a seek", false, 10, 0.25, -1},
        {"wrapped past the end when looping", true, 80, -1, 81 * 800 / 48000.0 - 1.0},
        {"clamped at the end when not", false, 80, -1, 1.0},
    };
    int sound = Asset(Ramp(48000), SOUND_KIND_COMPRESSED);
    for (const Case& k : cases) {
        int id = PlayFlat(sound, k.loop);
        Step();
        double base = 0.0;
        // The count is taken back by the 800 frames of the step just run, because the voice was
        // already heard in it. After a seek it is set again in the same way, with the seek time as
        // the new base.
        long mixedFrom = long(device->m_framesMixed) - 800;
        if (k.seek >= 0) {
            Audio_SetTrackPos(id, k.seek);
            Step();
            base = k.seek;
            mixedFrom = long(device->m_framesMixed) - 800;
        }
        double highest = 0.0;
        for (int i = 0; i < k.steps; ++i) {
            Step();
            // The one-shot ends after about 60 of its 80 steps, so its position is sampled just
            // while it plays and the highest value kept.
            if (Audio_SoundIsPlaying(id)) highest = std::max(highest, Audio_GetTrackPos(id));
            if (k.expected >= 0) continue;
            const double mixed = double(long(device->m_framesMixed) - mixedFrom) / 48000.0 + base;
            ASSERT_NEAR(Audio_GetTrackPos(id), mixed, 1.0 / 48000) << k.what << " step " << i;
        }
        // A one-shot is read while it still plays: its position never passes the length.
        if (k.expected >= 0) EXPECT_NEAR(k.loop ? Audio_GetTrackPos(id) : highest, k.expected, 1.0 / 48000) << k.what;
        Audio_StopSoundNoise(Voice(id), true);
        Step(2);
    }
}

TEST_F(OggStreamTest, WholeDecodeEqualsTheLibrarysOwn)
{
    for (int channels : {1, 2}) {
        const oggfixture::Signal s = Tone(0.7, channels, 330.0);
        int sound = Asset(s, SOUND_KIND_DECOMPRESS_ON_LOAD);
        // The decode has already happened inside Asset, so no voice or step is needed; an id above
        // 0 means it succeeded.
        const int32_t buffer = mSounds[size_t(sound)]->m_mixerBuffer;
        ASSERT_GT(buffer, 0) << channels;
        ALbuffer* b = Mixer_FindBuffer(context, uint32_t(buffer));
        ASSERT_NE(b, nullptr);
        const std::vector<int16_t> ref = Reference(s);
        // The reference counts interleaved 16-bit samples and the buffer bytes, hence the factor
        // of 2 for mono and stereo alike. The sizes must agree before the comparison below reads
        // that many bytes from both.
        ASSERT_EQ(size_t(b->size), ref.size() * 2) << channels;
        EXPECT_EQ(std::memcmp(b->data, ref.data(), ref.size() * 2), 0) << channels;
        EXPECT_EQ(b->format, channels == 1 ? MIX_FORMAT_MONO16 : MIX_FORMAT_STEREO16);
        EXPECT_EQ(b->frequency, 48000);
        EXPECT_TRUE(Said("Decoding ogg fixture ...\n"));
    }
}
