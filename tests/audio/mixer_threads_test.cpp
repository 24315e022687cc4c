// labels: audio mixer tsan
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/audio/mixer_fixture.h"

namespace {

// The device thread mixes while the main thread (and a decoder-like thread) change sources,
// buffers and queues; the context lock must order every one of those against the block.
TEST(MixerThreads, EntryPointsAndTheMixShareTheContextLock)
{
    MixerFixture mixer;
    std::vector<float> samples(4800, 0.25f);
    uint32_t ids[8];
    alGenSources(8, ids);
    uint32_t bufs[8];
    alGenBuffers(8, bufs);
    for (uint32_t b : bufs)
        alBufferData(b, MIX_FORMAT_MONO_FLOAT32, samples.data(), static_cast<int32_t>(samples.size() * 4), 44100);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread device([&] {
        std::vector<float> out(256 * 2);
        while (!stop.load()) {
            aluMixData(&mixer.device, out.data(), 256, true);
            aluAdvanceSource(&mixer.device, 256);
            blocks.fetch_add(1);
        }
    });
    std::thread streamer([&] {
        // Keeps a two-buffer queue going on its own source, as a decoder thread does.
        uint32_t id = ids[7];
        alSourceQueueBuffers(id, 2, &bufs[6]);
        alSourcePlay(id);
        for (int i = 0; i < 400; ++i) {
            int32_t processed = 0;
            alGetSourcei(id, MIX_BUFFERS_PROCESSED, &processed);
            uint32_t back[2];
            ASSERT_LE(processed, 2);
            if (processed > 0) {
                alSourceUnqueueBuffers(id, processed, back);
                alSourceQueueBuffers(id, processed, back);
            }
            int32_t state = 0;
            alGetSourcei(id, MIX_SOURCE_STATE, &state);
            if (state != MIX_PLAYING) alSourcePlay(id);
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 2000; ++i) {
        uint32_t id = ids[i % 6];
        alSourceStop(id);
        alSourcei(id, MIX_BUFFER, static_cast<int32_t>(bufs[i % 6]));
        alSource3f(id, MIX_POSITION, static_cast<float>(i % 7) - 3.0f, 0, -1);
        alSourcef(id, MIX_GAIN, static_cast<float>(i % 5) / 4.0f);
        alSourcePlay(id);
        if (i % 50 == 0) {
            alDeleteSources(1, &ids[6]);
            alGenSources(1, &ids[6]);
        }
        g_audioTimestamp = i * 1000;
        float offset = 0;
        alGetSourcef(id, MIX_SEC_OFFSET, &offset);
    }
    streamer.join();
    while (blocks.load() < 10) std::this_thread::yield();
    stop = true;
    device.join();
    alGetError();
    EXPECT_GE(blocks.load(), 10);
}

}  // namespace
