// labels: audio ogg tsan
// links: vx_oggencode
// The decoder threads and a sync group's thread as they run off the pull device: a render thread
// mixes while the main thread plays, pauses, seeks, stops and steps; suspending waits for every
// thread, and quitting joins them all at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_gain.h"
#include "runner/audio/audio_hardware.h"
#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"
#include "tools/oggfixture/ogg_encode.h"

namespace {

std::string s_console;
// Guards s_console, which the sink appends to from whichever thread prints. It is not recursive: a
// test that prints while holding it would deadlock in the sink.
std::mutex s_consoleLock;

class OggThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pConsoleSink = [](const char* text, bool) {
            std::lock_guard<std::mutex> guard(s_consoleLock);
            s_console += text;
        };
        device.m_format = MIX_FORMAT_STEREO_FLOAT32;
        device.m_frequency = 48000;
        device.initPanning();
        context = alcCreateContext(&device, nullptr);
        alcMakeContextCurrent(context);
        alGetError();
        g_fNoAudio = false;
        g_UseNewAudio = true;
        g_pSoundHardware = new SoundHardware();
        Audio_Init();
        // Plays the part of the sound card: mix 512 stereo frames, then advance the sources by as
        // many. That is 10.7 ms of sound for each 5 ms sleep, so playback can run at up to about
        // twice real time.
        render = std::thread([this] {
            std::vector<float> out(512 * 2);
            while (!stop.load()) {
                aluMixData(&device, out.data(), 512, true);
                aluAdvanceSource(&device, 512);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    void TearDown() override
    {
        // Audio quits while the render thread is still mixing, which puts the shut-down itself
        // under test. The join must come before the context is destroyed, since the thread mixes
        // through the device that context belongs to.
        Audio_Quit();
        stop = true;
        render.join();
        delete g_pSoundHardware;
        g_pSoundHardware = nullptr;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        g_pConsoleSink = nullptr;
    }
    // Adds a ramp held in memory and answers its index in mSounds. The sound points into m_bytes
    // without a copy; when the outer vector grows, the inner ones are moved and their data stays
    // where it is.
    int Sound(int64_t frames, int channels)
    {
        oggfixture::Signal s;
        s.kind = "ramp";
        s.channels = channels;
        s.rate = 48000;
        s.frames = frames;
        auto& bytes = m_bytes.emplace_back(oggfixture::Encode(s));
        auto* sound = new cAudio_Sound();
        sound->m_compressed = true;
        sound->m_pOggData = bytes.data();
        sound->m_oggDataLength = uint32_t(bytes.size());
        sound->m_pFileName = strdup("threaded");
        sound->m_length = -1.0f;
        // Both tables grow together, so that one index serves for the sound and its name.
        mSounds.push_back(sound);
        mSoundNames.push_back(nullptr);
        return int(mSounds.size()) - 1;
    }
    static void Pace() { std::this_thread::sleep_for(std::chrono::milliseconds(4)); }

    ALCdevice_struct device;
    ALCcontext_struct* context = nullptr;
    std::atomic<bool> stop{false};
    std::thread render;
    std::vector<std::vector<uint8_t>> m_bytes;
};

}  // namespace

TEST_F(OggThreadsTest, RequestsAgainstRunningThreads)
{
    const int loop = Sound(9000, 2), once = Sound(20000, 1);
    std::vector<int> ids;
    // Entries 0, 3, 6 and 9 are one-shots and the other eight are loops. Voices are dealt to the
    // decoder threads in turn, so twelve are enough to start all four.
    for (int i = 0; i < 12; ++i) ids.push_back(Audio_PlaySound(i % 3 ? loop : once, 0, i % 3 ? 1 : 0));
    const int group = COggAudio::Create_SyncThread(true);
    COggAudio::Play_Sound(-1, mSounds[size_t(loop)], true, 0, 1, group);
    COggAudio::Play_Sound(-1, mSounds[size_t(Sound(4000, 2))], true, 0, 1, group);
    COggAudio::StartSyncGroup(group);
    for (int t = 0; t < 4; ++t) {
        ASSERT_NE(COggAudio::Thread(t), nullptr);
        EXPECT_TRUE(COggAudio::Thread(t)->Started()) << t;
        EXPECT_FALSE(COggAudio::Thread(t)->Manual()) << "off the pull device a thread runs";
    }
    for (int i = 0; i < 120; ++i) {
        Audio_Tick();
        // As 6 divides 12, an entry of ids meets the same request each time round: 0 and 6 are
        // paused, 1 and 7 resumed, 4 and 10 replaced.
        const int id = ids[size_t(i) % ids.size()];
        switch (i % 6) {
        case 0:
            Audio_PauseSound(id);
            break;
        case 1:
            Audio_ResumeSound(id);
            break;
        case 2:
            // Here i is 2, 8, 14 and so on, so i % 4 is 2 or 0 and the seek goes to 0.1 s or back
            // to the start, both inside the loop's 0.1875 s.
            Audio_SetTrackPos(id, 0.05 * (i % 4));
            break;
        case 3:
            Audio_StopSoundNoise(Audio_GetNoiseFromID(id), true);
            break;
        case 4:
            // The voice that had this entry is not stopped; it loops on without an id here until
            // Audio_StopAll.
            ids[size_t(i) % ids.size()] = Audio_PlaySound(loop, 0, 1);
            break;
        default:
            // Stops fall at 5, 29, 53, 77 and 101, and the other fifteen turns are starts, many of
            // them on a group already started. The last round, 119, is a start, which the checks
            // after the loop rely on.
            if (i % 24 == 5) COggAudio::StopSyncGroup(group);
            else COggAudio::StartSyncGroup(group);
        }
        Pace();
    }
    // The last request was a start: the group plays on, once its thread has taken it.
    for (int i = 0; i < 250 && COggAudio::GetSyncGroupTrackPos(group) <= 0.0f; ++i) Pace();
    // The wait before this is bounded at about a second, so a group that never starts fails here
    // instead of hanging the test.
    EXPECT_GT(COggAudio::GetSyncGroupTrackPos(group), 0.0f);
    EXPECT_TRUE(COggAudio::IsSyncGroupPlaying(group));
    Audio_StopAll(true);
    for (int i = 0; i < 200 && Audio_SoundIsPlaying(loop); ++i) {
        Audio_Tick();
        Pace();
    }
    EXPECT_FALSE(Audio_SoundIsPlaying(loop)) << "every stopped voice ended";
    EXPECT_FALSE(Audio_SoundIsPlaying(once));
    // The threads are still running and may print, so the text is read under the lock. The guard
    // ends with the test body, before TearDown quits audio.
    std::lock_guard<std::mutex> guard(s_consoleLock);
    EXPECT_EQ(s_console.find("error"), std::string::npos) << s_console;
}

TEST_F(OggThreadsTest, SuspendWaitsForEveryRunningThread)
{
    const int loop = Sound(9000, 1);
    Audio_PlaySound(loop, 0, 1);
    Audio_PlaySound(loop, 0, 1);
    Audio_Tick();
    COggAudio::Suspend();
    // Read straight after Suspend with no wait between: the call itself must not return before
    // both threads have stopped.
    for (int t = 0; t < 2; ++t) EXPECT_TRUE(COggAudio::Thread(t)->Suspended()) << t;
    {
        // The block releases the lock before Resume and Quit, whose threads may print through the
        // sink.
        std::lock_guard<std::mutex> guard(s_consoleLock);
        EXPECT_NE(s_console.find("Ogg thread 0 suspended\n"), std::string::npos) << s_console;
        EXPECT_NE(s_console.find("Ogg thread 1 suspended\n"), std::string::npos) << s_console;
        // Two voices reach only threads 0 and 1, and a thread that was never started must not
        // report itself suspended.
        EXPECT_EQ(s_console.find("Ogg thread 2 suspended\n"), std::string::npos) << "never started";
    }
    COggAudio::Resume();
    // Quitting while a pass sleeps wakes it: the whole shut-down takes far less than a pass each.
    const auto t0 = std::chrono::steady_clock::now();
    COggAudio::Quit();
    // The limit is wide, so a loaded machine still passes. It is compared only once Quit has
    // returned, so a join that never ends shows as a hang and not as a failure here.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}
