// labels: audio mixer
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runner/core/console.h"
#include "tests/audio/mixer_fixture.h"

namespace {

constexpr float kHalf = 0.70710677f;

int NonZeroFrames(const std::vector<float>& out, int channels)
{
    int n = 0;
    for (size_t f = 0; f < out.size() / channels; ++f) n += out[f * channels] != 0.0f ? 1 : 0;
    return n;
}

uint32_t Playing(MixerFixture& mixer, uint32_t buffer, bool flat = true)
{
    uint32_t id = mixer.Source();
    alSourcei(id, MIX_BUFFER, static_cast<int32_t>(buffer));
    alSourcei(id, MIX_FLAT, flat ? 1 : 0);
    alSourcePlay(id);
    return id;
}

TEST(MixerBlocks, AShortBufferEndsInsideTheSecondBlock)
{
    MixerFixture mixer;
    uint32_t id = Playing(mixer, mixer.MonoFloat(100, 0.5f));
    std::vector<float> first = mixer.Block(64);
    EXPECT_EQ(NonZeroFrames(first, 2), 64);
    EXPECT_EQ(mixer.State(id), MIX_PLAYING);
    std::vector<float> second = mixer.Block(64);
    // The last frame, during whose step the end is crossed, is not mixed.
    EXPECT_EQ(NonZeroFrames(second, 2), 35);
    EXPECT_FLOAT_EQ(second[34 * 2], 0.5f);
    EXPECT_EQ(mixer.State(id), MIX_STOPPED);
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 0u);
    EXPECT_NE(mixer.Record(id)->currentBuffer, nullptr);  // a stopped source keeps its buffer
    EXPECT_EQ(NonZeroFrames(mixer.Block(64), 2), 0);
}

TEST(MixerBlocks, LoopingKeepsThePositionModuloTheBuffer)
{
    MixerFixture mixer;
    uint32_t id = Playing(mixer, mixer.MonoFloat(100, 0.5f));
    alSourcei(id, MIX_LOOPING, 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(NonZeroFrames(mixer.Block(64), 2), 64) << i;
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 640u % 100u);
    EXPECT_EQ(mixer.State(id), MIX_PLAYING);
}

TEST(MixerBlocks, AQueueCarriesTheExcessIntoTheNextBuffer)
{
    MixerFixture mixer;
    uint32_t bufs[3] = {mixer.MonoFloat(100, 0.1f), mixer.MonoFloat(100, 0.2f), mixer.MonoFloat(100, 0.3f)};
    uint32_t id = mixer.Source();
    alSourceQueueBuffers(id, 3, bufs);
    alSourcei(id, MIX_FLAT, 1);
    alSourcePlay(id);
    mixer.Block(64);
    std::vector<float> out = mixer.Block(64);
    // Frames 64..99 come from the first buffer; frame 99 is held, not blended into the next.
    EXPECT_FLOAT_EQ(out[35 * 2], 0.1f);
    EXPECT_FLOAT_EQ(out[36 * 2], 0.2f);
    EXPECT_FLOAT_EQ(out[63 * 2], 0.2f);
    ALsource* s = mixer.Record(id);
    EXPECT_EQ(s->currentBuffer->id, static_cast<int32_t>(bufs[1]));
    EXPECT_EQ(s->sampleOffset, 28u);
    EXPECT_EQ(s->buffersProcessed, 1);
    for (int i = 0; i < 3; ++i) mixer.Block(64);
    EXPECT_EQ(s->buffersProcessed, 3);
    EXPECT_EQ(s->currentBuffer, nullptr);
    EXPECT_EQ(mixer.State(id), MIX_STOPPED);
}

