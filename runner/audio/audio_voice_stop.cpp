// Stopping, pausing and resuming voices, and the questions scripts ask about them.
#include "runner/audio/audio_buffer_sound.h"
#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voice_state.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"

namespace {

// The range is half-open: QUEUE_SOUND_BASE is a queue id, STREAM_SOUND_BASE no longer is.
bool IsQueueVoice(int id) { return id >= QUEUE_SOUND_BASE && id < STREAM_SOUND_BASE; }
// A null sound gives false, so a failed look-up can be passed straight in.
bool IsCompressedSound(const cAudio_Sound* sound) { return sound && (sound->m_streamed || sound->m_compressed); }

int32_t SourceState(const CNoise* voice)
{
    int32_t state = 0;
    alGetSourcei(Audio_VoiceSource(voice), MIX_SOURCE_STATE, &state);
    return state;
}

// Each voice a script's id names: the one voice of a voice id, every voice of a sound id.
template <class F>
void ForEachVoiceOf(int id, F f)
{
    // Ids from BASE_SOUND_INDEX up name voices, lower ones name sounds. The callback runs while
    // the table is being walked, so it must not add or remove voices.
    if (id >= BASE_SOUND_INDEX) {
        if (CNoise* v = Audio_GetNoiseFromID(id)) f(v);
        return;
    }
    for (CNoise* v : playingsounds)
        if (v->m_soundId == id) f(v);
}

}  // namespace

void Voice_MakeInactive(CNoise* voice)
{
    // The voice stays in the table with its ids in place. Audio_GetNoiseFromID tests this flag, so
    // the old voice id stops resolving at once, and Audio_GetSoundSourceToPlay may hand the voice
    // out again.
    voice->m_active = false;
    voice->m_stopCountdown = 0;
    voice->m_stoppingNow = false;
    if (voice->m_pEmitter) voice->m_pEmitter->RemoveNoiseFromEmitter(voice);
    // Queued buffers go back to their queue, reporting as shut down; a plain buffer is detached.
    if (IsQueueVoice(voice->m_soundId)) Audio_Unqueue_Processed_Buffers(voice, voice->m_soundId, true);
    // This follows the unqueue above because setting buffer 0 empties a source's queue, which
    // would leave nothing to hand back.
    if (uint32_t source = Audio_VoiceSource(voice)) alSourcei(source, MIX_BUFFER, 0);
}

void Audio_StopSoundNoise(CNoise* voice, bool immediate)
{
    if (voice == nullptr || g_fNoAudio) return;
    // A queue voice passes even when inactive, since its source can still hold queued buffers that
    // have to be returned.
    if (!voice->m_active && !IsQueueVoice(voice->m_soundId)) return;
    const uint32_t source = Audio_VoiceSource(voice);
    if (!immediate) {
        // A second soft stop must not set the countdown back to 1, or repeated calls would keep
        // putting the end off.
        if (voice->m_stopCountdown != 0) return;
        // The soft stop only silences the voice here. Audio_Tick counts on from 1 and calls back
        // with immediate set on the second step, so the source has time at gain 0 before it is
        // cut.
        voice->m_stopCountdown = 1;
        voice->m_gain = 0.0f;
        voice->m_priority = kStoppingPriority;
        alSourcef(source, MIX_GAIN, 0.0f);
        return;
    }
    // Set before the channel is told to stop: an Ogg voice stays active until the channel has
    // closed, and this flag makes it count as not playing in the meantime.
    voice->m_stoppingNow = true;
    if (IsCompressedSound(Audio_GetSoundFromID(voice->m_soundId))) {
        // The front end reports the channel finished, and the voice ends then.
        COggAudio::Stop_Sound(voice->m_sourceIndex);
        return;
    }
    alSourceStop(source);
    int32_t error = alGetError();
    if (error != 0) dbg_csol->Output("Error stopping sound %d error code %d\n", voice->m_soundId, int(error));
    Voice_MakeInactive(voice);
}

