// A sync group: one thread that decodes every stream of the group at the group's position (each
// wrapping at its own length), sums them with a gain ramp per block into 16-bit halves, and keeps
// two of them queued on one flat source.
#include <cmath>
#include <cstring>

#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"

namespace {

// Moving the start to a 128-byte boundary can cost 127 bytes, which leaves at least 32768 for the
// two halves. A larger kOggHalfBytes needs a larger block.
constexpr size_t kMixBlockBytes = 32895;
// A stream whose gain is below this at both ends of a block's ramp is not decoded for that block.
constexpr float kQuietGain = 0.01f;

// Gathers why a stream did not open, to follow the group's own message.
class Reasons final : public COggWorker {
public:
    bool Pass() override { return false; }
};

// Call it on a stopped source: the mixer refuses to unqueue buffers that are not processed, and a
// stop marks them all. The loop runs on its own count, so it ends even if a call is refused.
void UnqueueAll(uint32_t source)
{
    int32_t queued = 0;
    alGetSourcei(source, MIX_BUFFERS_QUEUED, &queued);
    uint32_t ids[2];
    while (queued > 0) {
        int32_t n = queued > 2 ? 2 : queued;
        alSourceUnqueueBuffers(source, n, ids);
        queued -= n;
    }
}

}  // namespace

// Everything Pass uses is set up before StartThread, since the first pass may run at once. The
// source starts at gain 0 and Begin raises it once playback is under way.
bool COggSyncThread::Create(int index, int, int channels, bool ownSource)
{
    if (channels < 1) return false;
    m_index = index;
    m_capacity = channels;
    m_inUse = 0;
    m_channels = std::make_unique<SOggChannel[]>(size_t(channels));
    if (ownSource) {
        m_mixBlock.assign(kMixBlockBytes, 0);
        // Two halves on 128-byte boundaries inside the block.
        auto at = reinterpret_cast<uintptr_t>(m_mixBlock.data());
        auto aligned = reinterpret_cast<uint8_t*>((at + 127) & ~uintptr_t(127));
        m_mixHalves[0] = aligned;
        m_mixHalves[1] = aligned + kOggHalfBytes;
        alGenSources(1, &m_source);
        alSourcef(m_source, MIX_GAIN, 0.0f);
        alSourcei(m_source, MIX_DISTANCE_MODEL, 0);
        alSourcei(m_source, MIX_FLAT, 1);
        alGenBuffers(2, m_groupBuffers);
        m_currentHalf = 0;
    }
    for (int k = 0; k < channels; ++k) {
        m_channels[size_t(k)].Init(0);
        m_channels[size_t(k)].m_voiceIndex = -1;
    }
    m_snapshots.assign(size_t(channels), 0);
    m_finished = m_destroyRequest = false;
    if (!StartThread("Ogg Sync Thread")) {
        Quit();
        return false;
    }
    return true;
}

// Channels are handed out in order and not given back one by one, so capacity limits the sounds
// added over the group's life. The fields are set under the lock because Pass copies them. A sound
// added while the group plays is not heard until the next Begin, which opens the streams and sets
// how many are mixed.
int COggSyncThread::Play_Sound(cAudio_Sound* sound, bool loop, float offset, uint32_t mask)
{
    if (m_inUse >= m_capacity) {
        dbg_csol->Output("Too many sounds added to sync group, not adding this one.\n");
        return -1;
    }
    const int channel = m_inUse++;
    SOggChannel& c = m_channels[size_t(channel)];
    MutexGuard guard(m_lock);
    uint8_t command = OGG_CMD_PLAY | (loop ? OGG_CMD_LOOP : 0);
    if (offset > 0.0f) command |= OGG_CMD_SEEK;
    c.m_command = command;
    c.m_seekTime = offset > 0.0f ? offset : 0.0f;
    c.m_listenerMask = mask;
    c.m_pendingSound = sound;
    c.m_soundGain = sound ? sound->m_gain : 1.0f;
    c.m_active = true;
    c.m_refills.store(0, std::memory_order_relaxed);
    return channel;
}

void COggSyncThread::StartSyncGroup()
{
    MutexGuard guard(m_lock);
    if (m_inUse <= 0) return;
    // The later of a start and a stop that one pass takes together is the one that holds.
    m_startRequest = true;
    m_stopRequest = false;
    m_playing = true;
}

void COggSyncThread::StopSyncGroup()
{
    MutexGuard guard(m_lock);
    m_stopRequest = true;
    m_startRequest = false;
    m_playing = false;
}