// A streaming caller reads the processed count, and the source may run dry before it unqueues
// and queues again: the refilled queue then still holds a processed buffer at its head.
TEST(MixerBlocks, ASourceThatRanDryResumesWithTheFirstUnplayedBuffer)
{
    MixerFixture mixer;
    uint32_t bufs[2] = {mixer.MonoFloat(64, 0.1f), mixer.MonoFloat(64, 0.2f)};
    uint32_t id = mixer.Source();
    alSourceQueueBuffers(id, 2, bufs);
    alSourcei(id, MIX_FLAT, 1);
    alSourcePlay(id);
    mixer.Block(64);
    int32_t processed = 0;
    alGetSourcei(id, MIX_BUFFERS_PROCESSED, &processed);
    ASSERT_EQ(processed, 1);
    mixer.Block(64);  // runs dry before the caller acts on what it read
    EXPECT_EQ(mixer.State(id), MIX_STOPPED);
    uint32_t back = 0;
    alSourceUnqueueBuffers(id, processed, &back);
    alSourceQueueBuffers(id, 1, &back);
    EXPECT_EQ(mixer.Record(id)->currentBuffer->id, static_cast<int32_t>(bufs[0]));
    alSourcePlay(id);
    std::vector<float> out = mixer.Block(64);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    mixer.Block(64);
    int32_t queued = 0;
    alGetSourcei(id, MIX_BUFFERS_PROCESSED, &processed);
    alGetSourcei(id, MIX_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(processed, 2);
    EXPECT_EQ(queued, 2);
}

TEST(MixerBlocks, AGainChangeFadesOverOneBlock)
{
    MixerFixture mixer;
    uint32_t id = Playing(mixer, mixer.MonoFloat(1000, 0.5f), false);
    alSource3f(id, MIX_POSITION, 0, 0, -1);  // ahead: 0.70710677 on both channels
    std::vector<float> first = mixer.Block(64);
    EXPECT_FLOAT_EQ(first[0], 0.5f * kHalf);  // no ramp on the first block after a start
    alSourcef(id, MIX_GAIN, 0.0f);
    std::vector<float> fade = mixer.Block(64);
    const float g0 = kHalf, delta = -kHalf / 64;
    for (int t = 0; t < 64; ++t) {
        EXPECT_FLOAT_EQ(fade[t * 2], 0.5f * (g0 + t * delta)) << t;
        EXPECT_FLOAT_EQ(fade[t * 2 + 1], 0.5f * (g0 + t * delta)) << t;
    }
    EXPECT_EQ(NonZeroFrames(mixer.Block(64), 2), 0);
    alSourcef(id, MIX_GAIN, 1.0f);
    std::vector<float> rise = mixer.Block(64);
    EXPECT_FLOAT_EQ(rise[0], 0.0f);
    EXPECT_FLOAT_EQ(rise[32 * 2 + 1], 0.5f * kHalf * 0.5f);
}

// A voice below hearing is left out of the mix, frames unread, but moves on as if it were heard:
// faded back in it goes on from where the song has got to, and it never changes what the voices
// that are heard give. Each case holds the quiet voice at a gain for three blocks beside a loud
// one, then raises it to 1.
TEST(MixerBlocks, AVoiceBelowHearingMovesOnUnheard)
{
    struct Case {
        const char* name;
        float quiet;   // its gain while held
        bool audible;  // whether those blocks carry anything of it
    } cases[] = {
        {"gain 0", 0.0f, false},
        {"just below hearing", 0.0009f, false},
        {"just above hearing", 0.0011f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MixerFixture mixer;
        std::vector<float> ramp(1000);
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i + 1) / 1024.0f;
        const uint32_t loud = Playing(mixer, mixer.MonoFloat(1000, 0.25f));
        const uint32_t quiet = Playing(mixer, mixer.Buffer(MIX_FORMAT_MONO_FLOAT32, ramp));
        alSourcef(quiet, MIX_GAIN, c.quiet);
        for (int b = 0; b < 3; ++b) {
            const std::vector<float> out = mixer.Block(64);
            bool onlyLoud = true;
            for (float v : out) onlyLoud = onlyLoud && v == 0.25f;
            EXPECT_EQ(onlyLoud, !c.audible) << "block " << b;
        }
        EXPECT_EQ(mixer.Record(quiet)->sampleOffset, 192u);
        alSourcef(quiet, MIX_GAIN, 1.0f);
        const std::vector<float> rise = mixer.Block(64);
        // The ramp from the held gain to 1 over the block, on frames 192 on of the quiet voice.
        for (int t : {0, 32, 63}) {
            const float g = c.quiet + t * (1.0f - c.quiet) / 64;
            EXPECT_FLOAT_EQ(rise[t * 2], 0.25f + ramp[size_t(192 + t)] * g) << t;
        }
        EXPECT_FLOAT_EQ(mixer.Block(64)[0], 0.25f + ramp[256]);
        EXPECT_EQ(mixer.State(loud), MIX_PLAYING);
    }
}

TEST(MixerBlocks, SixteenBitOutputIsClippedAndFloatIsNot)
{
    // The trailing frame is the one during whose step the buffer ends; it is not mixed.
    const std::vector<float> samples = {2.0f, -2.0f, 0.5f, -0.50001f, 0.99999f, -1.0f, 0.0f};
    {
        MixerFixture mixer(MIX_FORMAT_STEREO16);
        Playing(mixer, mixer.Buffer(MIX_FORMAT_MONO_FLOAT32, samples));
        std::vector<int16_t> out(12, 99);
        aluMixData(&mixer.device, out.data(), 6, true);
        const int16_t expected[] = {32767, -32768, 16384, -16384, 32767, -32768};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(out[i * 2], expected[i]) << i;
            EXPECT_EQ(out[i * 2 + 1], expected[i]) << i;
        }
    }
    MixerFixture mixer;
    Playing(mixer, mixer.Buffer(MIX_FORMAT_MONO_FLOAT32, samples));
    std::vector<float> out = mixer.Block(6);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[3], -2.0f);
}

