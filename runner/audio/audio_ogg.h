#pragma once
// Ogg Vorbis sounds. Assets marked to decode on load are decoded whole into one mixer buffer;
// every other Ogg sound streams: four decoder threads each own the channels of the mixer source
// slots t, t + 4, t + 8 ..., and keep two 16 KB halves of a channel's own block queued on its
// source. Sync groups play several looping streams summed onto one flat source, every stream read
// at the group's position modulo its own length. The front end `COggAudio` is driven from the
// main thread; on the test pull device no thread starts and every pass runs just before the pull.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runner/audio/ogg_vorbis.h"
#include "runner/core/mutex.h"
#include "runner/core/threads.h"

class cAudio_Sound;
class CNoise;

enum : uint8_t {
    OGG_CMD_PLAY = 1,
    OGG_CMD_LOOP = 2,
    OGG_CMD_PAUSE = 4,
    OGG_CMD_STOP = 8,
    OGG_CMD_SEEK = 0x10,
};

enum : int32_t {
    OGG_STREAM_CLOSED = 0,
    OGG_STREAM_ONCE = 1,
    OGG_STREAM_LOOPED = 2,
    OGG_STREAM_DRAINING = 3,
};

constexpr int kOggHalfBytes = 16384;
constexpr int kOggBlockBytes = 2 * kOggHalfBytes;
// The rates a stream may have: the mixer resamples anything in this range.
constexpr int kOggMinRate = 1000;
constexpr int kOggMaxRate = 192000;

// Set by Suspend: every decoder and sync-group thread idles while it is.
extern std::atomic<bool> g_bOggSuspendRequest;

class COggWorker;

// One streaming channel: a decoder thread's (bound to a source), a sync group's (no source), or
// a temporary one for a whole decode or the stream information.
struct SOggChannel {
    SOggChannel() = default;
    ~SOggChannel();
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    // Makes the two mixer buffers and the block; `source` 0 binds none.
    void Init(uint32_t source);

    OggStream m_stream;
    uint8_t* m_block = nullptr;  // kOggBlockBytes, two halves
    int32_t m_currentHalf = 0;
    uint32_t m_buffers[2] = {0, 0};
    uint32_t m_source = 0;
    int32_t m_voiceIndex = -1;
    cAudio_Sound* m_sound = nullptr;  // the worker's, set from the pending sound each pass
    // The in-memory data the memory callbacks read, and where they are.
    const uint8_t* m_data = nullptr;
    uint64_t m_dataLength = 0;
    uint64_t m_readPosition = 0;
    int32_t m_streamState = OGG_STREAM_CLOSED;
    bool m_buffersMade = false;
    std::atomic<int32_t> m_refills{0};  // buffers refilled since the stream started (groups: blocks)
    int32_t m_seekPosition = 0;  // ms, the worker's copy
    float m_gain = 1.0f;  // sync groups: the gain the last block ended at
    std::atomic<int64_t> m_length{INT64_MAX};  // frames of the open stream; the overlay reads it too
    uint32_t m_passMask = 1;  // the listener mask of the pass's snapshot
    uint32_t m_passSeeks = 0;  // the seek requests counted by the pass's snapshot
    // The seek requests the worker has applied: until it reaches m_seeksAsked the source and the
    // refill count still belong to the position before the latest seek.
    std::atomic<uint32_t> m_seeksDone{0};
    float m_passSoundGain = 1.0f;  // sync groups: the sound's gain of the pass's snapshot

    // Guarded by the worker's lock: written by the main thread, taken by the worker each pass.
    uint8_t m_command = 0;
    bool m_active = false;
    cAudio_Sound* m_pendingSound = nullptr;
    float m_seekTime = 0.0f;  // seconds, from the play or seek request
    uint32_t m_seeksAsked = 0;  // seek requests made, counted on
    uint32_t m_listenerMask = 1;
    float m_soundGain = 1.0f;  // sync groups: the sound's gain, copied by the front end's tick
};

