// One decoder thread: the requests of its channels taken once a pass, then every open stream
// kept two buffers ahead of its source.
#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"

namespace {

void QueueFirstTwo(SOggChannel& c, bool both)
{
    alSourceQueueBuffers(c.m_source, both ? 2 : 1, c.m_buffers);
    // The mask is set before the play, and it is the copy this pass took, so a request arriving
    // meanwhile cannot change it halfway.
    alcSetListenerMask(c.m_passMask);
    alSourcePlay(c.m_source);
}

// A position past the end leaves the stream at its end: a one-shot then ends, a loop rewinds.
void SeekOrEnd(SOggChannel& c, COggWorker& log, int32_t ms)
{
    int result = c.m_stream.SeekMs(ms);
    if (result == 0) return;
    log.LogError("Ogg seek to %d ms failed: %d\n", int(ms), result);
    // The total is negative when the library cannot tell it; the stream then stays where the
    // failed seek left it.
    int64_t total = c.m_stream.TotalFrames();
    if (total > 0) c.m_stream.SeekFrame(total);
}

}  // namespace

// The channels use every stride-th source from index on, and the last must exist: index 1, stride
// 4 and 3 channels take slots 1, 5 and 9, so at least 10 sources are needed.
bool COggThread::Create(int index, int stride, int channels)
{
    if (channels < 1 || index < 0 || index + stride * (channels - 1) >= g_NumSources) return false;
    m_index = index;
    m_channelCount = channels;
    m_channels = std::make_unique<SOggChannel[]>(size_t(channels));
    for (int k = 0; k < channels; ++k) {
        const int slot = index + stride * k;
        m_channels[size_t(k)].Init(g_pAudioSources ? g_pAudioSources[slot] : 0);
        m_channels[size_t(k)].m_voiceIndex = slot;
    }
    m_snapshots.assign(size_t(channels), 0);
    m_quitRequest = false;
    // Channels, snapshots and the quit flag are ready before this, since the first pass may run at
    // once. On failure the count returns to 0, so loops over the channels find none.
    if (!StartThread("OggThread")) {
        m_channels.reset();
        m_channelCount = 0;
        m_snapshots.clear();
        return false;
    }
    return true;
}

// Only leaves a request; the next pass opens the stream. The command is assigned, not merged, so a
// stop, seek or pause still waiting is dropped. Marking the channel active here makes Uses report
// the sound before the thread has seen it.
void COggThread::Play_Sound(int channel, cAudio_Sound* sound, bool loop, float offset, uint32_t mask)
{
    SOggChannel* c = Channel(channel);
    if (c == nullptr) return;
    {
        MutexGuard guard(m_lock);
        uint8_t command = OGG_CMD_PLAY | (loop ? OGG_CMD_LOOP : 0);
        if (offset > 0.0f) command |= OGG_CMD_SEEK;
        c->m_command = command;
        c->m_seekTime = offset > 0.0f ? offset : 0.0f;
        c->m_listenerMask = mask;
        c->m_pendingSound = sound;
        c->m_active = true;
        c->m_refills.store(0, std::memory_order_relaxed);
    }
    alBufferDebugName(c->m_buffers[0], sound ? sound->m_pFileName : nullptr);
    alBufferDebugName(c->m_buffers[1], sound ? sound->m_pFileName : nullptr);
}

void COggThread::Stop_Sound(int channel)
{
    SOggChannel* c = Channel(channel);
    if (c == nullptr) return;
    MutexGuard guard(m_lock);
    // Replaces a play that is still waiting, so that sound is not started. The channel stays
    // active until a pass has closed its stream.
    c->m_command = OGG_CMD_STOP;
}

void COggThread::Seek_Sound(int channel, float seconds)
{
    SOggChannel* c = Channel(channel);
    if (c == nullptr) return;
    MutexGuard guard(m_lock);
    // Merged into the command, so a seek that follows a waiting play moves the place where that
    // play starts.
    c->m_command |= OGG_CMD_SEEK;
    c->m_seekTime = seconds;
    ++c->m_seeksAsked;
}

// Pending means that more seeks were asked than the passes have dealt with. The time is written
// even when the answer is false, but not when the channel does not exist.
bool COggThread::SeekPending(int channel, float* seconds)
{
    SOggChannel* c = Channel(channel);
    if (c == nullptr) return false;
    MutexGuard guard(m_lock);
    *seconds = c->m_seekTime;
    return c->m_seeksDone.load(std::memory_order_acquire) != c->m_seeksAsked;
}

void COggThread::PauseResume_Sound(int channel, bool pause)
{
    SOggChannel* c = Channel(channel);
    if (c == nullptr) return;
    MutexGuard guard(m_lock);
    // Only a play that no pass has taken yet is changed here: the pass clears the command, so
    // later calls find no play flag and return.
    if (!(c->m_command & OGG_CMD_PLAY)) return;
    if (pause) c->m_command |= OGG_CMD_PAUSE;
    else c->m_command &= uint8_t(~OGG_CMD_PAUSE);
}

