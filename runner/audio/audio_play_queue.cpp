// Play queues: one voice fed buffer sounds one after another. Every buffer the source has played
// is taken back, its buffer sound freed and an event (74) tells the script which buffer is free.
#include <cstdint>

#include "runner/audio/audio_buffer_sound.h"
#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"
#include "runner/core/error.h"

// Slot i belongs to queue id QUEUE_SOUND_BASE + i. A freed queue leaves null behind so that the
// other ids keep their meaning.
std::vector<cAudio_Sound*> mQueueSounds;

namespace {

constexpr int kQueueEvent = 74;
constexpr float kQueuePriority = 10.0f;

cAudio_Sound* Queue(int id)
{
    // The subtraction is done in 64 bits, since a very negative id would overflow an int. Null
    // comes back for an id out of range and for a freed slot alike.
    const int64_t slot = int64_t(id) - QUEUE_SOUND_BASE;
    if (slot < 0 || slot >= int64_t(mQueueSounds.size())) return nullptr;
    return mQueueSounds[size_t(slot)];
}

void PostQueueEvent(int queueId, int bufferId, bool shutdown)
{
    // The hooks are tested before the map is made, so no map is left over without an event to
    // carry it.
    if (g_AudioHooks.mapCreate == nullptr || g_AudioHooks.mapAddReal == nullptr ||
        g_AudioHooks.asyncEventWithMap == nullptr)
        return;
    int map = g_AudioHooks.mapCreate();
    g_AudioHooks.mapAddReal(map, "queue_id", queueId);
    g_AudioHooks.mapAddReal(map, "buffer_id", bufferId);
    g_AudioHooks.mapAddReal(map, "queue_shutdown", shutdown ? 1 : 0);
    g_AudioHooks.asyncEventWithMap(map, kQueueEvent);
}

// The queue's voice while it still plays for the queue: a voice another sound took is no longer
// the queue's, so the queue's buffers never reach that sound.
CNoise* QueueVoice(cAudio_Sound* queue, int queueId)
{
    CNoise* v = queue->m_pQueueVoice;
    // The pointer is cleared in the record too, so the next Audio_QueueBufferSound asks for a new
    // voice.
    if (v != nullptr && v->m_soundId != queueId) queue->m_pQueueVoice = v = nullptr;
    return v;
}

}  // namespace

int Audio_CreatePlayQueue(int format, int rate, int channels)
{
    // The cast turns a negative count into a huge one, so a single test refuses both -1 and 3 and
    // lets 0, 1 and 2 through.
    if (uint32_t(channels) > 2) {
        VXError("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d");
        return -1;
    }
    if (format != 1 && format != 4) {
        VXError("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)");
        return -1;
    }
    auto* queue = new cAudio_Sound();
    // The queue record owns no mixer buffer; with -1 its destructor has nothing to delete.
    queue->m_mixerBuffer = -1;
    queue->m_channels = 1;
    queue->m_length = 0.0f;
    // Clamped to 1000..48000: 500 becomes 1000, 96000 becomes 48000 and 44100 stays.
    queue->m_sampleRate = rate < 1000 ? 1000 : (rate > 48000 ? 48000 : rate);
    queue->m_queueFormat = format;
    queue->m_queueChannels = channels;
    queue->m_isQueue = true;
    // The lowest empty slot is reused: with slots 0 and 2 taken, the new queue gets
    // QUEUE_SOUND_BASE + 1. An id kept after its queue was freed can therefore name a later queue.
    size_t slot = 0;
    while (slot < mQueueSounds.size() && mQueueSounds[slot] != nullptr) ++slot;
    if (slot == mQueueSounds.size()) mQueueSounds.push_back(queue);
    else mQueueSounds[slot] = queue;
    const int id = QUEUE_SOUND_BASE + int(slot);
    dbg_csol->Output("create queue %d\n", id);
    return id;
}