TEST(MixerBlocks, SampleFormatsAndResampling)
{
    MixerFixture mixer;
    // 8-bit is unsigned around 128, 16-bit signed little-endian.
    uint32_t u8 = Playing(mixer, mixer.Buffer(MIX_FORMAT_MONO8, std::vector<uint8_t>{0, 128, 255, 192}));
    std::vector<float> out = mixer.Block(4);
    EXPECT_FLOAT_EQ(out[0], -1.0f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    EXPECT_FLOAT_EQ(out[4], 127.0f / 128.0f);
    alSourceStop(u8);

    uint32_t s16 = Playing(mixer, mixer.Buffer(MIX_FORMAT_MONO16, std::vector<int16_t>{-32768, 16384, 1, 0}));
    out = mixer.Block(3);
    EXPECT_FLOAT_EQ(out[0], -1.0f);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    alSourceStop(s16);

    // A stereo source keeps its sides on a stereo device.
    uint32_t st = Playing(mixer, mixer.Buffer(MIX_FORMAT_STEREO16, std::vector<int16_t>{8192, -8192, 8192, -8192}));
    out = mixer.Block(1);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
    alSourceStop(st);

    // 44.1 kHz into 48 kHz: a ramp of samples comes out as a ramp of the right slope.
    std::vector<float> ramp(2000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000.0f;
    uint32_t id = Playing(mixer, mixer.Buffer(MIX_FORMAT_MONO_FLOAT32, ramp, 44100));
    out = mixer.Block(1000);
    const uint32_t step = 15052;  // 44100 / 48000 in 1/16384 frames
    for (int t : {0, 1, 17, 999})
        EXPECT_NEAR(out[t * 2], static_cast<float>(t) * step / 16384.0f / 1000.0f, 1e-5f) << t;
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 1000u * step / 16384);
    EXPECT_EQ(mixer.Record(id)->fraction, 1000u * step % 16384);

    // Pitch scales the step.
    alSourcef(id, MIX_PITCH, 2.0f);
    uint32_t before = mixer.Record(id)->sampleOffset;
    mixer.Block(100);
    EXPECT_NEAR(mixer.Record(id)->sampleOffset - before, 183.0, 1.0);
}

// Every frame of a looping 16-bit buffer resampled across several wraps equals the
// interpolation written out frame by frame, whichever inner path produced it.
TEST(MixerBlocks, ResampledFramesMatchTheInterpolationExactly)
{
    MixerFixture mixer(MIX_FORMAT_MONO_FLOAT32);
    std::vector<int16_t> samples(301);
    uint32_t seed = 12345;
    for (int16_t& v : samples) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<int16_t>(seed >> 16);
    }
    uint32_t id = Playing(mixer, mixer.Buffer(MIX_FORMAT_MONO16, samples, 44100));
    alSourcei(id, MIX_LOOPING, 1);
    const uint32_t step = 15052, count = 301;
    uint32_t p = 0, f = 0;
    for (int block = 0; block < 3; ++block) {
        std::vector<float> out = mixer.Block(997);
        for (int i = 0; i < 997; ++i) {
            uint32_t q = p + 1 < count ? p + 1 : 0;
            float t = static_cast<float>(f) / 16384.0f;
            float expected = samples[p] * (1.0f / 32768.0f) * (1.0f - t) + samples[q] * (1.0f / 32768.0f) * t;
            ASSERT_EQ(out[i], expected) << "block " << block << " frame " << i;
            f += step;
            p += f / 16384;
            f %= 16384;
            p %= count;
        }
    }
}