bool COggThread::Uses(const cAudio_Sound* sound)
{
    MutexGuard guard(m_lock);
    for (int k = 0; k < m_channelCount; ++k) {
        const SOggChannel& c = m_channels[size_t(k)];
        // Both pointers count: until the next pass the thread may still decode m_sound while
        // m_pendingSound waits. An inactive channel can hold old pointers, hence the test of
        // m_active.
        if (c.m_active && (c.m_sound == sound || c.m_pendingSound == sound)) return true;
    }
    return false;
}

// Waits for the worker to echo g_bOggSuspendRequest, so the request must be set beforehand or the
// wait does not end. A manual worker has no thread to answer and is skipped.
void COggThread::Suspend()
{
    if (!m_started || m_manual) return;
    while (!Suspended()) CThread::Sleep(1);
    dbg_csol->Output("Ogg thread %d suspended\n", m_index);
}

void COggThread::Quit()
{
    if (!m_started) return;
    {
        MutexGuard guard(m_lock);
        m_quitRequest = true;
    }
    // Without a thread nobody else would run the closing pass, so it runs here. The channels are
    // freed only after the join, as the last pass still uses them.
    if (m_manual && !m_ended) Pass();
    JoinThread();
    m_channels.reset();
    m_channelCount = 0;
    m_snapshots.clear();
}

void COggThread::EndStream(SOggChannel& c)
{
    // Closed before the lock is taken, so requests for other channels need not wait for it.
    Ogg_CloseChannel(c);
    MutexGuard guard(m_lock);
    c.m_active = false;
}

void COggThread::StartChannel(SOggChannel& c, uint8_t command)
{
    // m_seekPosition is refreshed on every pass, asked for or not, so it counts only with the seek
    // flag.
    const int32_t start = (command & OGG_CMD_SEEK) ? c.m_seekPosition : 0;
    if (!Ogg_OpenChannel(c, c.m_sound, this)) {
        MutexGuard guard(m_lock);
        c.m_active = false;
        return;
    }
    c.m_streamState = (command & OGG_CMD_LOOP) ? OGG_STREAM_LOOPED : OGG_STREAM_ONCE;
    c.m_refills.store(0, std::memory_order_relaxed);
    // Drops what the source still holds before new buffers are queued. Its own looping stays off
    // because the decoder makes the loop while filling.
    alSourcei(c.m_source, MIX_BUFFER, 0);
    if (int32_t e = alGetError()) LogError("AL Error %x detaching buffer", unsigned(e));
    alSourcei(c.m_source, MIX_LOOPING, 0);
    if (int32_t e = alGetError()) LogError("AL Error %x set looping to false", unsigned(e));
    if (start > 0) SeekOrEnd(c, *this, start);
    c.m_currentHalf = 0;
    const bool loop = c.m_streamState == OGG_STREAM_LOOPED;
    // Nothing decoded means nothing to queue, so the channel ends at once. If only the second fill
    // is empty, the sound plays from one buffer; when that is used up, KeepGoing finds no more
    // data, marks the stream draining and ends it once the source stops.
    if (FillOggBuffer(c, *this, c.m_buffers[0], loop) == 0) {
        EndStream(c);
        return;
    }
    const bool second = FillOggBuffer(c, *this, c.m_buffers[1], loop) > 0;
    QueueFirstTwo(c, second);
    // Paused before its thread took the play: it starts paused, as the voice layer was told.
    if (command & OGG_CMD_PAUSE) alSourcePause(c.m_source);
}

void COggThread::SeekChannel(SOggChannel& c)
{
    int32_t state = 0;
    // Read before the stop, which would hide that the source was paused; the pause is put back at
    // the end.
    alGetSourcei(c.m_source, MIX_SOURCE_STATE, &state);
    alSourceStop(c.m_source);
    int32_t queued = 0;
    alGetSourcei(c.m_source, MIX_BUFFERS_QUEUED, &queued);
    uint32_t ids[2];
    // Stopping has made all queued buffers removable. They must leave the queue before they are
    // refilled, and ids has room for two.
    if (queued > 0) alSourceUnqueueBuffers(c.m_source, queued > 2 ? 2 : queued, ids);
    c.m_refills.store(0, std::memory_order_relaxed);
    // A stream that had drained plays on from the new position.
    if (c.m_streamState == OGG_STREAM_DRAINING) c.m_streamState = OGG_STREAM_ONCE;
    SeekOrEnd(c, *this, c.m_seekPosition);
    c.m_currentHalf = 0;
    const bool loop = c.m_streamState == OGG_STREAM_LOOPED;
    if (FillOggBuffer(c, *this, c.m_buffers[0], loop) == 0) {
        EndStream(c);
        return;
    }
    const bool second = FillOggBuffer(c, *this, c.m_buffers[1], loop) > 0;
    QueueFirstTwo(c, second);
    alSourcef(c.m_source, MIX_SAMPLE_OFFSET, 0.0f);
    if (state == MIX_PAUSED) alSourcePause(c.m_source);
}

