// The Ogg front end on the main thread: the four decoder threads started as their slots are first
// used, the requests of the voice layer, the per-step tick, stream information and whole decodes.
#include <cstdlib>
#include <cstring>

#include "runner/audio/audio_group.h"
#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"

namespace {

// Slot n belongs to worker n % s_threadCount and, inside it, to channel n / s_threadCount: with 4
// workers, slot 9 is channel 2 of worker 1. The slot lookups below all use this mapping, so it can
// only change in all of them together. Init fills the table, but ThreadOf starts a worker when one
// of its slots is first asked for.
std::vector<std::unique_ptr<COggThread>> s_threads;
// Zero before Init and after Quit. The slot lookups test it first, which also keeps their modulo
// from dividing by zero.
int s_threadCount = 0;
// The slot count rounded down to a multiple of the worker count, so that the workers have equal
// shares: 130 slots on 4 workers give 128.
int s_streamableSources = 0;
int s_sourceCount = 0;

// alBufferData takes a 32-bit size.
constexpr int64_t kMaxMixerBufferBytes = 0x7FFFFFFC;

// A temporary channel's messages, printed straight to the console: it runs on no worker.
class ConsoleLog final : public COggWorker {
public:
    bool Pass() override { return false; }
    void Print()
    {
        std::string text = TakeErrors();
        if (!text.empty()) dbg_csol->Output("%s", text.c_str());
    }
};

const char* SoundName(const cAudio_Sound* sound)
{
    for (size_t i = 0; i < mSounds.size(); ++i)
        if (mSounds[i] == sound && i < mSoundNames.size() && mSoundNames[i]) return mSoundNames[i];
    return sound && sound->m_pFileName ? sound->m_pFileName : "<undefined>";
}

// The thread of the slot, started on first use; null for a slot outside the table.
COggThread* ThreadOf(int sourceIndex, int* channel)
{
    if (s_threadCount <= 0 || sourceIndex < 0 || sourceIndex >= s_sourceCount) return nullptr;
    const int t = sourceIndex % s_threadCount;
    COggThread* thread = s_threads[size_t(t)].get();
    if (!thread->Started()) {
        // Every slot t, t + 4, ... below the source count has a channel of its own.
        const int channels = (s_sourceCount - t + s_threadCount - 1) / s_threadCount;
        // With 10 slots and 4 workers, worker 1 gets (10 - 1 + 3) / 4 = 3 channels for slots 1, 5
        // and 9, while worker 3 gets 2 for slots 3 and 7.
        if (!thread->Create(t, s_threadCount, channels)) return nullptr;
    }
    *channel = sourceIndex / s_threadCount;
    return thread;
}

// Finds the path of a streamed sound once and keeps it in m_pResolvedPath, so later calls return
// at the first test. A sound held in memory needs no path and counts as resolved. After a failure
// the field stays null and the next call tries again.
bool ResolvePath(cAudio_Sound* sound)
{
    if (!sound->m_streamed || sound->m_pResolvedPath != nullptr) return true;
    if (sound->m_pFileName == nullptr || g_AudioHooks.bundlePath == nullptr) return false;
    char path[1024];
    if (!g_AudioHooks.bundlePath(sound->m_pFileName, path, int(sizeof path))) return false;
    sound->m_pResolvedPath = strdup(path);
    return true;
}

}  // namespace

// Quits the earlier set first, so a second Init replaces the workers instead of adding to them. A
// thread count below 1 becomes 1.
void COggAudio::Init(int threads, int sources)
{
    Quit();
    s_threadCount = threads > 0 ? threads : 1;
    s_sourceCount = sources;
    s_streamableSources = sources - sources % s_threadCount;
    for (int t = 0; t < s_threadCount; ++t) s_threads.push_back(std::make_unique<COggThread>());
}

// Each worker is quit before its object is destroyed. With the count at zero, slot requests then
// return null or false until the next Init.
void COggAudio::Quit()
{
    for (auto& t : s_threads) t->Quit();
    s_threads.clear();
    for (int id = 0; id < SyncGroupCount(); ++id) Delete_SyncThread(id);
    s_threadCount = 0;
}