void Audio_SetNoiseInactive(CNoise* voice)
{
    if (voice != nullptr) Voice_MakeInactive(voice);
}

void Audio_StopSound(int id)
{
    if (!Audio_InUse()) return;
    if (id >= BASE_SOUND_INDEX) {
        // The look-up skips voices already counting down and may return null, which the stop
        // ignores.
        Audio_StopSoundNoise(Audio_GetNoiseFromID(id), false);
        return;
    }
    for (CNoise* v : playingsounds)
        if (v->m_soundId == id && !v->m_stoppingNow && v->m_stopCountdown == 0 && (v->m_active || IsQueueVoice(id)))
            Audio_StopSoundNoise(v, false);
}

void Audio_StopAll(bool immediate)
{
    // Stopping never removes a voice from playingsounds, so the walk stays valid even with
    // immediate stops.
    for (CNoise* v : playingsounds) Audio_StopSoundNoise(v, immediate);
}

void Audio_StopAllGroup(int group)
{
    for (CNoise* v : playingsounds) {
        if (!v->m_active || v->m_stopCountdown != 0) continue;
        cAudio_Sound* sound = Audio_GetSoundFromID(v->m_soundId);
        // The stop is soft, so the group's voices are still active when this returns;
        // Audio_AllGroupSoundsStopped tells when they have ended.
        if (sound != nullptr && sound->m_group == group) Audio_StopSoundNoise(v, false);
    }
}

bool Audio_AllGroupSoundsStopped(int group)
{
    for (CNoise* v : playingsounds) {
        // Only the active flag counts. A voice in its countdown, or an Ogg voice still closing,
        // keeps the group in use.
        if (!v->m_active) continue;
        cAudio_Sound* sound = Audio_GetSoundFromID(v->m_soundId);
        if (sound != nullptr && sound->m_group == group) return false;
    }
    // Sync groups play their sounds without voices, and read their data until they are gone.
    return !COggAudio::GroupInUse(group);
}

void Audio_PauseSoundNoise(CNoise* voice)
{
    if (voice == nullptr || !voice->m_active || g_fNoAudio) return;
    cAudio_Sound* sound = Audio_GetSoundFromID(voice->m_soundId);
    if (sound == nullptr) return;
    if (IsCompressedSound(sound)) {
        COggAudio::Pause_Sound(voice->m_sourceIndex);
    } else if (SourceState(voice) == MIX_PLAYING) {
        // Only a playing source is paused, so one that has run to its end is not mistaken later
        // for a sound to resume.
        alSourcePause(Audio_VoiceSource(voice));
        int32_t error = alGetError();
        if (error != 0) dbg_csol->Output("Error pausing sound %d error code %d\n", voice->m_soundId, int(error));
    }
}

void Audio_ResumeSoundNoise(CNoise* voice)
{
    if (voice == nullptr || !voice->m_active || g_fNoAudio) return;
    cAudio_Sound* sound = Audio_GetSoundFromID(voice->m_soundId);
    if (sound == nullptr) return;
    if (IsCompressedSound(sound)) {
        COggAudio::Resume_Sound(voice->m_sourceIndex, voice);
    } else if (SourceState(voice) == MIX_PAUSED) {
        // Resuming requires the paused state, because playing a source in another state would
        // start it from the beginning. The voice's listener mask is set just before the play, as
        // at its first start.
        alcSetListenerMask(voice->m_listenerMask);
        alSourcePlay(Audio_VoiceSource(voice));
        int32_t error = alGetError();
        if (error != 0) dbg_csol->Output("Error resuming sound %d error code %d\n", voice->m_soundId, int(error));
    }
}

void Audio_PauseSound(int id)
{
    // A sound id also reaches inactive voices here; Audio_PauseSoundNoise turns those away itself.
    if (Audio_InUse()) ForEachVoiceOf(id, Audio_PauseSoundNoise);
}