TEST(MixerBlocks, AStartInsideTheBlockBeginsPartWayIn)
{
    MixerFixture mixer;
    g_mixerTimestamp = 1000000;
    g_audioTimestamp = 1010000;  // 10 ms after the last block ended
    uint32_t id = Playing(mixer, mixer.MonoFloat(4000, 0.5f));
    std::vector<float> out = mixer.Block(1600);
    EXPECT_EQ(out[479 * 2], 0.0f);
    EXPECT_FLOAT_EQ(out[480 * 2], 0.5f);
    EXPECT_EQ(NonZeroFrames(out, 2), 1120);
    EXPECT_EQ(mixer.Record(id)->delayedFrames, 1120);
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 1120u);
    // Once under way, a source covers whole blocks.
    EXPECT_EQ(NonZeroFrames(mixer.Block(1600), 2), 1600);
}

std::string s_console;
void Collect(const char* text, bool) { s_console += text; }

TEST(MixerBlocks, AFormatWithoutResamplerIsSilentButStillEnds)
{
    MixerFixture mixer;
    std::vector<double> samples(100, 0.5);
    uint32_t id = Playing(mixer, mixer.Buffer(MIX_FORMAT_STEREO_DOUBLE, samples));  // 50 frames
    s_console.clear();
    g_pConsoleSink = Collect;
    std::vector<float> first = mixer.Block(32);
    std::vector<float> second = mixer.Block(32);
    g_pConsoleSink = nullptr;
    EXPECT_EQ(NonZeroFrames(first, 2) + NonZeroFrames(second, 2), 0);
    const std::string line = "no mixing function for 2 source channels 8 source bytes\n";
    EXPECT_EQ(s_console, line + line);
    EXPECT_EQ(mixer.State(id), MIX_STOPPED);
}

TEST(MixerBlocks, OnlySourcesSharingTheListenerMaskAreHeardButAllMove)
{
    MixerFixture mixer;
    uint32_t id = Playing(mixer, mixer.MonoFloat(1000, 0.5f));
    alSourceSetListenerMask(id, 2);
    EXPECT_EQ(NonZeroFrames(mixer.Block(64), 2), 0);
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 64u);
    mixer.device.m_listenerMask = 3;
    EXPECT_EQ(NonZeroFrames(mixer.Block(64), 2), 64);
}

