// Gains with their timed fades, the master gain and pitch.
#include "runner/audio/audio_gain.h"

#include <algorithm>
#include <cmath>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"

namespace {

// A fade's length in µs. Milliseconds times 1000 in 32 bits would wrap past about 35.8 minutes.
int64_t FadeMicros(double timeMs)
{
    // Not-a-number and huge values are dealt with first, because casting them to an integer is
    // undefined.
    if (std::isnan(timeMs)) return 0;
    if (!(std::fabs(timeMs) < 9.0e12)) return timeMs < 0 ? -int64_t(9.0e15) : int64_t(9.0e15);
    // The cast drops part milliseconds: 16.7 gives 16000 µs, and 0.9 gives 0, which means an
    // immediate change.
    return int64_t(timeMs) * 1000;
}

// The fade rule shared by sounds and voices. Answers whether the gain changed at once, so the
// caller sends it to the sources concerned.
bool ChangeGain(float* gain, float* startGain, float* targetGain, int64_t* startTime, int64_t* endTime, float g,
                double timeMs)
{
    int64_t length = FadeMicros(timeMs);
    if (length != 0) {
        // A fade starts from the gain reached so far, so one that replaces another midway makes no
        // jump. A negative length also lands here, with its end already past.
        int64_t now = Audio_Now();
        *startGain = *gain;
        *targetGain = g;
        *startTime = now;
        *endTime = now + length;
        // An end at or before 0 would read as no fade; one already past ends at the next step.
        if (*endTime <= 0) *endTime = 1;
        return false;
    }
    // The end time must be 0 too: setting the present gain during a fade still has to cancel that
    // fade.
    if (g == *gain && !std::isnan(g) && !std::isnan(*gain) && *endTime == 0) return false;
    *gain = g;
    *endTime = 0;
    return true;
}

// Moves a gain along a straight line between its two ends. From 0.2 to 0.8 over 500000 µs, 250000
// µs after the start gives 0.5. An end time of 0 means no fade is running.
void Advance(float* gain, float startGain, float targetGain, int64_t startTime, int64_t* endTime, int64_t now)
{
    if (*endTime <= 0) return;
    // Past the end the gain takes the target exactly and the fade is marked finished. At the very
    // end time the line already gives the target, but the mark waits for a later step.
    if (now > *endTime) {
        *gain = targetGain;
        *endTime = 0;
        return;
    }
    int64_t span = *endTime - startTime;
    // A span of zero or less would divide badly, so it goes straight to the target.
    double f = span > 0 ? double(std::min(now, *endTime) - startTime) / double(span) : 1.0;
    *gain = float(startGain + (double(targetGain) - startGain) * f);
}

// A voice in its stop countdown does not count, so a gain or pitch change is not sent to a source
// that is being stopped.
bool Usable(const CNoise* v) { return v->m_active && v->m_stopCountdown == 0 && Audio_VoiceSource(v) != 0; }

}  // namespace

// The gain a source should have: sound, voice and emitter multiplied, a missing sound or emitter
// counting as 1. Gains of 0.5, 0.8 and 0.5 give 0.2. The master gain is not part of it, as the
// listener holds that.
float Audio_NoiseSourceGain(const CNoise* voice)
{
    cAudio_Sound* sound = g_fNoAudio ? nullptr : Audio_GetSoundFromID(voice->m_soundId);
    float soundGain = sound ? sound->m_gain : 1.0f;
    float emitterGain = voice->m_pEmitter ? voice->m_pEmitter->m_gain : 1.0f;
    return soundGain * voice->m_gain * emitterGain;
}

// Changes the stored gains only; sending them to the sources is left to the caller's side.
void Audio_AdvanceSoundFades(int64_t now)
{
    // Buffer sounds, queues and streams follow the assets once they exist.
    for (cAudio_Sound* s : mSounds)
        if (s) Advance(&s->m_gain, s->m_fadeStartGain, s->m_fadeTargetGain, s->m_fadeStartTime, &s->m_fadeEndTime, now);
}

void Audio_AdvanceNoiseFade(CNoise* v, int64_t now)
{
    Advance(&v->m_gain, v->m_fadeStartGain, v->m_fadeTargetGain, v->m_fadeStartTime, &v->m_fadeEndTime, now);
}

void Audio_SetGainForNoise(CNoise* voice, double gain, double timeMs)
{
    if (voice == nullptr || g_fNoAudio) return;
    float g = float(std::max(0.0, gain));
    if (std::isnan(gain)) g = 0.0f;
    // ChangeGain stands first in the test, so the voice's gain or fade is set even when it has no
    // source to update.
    if (ChangeGain(&voice->m_gain, &voice->m_fadeStartGain, &voice->m_fadeTargetGain, &voice->m_fadeStartTime,
                   &voice->m_fadeEndTime, g, timeMs) &&
        Usable(voice))
        alSourcef(Audio_VoiceSource(voice), MIX_GAIN, Audio_NoiseSourceGain(voice));
}