// Each played buffer is taken off, refilled and queued again at the back. Once a fill returns 0
// the stream drains: further buffers stay off the queue, and the stream closes only when the
// source has stopped, so the sound already queued is heard to its end.
void COggThread::KeepGoing(SOggChannel& c)
{
    int32_t processed = 0;
    alGetSourcei(c.m_source, MIX_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        uint32_t buffer = 0;
        alSourceUnqueueBuffers(c.m_source, 1, &buffer);
        c.m_refills.fetch_add(1, std::memory_order_relaxed);
        if (c.m_streamState == OGG_STREAM_DRAINING) continue;
        if (FillOggBuffer(c, *this, buffer, c.m_streamState == OGG_STREAM_LOOPED) == 0)
            c.m_streamState = OGG_STREAM_DRAINING;
        else alSourceQueueBuffers(c.m_source, 1, &buffer);
    }
    int32_t state = 0;
    alGetSourcei(c.m_source, MIX_SOURCE_STATE, &state);
    if (state != MIX_STOPPED) return;
    if (c.m_streamState == OGG_STREAM_DRAINING) {
        EndStream(c);
    } else {
        // The decoder fell behind and the source ran dry.
        alcSetListenerMask(c.m_passMask);
        alSourcePlay(c.m_source);
    }
}

// Requests are copied under the lock and carried out after it is released, so callers do not wait
// for decoding. Returns false only for a quit, which ends the worker's loop.
bool COggThread::Pass()
{
    m_suspended.store(g_bOggSuspendRequest.load(std::memory_order_acquire), std::memory_order_release);
    if (Suspended()) {
        MutexGuard guard(m_lock);
        // While suspended, requests stay in the channels and are taken by the first pass
        // afterwards. A quit goes through regardless, or Quit would wait for a thread that never
        // ends.
        if (!m_quitRequest) return true;
    }
    bool quit = false;
    {
        MutexGuard guard(m_lock);
        quit = m_quitRequest;
        for (int k = 0; k < m_channelCount; ++k) {
            SOggChannel& c = m_channels[size_t(k)];
            m_snapshots[size_t(k)] = c.m_command;
            // Cleared in the same lock as the copy, so a request is served once and a later one
            // waits for the next pass.
            c.m_command = 0;
            c.m_sound = c.m_pendingSound;
            c.m_seekPosition = Ogg_SeekMilliseconds(c.m_seekTime);
            c.m_passMask = c.m_listenerMask;
            // Taken together with the seek time. If 3 seeks were asked by now and a fourth arrives
            // during the decoding, this pass reports 3 and SeekPending stays true.
            c.m_passSeeks = c.m_seeksAsked;
        }
    }
    if (quit) {
        for (int k = 0; k < m_channelCount; ++k) {
            SOggChannel& c = m_channels[size_t(k)];
            if (c.m_streamState != OGG_STREAM_CLOSED) Ogg_CloseChannel(c);
            MutexGuard guard(m_lock);
            c.m_active = false;
        }
        return false;
    }
    for (int k = 0; k < m_channelCount; ++k) {
        SOggChannel& c = m_channels[size_t(k)];
        const uint8_t command = m_snapshots[size_t(k)];
        if (command == 0 && c.m_streamState == OGG_STREAM_CLOSED) {
            c.m_seeksDone.store(c.m_passSeeks, std::memory_order_release);
            continue;
        }
        const bool play = (command & OGG_CMD_PLAY) != 0;
        // A new play closes the old stream first, even for the same sound.
        if ((command == OGG_CMD_STOP || play) && c.m_stream.IsOpen()) Ogg_CloseChannel(c);
        if (command == OGG_CMD_STOP) {
            MutexGuard guard(m_lock);
            c.m_active = false;
        }
        // Play goes before seek because StartChannel applies the seek itself; a play with an
        // offset thus fills its buffers once. A seek on a closed stream has nothing to move and is
        // only counted as done.
        if (play) {
            StartChannel(c, command);
        } else if ((command & OGG_CMD_SEEK) && c.m_streamState != OGG_STREAM_CLOSED) {
            SeekChannel(c);
        } else if (c.m_streamState != OGG_STREAM_CLOSED) {
            KeepGoing(c);
        }
        // Whatever the pass made of them, the seeks it took are no longer ahead of the source.
        c.m_seeksDone.store(c.m_passSeeks, std::memory_order_release);
    }
    return true;
}
