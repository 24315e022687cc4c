// The voice table: choosing or stealing a voice, the three plays and the start of a voice.
#include "runner/audio/audio_voices.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "runner/audio/audio_buffer_sound.h"
#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voice_state.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"

// Holds the voices and starts sounds on them. A play looks its sound up, takes a voice from
// Audio_GetSoundSourceToPlay, gives it a fresh id, writes gain, pitch and place to the voice's
// source, and lets Audio_StartSoundNoise set it going. The three plays differ in where the sound
// is heard: at the listener, at an emitter or at a given point. The voice at position i of the
// table uses source i, so voices are reused in place and never taken out one by one; the table is
// emptied only as a whole, together with the sources.
std::vector<CNoise*> playingsounds;
// The cap on the size of playingsounds. Audio_CreateSources sets it to the number of sources,
// which keeps voice indices inside the pool.
int32_t g_MaxNumPlayingSounds = 127;
// Goes up by one for each voice set up, so an id is not handed out twice. The first is
// BASE_SOUND_INDEX + 1, inside the range that the look-ups read as voice ids.
int32_t g_NoiseHandleIndex = BASE_SOUND_INDEX + 1;

namespace {

// The sounds already said to be missing: a game that plays a missing sound every step would
// otherwise fill its console with the one line.
std::unordered_set<int> s_missingSaid;

}  // namespace

void Audio_SayMissingSound(int id)
{
    // The insert succeeds only the first time an id is seen, so the line is printed once per id
    // until the set is cleared.
    if (s_missingSaid.insert(id).second) dbg_csol->Output("Error: no sound exists for soundid %d\n", id);
}

// Called at start-up and shut-down, so after a restart a missing sound is reported once more.
void Audio_ForgetMissingSounds() { s_missingSaid.clear(); }

namespace {

bool SoundIsCompressed(const cAudio_Sound* sound) { return sound && (sound->m_streamed || sound->m_compressed); }
bool IsQueueSound(int id) { return id >= QUEUE_SOUND_BASE && id < STREAM_SOUND_BASE; }

// Prints a pending mixer error with one of the play paths' messages.
void ReportError(const char* format)
{
    // The format must take exactly one integer, the error code. Reading the error clears it, so
    // each message covers only the calls since the last check.
    int32_t error = alGetError();
    if (error != 0) dbg_csol->Output(format, int(error));
}

// The sound of a play, or null after the message of a missing sound or an unloaded group.
// `groupMissing` tells the caller which of the two it was.
cAudio_Sound* SoundToPlay(int id, bool* groupMissing)
{
    *groupMissing = false;
    cAudio_Sound* sound = Audio_GetSoundFromID(id);
    if (sound == nullptr) {
        Audio_SayMissingSound(id);
        return nullptr;
    }
    if (!g_AudioGroups.IsGroupLoaded(sound->m_group)) {
        // The name is asked for only when the id lies within the named sounds; other ids, and
        // sounds with a null name, print as undefined.
        const char* name = (id >= 0 && id < Audio_Number() && Audio_Name(id)) ? Audio_Name(id) : "<undefined>";
        dbg_csol->Output("%s: Audio Group %d is not loaded\n", name, sound->m_group);
        *groupMissing = true;
        return nullptr;
    }
    return sound;
}

void SetUpVoice(CNoise* voice, int soundId, int loop, double priority)
{
    // A reused voice gets a new id here, so a script still holding the old one can no longer reach
    // it.
    voice->m_voiceId = g_NoiseHandleIndex++;
    voice->m_soundId = soundId;
    // Gain and fade have to be reset because a softly stopped voice is left with a gain of 0.
    voice->m_gain = 1.0f;
    voice->m_fadeEndTime = 0;
    // Zero and negative values both mean no looping.
    voice->m_loop = loop > 0;
    voice->m_priority = float(priority);
}

}  // namespace