// The memory callbacks, with a channel as the data source.
size_t ogg_read(void* dest, size_t size, size_t count, void* channel);
int ogg_seek(void* channel, int64_t offset, int whence);
int ogg_close(void* channel);
long ogg_tell(void* channel);
extern const OggCallbacks Ogg_ov_callbacks;

// Opens the channel's stream over the sound from its start: a streamed file from its resolved
// path, otherwise its data in memory. A stream that is not Ogg Vorbis, has other than one or two
// channels, a rate outside the mixer's range or links that differ is refused. Reasons go to
// `log` when it is given, the library's code (or kOggInvalid for a refusal) to `code`.
bool Ogg_OpenChannel(SOggChannel& channel, cAudio_Sound* sound, COggWorker* log, int* code = nullptr);
// Stops and empties the channel's source (when it has one) and closes its stream.
void Ogg_CloseChannel(SOggChannel& channel);
// A request's seconds as the milliseconds a pass seeks to, held inside what 32 bits count (a
// script may ask for any time at all).
int32_t Ogg_SeekMilliseconds(float seconds);
// Decodes up to `bytes` into `dest`, rewinding at the end when `loop`; 0 after a read error.
int Ogg_Decode(SOggChannel& channel, COggWorker& log, uint8_t* dest, int bytes, bool loop);
// Decodes the channel's current half and hands it to `buffer` (0: none); the half toggles.
int FillOggBuffer(SOggChannel& channel, COggWorker& log, uint32_t buffer, bool loop);

// What a decoder thread and a sync group share: the lock, the error text the main thread prints,
// the thread and its pacing.
class COggWorker {
public:
    COggWorker() = default;
    virtual ~COggWorker() = default;
    COggWorker(const COggWorker&) = delete;
    COggWorker& operator=(const COggWorker&) = delete;

    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }
    // Appends a message (at most 255 characters) to the error text (at most 2047).
    void LogError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Prints the pending text after "ThreadIndex:(<index>): " on the debug console.
    void PrintErrors(int index);
    // The pending text, emptied.
    std::string TakeErrors();
    bool Started() const { return m_started; }
    // Runs one pass on the calling thread: for the pull device, where no thread starts.
    virtual bool Pass() = 0;
    // Whether the thread has run a pass since the suspend request rose.
    bool Suspended() const { return m_suspended.load(std::memory_order_acquire); }
    bool Manual() const { return m_manual; }
    bool Ended() const { return m_ended; }
    // One pass run by the audio step; a false answer ends the worker as its thread would.
    void RunManualPass()
    {
        if (!Pass()) m_ended = true;
    }

protected:
    // Starts the thread, or on the pull device marks the worker as run by the audio step.
    bool StartThread(const char* label);
    // Wakes and joins the thread; the caller has set its quit request.
    void JoinThread();
    // Sleeps out the rest of a 16 ms pass begun at `t0` (µs), waking early for a quit.
    void SleepRest(int64_t t0);
    void Wake();

    Mutex m_lock{"OggMutex"};
    bool m_started = false;
    std::atomic<bool> m_ended{false};  // a pass answered false: the thread has left its loop
    bool m_manual = false;
    std::atomic<bool> m_suspended{false};

private:
    static int ThreadFunc(CThread* thread);

    std::unique_ptr<CThread> m_thread;
    Mutex m_termMutex{"TermMutex"};
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCondition;
    bool m_wakeRequest = false;
    std::string m_errorText;  // under m_lock
    bool m_errorPending = false;
};

class COggThread final : public COggWorker {
public:
    ~COggThread() override { Quit(); }
    // Binds channel k to source slot index + stride * k; false when the last slot is past the
    // sources or the thread does not start.
    bool Create(int index, int stride, int channels);
    void Play_Sound(int channel, cAudio_Sound* sound, bool loop, float offset, uint32_t mask);
    void Stop_Sound(int channel);
    void Seek_Sound(int channel, float seconds);
    void PauseResume_Sound(int channel, bool pause);
    void Tick() { PrintErrors(m_index); }
    void Suspend();
    void Quit();
    bool Pass() override;

