// labels: runner audio sounds
// links: vx_data
// Buffer sounds over script buffers, on the pull device: the checks in their order, the rate
// held to 1000-48000, the offset and length rules (a negative offset plays from the first byte,
// never before it), the length, and the script buffer held in use while the sound lives; play
// queues fed with them, each played buffer reported once and freed.
#include <string>
#include <vector>

#include "runner/audio/audio_buffer_sound.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/data/buffer_handles.h"
#include "tests/audio/voices_fixture.h"

namespace {

// Format and channel arguments as the audio calls take them. Channels may also be 2, for 3D, which
// counts as mono; 3 is refused, as are the formats 0 and 2 that the tests try.
constexpr int kU8 = 1, kS16 = 4, kMono = 0, kStereo = 1;

// Connects the audio hooks to real script buffers, so the tests can look at both sides: the sound
// that was made and the use count of its buffer. Its static helpers make filled buffers and turn
// thrown errors into strings.
class BufferSounds : public VoicesFixture {
protected:
    void SetUp() override
    {
        VoicesFixture::SetUp();
        // The data module's side of the hooks, as the audio row installs them.
        g_AudioHooks.scriptBuffer = [](int id, uint8_t** data, int* used, int* format) {
            IBuffer* b = GetIBuffer(id);
            // An unknown id returns false and leaves the outputs untouched.
            if (b == nullptr) return false;
            *data = b->data;
            *used = b->usedSize;
            *format = b->format;
            return true;
        };
        // Reports the count as it was before the change, which lets the caller notice a decrement
        // that starts from 0.
        g_AudioHooks.scriptBufferInUse = [](int id, int delta, int* before) {
            IBuffer* b = GetIBuffer(id);
            if (b == nullptr) return false;
            *before = b->inUseCount;
            b->inUseCount += delta;
            return true;
        };
        int id = -1;
        // The function table outlives a single test, so the buffer builtins are registered only if
        // a lookup does not find them yet.
        if (!Code_Function_Find("buffer_resize", &id)) InitBufferFunctions();
    }
    void TearDown() override
    {
        // The audio system goes first: it stops the voices, whose queued buffers its sounds own.
        VoicesFixture::TearDown();
        FreeAllBuffers();
    }
    // A fixed buffer holding `bytes` bytes of a ramp.
    static int Filled(int bytes, int format = 0)
    {
        // With no bytes asked for, the buffer still gets 16 bytes of room but nothing is written,
        // which gives a valid buffer without data.
        int b = CreateBuffer(bytes > 0 ? bytes : 16, format, 1);
        std::vector<uint8_t> ramp(size_t(bytes > 0 ? bytes : 0));
        // Wraps at 256: index 36 holds 252 and index 37 holds 3.
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i * 7);
        if (bytes > 0) Buffer_Write_Array(b, ramp.data(), bytes);
        return b;
    }
    // Returns the text of the thrown error, or an empty string if the call went through. It takes
    // a plain function pointer, so a lambda passed here cannot capture anything.
    static std::string ErrorOf(void (*call)())
    {
        try {
            call();
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }
    // Calls a builtin through the function table with real arguments, as a script would reach it.
    // The builtin's result is dropped; an empty string means it raised no error.
    static std::string BuiltinError(const char* name, std::vector<double> args)
    {
        int id = -1;
        Code_Function_Find(name, &id);
        std::vector<RValue> values;
        for (double d : args) values.push_back(MakeReal(d));
        RValue result = MakeUndefined();
        g_pFunction = &the_functions[id];
        try {
            the_functions[id].f_routine(result, nullptr, nullptr, int(values.size()), values.data());
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(BufferSounds, LengthRateOffsetAndRefusals)
{
    // Seconds are bytes / (bytes per sample × channels) / rate. 32000 bytes of s16 at 16000 Hz
    // last 32000 / 2 / 16000 = 1.0 in mono and 0.5 in stereo. 1000 bytes of u8 at rate 500 last
    // 1.0, not 2.0, as the rate is raised to 1000 first.
    const struct {
        const char* what;
        // An offset of 0 or more counts towards the limit: 100 + 950 = 1050 is more than the 1000
        // bytes there. An offset of -100 becomes 0 before the check, so length 1001 is still one
        // too many.
        int bytes, format, rate, offset, length, channels;
        double seconds;  // -1: refused
        // Text that must appear in the console, or null where the row makes no demand on it.
        const char* said;
    } cases[] = {
        {"s16 mono 16 kHz", 32000, kS16, 16000, 0, 0, kMono, 1.0, nullptr},
        {"s16 stereo 16 kHz", 32000, kS16, 16000, 0, 0, kStereo, 0.5, nullptr},
        {"u8 mono 16 kHz", 32000, kU8, 16000, 0, 0, kMono, 2.0, nullptr},
        {"3d counts as mono", 32000, kS16, 16000, 0, 0, 2, 1.0, nullptr},
        {"rate raised to 1000", 1000, kU8, 500, 0, 0, kMono, 1.0, nullptr},
        {"rate lowered to 48000", 48000, kU8, 96000, 0, 0, kMono, 1.0, nullptr},
        {"offset with length 0 takes the rest", 1000, kU8, 1000, 100, 0, kMono, 0.9, nullptr},
        {"offset and length", 1000, kU8, 1000, 100, 500, kMono, 0.5, nullptr},
        {"past the end", 1000, kU8, 1000, 100, 950, kMono, -1,
         "audio_create_buffer_sound: not enough data in buffer to create sound with offset 100 length 950"},
        {"negative offset from byte 0", 1000, kU8, 1000, -100, 0, kMono, 1.0, nullptr},
        {"negative offset still checked", 1000, kU8, 1000, -100, 1001, kMono, -1,
         "not enough data in buffer to create sound with offset 0 length 1001"},
        {"empty", 0, kU8, 1000, 0, 0, kMono, -1, "audio_create_buffer_sound: not queueing data, buffer"},
    };
    for (const auto& c : cases) {
        s_console.clear();
        int buffer = Filled(c.bytes);
        int id = Audio_CreateBufferSound(buffer, c.format, c.rate, c.offset, c.length, c.channels);
        if (c.seconds < 0) {
            EXPECT_EQ(id, -1) << c.what;
        } else {
            ASSERT_GE(id, BUFFER_SOUND_BASE) << c.what << s_console;
            EXPECT_NEAR(Audio_SoundLength(id), c.seconds, 1e-6) << c.what;
            // Played and mixed through: a sound reading before or past its bytes shows under ASan.
            int voice = Audio_PlaySound(id, 0, 0);
            EXPECT_GT(voice, BASE_SOUND_INDEX) << c.what;
            Step(3);
            Audio_StopSound(voice);
            // Each row frees its sound, so the next one starts with no buffer sound alive.
            EXPECT_EQ(Audio_FreeBufferSound(id), 1) << c.what;
        }
        if (c.said) EXPECT_TRUE(Said(c.said)) << c.what << ": " << s_console;
    }

    s_console.clear();
    // Has data and differs from the accepted buffers only in its type, so the refusal is about the
    // type.
    int grow = Filled(100, 1);
    EXPECT_EQ(Audio_CreateBufferSound(grow, kU8, 1000, 0, 0, kMono), -1);
    EXPECT_TRUE(Said("audio_create_buffer_sound: unsupported buffer type (buffer_grow)\n")) << s_console;
    EXPECT_EQ(Audio_CreateBufferSound(77, kU8, 1000, 0, 0, kMono), -1);
    EXPECT_TRUE(Said("audio_create_buffer_sound: Invalid buffer id: 77\n")) << s_console;
}

TEST_F(BufferSounds, FormatAndChannelsAreFatal)
{
    // Static because the lambdas handed to ErrorOf become function pointers and cannot capture a
    // local.
    static int s_buffer;
    s_buffer = Filled(100);
    // Position 0 means the message has to begin with this text; the later checks accept it
    // anywhere in the message.
    EXPECT_EQ(ErrorOf([] {
                  Audio_CreateBufferSound(s_buffer, 2, 1000, 0, 0, kMono);
              }).find("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)"),
              0u);
    EXPECT_NE(ErrorOf([] {
                  Audio_CreateBufferSound(s_buffer, kU8, 1000, 0, 0, 3);
              }).find("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d"),
              std::string::npos);
    // The format is checked before the buffer is even looked up.
    EXPECT_NE(ErrorOf([] { Audio_CreateBufferSound(999, 0, 1000, 0, 0, kMono); }), "");
}

TEST_F(BufferSounds, TheScriptBufferStaysInUseWhileTheSoundLives)
{
    int buffer = Filled(2000);
    int a = Audio_CreateBufferSound(buffer, kU8, 1000, 0, 0, kMono);
    // Uses the second half of the same buffer. Both sounds raise the one use count, whichever
    // bytes they play.
    int b = Audio_CreateBufferSound(buffer, kU8, 1000, 1000, 0, kMono);
    ASSERT_GE(a, BUFFER_SOUND_BASE);
    ASSERT_EQ(b, a + 1);
    EXPECT_EQ(GetIBuffer(buffer)->inUseCount, 2);
    EXPECT_NE(BuiltinError("buffer_delete", {double(buffer)}).find("Cannot delete buffer, it's in use by 2 others"),
              std::string::npos);
    EXPECT_NE(BuiltinError("buffer_resize", {double(buffer), 10}).find("Cannot resize buffer, it's in use by 2 others"),
              std::string::npos);
    // The refused calls must have left the buffer as it was, not just raised an error.
    EXPECT_EQ(GetIBuffer(buffer)->size, 2000);

    // Looped, so the voice could not have ended by itself before the free below.
    int voice = Audio_PlaySound(a, 0, 1);
    Step();
    EXPECT_EQ(Audio_FreeBufferSound(a), 1);
    EXPECT_FALSE(Audio_SoundIsPlaying(voice)) << "a freed buffer sound stops its voices at once";
    EXPECT_EQ(Audio_FreeBufferSound(a), 0) << "nothing freed twice";
    EXPECT_EQ(Audio_FreeBufferSound(b), 1);
    EXPECT_EQ(GetIBuffer(buffer)->inUseCount, 0);
    // With the count back at 0 the same resize that was refused above goes through.
    EXPECT_EQ(BuiltinError("buffer_resize", {double(buffer), 10}), "");

    // A count already at 0 says so as it goes below.
    int c = Audio_CreateBufferSound(buffer, kU8, 1000, 0, 0, kMono);
    // Forces the count out of step with the living sound, so that the free takes it from 0 to -1.
    GetIBuffer(buffer)->inUseCount = 0;
    s_console.clear();
    EXPECT_EQ(Audio_FreeBufferSound(c), 1);
    EXPECT_TRUE(Said("Decrementing buffer ref count to less than zero\n"));
    // Puts the count back from -1 before the teardown frees the buffers.
    GetIBuffer(buffer)->inUseCount = 0;
}

// Events 74 as the queue posts them, through map hooks that keep each map's entries.
struct QueueEvent {
    // Doubles, because the map hook delivers its values as reals.
    double queue, buffer, shutdown;
};
// The maps as they stood when their event was posted, in posting order.
std::vector<QueueEvent> s_events;
// Every map created during the test; a map's handle is its index here.
std::vector<QueueEvent> s_maps;

// Adds recording of the queue's events to the buffer hooks. The hooks are lambdas without
// captures, so they write to the vectors above, which SetUp empties for each test.
class PlayQueues : public BufferSounds {
protected:
    void SetUp() override
    {
        BufferSounds::SetUp();
        s_events.clear();
        s_maps.clear();
        g_AudioHooks.mapCreate = [] {
            // -9 is a value the tests do not expect in any field, so a key that is never written
            // shows up as a mismatch.
            s_maps.push_back({-9, -9, -9});
            return int(s_maps.size()) - 1;
        };
        g_AudioHooks.mapAddReal = [](int map, const char* key, double value) {
            // The conditional picks the field to assign to. Any key other than queue_id and
            // buffer_id lands in shutdown.
            QueueEvent& e = s_maps[size_t(map)];
            (std::string(key) == "queue_id"    ? e.queue
             : std::string(key) == "buffer_id" ? e.buffer
                                               : e.shutdown) = value;
        };
        g_AudioHooks.asyncEventWithMap = [](int map, int event) {
            EXPECT_EQ(event, 74);
            // Copies the map at this moment, so later writes to it cannot change the recorded
            // event.
            s_events.push_back(s_maps[size_t(map)]);
            return 0;
        };
    }
    // Three script buffers of 800 bytes of u8 mono (0.05 s each at 16 kHz), queued.
    std::vector<int> QueueThree(int queue)
    {
        std::vector<int> buffers;
        for (int i = 0; i < 3; ++i) {
            buffers.push_back(Filled(800));
            EXPECT_GT(Audio_QueueBufferSound(queue, buffers.back(), 0, 0), BASE_SOUND_INDEX);
        }
        return buffers;
    }
    // A freed sound leaves a null slot in the list, so the size of the list says nothing about how
    // many live.
    static int LiveBufferSounds()
    {
        int n = 0;
        for (cAudio_Sound* s : mBufferSounds) n += s != nullptr;
        return n;
    }
};

TEST_F(PlayQueues, PlayedBuffersReportInOrderAndGo)
{
    int queue = Audio_CreatePlayQueue(kU8, 16000, kMono);
    EXPECT_EQ(queue, QUEUE_SOUND_BASE);
    EXPECT_TRUE(Said("create queue 200000\n"));
    std::vector<int> buffers = QueueThree(queue);
    // Queueing creates a buffer sound behind the scenes for each buffer, and these take up the
    // ordinary buffer sound ids.
    EXPECT_EQ(LiveBufferSounds(), 3);
    // A script naming a queued buffer's sound cannot free it from under the mixer.
    EXPECT_EQ(Audio_FreeBufferSound(BUFFER_SOUND_BASE), 0);
    EXPECT_GT(Audio_PlaySound(queue, 0, 0), BASE_SOUND_INDEX);
    EXPECT_EQ(Audio_PlaySound(queue, 0, 0), -1) << "a playing queue is not played again";
    // The three buffers hold 2400 samples, 0.15 s at 16 kHz, and the steps must cover all of it
    // for the third report to arrive.
    Step(20);
    ASSERT_EQ(s_events.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s_events[i].queue, queue);
        EXPECT_EQ(s_events[i].buffer, buffers[i]) << i;
        // 0 marks a buffer that was played; freeing the queue reports 1 instead.
        EXPECT_EQ(s_events[i].shutdown, 0) << i;
        EXPECT_EQ(GetIBuffer(buffers[i])->inUseCount, 0) << i;
    }
    // The queue frees its sounds itself once they are played, without a call from the script.
    EXPECT_EQ(LiveBufferSounds(), 0);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 0) << "nothing freed twice";
    // The freed id is refused with a message, and the buffer is not queued.
    EXPECT_EQ(Audio_QueueBufferSound(queue, buffers[0], 0, 0), -1);
    EXPECT_TRUE(Said("audio_queue_buffer_sound : Invalid queue id: 200000\n"));
}

TEST_F(PlayQueues, AFreeReportsEveryQueuedBufferAsShutDown)
{
    // The queue's rate is held to the same range as a buffer sound's: 500 becomes 1000 here, and
    // 96000 becomes 48000 below.
    const int unplayed = Audio_CreatePlayQueue(kS16, 500, kStereo);
    EXPECT_EQ(mQueueSounds[0]->m_sampleRate, 1000);
    int played = Audio_CreatePlayQueue(kU8, 96000, kMono);
    EXPECT_EQ(mQueueSounds[1]->m_sampleRate, 48000);
    std::vector<int> buffers = QueueThree(played);
    Audio_PlaySound(played, 0, 0);
    // A single step, so that the queue is in the middle of playing when it is freed. All three
    // buffers must still be reported, and as shut down.
    Step();
    EXPECT_EQ(Audio_FreePlayQueue(played), 1);
    ASSERT_EQ(s_events.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s_events[i].buffer, buffers[i]) << i;
        EXPECT_EQ(s_events[i].shutdown, 1) << i;
    }
    EXPECT_EQ(LiveBufferSounds(), 0);
    EXPECT_EQ(Audio_FreePlayQueue(unplayed), 1);
}

TEST_F(PlayQueues, AQueueWhoseVoiceWasStolenQueuesOnANewOne)
{
    // A small voice table that four sounds can fill completely.
    Audio_SetNumChannels(4);
    int queue = Audio_CreatePlayQueue(kU8, 16000, kMono);
    int first = Audio_QueueBufferSound(queue, Filled(800), 0, 0);
    ASSERT_GT(Audio_PlaySound(queue, 0, 0), BASE_SOUND_INDEX);
    // Four sounds above the played queue (priority 0) and below a queue call (10) take every voice.
    int tone = Steady();
    for (int i = 0; i < 4; ++i) Audio_PlaySound(tone, 5, 1);
    Step();
    // Makes sure the queue really has no voice left; otherwise the call below would not need a new
    // one.
    for (CNoise* v : playingsounds) EXPECT_EQ(v->m_soundId, tone);
    int again = Audio_QueueBufferSound(queue, Filled(800), 0, 0);
    ASSERT_GT(again, BASE_SOUND_INDEX);
    // A new id shows that the queue was given a fresh voice instead of the stolen one.
    EXPECT_NE(again, first);
    // Counts voices by sound id, so neither a lost voice nor a doubled one passes.
    int onQueue = 0;
    for (CNoise* v : playingsounds) onQueue += v->m_soundId == queue;
    EXPECT_EQ(onQueue, 1) << "the new buffer went to a voice of the queue's own";
}

TEST_F(PlayQueues, FatalFormatAndChannels)
{
    EXPECT_NE(ErrorOf([] {
                  Audio_CreatePlayQueue(2, 16000, kMono);
              }).find("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)"),
              std::string::npos);
    EXPECT_NE(ErrorOf([] {
                  Audio_CreatePlayQueue(kU8, 16000, 3);
              }).find("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d"),
              std::string::npos);
}

}  // namespace