cAudio_Sound* Audio_GetSoundFromID(int id)
{
    // A destroyed stream is no longer found.
    if (id >= QUEUE_SOUND_BASE && id < STREAM_SOUND_BASE) {
        // Ids map to slots by subtraction: QUEUE_SOUND_BASE + 3 reads slot 3. A slot past the end
        // gives null, and so does an empty one.
        size_t slot = size_t(id - QUEUE_SOUND_BASE);
        return slot < mQueueSounds.size() ? mQueueSounds[slot] : nullptr;
    }
    if (id >= STREAM_SOUND_BASE && id < BASE_SOUND_INDEX) {
        size_t slot = size_t(id - STREAM_SOUND_BASE);
        if (slot >= mStreamSounds.size() || mStreamSounds[slot] == nullptr || mStreamSounds[slot]->m_destroyed)
            return nullptr;
        return mStreamSounds[slot];
    }
    if (id >= BUFFER_SOUND_BASE && id < QUEUE_SOUND_BASE) {
        size_t slot = size_t(id - BUFFER_SOUND_BASE);
        return slot < mBufferSounds.size() ? mBufferSounds[slot] : nullptr;
    }
    // The ranges above are dealt with by now, so what remains from BUFFER_SOUND_BASE up is a voice
    // id, which names no sound.
    if (id < 0 || id >= BUFFER_SOUND_BASE) return nullptr;
    return Audio_GetSound(id);
}

uint32_t Audio_VoiceSource(const CNoise* voice)
{
    // Without a pool, or with an index outside it, the answer is 0, which callers test for as no
    // source.
    if (voice == nullptr || g_pAudioSources == nullptr || voice->m_sourceIndex < 0 ||
        voice->m_sourceIndex >= g_NumSources)
        return 0;
    return g_pAudioSources[voice->m_sourceIndex];
}

// Tries four things in order: the voice a queue already sits on, a free or finished voice, a new
// voice while the table is below its cap, and last a steal. Null means that nothing could be had,
// and the plays then return -1.
CNoise* Audio_GetSoundSourceToPlay(int soundId, double priority)
{
    if (g_fNoAudio) return nullptr;
    cAudio_Sound* sound = Audio_GetSoundFromID(soundId);
    const bool compressed = SoundIsCompressed(sound);
    // A queue's buffers hang on the source of one voice, so the queue must get that same voice
    // back, active or not.
    if (sound != nullptr && sound->m_isQueue)
        for (CNoise* v : playingsounds)
            if (v->m_stopCountdown == 0 && v->m_soundId == soundId) return v;

    for (CNoise* v : playingsounds) {
        uint32_t source = Audio_VoiceSource(v);
        // Only ids of the queue range can name a play queue; others need no look-up here.
        cAudio_Sound* playing = IsQueueSound(v->m_soundId) ? Audio_GetSoundFromID(v->m_soundId) : nullptr;
        if (playing != nullptr && playing->m_isQueue) {
            int32_t queued = 0;
            alGetSourcei(source, MIX_BUFFERS_QUEUED, &queued);
            // A queue voice that still has buffers is not free, even if it is inactive or its
            // source has stopped; reusing it would lose them.
            if (queued > 0) continue;
        }
        if (!v->m_active) return v;
        // An active Ogg voice is not judged by its source's state: it ends when the Ogg front end
        // reports its channel finished.
        if (v->m_ogg) continue;
        int32_t state = 0;
        alGetSourcei(source, MIX_SOURCE_STATE, &state);
        // A plain sound that has played out is noticed here. Its voice is still marked active, so
        // it is first brought to the common end state, which takes it out of its emitter and
        // detaches the buffer.
        if (state == MIX_STOPPED || state == MIX_INITIAL) {
            Voice_MakeInactive(v);
            return v;
        }
    }

    if (int(playingsounds.size()) < g_MaxNumPlayingSounds) {
        auto* v = new CNoise();
        // The size before the push is the new voice's index, so the first voice gets source 0.
        // Entries must keep their places for this to hold.
        v->m_sourceIndex = int32_t(playingsounds.size());
        v->m_listenerMask = g_GlobalListenerMask;
        playingsounds.push_back(v);
        return v;
    }

    // A steal needs a strictly lower priority; an uncompressed sound leaves the Ogg voices alone.
    CNoise* chosen = nullptr;
    for (CNoise* v : playingsounds) {
        if (!compressed && v->m_ogg) continue;
        // Picks the lowest priority, and the earliest voice among equals. With voices at 5, 3 and
        // 3, a play at 4 takes the first 3, while a play at 3 takes none.
        if (v->m_priority < float(priority) && (chosen == nullptr || v->m_priority < chosen->m_priority)) chosen = v;
    }
    if (chosen != nullptr) Audio_StopSoundNoise(chosen, true);
    return chosen;
}