TEST(MixerBlocks, ARegeneratedSourceIsPannedAgain)
{
    MixerFixture mixer;
    uint32_t id = Playing(mixer, mixer.MonoFloat(1000, 0.5f));  // flat
    alDeleteSources(1, &id);
    uint32_t again = mixer.Source();
    ASSERT_EQ(again, id);
    alSource3f(again, MIX_POSITION, 1, 0, 0);
    alSourcePlay(again);
    std::vector<float> out = mixer.Block(8);
    EXPECT_FLOAT_EQ(out[0], 0.0f);  // to the right only
    EXPECT_FLOAT_EQ(out[1], 0.5f);
}

TEST(MixerBlocks, StereoSourcesReachEveryLayout)
{
    struct Case {
        int32_t deviceFormat;
        float left[8], right[8];  // per output channel, for a left-only and a right-only frame
    };
    const Case cases[] = {
        {MIX_FORMAT_MONO_FLOAT32, {0.5f}, {0.5f}},
        {MIX_FORMAT_QUAD32, {1, 0, 1, 0}, {0, 1, 0, 1}},
        {MIX_FORMAT_51CHN32, {1, 0, 0.5f, 0.5f, 1, 0}, {0, 1, 0.5f, 0.5f, 0, 1}},
        {MIX_FORMAT_61CHN32, {1, 0, 0.5f, 0.5f, 1, 0, 0.5f}, {0, 1, 0.5f, 0.5f, 0, 1, 0.5f}},
        {MIX_FORMAT_71CHN32, {1, 0, 0.5f, 0.5f, 1, 0, 1, 0}, {0, 1, 0.5f, 0.5f, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        MixerFixture mixer(c.deviceFormat);
        Playing(mixer, mixer.Buffer(MIX_FORMAT_STEREO_FLOAT32, std::vector<float>{1, 0, 0, 1, 0, 0}));
        std::vector<float> out = mixer.Block(2);
        const int m = mixer.device.m_channelCount;
        for (int j = 0; j < m; ++j) {
            EXPECT_FLOAT_EQ(out[j], c.left[j]) << std::hex << c.deviceFormat << " channel " << j;
            EXPECT_FLOAT_EQ(out[m + j], c.right[j]) << std::hex << c.deviceFormat << " channel " << j;
        }
    }
}

TEST(MixerBlocks, ABufferWithoutDataStopsItsSource)
{
    MixerFixture mixer;
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    uint32_t id = Playing(mixer, buffer);
    EXPECT_EQ(NonZeroFrames(mixer.Block(64), 2), 0);
    EXPECT_EQ(mixer.State(id), MIX_STOPPED);
    alSourcei(id, MIX_LOOPING, 1);
    alSourcePlay(id);
    mixer.Block(64);  // looping on nothing must not spin
    EXPECT_EQ(mixer.State(id), MIX_STOPPED);
}

TEST(MixerBlocks, AnOffsetPastTheEndDoesNotReadOutsideTheData)
{
    MixerFixture mixer;
    uint32_t id = mixer.Source();
    alSourcei(id, MIX_BUFFER, static_cast<int32_t>(mixer.MonoFloat(100, 0.5f)));
    alSourcePlay(id);
    alSourcef(id, MIX_SAMPLE_OFFSET, 5000.0f);
    EXPECT_EQ(NonZeroFrames(mixer.Block(64), 2), 0);
    EXPECT_EQ(mixer.State(id), MIX_STOPPED);
    // Looping, the same offset lands inside the buffer.
    alSourcei(id, MIX_LOOPING, 1);
    alSourcePlay(id);
    alSourcef(id, MIX_SAMPLE_OFFSET, 5030.0f);
    EXPECT_EQ(NonZeroFrames(mixer.Block(64), 2), 64);
    EXPECT_EQ(mixer.Record(id)->sampleOffset, 94u);
}

}  // namespace