void COggAudio::Suspend()
{
    // The flag goes up before the workers are told, so a pass that begins in between already sees
    // it. Sync groups get no call here: they read the same flag at the start of each Pass.
    g_bOggSuspendRequest.store(true, std::memory_order_release);
    for (auto& t : s_threads) t->Suspend();
}

void COggAudio::Resume() { g_bOggSuspendRequest.store(false, std::memory_order_release); }

// Without a group, the result is the channel inside the slot's worker, not the slot: slot 9 of 4
// workers returns 2. With a group it is the group's own channel number and sourceIndex plays no
// part. A null sound, a file that is not found or a worker that does not start gives -1.
int COggAudio::Play_Sound(int sourceIndex, cAudio_Sound* sound, bool loop, float offset, uint32_t mask, int syncGroup)
{
    if (sound == nullptr) return -1;
    // The path must be known before the request is handed over, because Ogg_OpenChannel looks only
    // at m_pResolvedPath and fails without it.
    if (sound->m_streamed && !ResolvePath(sound)) {
        dbg_csol->Output("COggAudio::PlaySound- could not find audio file for sound %s\n", SoundName(sound));
        return -1;
    }
    if (syncGroup != -1) {
        COggSyncThread* group = SyncGroup(syncGroup);
        if (group == nullptr) return 0;
        return group->Play_Sound(sound, loop, offset, mask);
    }
    int channel = 0;
    COggThread* thread = ThreadOf(sourceIndex, &channel);
    if (thread == nullptr) return -1;
    thread->Play_Sound(channel, sound, loop, offset, mask);
    return channel;
}

void COggAudio::Stop_Sound(int sourceIndex)
{
    int channel = 0;
    if (COggThread* thread = ThreadOf(sourceIndex, &channel)) thread->Stop_Sound(channel);
}

// A source the mixer is playing is paused there directly, and a paused one needs nothing. In any
// other state there is no playback to hold, so the request goes to the decoder channel of the
// slot, whose worker is started if need be.
void COggAudio::Pause_Sound(int sourceIndex)
{
    if (sourceIndex < 0 || sourceIndex >= g_NumSources || g_pAudioSources == nullptr) return;
    const uint32_t source = g_pAudioSources[sourceIndex];
    int32_t state = 0;
    alGetSourcei(source, MIX_SOURCE_STATE, &state);
    if (state == MIX_PAUSED) return;
    if (state == MIX_PLAYING) {
        alSourcePause(source);
        return;
    }
    int channel = 0;
    if (COggThread* thread = ThreadOf(sourceIndex, &channel)) thread->PauseResume_Sound(channel, true);
}

void COggAudio::Resume_Sound(int sourceIndex, CNoise* voice)
{
    if (sourceIndex < 0 || sourceIndex >= g_NumSources || g_pAudioSources == nullptr) return;
    const uint32_t source = g_pAudioSources[sourceIndex];
    int32_t state = 0;
    alGetSourcei(source, MIX_SOURCE_STATE, &state);
    if (state == MIX_PLAYING) return;
    if (state == MIX_PAUSED) {
        // alSourcePlay copies the context's listener mask into the source, so the voice's mask has
        // to be set before it. A paused source keeps its sample offset through that call and goes
        // on where it stopped.
        alcSetListenerMask(voice ? voice->m_listenerMask : 1);
        alSourcePlay(source);
        return;
    }
    int channel = 0;
    if (COggThread* thread = ThreadOf(sourceIndex, &channel)) thread->PauseResume_Sound(channel, false);
}

void COggAudio::Seek_Sound(int sourceIndex, float seconds)
{
    int channel = 0;
    if (COggThread* thread = ThreadOf(sourceIndex, &channel)) thread->Seek_Sound(channel, seconds);
}

// Looks the worker up directly instead of through ThreadOf, so that asking does not start a
// thread. A worker that has not started answers false.
bool COggAudio::SeekPending(int sourceIndex, float* seconds)
{
    if (s_threadCount <= 0 || sourceIndex < 0 || sourceIndex >= s_sourceCount) return false;
    COggThread* thread = s_threads[size_t(sourceIndex % s_threadCount)].get();
    return thread->Started() && thread->SeekPending(sourceIndex / s_threadCount, seconds);
}

COggThread* COggAudio::GetThreadForChannel(int sourceIndex, int* channel) { return ThreadOf(sourceIndex, channel); }