bool Audio_StartSoundNoise(cAudio_Sound* sound, CNoise* voice)
{
    if (g_fNoAudio || sound == nullptr || voice == nullptr) return false;
    const uint32_t source = Audio_VoiceSource(voice);
    if (sound->m_isQueue) {
        // A queue's buffers are already on the source, so no buffer is set here.
        alcSetListenerMask(voice->m_listenerMask);
        alSourcePlay(source);
    } else if (SoundIsCompressed(sound)) {
        // The bundle path is worked out at the first play of a streamed sound and kept on the
        // sound. If the hook fails, the path stays null and the next play asks again.
        if (sound->m_streamed && sound->m_pResolvedPath == nullptr && sound->m_pFileName != nullptr &&
            g_AudioHooks.bundlePath != nullptr) {
            char path[1024];
            if (g_AudioHooks.bundlePath(sound->m_pFileName, path, int(sizeof path)))
                sound->m_pResolvedPath = strdup(path);
        }
        // Loop flag, start offset and listener mask go to the Ogg player as arguments, where the
        // plain branch below sets them on the source itself.
        int channel = COggAudio::Play_Sound(voice->m_sourceIndex, sound, voice->m_loop, sound->m_startOffset,
                                            voice->m_listenerMask, -1);
        if (channel == -1) {
            // Audio_PlaySoundOn joins the voice to its emitter before the start, so a failed start
            // has to take it out again.
            if (voice->m_pEmitter) voice->m_pEmitter->RemoveNoiseFromEmitter(voice);
            return false;
        }
    } else {
        // A buffer id of 0 or less means the sound has nothing loaded to play.
        if (sound->m_mixerBuffer <= 0) {
            if (voice->m_pEmitter) voice->m_pEmitter->RemoveNoiseFromEmitter(voice);
            return false;
        }
        alSourcei(source, MIX_BUFFER, sound->m_mixerBuffer);
        alBufferDebugName(uint32_t(sound->m_mixerBuffer), sound->m_pFileName);
        ReportError("Error setting audio sample buffer %d\n");
        alSourcei(source, MIX_LOOPING, voice->m_loop ? 1 : 0);
        alcSetListenerMask(voice->m_listenerMask);
        alSourcePlay(source);
        // Playing starts a source at its first frame, so the start offset goes on after it.
        if (sound->m_startOffset > 0.0f) {
            alSourcef(source, MIX_SEC_OFFSET, sound->m_startOffset);
            checkAL("set track position offset failed");
        }
    }
    // The flags are set only once a branch has got through; the failure returns above leave them
    // untouched.
    voice->m_stoppingNow = false;
    voice->m_ogg = SoundIsCompressed(sound);
    voice->m_active = true;
    return true;
}

int Audio_PlaySound(int soundId, double priority, int loop)
{
    if (!Audio_InUse()) return -1;
    bool groupMissing = false;
    cAudio_Sound* sound = SoundToPlay(soundId, &groupMissing);
    // The caller can tell the two failures apart: 0 for a missing sound, -1 for a group that is
    // not loaded.
    if (sound == nullptr) return groupMissing ? -1 : 0;
    // A queue can sound on one voice only, so a second play is refused while the first is playing
    // or paused.
    if (sound->m_isQueue && sound->m_pQueueVoice != nullptr && Audio_NoiseIsPlaying(sound->m_pQueueVoice)) return -1;
    // Flushes an error left by earlier calls, so the message after the start is about this play.
    ReportError("Error before playing sample %d\n");
    CNoise* voice = Audio_GetSoundSourceToPlay(soundId, priority);
    if (voice == nullptr) return -1;
    SetUpVoice(voice, soundId, loop, priority);
    voice->m_listenerMask = g_GlobalListenerMask;
    const uint32_t source = Audio_VoiceSource(voice);
    // Relative to the listener and at position 0, the sound stays with the listener wherever it
    // moves, so distance does not weaken it.
    alSourcei(source, MIX_SOURCE_RELATIVE, 1);
    alSourcef(source, MIX_MAX_DISTANCE, g_Audio_Max_Distance);
    alSourcef(source, MIX_GAIN, sound->m_gain);
    alSourcef(source, MIX_PITCH, sound->m_pitch);
    alSource3f(source, MIX_POSITION, 0, 0, 0);
    alSource3f(source, MIX_VELOCITY, 0, 0, 0);
    Audio_StartSoundNoise(sound, voice);
    ReportError("Error playing simple sound %d\n");
    return voice->m_voiceId;
}