    int ChannelCount() const { return m_channelCount; }
    SOggChannel* Channel(int k) { return k >= 0 && k < m_channelCount ? &m_channels[size_t(k)] : nullptr; }
    int Index() const { return m_index; }
    // Whether a channel still plays or is about to play the sound.
    bool Uses(const cAudio_Sound* sound);
    // Whether the channel has a seek its worker has not applied yet, and the seconds it asked for.
    bool SeekPending(int channel, float* seconds);

private:
    void StartChannel(SOggChannel& c, uint8_t command);
    void SeekChannel(SOggChannel& c);
    void KeepGoing(SOggChannel& c);
    void EndStream(SOggChannel& c);

    std::unique_ptr<SOggChannel[]> m_channels;
    int m_channelCount = 0;
    int m_index = 0;
    std::vector<uint8_t> m_snapshots;
    bool m_quitRequest = false;  // under the lock
};

class COggSyncThread final : public COggWorker {
public:
    ~COggSyncThread() override { Quit(); }
    bool Create(int index, int stride, int channels, bool ownSource);
    void SetLoop(bool loop) { m_loop = loop; }
    // The channel handed out, or -1 past the capacity.
    int Play_Sound(cAudio_Sound* sound, bool loop, float offset, uint32_t mask);
    void StartSyncGroup();
    void StopSyncGroup();
    void PauseSyncGroup();
    void ResumeSyncGroup();
    bool IsPlaying() const { return m_playing; }
    // Prints pending errors; answers whether the thread has given up.
    bool Tick(int index);
    void Quit();
    bool Pass() override;
    // Copies the sounds' gains for the thread to read (main thread, each audio step).
    void TakeGains();
    bool Uses(const cAudio_Sound* sound);
    bool UsesGroup(int group);
    // Seconds of the group's position: the end of the queued audio plus the source's offset.
    float TrackPos();

    int Capacity() const { return m_capacity; }
    int ChannelsInUse() const { return m_inUse; }
    SOggChannel* Channel(int k) { return k >= 0 && k < m_capacity ? &m_channels[size_t(k)] : nullptr; }
    uint32_t Source() const { return m_source; }
    int32_t Underruns() const { return m_underruns.load(std::memory_order_relaxed); }
    int64_t Position() const { return m_queuedEnd.load(std::memory_order_relaxed); }
    Mutex& GroupLock() { return m_lock; }

private:
    bool Begin();
    void MixBlock(bool loop);
    int DecodeChannel(SOggChannel& c, bool loop);
    void CloseAll();
    uint8_t* Half(int half) { return m_mixHalves[half]; }

    std::unique_ptr<SOggChannel[]> m_channels;
    int m_capacity = 0;
    int m_inUse = 0;  // main thread
    int m_mixing = 0;  // the thread's count of channels mixed
    int m_index = 0;
    int64_t m_position = 0;
    std::atomic<int64_t> m_queuedEnd{0};
    std::atomic<int32_t> m_underruns{0};
    std::vector<uint8_t> m_snapshots;
    bool m_loop = true;
    bool m_playing = false;  // main thread
    // Under the lock.
    bool m_finished = false;
    bool m_destroyRequest = false;
    bool m_startRequest = false, m_stopRequest = false, m_pauseRequest = false, m_resumeRequest = false;
    std::vector<uint8_t> m_mixBlock;
    uint8_t* m_mixHalves[2] = {nullptr, nullptr};
    uint32_t m_groupBuffers[2] = {0, 0};
    uint32_t m_source = 0;
    int32_t m_currentHalf = 0;
    int32_t m_format = 0;
    int32_t m_rate = 44100;
    int64_t m_blockFrames = 4096;
};