namespace {

// Recorders: the capture list holds the one "default" device; indices past it are refused with
// their two messages, and a slot not recording says so.
TEST_F(BufferSounds, RecorderIndicesAndRefusals)
{
    EXPECT_EQ(Audio_GetRecorderCount(), 1);
    // Index 1 equals the device count and gets other messages than 2: starting it passes the range
    // check and fails as not available, while -1 and 2 are already out of range.
    const struct {
        int index;
        const char* info;
        const char* start;
    } cases[] = {
        {-1, "audio_get_recorder_info: device -1 not available\n", "audio_start_recording: device -1 out of range\n"},
        {1, "audio_get_recorder_info: device 1 no longer attached\n",
         "audio_start_recording: device 1 not available\n"},
        {2, "audio_get_recorder_info: device 2 not available\n", "audio_start_recording: device 2 out of range\n"},
    };
    for (const auto& c : cases) {
        s_console.clear();
        EXPECT_EQ(Audio_GetRecorderInfo(c.index), -1) << c.index;
        EXPECT_EQ(Audio_StartRecording(c.index), -1) << c.index;
        EXPECT_TRUE(Said(c.info)) << s_console;
        EXPECT_TRUE(Said(c.start)) << s_console;
    }
    // No recording has been started yet, so slot 0 is refused just like the slots outside the
    // list.
    for (int slot : {-1, 0, 5}) {
        s_console.clear();
        EXPECT_EQ(Audio_StopRecording(slot), -1);
        EXPECT_TRUE(Said("audio_stop_recording : recorder " + std::to_string(slot) + " is not currently recording\n"));
    }
    // The one device opens, or says it cannot; an open one refuses a second start and stops once.
    s_console.clear();
    int recorder = Audio_StartRecording(0);
    // Whether the device opens depends on the machine running the test, so both outcomes are
    // accepted as long as the behaviour fits.
    if (recorder < 0) {
        EXPECT_TRUE(Said("audio_start_recording : Unable to open recording device 'default'\n")) << s_console;
    } else {
        // The refused second start must not disturb the first recording, which is still stopped
        // with success below.
        EXPECT_EQ(Audio_StartRecording(0), -1);
        EXPECT_TRUE(Said("audio_start_recording: device 0 already recording\n"));
        Step(3);
        EXPECT_EQ(Audio_StopRecording(recorder), 0);
        EXPECT_EQ(Audio_StopRecording(recorder), -1);
    }
}

}  // namespace
