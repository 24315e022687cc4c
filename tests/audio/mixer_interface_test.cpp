// labels: audio mixer
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runner/core/memory.h"
#include "tests/audio/mixer_fixture.h"

namespace {

// Calls the mixer's entry points on a fixture with no real device and compares error codes, values
// read back and the context's own records with fixed expectations. Each test builds its own
// MixerFixture, so ids count from 1, sources hold their defaults and no error is pending. An error
// stays on the context until alGetError reads and clears it, so what a check sees depends on the
// calls since the last read. Time moves only in Block, which mixes and then advances the sources.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct FloatCase {
    int32_t param;
    float value;
    int32_t error;  // 0 when accepted
    float readBack;  // what alGetSourcef answers afterwards (unchanged value when refused)
};

// Limits are inclusive: an inner cone angle of 360 is taken and 360.5 refused, a minimum gain of 1
// taken and 1.01 refused. A pitch of 0 is accepted but reads back as 0.001, so an accepted value
// need not come back unchanged. NaN compares false with everything, so a range test that only
// looks for values too small or too large would let it through; the two NaN rows guard against
// that.
TEST(MixerSources, FloatParametersAreRangeChecked)
{
    const FloatCase cases[] = {
        {MIX_PITCH, 0.0f, 0, 0.001f},
        {MIX_PITCH, 2.5f, 0, 2.5f},
        {MIX_PITCH, -1.0f, MIX_INVALID_VALUE, 1.0f},
        {MIX_PITCH, kNaN, MIX_INVALID_VALUE, 1.0f},
        {MIX_CONE_INNER_ANGLE, 360.0f, 0, 360.0f},
        {MIX_CONE_INNER_ANGLE, 360.5f, MIX_INVALID_VALUE, 360.0f},
        {MIX_CONE_OUTER_ANGLE, -0.1f, MIX_INVALID_VALUE, 360.0f},
        {MIX_CONE_OUTER_ANGLE, 0.0f, 0, 0.0f},
        {MIX_MIN_GAIN, 1.0f, 0, 1.0f},
        {MIX_MIN_GAIN, 1.01f, MIX_INVALID_VALUE, 0.0f},
        {MIX_MAX_GAIN, kNaN, MIX_INVALID_VALUE, 1.0f},
        {MIX_CONE_OUTER_GAIN, 0.5f, 0, 0.5f},
        {MIX_CONE_OUTER_GAIN, 2.0f, MIX_INVALID_VALUE, 0.0f},
        {MIX_REFERENCE_DISTANCE, -1.0f, MIX_INVALID_VALUE, 1.0f},
        {MIX_ROLLOFF_FACTOR, 0.0f, 0, 0.0f},
        {MIX_MAX_DISTANCE, 50.0f, 0, 50.0f},
        {MIX_DOPPLER_FACTOR, 1.5f, MIX_INVALID_VALUE, 1.0f},
        {MIX_DOPPLER_FACTOR, 0.25f, 0, 0.25f},
        {MIX_BYTE_OFFSET, -1.0f, MIX_INVALID_VALUE, 0.0f},
    };
    for (const FloatCase& c : cases) {
        // A new mixer for every row keeps one row's value out of the next row's defaults.
        MixerFixture mixer;
        uint32_t id = mixer.Source();
        alSourcef(id, c.param, c.value);
        EXPECT_EQ(alGetError(), c.error) << std::hex << c.param << " " << c.value;
        float v = -1;
        alGetSourcef(id, c.param, &v);
        EXPECT_EQ(alGetError(), 0);
        EXPECT_FLOAT_EQ(v, c.readBack) << std::hex << c.param << " " << c.value;
    }
}

// The getter answers the gain worked out by the last mix, not the value just set: 1.0 right after
// setting 0.25, and 0.25 once a block has run. The 256-frame buffer outlasts the 64-frame block,
// so the source is still playing at the second read.
TEST(MixerSources, GainIsReadBackAsTheGainOfTheLastMix)
{
    MixerFixture mixer;
    uint32_t id = mixer.Source();
    alSourcef(id, MIX_GAIN, 0.25f);
    EXPECT_EQ(alGetError(), 0);
    float v = 0;
    alGetSourcef(id, MIX_GAIN, &v);
    EXPECT_FLOAT_EQ(v, 1.0f);
    alSourcei(id, MIX_BUFFER, static_cast<int32_t>(mixer.MonoFloat(256, 0.5f)));
    alSourcePlay(id);
    mixer.Block(64);
    alGetSourcef(id, MIX_GAIN, &v);
    EXPECT_FLOAT_EQ(v, 0.25f);
}