void COggSyncThread::PauseSyncGroup()
{
    MutexGuard guard(m_lock);
    m_pauseRequest = true;
}

void COggSyncThread::ResumeSyncGroup()
{
    MutexGuard guard(m_lock);
    m_resumeRequest = true;
}

bool COggSyncThread::Tick(int index)
{
    PrintErrors(index);
    MutexGuard guard(m_lock);
    return m_finished || m_ended;
}

// Carries gain changes from the sounds to the channels. Pass picks the value up under the same
// lock, and DecodeChannel then ramps to it over one block.
void COggSyncThread::TakeGains()
{
    MutexGuard guard(m_lock);
    for (int k = 0; k < m_inUse && k < m_capacity; ++k) {
        SOggChannel& c = m_channels[size_t(k)];
        if (c.m_pendingSound) c.m_soundGain = c.m_pendingSound->m_gain;
    }
}

// Both pointers count: the worker keeps using m_sound until a pass replaces it with the pending
// one.
bool COggSyncThread::Uses(const cAudio_Sound* sound)
{
    MutexGuard guard(m_lock);
    for (int k = 0; k < m_capacity; ++k) {
        const SOggChannel& c = m_channels[size_t(k)];
        if (c.m_pendingSound == sound || c.m_sound == sound) return true;
    }
    return false;
}

bool COggSyncThread::UsesGroup(int group)
{
    MutexGuard guard(m_lock);
    for (int k = 0; k < m_capacity; ++k) {
        const SOggChannel& c = m_channels[size_t(k)];
        if (c.m_pendingSound && c.m_pendingSound->m_group == group) return true;
    }
    return false;
}

// Counts in frames at the rate of the first channel's sound, with 44100 when that is not known.
// The lock is released before CalcSoundInfo, which may open a file.
float COggSyncThread::TrackPos()
{
    int32_t offset = 0;
    alGetSourcei(m_source, MIX_SAMPLE_OFFSET, &offset);
    cAudio_Sound* sound = nullptr;
    {
        MutexGuard guard(m_lock);
        sound = m_capacity > 0 ? m_channels[0].m_pendingSound : nullptr;
    }
    int rate = 44100;
    if (sound != nullptr) {
        if (sound->m_sampleRate < 1) COggAudio::CalcSoundInfo(sound);
        if (sound->m_sampleRate > 0) rate = sound->m_sampleRate;
    }
    return float(double(Position() + offset) / double(rate));
}

void COggSyncThread::CloseAll()
{
    for (int k = 0; k < m_capacity; ++k) {
        SOggChannel& c = m_channels[size_t(k)];
        Ogg_CloseChannel(c);
        MutexGuard guard(m_lock);
        c.m_active = false;
    }
}

// The thread has to be joined before the source, buffers and channels go, since Pass uses them
// all. A manual worker gets one last pass here to see the destroy request. The handles are zeroed,
// so a second call does not delete them again.
void COggSyncThread::Quit()
{
    if (m_started) {
        {
            MutexGuard guard(m_lock);
            m_destroyRequest = true;
        }
        if (m_manual && !m_ended) RunManualPass();
        JoinThread();
        PrintErrors(m_index);
    }
    if (m_source != 0) {
        alSourceStop(m_source);
        UnqueueAll(m_source);
        // A deleted source keeps its record and may come back as a voice's: not flat then.
        alSourcei(m_source, MIX_FLAT, 0);
        // Create set the gain to 0 and a reused record keeps its properties, so a later voice
        // could otherwise start silent.
        alSourcef(m_source, MIX_GAIN, 1.0f);
        alDeleteSources(1, &m_source);
        m_source = 0;
    }
    if (m_groupBuffers[0] != 0) {
        alDeleteBuffers(2, m_groupBuffers);
        m_groupBuffers[0] = m_groupBuffers[1] = 0;
    }
    m_channels.reset();
    m_capacity = 0;
    m_snapshots.clear();
    m_mixBlock.clear();
    m_mixHalves[0] = m_mixHalves[1] = nullptr;
}

