// labels: audio audio_device
// links: vx_gamedata_writer
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "runner/audio/audio_devices.h"
#include "runner/audio/audio_hardware.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"
#include "runner/core/ring_buffer.h"
#include "tools/gamedata/wav_writer.h"

using namespace gamedata;

namespace {

// Text that Sink gathers while g_pConsoleSink points at it. It only grows, so a test clears it
// before the call whose messages it wants to read.
std::string s_deviceConsole;
void Sink(const char* text, bool) { s_deviceConsole += text; }

std::string TempPath(const char* name) { return std::string(::testing::TempDir()) + name; }

// A file that cannot be opened gives an empty vector, because the stream iterator then starts at
// its end. Callers see the failure as a size of 0.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SDL reads this variable when its audio starts, so the call must come before alutInit or
// alcCaptureOpenDevice. The value stays in the environment after the test that set it.
void UseDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

// Polls for at least five seconds (1000 sleeps of 5 ms) before giving up. The condition is
// evaluated again after the loop, so a change during the last sleep still counts; it must
// therefore bear being called once more after it has first come true.
bool WaitFor(auto done)
{
    for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// Loads the image into a buffer and rebuilds a format number from what the buffer reports, so a
// test can compare one value. A refused image gives 0, and the buffer is deleted before returning.
int32_t FormatOfImage(const std::vector<uint8_t>& image)
{
    uint32_t id = alutCreateBufferFromFileImage(image.data(), int32_t(image.size()));
    if (id == 0) return 0;
    int32_t bits = 0, channels = 0;
    alGetBufferi(id, MIX_BITS, &bits);
    alGetBufferi(id, MIX_CHANNELS, &channels);
    alDeleteBuffers(1, &id);
    // Stereo adds 2 and 16-bit adds 1: 16-bit mono gives 0x1101, 8-bit stereo gives 0x1102.
    return (channels == 2 ? 0x1102 : 0x1100) + (bits == 16 ? 1 : 0);
}

}  // namespace

// A bare device with a current context, so that buffers can be made without any hardware.
class WavImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device.initPanning();
        context = alcCreateContext(&device, nullptr);
        alcMakeContextCurrent(context);
        // Reading the error also clears it, so each test starts without one left over from the
        // setup.
        alGetError();
    }
    void TearDown() override
    {
        // The context is released as current first, since OpenAL does not allow a current context
        // to be destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    // Held by value, so it outlives the context made on it: TearDown runs before the fixture's
    // members are destroyed.
    ALCdevice_struct device;
    ALCcontext_struct* context = nullptr;
};

TEST_F(WavImageTest, ReadsPlayableImagesAndRefusesTheRest)
{
    // Silence in both encodings: unsigned 8-bit samples rest at 0x80, signed 16-bit ones at 0. The
    // 10 bytes make five stereo frames, the 20 bytes ten mono ones.
    std::vector<uint8_t> pcm8(10, 0x80), pcm16(20, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        int32_t format;  // 0: no buffer
    } cases[] = {
        {"16-bit mono", WavImage(1, 16, 22050, pcm16), 0x1101},
        {"8-bit stereo", WavImage(2, 8, 22050, pcm8), 0x1102},
        {"LIST between fmt and data", WavImage(1, 16, 22050, pcm16, {WavChunk("LIST", {1, 2, 3, 4})}), 0x1101},
        {"odd chunk with its pad byte", WavImage(1, 16, 22050, pcm16, {WavChunk("junk", {1, 2, 3})}), 0x1101},
        {"24-bit", WavImage(1, 24, 22050, std::vector<uint8_t>(30)), 0},
        {"4 channels", WavImage(4, 16, 22050, std::vector<uint8_t>(32)), 0},
        {"IEEE float", WavImage(1, 32, 22050, std::vector<uint8_t>(16), {}, 3), 0},
        {"data before fmt", WavRiff({{"data", pcm16}, WavFormatChunk(1, 16, 22050)}), 0},
        {"no RIFF",
         [&] {
             // Starts from an image that loads and spoils one byte of the tag, so the refusal can
             // have no other cause.
             auto i = WavImage(1, 16, 22050, pcm16);
             i[0] = 'X';
             return i;
         }(),
         0},
        {"data chunk past the end",
         [&] {
             auto i = WavImage(1, 16, 22050, pcm16);
             // The data chunk still announces 20 bytes while only 16 are left behind its header.
             i.resize(i.size() - 4);
             return i;
         }(),
         0},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatOfImage(c.image), c.format) << c.what;
}