struct IntCase {
    int32_t param;
    int32_t value;
    int32_t error;
};

// Looping refuses 7 while the flat flag takes 5, so the two are not checked alike. MIX_GAIN is a
// known parameter but belongs to the float setter, so here it is an invalid enum just like 0x1234.
TEST(MixerSources, IntegerParametersAreChecked)
{
    const IntCase cases[] = {
        {MIX_SOURCE_RELATIVE, 1, 0},
        {MIX_SOURCE_RELATIVE, 2, MIX_INVALID_VALUE},
        {MIX_SOURCE_RELATIVE, -1, MIX_INVALID_VALUE},  // compared unsigned
        {MIX_LOOPING, 0, 0},
        {MIX_LOOPING, 7, MIX_INVALID_VALUE},
        {MIX_DISTANCE_MODEL, 0xD007, 0},  // stored; means no attenuation
        {MIX_FLAT, 5, 0},
        {MIX_GAIN, 1, MIX_INVALID_ENUM},
        {0x1234, 0, MIX_INVALID_ENUM},
    };
    for (const IntCase& c : cases) {
        MixerFixture mixer;
        uint32_t id = mixer.Source();
        alSourcei(id, c.param, c.value);
        EXPECT_EQ(alGetError(), c.error) << std::hex << c.param << " " << c.value;
    }
    MixerFixture mixer;
    uint32_t id = mixer.Source();
    alSourcei(id, MIX_DISTANCE_MODEL, 0xD007);
    int32_t model = 0;
    alGetSourcei(id, MIX_DISTANCE_MODEL, &model);
    EXPECT_EQ(model, 0xD007);
    // The context-wide call is stricter than the per-source parameter: it refuses the 0xD007 that
    // a source has just stored.
    alDistanceModel(0xD007);
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);
    alDistanceModel(0);
    EXPECT_EQ(alGetError(), 0);
}

TEST(MixerSources, BufferChangesOnlyWhenInitialOrStopped)
{
    MixerFixture mixer;
    uint32_t id = mixer.Source();
    uint32_t a = mixer.MonoFloat(100, 0.5f), b = mixer.MonoFloat(100, 0.5f);
    alSourcei(id, MIX_BUFFER, static_cast<int32_t>(a));
    EXPECT_EQ(alGetError(), 0);
    EXPECT_EQ(mixer.Record(id)->currentBuffer->id, static_cast<int32_t>(a));
    int32_t attached = 0;
    alGetSourcei(id, MIX_BUFFER, &attached);
    EXPECT_EQ(attached, 1);  // never the buffer id

    alSourcePlay(id);
    alSourcei(id, MIX_BUFFER, static_cast<int32_t>(b));
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);
    // Pausing does not unlock the buffer, since a paused source still has a position in it to
    // resume from.
    alSourcePause(id);
    alSourcei(id, MIX_BUFFER, static_cast<int32_t>(b));
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);
    EXPECT_EQ(mixer.Record(id)->currentBuffer->id, static_cast<int32_t>(a));

    alSourceStop(id);
    alSourcei(id, MIX_BUFFER, 0);
    EXPECT_EQ(alGetError(), 0);
    alGetSourcei(id, MIX_BUFFER, &attached);
    EXPECT_EQ(attached, 0);
}

TEST(MixerSources, GettersReportUnknownIdsAndNullOutputs)
{
    MixerFixture mixer;
    uint32_t id = mixer.Source();
    int32_t i = 0;
    float f = 0;
    alGetSourcei(id + 40, MIX_SOURCE_STATE, &i);
    EXPECT_EQ(alGetError(), MIX_INVALID_NAME);
    alGetSourcef(id + 40, MIX_PITCH, &f);
    EXPECT_EQ(alGetError(), MIX_INVALID_NAME);
    alGetSourcei(id + 40, MIX_SOURCE_STATE, nullptr);  // the null check comes first
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);
    alGetSourcei(id, MIX_PITCH, &i);
    EXPECT_EQ(alGetError(), MIX_INVALID_ENUM);
    alGetSourcef(id, MIX_SOURCE_STATE, &f);
    EXPECT_EQ(alGetError(), MIX_INVALID_ENUM);

    // The largest finite distance answers as an integer without overflowing.
    alGetSourcei(id, MIX_MAX_DISTANCE, &i);
    // Converting a float beyond the int32_t range is undefined in C++, so the getter has to limit
    // a default of about 3.4e38 to 2147483647 first.
    EXPECT_EQ(i, std::numeric_limits<int32_t>::max());

    // Setters on an unknown id do nothing and report nothing.
    alSourcef(id + 40, MIX_PITCH, -5.0f);
    alSourcePlay(id + 40);
    EXPECT_EQ(alGetError(), 0);
    alSource3f(id, 0x1234, 1, 2, 3);
    EXPECT_EQ(alGetError(), MIX_INVALID_ENUM);
}