// Adds one block of the stream to the group's current half, which must have been zeroed before the
// first stream. The gain moves in a straight line from g0 to g1: from 0.5 to 1.0 over 8192
// samples, sample 4096 gets 0.75. The next block starts at g1, so there is no jump. The sum is
// clamped after each stream, so 30000 plus 10000 becomes 32767 before the next one is added.
int COggSyncThread::DecodeChannel(SOggChannel& c, bool loop)
{
    uint8_t* in = c.m_block + size_t(c.m_currentHalf) * kOggHalfBytes;
    const int bytes = Ogg_Decode(c, *this, in, kOggHalfBytes, loop);
    const float g0 = c.m_gain, g1 = c.m_passSoundGain;
    const int samples = bytes / 2;
    if (samples > 0) {
        const int16_t* from = reinterpret_cast<const int16_t*>(in);
        int16_t* out = reinterpret_cast<int16_t*>(Half(m_currentHalf));
        const float step = (g1 - g0) / float(samples);
        for (int i = 0; i < samples; ++i) {
            float v = float(from[i]) * (g0 + step * float(i)) + float(out[i]);
            int32_t whole = int32_t(v);
            out[i] = int16_t(whole > 32767 ? 32767 : (whole < -32767 ? -32767 : whole));
        }
    }
    c.m_gain = g1;
    c.m_currentHalf ^= 1;
    return bytes;
}

void COggSyncThread::MixBlock(bool loop)
{
    for (int i = 0; i < m_mixing; ++i) {
        SOggChannel& c = m_channels[size_t(i)];
        if (!c.m_stream.IsOpen()) continue;
        bool active = false;
        {
            MutexGuard guard(m_lock);
            active = c.m_active;
        }
        if (!active || (c.m_gain < kQuietGain && c.m_passSoundGain < kQuietGain)) continue;
        // A group position of 250000 in a stream of 100000 frames gives frame 50000. Begin refuses
        // lengths below 1, so the modulo cannot divide by zero.
        const int64_t p = m_position % c.m_length.load(std::memory_order_relaxed);
        c.m_refills.fetch_add(1, std::memory_order_relaxed);
        // Seeks only when the stream is not already there, as after blocks skipped for being
        // quiet.
        if (c.m_stream.TellFrame() != p) c.m_stream.SeekFrame(p);
        if (DecodeChannel(c, loop) == 0) {
            Ogg_CloseChannel(c);
            MutexGuard guard(m_lock);
            c.m_active = false;
        }
    }
}

// Opens all streams afresh, mixes two blocks, queues both and starts the source. The first block
// comes straight from DecodeChannel, as each stream stands at its start; the second goes through
// MixBlock, once m_position has moved on by a block.
bool COggSyncThread::Begin()
{
    alSourceStop(m_source);
    UnqueueAll(m_source);
    std::memset(Half(0), 0, kOggHalfBytes);
    std::memset(Half(1), 0, kOggHalfBytes);
    m_position = 0;
    m_queuedEnd.store(0, std::memory_order_relaxed);
    for (int k = m_capacity - 1; k >= 0; --k)
        if (m_channels[size_t(k)].m_sound != nullptr) {
            // One past the highest channel with a sound: sounds in channels 0 to 2 give 3.
            m_mixing = k + 1;
            break;
        }
    m_currentHalf = 0;
    for (int i = 0; i < m_mixing; ++i) {
        SOggChannel& c = m_channels[size_t(i)];
        // Both ends of the first ramp are then equal, so the group starts at its set gains without
        // a fade.
        c.m_gain = c.m_passSoundGain;
        // A stop leaves the streams open; they are opened again from their starts.
        Ogg_CloseChannel(c);
        Reasons reasons;
        bool opened = Ogg_OpenChannel(c, c.m_sound, &reasons);
        const int64_t total = opened ? c.m_stream.TotalFrames() : 0;
        if (!opened || total < 1) {
            c.m_stream.Clear();
            std::string why = reasons.TakeErrors();
            if (opened) why = "its length is unknown\n";
            LogError("failed to open stream file! %s", why.empty() ? "\n" : why.c_str());
            MutexGuard guard(m_lock);
            // One stream that does not open ends the whole group: the next Pass stops and closes
            // everything, and Tick reports the group for deletion.
            m_finished = true;
            return false;
        }
        {
            MutexGuard guard(m_lock);
            c.m_active = true;
        }
        c.m_streamState = OGG_STREAM_LOOPED;
        c.m_refills.store(0, std::memory_order_relaxed);
        c.m_length.store(total, std::memory_order_relaxed);
        c.m_currentHalf = 0;
        if (i == 0) {
            m_format = c.m_stream.Channels() == 1 ? MIX_FORMAT_MONO16 : MIX_FORMAT_STEREO16;
            m_rate = c.m_stream.Rate();
            m_blockFrames = kOggHalfBytes / (2 * c.m_stream.Channels());
        }
        if (c.m_passSoundGain >= kQuietGain && DecodeChannel(c, true) == 0) {
            Ogg_CloseChannel(c);
            MutexGuard guard(m_lock);
            c.m_active = false;
        }
    }
    alBufferData(m_groupBuffers[0], m_format, Half(0), kOggHalfBytes, m_rate);
    m_position += m_blockFrames;
    m_queuedEnd.store(m_position, std::memory_order_relaxed);
    m_currentHalf = 1;
    MixBlock(m_loop);
    alBufferData(m_groupBuffers[1], m_format, Half(1), kOggHalfBytes, m_rate);
    m_position += m_blockFrames;
    alSourceQueueBuffers(m_source, 2, m_groupBuffers);
    m_queuedEnd.store(m_position, std::memory_order_relaxed);
    alSourcePlay(m_source);
    alSourcef(m_source, MIX_GAIN, 1.0f);
    // Half 0 was queued first, so it is also the first to be refilled.
    m_currentHalf = 0;
    return true;
}