// Does not start a worker either, so null can also mean that the slot's worker is not running yet.
// A sync group has no fixed mapping from slots to channels, so its channels are searched for the
// voice index and the first match is returned.
SOggChannel* COggAudio::GetOggChannel(int sourceIndex, int syncGroup)
{
    if (syncGroup == -1) {
        if (s_threadCount <= 0 || sourceIndex < 0 || sourceIndex >= s_sourceCount) return nullptr;
        COggThread* thread = s_threads[size_t(sourceIndex % s_threadCount)].get();
        return thread->Started() ? thread->Channel(sourceIndex / s_threadCount) : nullptr;
    }
    COggSyncThread* group = SyncGroup(syncGroup);
    if (group == nullptr) return nullptr;
    for (int k = 0; k < group->Capacity(); ++k)
        if (group->Channel(k)->m_voiceIndex == sourceIndex) return group->Channel(k);
    return nullptr;
}

// Streams are swept before the sync groups are ticked, so a stream held only by a group that ends
// in this tick is deleted in the next one at the earliest.
void COggAudio::Tick(std::vector<CNoise*>& voices)
{
    for (auto& t : s_threads) {
        if (!t->Started()) continue;
        t->Tick();
        for (int k = 0; k < t->ChannelCount(); ++k) {
            SOggChannel* c = t->Channel(k);
            const int v = c->m_voiceIndex;
            if (v < 0 || size_t(v) >= voices.size()) break;
            CNoise* voice = voices[size_t(v)];
            if (voice == nullptr || !voice->m_active || !voice->m_ogg) continue;
            // The flag is shared with the worker and needs its lock. The lock is given back before
            // Audio_SetNoiseInactive, which therefore runs without holding up the decoder.
            t->Lock();
            const bool active = c->m_active;
            t->Unlock();
            if (!active) Audio_SetNoiseInactive(voice);
        }
    }
    // A destroyed stream goes once no decoder channel and no sync group holds it.
    for (size_t i = mStreamSounds.size(); i-- > 0;) {
        cAudio_Sound* stream = mStreamSounds[i];
        if (stream == nullptr || !stream->m_destroyed || SoundInUse(stream)) continue;
        delete stream;
        // The entry is emptied, not erased, so the indices of the other streams do not shift.
        mStreamSounds[i] = nullptr;
    }
    for (int id = 0; id < SyncGroupCount(); ++id) {
        COggSyncThread* group = SyncGroup(id);
        if (group == nullptr) continue;
        // True means that the group has finished or its thread has ended. The pointer is not used
        // after the deletion, hence the continue ahead of TakeGains.
        if (group->Tick(id)) {
            Delete_SyncThread(id);
            continue;
        }
        group->TakeGains();
    }
}

void COggAudio::RunPasses()
{
    for (auto& t : s_threads)
        if (t->Started() && t->Manual() && !t->Ended()) t->RunManualPass();
    for (int id = 0; id < SyncGroupCount(); ++id)
        if (COggSyncThread* group = SyncGroup(id))
            if (group->Started() && group->Manual() && !group->Ended()) group->RunManualPass();
}

void COggAudio::CalcSoundInfo(cAudio_Sound* sound)
{
    if (sound == nullptr) return;
    ResolvePath(sound);
    GetStreamInfo(sound);
}

// Opens the sound in a temporary channel to read its header values; the channel's destructor
// clears the stream on every return. 441000 frames at 44100 Hz give a length of 10 seconds. If the
// open fails, the rate and channel count keep their old values.
void COggAudio::GetStreamInfo(cAudio_Sound* sound)
{
    if (sound == nullptr) return;
    // Unknown until read: a position reading divides by nothing then.
    if (sound->m_length < 0.0f) sound->m_length = 0.0f;
    if (sound->m_streamed && sound->m_pResolvedPath == nullptr && !ResolvePath(sound)) {
        dbg_csol->Output("can't find file for %s at %s\n", sound->m_pFileName ? sound->m_pFileName : "",
                         sound->m_pFileName ? sound->m_pFileName : "");
        return;
    }
    SOggChannel c;
    if (!Ogg_OpenChannel(c, sound, nullptr)) return;
    const int64_t total = c.m_stream.TotalFrames();
    const int rate = c.m_stream.Rate();
    sound->m_length = total == kOggInvalid || rate <= 0 ? 0.0f : float(double(total) / double(rate));
    sound->m_sampleRate = rate;
    sound->m_channels = c.m_stream.Channels();
}