// What the overlay's audio pages draw with: its text and rectangle calls and its measures.
struct SOggOverlayCalls {
    void (*text)(void* user, float x, float y, const char* text, uint32_t colour, uint32_t outline) = nullptr;
    void (*rect)(void* user, float x, float y, float w, float h, uint32_t colour) = nullptr;
    // The text's width in the overlay font; the mixer's page lays its columns out by it.
    int (*width)(void* user, const char* text) = nullptr;
    void* user = nullptr;
    float fontHeight = 16.0f;
    float windowWidth = 1024.0f;
    float windowHeight = 768.0f;
    int64_t now = 0;  // µs, for the timing strip
};

// Timing events of a group (a debugging aid; nothing in the engine adds them): coloured spans of
// time, kept for the last 2 s and drawn as a strip across the window.
void AddTimingEvent(COggSyncThread* group, uint32_t colour, int64_t start, int64_t end);
void UpdateTimingEvents(COggSyncThread* group, int64_t now);
void DrawTimingEvents(COggSyncThread* group, const SOggOverlayCalls& calls);
// The overlay's sync-group page: the debug sync group's, when one is chosen.
void OggAudioSyncDrawDebug(const SOggOverlayCalls& calls);

// The front end, called on the main thread.
class COggAudio {
public:
    static void Init(int threads, int sources);
    static void Quit();
    static void Suspend();
    static void Resume();
    // The channel handed out, or -1 (0 for a group id that names no group).
    static int Play_Sound(int sourceIndex, cAudio_Sound* sound, bool loop, float offset, uint32_t mask, int syncGroup);
    static void Stop_Sound(int sourceIndex);
    static void Pause_Sound(int sourceIndex);
    static void Resume_Sound(int sourceIndex, CNoise* voice);
    static void Seek_Sound(int sourceIndex, float seconds);
    // The thread of a source slot (started if it was not), or null for a slot outside the table.
    static COggThread* GetThreadForChannel(int sourceIndex, int* channel);
    static SOggChannel* GetOggChannel(int sourceIndex, int syncGroup);
    // Whether the slot's channel has a seek its decoder thread has not applied yet, and its seconds.
    static bool SeekPending(int sourceIndex, float* seconds);
    static void Tick(std::vector<CNoise*>& voices);
    // On the pull device: one pass of every decoder thread, then of every group, in order.
    static void RunPasses();
    // Resolves a streamed file's path when missing, then reads the stream information.
    static void CalcSoundInfo(cAudio_Sound* sound);
    static void GetStreamInfo(cAudio_Sound* sound);
    // A mixer buffer holding the whole decoded sound, or 0.
    static int32_t DecompressOgg(cAudio_Sound* sound);
    // Whether a decoder channel or a sync group still holds the sound, or a sound of the group:
    // data they read must not be freed before this turns false.
    static bool SoundInUse(const cAudio_Sound* sound);
    static bool GroupInUse(int group);

    // Sync groups; ids name slots of the group array.
    static int Create_SyncThread(bool loop);
    static void Delete_SyncThread(int id);
    static void StartSyncGroup(int id);
    static void StopSyncGroup(int id);
    static void PauseSyncGroup(int id);
    static void ResumeSyncGroup(int id);
    static bool IsSyncGroupPlaying(int id);
    static float GetSyncGroupTrackPos(int id);
    static COggSyncThread* SyncGroup(int id);
    static int SyncGroupCount();
    static void DebugSyncGroup(int id);
    static int DebugSyncGroupId();
    // Slots of the group array that hold a group.
    static int UsedSyncSlots();
    // The sync-group page of the performance overlay, drawn through its text and rectangle calls.
    static void SyncDrawDebug(const SOggOverlayCalls& calls);

    static int ThreadCount();
    static COggThread* Thread(int index);
    static int StreamableSources();
};