bool COggSyncThread::Pass()
{
    m_suspended.store(g_bOggSuspendRequest.load(std::memory_order_acquire), std::memory_order_release);
    bool finished = false, destroy = false, start = false, stop = false, pause = false, resume = false;
    {
        MutexGuard guard(m_lock);
        finished = m_finished;
        destroy = m_destroyRequest;
        // Returns before the requests are taken, so they wait until the suspension ends. A
        // finished or destroyed group goes on, as Quit would otherwise wait for a group that never
        // ends.
        if (Suspended() && !finished && !destroy) return true;
        start = m_startRequest;
        stop = m_stopRequest;
        pause = m_pauseRequest;
        resume = m_resumeRequest;
        m_startRequest = m_stopRequest = m_pauseRequest = m_resumeRequest = false;
        // Copies the main thread's fields in one go under the lock. The rest of the pass works on
        // m_sound and m_passSoundGain without it, so decoding does not hold up the main thread.
        for (int k = 0; k < m_capacity; ++k) {
            SOggChannel& c = m_channels[size_t(k)];
            m_snapshots[size_t(k)] = c.m_command;
            c.m_command = 0;
            c.m_sound = c.m_pendingSound;
            c.m_seekPosition = Ogg_SeekMilliseconds(c.m_seekTime);
            c.m_passMask = c.m_listenerMask;
            c.m_passSoundGain = c.m_soundGain;
        }
    }
    if (finished || destroy) {
        alSourceStop(m_source);
        UnqueueAll(m_source);
        CloseAll();
        return false;
    }
    int32_t state = 0;
    alGetSourcei(m_source, MIX_SOURCE_STATE, &state);
    if (start) {
        if (state == MIX_PLAYING) {
            LogError("OggSyncThread already playing, ignoring new play request\n");
            return true;
        }
        Begin();
        return true;
    }
    if (stop) {
        alSourceStop(m_source);
        UnqueueAll(m_source);
        // Keeps later passes from taking the stopped source for one that ran dry and starting it
        // again.
        m_mixing = 0;
    }
    // A stopped source with streams still to mix has run out of buffers, so it is refilled like a
    // playing one.
    if (state == MIX_PLAYING || (state == MIX_STOPPED && m_mixing > 0)) {
        int32_t processed = 0;
        alGetSourcei(m_source, MIX_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            uint32_t buffer = 0;
            alSourceUnqueueBuffers(m_source, 1, &buffer);
            const int64_t end = m_position + m_blockFrames;
            m_queuedEnd.store(end, std::memory_order_relaxed);
            // DecodeChannel adds to what is there, so the old block has to be wiped first.
            std::memset(Half(m_currentHalf), 0, kOggHalfBytes);
            MixBlock(m_loop);
            alBufferData(buffer, m_format, Half(m_currentHalf), kOggHalfBytes, m_rate);
            m_currentHalf ^= 1;
            // Moves on only after MixBlock, which reads m_position as the start of the block it
            // mixes.
            m_position = end;
            alSourceQueueBuffers(m_source, 1, &buffer);
        }
        // Played only once fresh buffers are queued. The state was read before the stop was
        // carried out, so without the test of stop a group just told to stop could start again.
        if (state == MIX_STOPPED && !stop) {
            alSourcePlay(m_source);
            m_underruns.fetch_add(1, std::memory_order_relaxed);
        }
        if (pause && state == MIX_PLAYING) alSourcePause(m_source);
    }
    // Playing a paused source keeps its offset, so the group goes on from the same sample.
    if (resume && state == MIX_PAUSED) alSourcePlay(m_source);
    return true;
}