// A valid call does not wipe an earlier error: the pitch of 2.0 succeeds and the invalid value
// from the call before it is still there.
TEST(MixerSources, ErrorsAreReadOnceAndSuccessLeavesThem)
{
    MixerFixture mixer;
    uint32_t id = mixer.Source();
    alSourcef(id, MIX_PITCH, -1.0f);
    alSourcef(id, MIX_PITCH, 2.0f);
    EXPECT_EQ(mixer.context->lastError, MIX_INVALID_VALUE);
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);
    EXPECT_EQ(alGetError(), 0);
    alSourcef(id, MIX_GAIN, -1.0f);
    alSourcei(id, MIX_LOOPING, 9);
    alSourcef(id, 0x4321, 0);  // the last error wins
    EXPECT_EQ(alGetError(), MIX_INVALID_ENUM);
}

// Buffer and device both run at 48000 with the default pitch of 1, so one output frame moves the
// source by one buffer frame. That gives 100 after the first block, still 100 across the paused
// one, and 200 after the resumed one.
TEST(MixerSources, PlayRestartsAndPauseResumes)
{
    MixerFixture mixer;
    uint32_t id = mixer.Source();
    alSourcei(id, MIX_BUFFER, static_cast<int32_t>(mixer.MonoFloat(1000, 0.5f)));
    alSourcePlay(id);
    mixer.Block(100);
    int32_t frames = 0;
    alGetSourcei(id, MIX_SAMPLE_OFFSET, &frames);
    EXPECT_EQ(frames, 100);
    alSourcePause(id);
    mixer.Block(100);  // paused sources do not move
    alSourcePlay(id);
    mixer.Block(100);
    alGetSourcei(id, MIX_SAMPLE_OFFSET, &frames);
    EXPECT_EQ(frames, 200);
    alSourcePlay(id);  // on a playing source: from frame 0 again
    alGetSourcei(id, MIX_SAMPLE_OFFSET, &frames);
    EXPECT_EQ(frames, 0);

    float seconds = 0;
    mixer.Block(480);
    alGetSourcef(id, MIX_SEC_OFFSET, &seconds);
    EXPECT_FLOAT_EQ(seconds, 0.01f);
    alSourceStop(id);
    alGetSourcei(id, MIX_SAMPLE_OFFSET, &frames);
    EXPECT_EQ(frames, 0);  // only playing or paused sources report a position
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 480u);
}

TEST(MixerSources, OffsetsMoveThePlayPosition)
{
    MixerFixture mixer;
    uint32_t id = mixer.Source();
    alSourcef(id, MIX_SEC_OFFSET, 0.5f);  // no buffer: ignored
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 0u);
    alSourcei(id, MIX_BUFFER, static_cast<int32_t>(mixer.MonoFloat(48000, 0.5f)));
    // An arbitrary marker: both offset setters below move whole frames and must leave the
    // sub-frame part as it is.
    mixer.Record(id)->fraction = 77;
    alSourcef(id, MIX_SEC_OFFSET, 0.5f);
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 24000u);
    // Fractions of a frame are dropped, not rounded: 123.9 becomes 123.
    alSourcef(id, MIX_SAMPLE_OFFSET, 123.9f);
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 123u);
    EXPECT_EQ(mixer.Record(id)->fraction, 77u);
    alSourcef(id, MIX_BYTE_OFFSET, 10.0f);
    EXPECT_EQ(alGetError(), 0);
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 123u);
}