int Audio_QueueBufferSound(int queueId, int buffer, int offset, int length)
{
    if (!Audio_InUse()) return -1;
    cAudio_Sound* queue = Queue(queueId);
    if (queue == nullptr) {
        dbg_csol->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
        return -1;
    }
    // Format, rate and channels come from the queue and not from the caller, so all buffers on one
    // source agree.
    const int soundId = Audio_CreateBufferSound(buffer, queue->m_queueFormat, queue->m_sampleRate, offset, length,
                                                queue->m_queueChannels);
    cAudio_Sound* sound = soundId >= 0 ? Audio_GetSoundFromID(soundId) : nullptr;
    if (sound == nullptr) {
        dbg_csol->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", soundId);
        return -1;
    }
    CNoise* voice = QueueVoice(queue, queueId);
    if (voice == nullptr) {
        voice = Audio_GetSoundSourceToPlay(queueId, kQueuePriority);
        if (voice == nullptr) {
            // Without a voice no source would ever report this buffer as processed, so its sound
            // is freed here.
            Audio_FreeBufferSound(soundId);
            return -1;
        }
        // A handle is drawn only when a voice is taken; further buffers queued while the queue
        // holds that voice return the same handle.
        voice->m_voiceId = g_NoiseHandleIndex++;
        // This must be the queue's id, not the buffer sound's: QueueVoice, the tick and the event
        // check all recognise the voice by it.
        voice->m_soundId = queueId;
        voice->m_gain = 1.0f;
        voice->m_fadeEndTime = 0;
        voice->m_listenerMask = g_GlobalListenerMask;
        voice->m_loop = false;
        voice->m_priority = kQueuePriority;
        const uint32_t source = Audio_VoiceSource(voice);
        alSourcef(source, MIX_MAX_DISTANCE, g_Audio_Max_Distance);
        alSourcef(source, MIX_GAIN, queue->m_gain);
        alSourcef(source, MIX_PITCH, queue->m_pitch);
        // Relative to the listener and at the origin, the voice is heard without a direction.
        alSourcei(source, MIX_SOURCE_RELATIVE, 1);
        alSource3f(source, MIX_POSITION, 0, 0, 0);
        alSource3f(source, MIX_VELOCITY, 0, 0, 0);
        alSourcei(source, MIX_DISTANCE_MODEL, 0);
        queue->m_pQueueVoice = voice;
    }
    const uint32_t source = Audio_VoiceSource(voice);
    if (sound->m_mixerBuffer > 0) {
        const uint32_t name = uint32_t(sound->m_mixerBuffer);
        alSourceQueueBuffers(source, 1, &name);
        sound->m_pQueueVoice = voice;
        // alGetError clears the error it reports, so a failure logged here is not logged again by
        // the check below.
        if (alGetError() != 0) dbg_csol->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer %d\n", buffer);
        // In OpenAL a looping source reports no buffer as processed, and then nothing would be
        // taken back.
        alSourcei(source, MIX_LOOPING, 0);
    }
    if (alGetError() != 0)
        dbg_csol->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound %d\n", queueId);
    return voice->m_voiceId;
}

void Audio_Unqueue_Processed_Buffers(CNoise* voice, int queueId, bool shutdown)
{
    const uint32_t source = Audio_VoiceSource(voice);
    if (source == 0) return;
    int32_t processed = 0;
    // Only finished buffers are counted: with three queued and two played out, the loop runs
    // twice, frees two records and leaves the third playing.
    alGetSourcei(source, MIX_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t name = 0;
        alSourceUnqueueBuffers(source, 1, &name);
        // Stays -1 when no buffer sound owns the name; the event is still posted with that value.
        int bufferId = -1;
        for (size_t k = 0; k < mBufferSounds.size(); ++k) {
            cAudio_Sound* s = mBufferSounds[k];
            if (s == nullptr || name == 0 || s->m_mixerBuffer != int32_t(name)) continue;
            // The id is read first, because the next call frees the record that holds it.
            bufferId = s->m_bufferId;
            Audio_FreeBufferSoundRecord(BUFFER_SOUND_BASE + int(k));
            break;
        }
        if (voice->m_soundId >= QUEUE_SOUND_BASE && voice->m_soundId < STREAM_SOUND_BASE)
            PostQueueEvent(queueId, bufferId, shutdown);
    }
}

void Audio_TickPlayQueues()
{
    for (size_t i = 0; i < mQueueSounds.size(); ++i) {
        if (mQueueSounds[i] == nullptr) continue;
        const int id = QUEUE_SOUND_BASE + int(i);
        // A queue plays on one voice, so the search ends at the first match. Voices with a stop
        // countdown running are passed over.
        for (CNoise* v : playingsounds)
            if (v->m_stopCountdown == 0 && v->m_soundId == id) {
                Audio_Unqueue_Processed_Buffers(v, id, false);
                break;
            }
    }
}

int Audio_FreePlayQueue(int queueId)
{
    cAudio_Sound* queue = Queue(queueId);
    if (queue == nullptr) return 0;
    if (CNoise* voice = QueueVoice(queue, queueId)) {
        // Played and stopped at once, every queued buffer counts as processed and reports.
        const uint32_t source = Audio_VoiceSource(voice);
        alSourcePlay(source);
        alSourceStop(source);
        // This comes before the voice is stopped and the queue deleted, since the event check
        // still reads the queue's id from the voice.
        Audio_Unqueue_Processed_Buffers(voice, queueId, true);
        Audio_StopSoundNoise(voice, true);
    }
    delete queue;
    // The slot is emptied rather than erased; erasing would shift every later queue to another id.
    mQueueSounds[size_t(queueId - QUEUE_SOUND_BASE)] = nullptr;
    return 1;
}

// Must run when the voices themselves go away, because QueueVoice reads the sound id through this
// pointer.
void Audio_ForgetQueueVoices()
{
    for (cAudio_Sound* q : mQueueSounds)
        if (q) q->m_pQueueVoice = nullptr;
}

// Unlike Audio_FreePlayQueue, this stops no voice and posts no event; ids start again from the
// base afterwards.
void Audio_FreePlayQueues()
{
    for (cAudio_Sound* q : mQueueSounds) delete q;
    mQueueSounds.clear();
}