int32_t COggAudio::DecompressOgg(cAudio_Sound* sound)
{
    if (sound == nullptr || sound->m_pOggData == nullptr || sound->m_oggDataLength == 0) return 0;
    const char* name = sound->m_pFileName ? sound->m_pFileName : "";
    dbg_csol->Output("Decoding ogg %s ...\n", name);
    ConsoleLog log;
    SOggChannel c;
    int code = 0;
    if (!Ogg_OpenChannel(c, sound, &log, &code)) {
        log.Print();
        dbg_csol->Output("Error %d opening ogg stream for %s\n", code, name);
        return 0;
    }
    const int channels = c.m_stream.Channels();
    const int64_t frameBytes = channels == 1 ? 2 : 4;
    const int64_t total = c.m_stream.TotalFrames();
    // Counted in 64 bits: a corrupt length must not wrap into a small block that reads overrun.
    const int64_t size = total > 0 ? total * frameBytes : 0;
    // A 16-bit stereo frame takes 4 bytes, so 1000000 frames need 4000000. A length that is not
    // positive became size 0 above and is refused here with the same message.
    if (size <= 0 || size > kMaxMixerBufferBytes) {
        dbg_csol->Output("ERROR: failed to allocate buffer of %lld bytes for sound %s\n", (long long)size, name);
        return 0;
    }
    auto* samples = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(size), __FILE__, __LINE__, false));
    if (samples == nullptr) {
        dbg_csol->Output("ERROR: failed to allocate buffer of %lld bytes for sound %s\n", (long long)size, name);
        return 0;
    }
    int64_t have = 0;
    while (have < size) {
        // Requests are capped at 65536 bytes, which also keeps the count within the int that Read
        // takes.
        const int64_t want = std::min<int64_t>(size - have, 1 << 16);
        long got = c.m_stream.Read(reinterpret_cast<char*>(samples + have), int(want));
        if (got < 0) {
            dbg_csol->Output("ov_read error: %d\n", int(got));
            break;
        }
        if (got == 0) break;
        have += std::min<int64_t>(got, want);
    }
    // Drops an incomplete last frame: 4098 stereo bytes become 4096. A stream that ends early or
    // breaks off is reported, yet what was decoded is still uploaded at its real size.
    have -= have % frameBytes;
    if (have != size)
        dbg_csol->Output("Ogg unexpected decompressed size: %lld (expected: %lld)\n", (long long)have, (long long)size);
    if (have == 0) {
        VXFree(samples);
        return 0;
    }
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 1 ? MIX_FORMAT_MONO16 : MIX_FORMAT_STEREO16, samples, int32_t(have),
                 c.m_stream.Rate());
    if (checkAL("DecompressOgg: alBufferData") != 0 || buffer == 0) {
        if (buffer != 0) alDeleteBuffers(1, &buffer);
        VXFree(samples);
        return 0;
    }
    return int32_t(buffer);
}

// Tick relies on this before it deletes a stream: answering false while a decoder still held the
// pointer would leave it dangling.
bool COggAudio::SoundInUse(const cAudio_Sound* sound)
{
    for (auto& t : s_threads)
        if (t->Started() && t->Uses(sound)) return true;
    for (int id = 0; id < SyncGroupCount(); ++id)
        if (COggSyncThread* group = SyncGroup(id))
            if (group->Uses(sound)) return true;
    return false;
}

// The argument is compared with the m_group of the sounds. It is not the id of a sync group, which
// is what the loop counts through.
bool COggAudio::GroupInUse(int group)
{
    for (int id = 0; id < SyncGroupCount(); ++id)
        if (COggSyncThread* g = SyncGroup(id))
            if (g->UsesGroup(group)) return true;
    return false;
}

int COggAudio::ThreadCount() { return s_threadCount; }

COggThread* COggAudio::Thread(int index)
{
    return index >= 0 && size_t(index) < s_threads.size() ? s_threads[size_t(index)].get() : nullptr;
}

int COggAudio::StreamableSources() { return s_streamableSources; }