TEST(MixerQueues, StopMarksEveryBufferProcessed)
{
    MixerFixture mixer;
    uint32_t id = mixer.Source();
    uint32_t bufs[3] = {mixer.MonoFloat(64, 0.1f), mixer.MonoFloat(64, 0.1f), mixer.MonoFloat(64, 0.1f)};
    // Id 0 and the unknown id 999 are skipped without stopping the rest, so five entries queue
    // three buffers in their given order.
    uint32_t withJunk[5] = {bufs[0], 0, bufs[1], 999, bufs[2]};
    alSourceQueueBuffers(id, 5, withJunk);
    int32_t queued = 0, processed = 0;
    alGetSourcei(id, MIX_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 3);
    EXPECT_EQ(mixer.Record(id)->currentBuffer->id, static_cast<int32_t>(bufs[0]));

    uint32_t out[3] = {};
    // Nothing has played, so no buffer is processed; asking for one is refused and takes nothing
    // off.
    alSourceUnqueueBuffers(id, 1, out);
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);
    alGetSourcei(id, MIX_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 3);

    // Stopping marks the whole queue processed even though the source never started, so all three
    // buffers can be taken back at once.
    alSourceStop(id);
    alGetSourcei(id, MIX_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(processed, 3);
    alSourceUnqueueBuffers(id, 3, out);
    EXPECT_EQ(alGetError(), 0);
    EXPECT_EQ(out[0], bufs[0]);
    EXPECT_EQ(out[1], bufs[1]);
    EXPECT_EQ(out[2], bufs[2]);
    // An emptied queue must leave neither pointer behind, or the source would still refer to an
    // entry already taken off.
    EXPECT_EQ(mixer.Record(id)->currentBuffer, nullptr);
    EXPECT_EQ(mixer.Record(id)->queueHead, nullptr);
    alGetSourcei(id, MIX_BUFFERS_QUEUED, &queued);
    alGetSourcei(id, MIX_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(processed, 0);

    // Refilled buffers go back on at the tail, and the head becomes current again.
    alSourceQueueBuffers(id, 2, out + 1);
    EXPECT_EQ(mixer.Record(id)->currentBuffer->id, static_cast<int32_t>(bufs[1]));
    alSourceUnqueueBuffers(id, -1, out);
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);
    alGetSourcei(id, MIX_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 2);
}

// Deleting keeps the record for reuse, and generating takes the freed one before making a new one:
// ids 1 to 3, then 2 again and 4. The reused source keeps its buffer, its pitch and even its
// playing state; of the settings checked here the flat flag alone is reset, so a caller who needs
// a fresh source must set it up again.
TEST(MixerSources, DeletedSourcesComeBackAsTheyWereButNotFlat)
{
    MixerFixture mixer;
    uint32_t ids[3];
    alGenSources(3, ids);
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[2], 3u);
    uint32_t buffer = mixer.MonoFloat(1000, 0.5f);
    alSourcei(ids[1], MIX_BUFFER, static_cast<int32_t>(buffer));
    alSourcef(ids[1], MIX_PITCH, 1.5f);
    alSourcei(ids[1], MIX_FLAT, 1);
    alSourcePlay(ids[1]);
    alDeleteSources(1, &ids[1]);
    int32_t state = 0;
    alGetSourcei(ids[1], MIX_SOURCE_STATE, &state);
    EXPECT_EQ(alGetError(), MIX_INVALID_NAME);

    uint32_t again[2];
    alGenSources(2, again);
    EXPECT_EQ(again[0], ids[1]);  // the same record and id
    EXPECT_EQ(again[1], 4u);
    EXPECT_EQ(mixer.State(again[0]), MIX_PLAYING);
    float pitch = 0;
    alGetSourcef(again[0], MIX_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_EQ(mixer.Record(again[0])->currentBuffer->id, static_cast<int32_t>(buffer));
    EXPECT_FALSE(mixer.Record(again[0])->flat);
    // New sources go at the tail of the list.
    EXPECT_EQ(mixer.context->sourceTail->id, 4);
}