TEST_F(WavImageTest, ImageShorterThanItsHeaderIsRefused)
{
    // Only the first bytes are readable: the tag at 8 lies past them.
    for (int length : {0, 3, 4, 8, 11}) {
        // Exactly `length` bytes, so reading past them shows under the address sanitizer.
        auto* exact = new uint8_t[size_t(length)]();
        // Copies no more of the tag than fits: length 3 gets "RIF", length 0 nothing. Bytes after
        // the tag are zero, as the array is value-initialised.
        std::memcpy(exact, "RIFF", size_t(std::min(length, 4)));
        EXPECT_EQ(alutCreateBufferFromFileImage(exact, length), 0u) << length;
        delete[] exact;
    }
}

// Output through SDL's disk driver lands in a file: the played samples must be in it, scaled by
// one gain for the whole sound, in order.
TEST(AudioDeviceTest, WavPlaysThroughASourceIntoTheDiskDriversFile)
{
    std::string out = TempPath("vx_disk_out.raw");
    UseDriver("disk");
    // SDL's disk driver takes the file name and the delay from the environment when the device
    // opens, so both are set before alutInit. The delay of 1 ms keeps the test from running at
    // playback speed.
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    ASSERT_TRUE(alutInit(nullptr, nullptr));
    ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    // Tells the SDL device from the silent fallback, with which alutInit also succeeds but which
    // would leave nothing in the file.
    ASSERT_NE(dynamic_cast<ALCdevice_sdl*>(device), nullptr);
    EXPECT_EQ(device->m_channelCount, 2);

    std::vector<int16_t> samples(4800);
    // Runs from 300 to 29100 and starts over after 97 samples. It never touches 0, so the first
    // non-zero frame in the file is the first sample of the sound.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i % 97 + 1) * 300);
    // Made at the device's own rate, so one sample becomes one output frame and the file can be
    // compared index by index.
    std::vector<uint8_t> image = WavImage16(1, device->m_frequency, samples);
    uint32_t buffer = alutCreateBufferFromFileImage(image.data(), int32_t(image.size()));
    ASSERT_NE(buffer, 0u);
    uint32_t source = 0;
    alGenSources(1, &source);
    alSourceQueueBuffers(source, 1, &buffer);
    alSourcePlay(source);
    EXPECT_TRUE(WaitFor([&] {
        int32_t state = 0;
        alGetSourcei(source, MIX_SOURCE_STATE, &state);
        return state == MIX_STOPPED;
    }));
    // The source goes before the buffer, because OpenAL refuses to delete a buffer that a source
    // still holds.
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    // The device has to be shut down before the file is read, so that all its output has been
    // written.
    ASSERT_TRUE(alutExit());

    std::vector<uint8_t> bytes = ReadFile(out);
    std::vector<float> frames(bytes.size() / sizeof(float));
    std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(float));
    size_t first = 0;
    while (first < frames.size() && frames[first] == 0.0f) first += 2;
    // Each mono sample takes two floats, so 4800 samples need 9600 floats after `first`. This also
    // keeps the indices in the loop below inside the vector.
    ASSERT_LT(first + 2 * samples.size(), frames.size()) << "no sound in " << out;
    // The first sample is 300, or about 0.00916 of full scale; a first frame of 0.00458 would thus
    // mean a gain of 0.5. The loop then holds the other samples to this same gain.
    float gain = frames[first] / (samples[0] / 32768.0f);
    // With a gain near zero the 1e-4 tolerance below would accept almost any samples.
    EXPECT_GT(gain, 0.1f);
    // The resampler has no sample after the last to step towards, so the last frame stays silent.
    for (size_t k = 0; k + 1 < samples.size(); ++k) {
        ASSERT_NEAR(frames[first + 2 * k], gain * samples[k] / 32768.0f, 1e-4) << k;
        ASSERT_NEAR(frames[first + 2 * k + 1], frames[first + 2 * k], 1e-4) << k;
    }
    std::remove(out.c_str());
}

TEST(AudioDeviceTest, UnknownDriverFallsBackToTheSilentDeviceWhichKeepsMixing)
{
    UseDriver("no-such-driver");
    s_deviceConsole.clear();
    // Installed just around the bring-up, so the captured text holds what alutInit printed and
    // later output no longer reaches Sink.
    g_pConsoleSink = Sink;
    ASSERT_TRUE(alutInit(nullptr, nullptr));
    g_pConsoleSink = nullptr;
    EXPECT_NE(s_deviceConsole.find("Could not initialize audio output device.  Falling back to use dummy output.\n"),
              std::string::npos)
        << s_deviceConsole;
    auto* silent = dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(alcGetCurrentContext()));
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->m_frequency, 48000);
    // Nothing in this test drives the mixing, so the count must advance on another thread. Waiting
    // for a second block shows that the device goes on after its first.
    EXPECT_TRUE(WaitFor([&] { return silent->m_blocks.load() >= 2; }));
    // The refused call must leave the running device alone: the first alutExit still succeeds, and
    // the second finds nothing to shut down.
    EXPECT_FALSE(alutInit(nullptr, nullptr)) << "a second bring-up must be refused";
    EXPECT_TRUE(alutExit());
    EXPECT_FALSE(alutExit());
}