int Audio_PlaySoundOn(int emitterIndex, int soundId, int loop, double priority)
{
    if (!Audio_InUse()) return -1;
    if (emitterIndex < 0 || size_t(emitterIndex) >= mEmitters.size() || mEmitters[size_t(emitterIndex)] == nullptr)
        return -1;
    CEmitter* emitter = mEmitters[size_t(emitterIndex)];
    if (!emitter->m_active) {
        dbg_csol->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitterIndex);
        return -1;
    }
    ReportError("Error prior to playing sample 2 %d\n");
    bool groupMissing = false;
    cAudio_Sound* sound = SoundToPlay(soundId, &groupMissing);
    // Here 0 covers a missing sound and an unloaded group alike, unlike in Audio_PlaySound.
    if (sound == nullptr) return 0;
    CNoise* voice = Audio_GetSoundSourceToPlay(soundId, priority);
    if (voice == nullptr) return -1;
    ReportError("Error prior to playing sample %d\n");
    SetUpVoice(voice, soundId, loop, priority);
    // Joined before the start, because Audio_StartSoundNoise removes the voice from its emitter
    // when it fails.
    emitter->AddNoiseToEmitter(voice);
    const uint32_t source = Audio_VoiceSource(voice);
    alSourcei(source, MIX_SOURCE_RELATIVE, 0);
    alSourcef(source, MIX_MAX_DISTANCE, emitter->m_falloffMax);
    alSourcei(source, MIX_DISTANCE_MODEL, Audio_FalloffMixerModel());
    // Sound and emitter gains multiply: 0.5 on each gives 0.25 at the source. Pitch on the next
    // line works the same way.
    alSourcef(source, MIX_GAIN, sound->m_gain * emitter->m_gain);
    alSourcef(source, MIX_PITCH, sound->m_pitch * emitter->m_pitch);
    alSourcef(source, MIX_REFERENCE_DISTANCE, emitter->m_falloffRef);
    alSourcef(source, MIX_ROLLOFF_FACTOR, emitter->m_falloffFactor);
    alSource3f(source, MIX_POSITION, emitter->m_x, emitter->m_y, emitter->m_z);
    alSource3f(source, MIX_VELOCITY, emitter->m_vx, emitter->m_vy, emitter->m_vz);
    Audio_StartSoundNoise(sound, voice);
    ReportError("Error playing sample %d\n");
    return voice->m_voiceId;
}

int Audio_PlaySoundAt(int soundId, double x, double y, double z, double falloffRef, double falloffMax,
                      double falloffFactor, int loop, double priority)
{
    if (!Audio_InUse()) return -1;
    bool groupMissing = false;
    cAudio_Sound* sound = SoundToPlay(soundId, &groupMissing);
    if (sound == nullptr) return 0;
    CNoise* voice = Audio_GetSoundSourceToPlay(soundId, priority);
    if (voice == nullptr) return -1;
    ReportError("Error prior to playing sample %d\n");
    SetUpVoice(voice, soundId, loop, priority);
    // A reused voice would otherwise keep its last sound's mask and might reach no listener.
    voice->m_listenerMask = g_GlobalListenerMask;
    const uint32_t source = Audio_VoiceSource(voice);
    // The position below is a place in the world, so the source must not be relative; a reused
    // source may still be set so by Audio_PlaySound.
    alSourcei(source, MIX_SOURCE_RELATIVE, 0);
    alSourcef(source, MIX_MAX_DISTANCE, float(falloffMax));
    alSourcef(source, MIX_GAIN, sound->m_gain);
    alSourcef(source, MIX_PITCH, sound->m_pitch);
    ReportError("Error setting audio sample buffer %d\n");
    alSourcei(source, MIX_DISTANCE_MODEL, Audio_FalloffMixerModel());
    ReportError("Error playing sample %d\n");
    // The falloff values come from the caller, as there is no emitter to take them from, and are
    // narrowed to float for the mixer.
    alSourcef(source, MIX_REFERENCE_DISTANCE, float(falloffRef));
    alSourcef(source, MIX_ROLLOFF_FACTOR, float(falloffFactor));
    alSource3f(source, MIX_POSITION, float(x), float(y), float(z));
    // Nothing moves this sound, and a reused source could still carry the velocity of an emitter.
    alSource3f(source, MIX_VELOCITY, 0, 0, 0);
    ReportError("Error updating audio sample position %d\n");
    Audio_StartSoundNoise(sound, voice);
    return voice->m_voiceId;
}