void Audio_SoundGain(int id, double gain, double timeMs)
{
    if (!Audio_InUse()) return;
    // Ids from BASE_SOUND_INDEX up name one playing voice; lower ones name a sound, whose change
    // reaches all its voices.
    if (id >= BASE_SOUND_INDEX) {
        Audio_SetGainForNoise(Audio_GetNoiseFromID(id), gain, timeMs);
        return;
    }
    cAudio_Sound* s = Audio_GetSoundFromID(id);
    if (s == nullptr) return;
    float g = std::isnan(gain) ? 0.0f : float(std::max(0.0, gain));
    if (!ChangeGain(&s->m_gain, &s->m_fadeStartGain, &s->m_fadeTargetGain, &s->m_fadeStartTime, &s->m_fadeEndTime, g,
                    timeMs))
        return;
    // Each voice gets its own product, since voices of one sound can differ in their own gain and
    // in their emitter.
    for (CNoise* v : playingsounds)
        if (v->m_soundId == id && Usable(v)) alSourcef(Audio_VoiceSource(v), MIX_GAIN, Audio_NoiseSourceGain(v));
}

// During a fade this is the gain reached so far, not the target.
double Audio_GetSoundGain(int id)
{
    if (!Audio_InUse()) return 0.0;
    if (id >= BASE_SOUND_INDEX) {
        CNoise* v = Audio_GetNoiseFromID(id);
        return v ? v->m_gain : 0.0;
    }
    cAudio_Sound* s = Audio_GetSoundFromID(id);
    return s ? s->m_gain : 0.0;
}

// An unknown sound gives 1, which leaves a product unchanged, where Audio_GetSoundGain answers 0.
double Audio_GetGainFromSoundID(int id)
{
    cAudio_Sound* s = g_fNoAudio ? nullptr : Audio_GetSoundFromID(id);
    return s ? s->m_gain : 1.0;
}

void Audio_SetGainGroup(int group, double gain, double timeMs)
{
    // The table position serves as the sound id, which holds as long as the table is no longer
    // than BASE_SOUND_INDEX.
    for (size_t i = 0; i < mSounds.size(); ++i)
        if (mSounds[i] && mSounds[i]->m_group == group) Audio_SoundGain(int(i), gain, timeMs);
}

// Acts at once, without a fade, and ignores any listener but 0.
void Audio_SetMasterGain(int listener, double gain)
{
    if (listener != 0 || !Audio_InUse() || g_pAudioListener == nullptr) return;
    g_pAudioListener->SetGain(std::isnan(gain) ? 0.0f : float(std::max(0.0, gain)));
}

double Audio_GetMasterGain(int listener)
{
    return listener == 0 && g_pAudioListener ? g_pAudioListener->GetGain() : 0.0;
}

void Audio_SoundPitch(int id, double pitch)
{
    if (!Audio_InUse()) return;
    // Not-a-number takes the floor, as no pitch can be meant by it.
    float p = std::isnan(pitch) ? 0.0039f : float(std::clamp(pitch, 0.0039, 256.0));
    if (id >= BASE_SOUND_INDEX) {
        CNoise* v = Audio_GetNoiseFromID(id);
        if (v == nullptr) return;
        // Stored even without a source.
        v->m_pitch = p;
        if (uint32_t source = Audio_VoiceSource(v)) alSourcef(source, MIX_PITCH, p);
        return;
    }
    cAudio_Sound* s = Audio_GetSoundFromID(id);
    if (s == nullptr) return;
    s->m_pitch = p;
    // Voices on an emitter get both pitches multiplied: 1.5 on an emitter of pitch 2 sends 3.
    for (CNoise* v : playingsounds)
        if (v->m_soundId == id && Usable(v))
            alSourcef(Audio_VoiceSource(v), MIX_PITCH, p * (v->m_pEmitter ? v->m_pEmitter->m_pitch : 1.0f));
}

double Audio_GetSoundPitch(int id)
{
    if (!Audio_InUse()) return 1.0;
    if (id >= BASE_SOUND_INDEX) {
        CNoise* v = Audio_GetNoiseFromID(id);
        return v ? v->m_pitch : 1.0;
    }
    cAudio_Sound* s = Audio_GetSoundFromID(id);
    return s ? s->m_pitch : 1.0;
}