TEST(AudioDeviceTest, CaptureFromAFileGivesItsSamples)
{
    std::string in = TempPath("vx_disk_in.raw");
    std::vector<int16_t> samples(8000);
    // The subtraction wraps in size_t, and the narrowing brings back the intended value: -9000 at
    // index 0, 14997 at index 7999. No value repeats, so a lost or shifted sample shows.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 3 - 9000);
    {
        // The block closes the stream, and so flushes it, before SDL opens the file.
        std::ofstream f(in, std::ios::binary);
        f.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
    }
    UseDriver("disk");
    setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    ALCdevice_struct* device = alcCaptureOpenDevice("mic", 44100, 0x1101, 1024);
    // A second open returns the device already open and ignores the new name and rate, so a single
    // close is enough at the end.
    EXPECT_EQ(alcCaptureOpenDevice("other", 8000, 0x1101, 10), device);
    alcCaptureStart(device);
    auto* capture = static_cast<ALCdevice_capture_sdl*>(device);
    // The ratio is the number of hardware samples per output sample. The test stops if it is not
    // 1, since the expected one-sample shift holds only then.
    ASSERT_EQ(capture->m_ratio, 1.0f) << "the disk driver captures at the rate asked for";
    int32_t waiting = 0;
    EXPECT_TRUE(WaitFor([&] {
        alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &waiting);
        return waiting >= int32_t(samples.size());
    }));
    std::vector<int16_t> got(samples.size());
    alcCaptureSamples(device, got.data(), int32_t(got.size()));
    // Each output closes the window of input before it, so at one to one it trails by a sample.
    std::vector<int16_t> expected(samples.size());
    // The first sample appears twice, giving -9000, -9000, -8997 and so on, and the last one,
    // 14997, is not in this read.
    expected[0] = samples[0];
    std::copy(samples.begin(), samples.end() - 1, expected.begin() + 1);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(alcCaptureCloseDevice(device));
    // `waiting` still holds the count from before the read, so the 0 has to come from this call.
    alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &waiting);
    EXPECT_EQ(waiting, 0);
    std::remove(in.c_str());
}

// The resampler folds each window of hardware samples; with three seconds waiting it must read
// them a second at a time instead of past its one-second scratch.
TEST(AudioDeviceTest, CaptureReadFoldsWindowsAndStaysInsideItsScratch)
{
    // Set up by hand without opening any hardware, so the test controls exactly what waits in the
    // ring. The scratch holds 48000 samples, one second at the hardware rate.
    ALCdevice_capture_sdl capture;
    capture.m_hardwareRate = 48000;
    capture.m_ratio = 3.0f;
    capture.m_scratchBytes = 48000 * 2;
    capture.m_scratch = static_cast<int16_t*>(std::calloc(48000, 2));
    capture.m_ring = new VXRingBuffer(capture.m_scratchBytes * 32);
    std::vector<int16_t> hw(48000 * 3);
    for (size_t i = 0; i < hw.size(); ++i) hw[i] = int16_t((i * 37) % 4000);
    ASSERT_EQ(capture.m_ring->Write(reinterpret_cast<uint8_t*>(hw.data()), int(hw.size() * 2)), int(hw.size() * 2));
    // Three hardware samples make one output: 144000 / 3 = 48000.
    EXPECT_EQ(capture.getRecordingDataLen(), 48000);

    std::vector<int16_t> got(48000);
    capture.getRecordingData(got.data(), int(got.size()));
    EXPECT_EQ(got[0], hw[0]);
    for (size_t i = 1; i < got.size(); ++i) {
        // Output 0 is the first hardware sample alone; output i folds samples 3(i-1) up to 3i. The
        // last window ends at 143997, and the three samples after it are used up without entering
        // an output.
        size_t from = i == 1 ? 0 : 3 * (i - 1), to = 3 * i;
        int32_t v = hw[from];
        // A running average in which later samples weigh more. For output 1 the samples 0, 37 and
        // 74 give (0+37)>>1 = 18, then (18+74)>>1 = 46.
        for (size_t r = from + 1; r < to; ++r) v = (v + hw[r]) >> 1;
        ASSERT_EQ(got[i], v) << i;
    }
    EXPECT_EQ(capture.getRecordingDataLen(), 0);
    // The ring came from new and the scratch from calloc, so each is released in its own way. Both
    // pointers are then nulled, so the destructor does not meet memory already freed.
    delete capture.m_ring;
    capture.m_ring = nullptr;
    std::free(capture.m_scratch);
    capture.m_scratch = nullptr;
}