void Audio_ResumeSound(int id)
{
    if (Audio_InUse()) ForEachVoiceOf(id, Audio_ResumeSoundNoise);
}

void Audio_PauseAll()
{
    if (!Audio_InUse()) return;
    for (CNoise* v : playingsounds)
        if (v->m_active) Audio_PauseSoundNoise(v);
}

void Audio_ResumeAll()
{
    // Nothing records which voices Audio_PauseAll paused, so a voice paused on its own before that
    // call resumes here as well.
    if (!Audio_InUse()) return;
    for (CNoise* v : playingsounds)
        if (v->m_active) Audio_ResumeSoundNoise(v);
}

bool Audio_NoiseIsPlaying(CNoise* voice)
{
    // A streamed voice told to stop stays active until its decoder thread has closed the channel,
    // which on a loaded machine may be frames later: it is no longer playing for all that.
    if (voice == nullptr || !voice->m_active || voice->m_stoppingNow) return false;
    cAudio_Sound* sound = Audio_GetSoundFromID(voice->m_soundId);
    if (sound == nullptr) return false;
    // An Ogg voice counts as playing for as long as it is active, whatever its source's state, and
    // so also while paused.
    if (IsCompressedSound(sound)) return true;
    int32_t state = SourceState(voice);
    // A paused voice still counts as playing. A plain voice that ran to its end may still be
    // marked active, which is why the source is asked.
    return state == MIX_PLAYING || state == MIX_PAUSED;
}

bool Audio_NoiseIsPaused(CNoise* voice)
{
    return voice != nullptr && voice->m_active && SourceState(voice) == MIX_PAUSED;
}

// This tells only the kind of sound: an inactive voice of a compressed sound gives true as well.
bool Audio_NoiseIsPlayingOgg(CNoise* voice)
{
    if (g_fNoAudio || voice == nullptr) return false;
    return IsCompressedSound(Audio_GetSoundFromID(voice->m_soundId));
}

bool Audio_SoundIsPlaying(int id)
{
    if (!Audio_InUse()) return false;
    if (id >= BASE_SOUND_INDEX) return Audio_NoiseIsPlaying(Audio_GetNoiseFromID(id));
    // Voices in their countdown are passed over, as the look-up by voice id does, so a sound stops
    // counting as playing as soon as Audio_StopSound is called.
    for (CNoise* v : playingsounds)
        if (v->m_soundId == id && v->m_stopCountdown == 0 && Audio_NoiseIsPlaying(v)) return true;
    return false;
}

bool Audio_SoundIsPaused(int id)
{
    if (!Audio_InUse()) return false;
    if (id >= BASE_SOUND_INDEX) return Audio_NoiseIsPaused(Audio_GetNoiseFromID(id));
    for (CNoise* v : playingsounds)
        if (v->m_soundId == id && Audio_NoiseIsPaused(v)) return true;
    return false;
}

bool Audio_Exists(int id)
{
    if (g_fNoAudio) return false;
    // A voice id exists only while its voice plays or is paused; once it ends, the id is gone for
    // good.
    if (id >= BASE_SOUND_INDEX) return Audio_NoiseIsPlaying(Audio_GetNoiseFromID(id));
    if (id >= QUEUE_SOUND_BASE) return true;
    return id >= 0 && id < BUFFER_SOUND_BASE && Audio_GetSound(id) != nullptr;
}

CNoise* Audio_GetNoiseFromID(int voiceId)
{
    for (CNoise* v : playingsounds)
        if (v->m_active && v->m_stopCountdown == 0 && v->m_voiceId == voiceId) return v;
    return nullptr;
}

CNoise* Audio_GetNoiseFromQueuedSoundID(int soundId)
{
    // There is no test of m_active: a queue's voice can be inactive and still hold its buffers.
    for (CNoise* v : playingsounds)
        if (v->m_stopCountdown == 0 && v->m_soundId == soundId) return v;
    return nullptr;
}