TEST(MixerBuffers, DataIsCheckedAndUsedInPlace)
{
    MixerFixture mixer;
    uint32_t id = 0;
    alGenBuffers(1, &id);
    // A stereo 16-bit frame is 4 bytes, so 3 bytes are no whole frame; one mono double is 8 bytes,
    // which makes the array exactly one frame. The buffer keeps the pointer itself, so the bytes
    // must outlive it, which static storage guarantees.
    static const uint8_t bytes[8] = {};
    alBufferData(id, MIX_FORMAT_STEREO16, bytes, 3, 44100);
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);
    alBufferData(id, MIX_FORMAT_STEREO16, bytes, 0, 44100);
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);
    alBufferData(id, MIX_FORMAT_QUAD16, bytes, 8, 44100);  // a device format only
    EXPECT_EQ(alGetError(), MIX_INVALID_ENUM);
    int32_t size = -1;
    alGetBufferi(id, MIX_SIZE, &size);
    EXPECT_EQ(size, 0);  // unchanged by the refusals

    alBufferData(id, MIX_FORMAT_MONO_DOUBLE, bytes, 8, 22050);
    EXPECT_EQ(alGetError(), 0);
    int32_t v = 0;
    alGetBufferi(id, MIX_BITS, &v);
    EXPECT_EQ(v, 64);
    alGetBufferi(id, MIX_CHANNELS, &v);
    EXPECT_EQ(v, 1);
    alGetBufferi(id, MIX_FREQUENCY, &v);
    EXPECT_EQ(v, 22050);
    EXPECT_EQ(Mixer_FindBuffer(mixer.context, id)->data, bytes);
    EXPECT_EQ(Mixer_FindBuffer(mixer.context, id)->frameCount, 1);

    alGetBufferi(id, 0x1234, &v);
    EXPECT_EQ(alGetError(), MIX_INVALID_ENUM);
    alGetBufferi(id + 5, MIX_SIZE, &v);
    EXPECT_EQ(alGetError(), MIX_INVALID_NAME);
    alGetBufferi(id, MIX_SIZE, nullptr);
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);

    EXPECT_STREQ(Mixer_FindBuffer(mixer.context, id)->debugName, "test");
    alBufferDebugName(id, "jingle");
    EXPECT_STREQ(Mixer_FindBuffer(mixer.context, id)->debugName, "jingle");

    EXPECT_TRUE(alIsBuffer(id));
    alDeleteBuffers(1, &id);
    EXPECT_FALSE(alIsBuffer(id));
}

TEST(MixerBuffers, AMarkedBufferOwnsItsSamples)
{
    MixerFixture mixer;
    uint32_t id = 0;
    alGenBuffers(1, &id);
    void* samples = VXAlloc(400);
    alBufferData(id, MIX_FORMAT_MONO16, samples, 400, 8000);
    // Marking hands the block to the buffer, so the test must not free it as well; without the
    // mark the samples stay the caller's.
    alBufferMarkNeedsFreed(id);
    alDeleteBuffers(1, &id);  // the sanitizers report a leak if the samples stay behind
    EXPECT_FALSE(alIsBuffer(id));
}

TEST(MixerContext, ListenerCallsAndNoContext)
{
    MixerFixture mixer;
    alListenerf(MIX_GAIN, -0.5f);
    EXPECT_EQ(alGetError(), MIX_INVALID_VALUE);
    alListenerf(MIX_GAIN, 0.5f);
    EXPECT_FLOAT_EQ(mixer.context->listenerGain, 0.5f);
    alListenerf(MIX_POSITION, 1.0f);
    EXPECT_EQ(alGetError(), MIX_INVALID_ENUM);
    alListener3f(MIX_DIRECTION, 1, 2, 3);
    EXPECT_EQ(alGetError(), MIX_INVALID_ENUM);
    const float orientation[6] = {1, 0, 0, 0, 0, 1};
    // Three floats for the forward vector, then three for up. Swapped halves would put 0 in both
    // checked components.
    alListenerfv(MIX_ORIENTATION, orientation);
    EXPECT_FLOAT_EQ(mixer.context->listenerAt[0], 1.0f);
    EXPECT_FLOAT_EQ(mixer.context->listenerUp[2], 1.0f);
    alcSetListenerMask(6);
    EXPECT_EQ(mixer.context->listenerMask, 6u);
    EXPECT_EQ(alcGetContextsDevice(mixer.context), &mixer.device);

    // Without a current context the calls change nothing: id keeps its 77, no buffer is found and
    // the mask of 1 is dropped, so the context still holds 6 when it is current again.
    alcMakeContextCurrent(nullptr);
    uint32_t id = 77;
    alGenSources(1, &id);
    EXPECT_EQ(id, 77u);
    EXPECT_FALSE(alIsBuffer(1));
    alcSetListenerMask(1);
    alcMakeContextCurrent(mixer.context);
    EXPECT_EQ(mixer.context->listenerMask, 6u);
}

}  // namespace
