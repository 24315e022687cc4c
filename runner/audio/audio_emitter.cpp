// Emitters: the pool scripts make and free them in, their setters, and the audio step's pass
// that keeps their voices where they are.
#include "runner/audio/audio_emitter.h"

#include <cmath>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"

// The position in this table is the emitter's index. Slots may be null after growth, and a
// released emitter keeps its object for reuse until Audio_FreeEmitters.
std::vector<CEmitter*> mEmitters;

namespace {

constexpr size_t kEmitterGrowth = 8;

// The emitter of an index that names a filled slot (active or not), or null.
CEmitter* Slot(int index)
{
    if (index < 0 || size_t(index) >= mEmitters.size()) return nullptr;
    return mEmitters[size_t(index)];
}

// The emitter the setters and getters act on: in use, and the audio system in use.
CEmitter* Live(int index)
{
    if (!Audio_InUse()) return nullptr;
    CEmitter* e = Slot(index);
    return e && e->m_active ? e : nullptr;
}

}  // namespace

// Restores the defaults and leaves the emitter inactive; Audio_CreateEmitter switches it on
// afterwards. The listener mask comes from the global mask as it stands at this moment.
void CEmitter::Reset()
{
    m_x = m_y = m_z = 0.0f;
    m_vx = m_vy = m_vz = 0.0f;
    m_active = false;
    m_falloffRef = 100.0f;
    m_falloffMax = 100000.0f;
    m_falloffFactor = 1.0f;
    m_gain = 1.0f;
    m_pitch = 1.0f;
    m_listenerMask = g_GlobalListenerMask;
    // A voice may have moved to another emitter while still listed here, so only a link that
    // points back to this one is cut.
    for (CNoise* v : m_voices)
        if (v && v->m_pEmitter == this) v->m_pEmitter = nullptr;
    m_voices.clear();
}

void CEmitter::AddNoiseToEmitter(CNoise* voice)
{
    voice->m_pEmitter = this;
    // The mask is copied when the voice joins; Audio_EmitterSetListenerMask later changes the
    // emitter's value alone.
    voice->m_listenerMask = m_listenerMask;
    // Takes the first slot that is empty, already holds this voice or holds an ended one, so the
    // list grows only when every slot has an active voice.
    for (CNoise*& slot : m_voices)
        if (slot == nullptr || slot == voice || !slot->m_active) {
            slot = voice;
            return;
        }
    m_voices.push_back(voice);
}

void CEmitter::RemoveNoiseFromEmitter(CNoise* voice)
{
    // Runs on after a match, so a voice listed twice leaves both slots. Slots are emptied rather
    // than erased, ready for AddNoiseToEmitter.
    for (CNoise*& slot : m_voices)
        if (slot == voice) {
            voice->m_pEmitter = nullptr;
            slot = nullptr;
        }
}

// Hands out the lowest index that is not active, or -1 when audio is not in use.
int Audio_CreateEmitter()
{
    if (!Audio_InUse()) return -1;
    size_t index = 0;
    while (index < mEmitters.size() && mEmitters[index] != nullptr && mEmitters[index]->m_active) ++index;
    // With eight active emitters the search ends at 8 and the table grows to 16; slots 9 to 15
    // stay null until they are needed.
    if (index == mEmitters.size()) mEmitters.resize(mEmitters.size() + kEmitterGrowth, nullptr);
    if (mEmitters[index] == nullptr) mEmitters[index] = new CEmitter();
    CEmitter* e = mEmitters[index];
    // A reused emitter may still list voices from its earlier life; Reset cuts them loose, so they
    // no longer take its gain.
    e->Reset();
    e->m_active = true;
    return int(index);
}

void Audio_ReleaseEmitter(int index)
{
    CEmitter* e = Live(index);
    if (e == nullptr) return;
    // Its voices fade out over the two-step stop and leave it when they end.
    for (CNoise* v : e->m_voices)
        if (v && v->m_active && v->m_stopCountdown == 0 && Audio_VoiceSource(v) != 0) Audio_StopSound(v->m_voiceId);
    // From here Live refuses the index, so a second release does nothing, and Audio_UpdateEmitters
    // passes the emitter by.
    e->m_active = false;
}

bool Audio_EmitterExists(int index) { return Live(index) != nullptr; }

// Counts slots that hold an object, released emitters included, but not the null slots left by
// growth.
int CountAudioEmitters()
{
    int n = 0;
    for (CEmitter* e : mEmitters)
        if (e) ++n;
    return n;
}

CEmitter* Audio_GetEmitter(int index) { return Live(index); }

// Only stores the point; playing voices receive it at the next Audio_UpdateEmitters.
void Audio_SetEmitterPosition(int index, double x, double y, double z)
{
    if (CEmitter* e = Live(index)) e->m_x = float(x), e->m_y = float(y), e->m_z = float(z);
}

void Audio_SetEmitterVelocity(int index, double x, double y, double z)
{
    if (CEmitter* e = Live(index)) e->m_vx = float(x), e->m_vy = float(y), e->m_vz = float(z);
}

// All three pointers must be valid, since zeros are written through them when there is no such
// emitter.
void Audio_GetEmitterPosition(int index, double* x, double* y, double* z)
{
    CEmitter* e = Live(index);
    *x = e ? e->m_x : 0.0, *y = e ? e->m_y : 0.0, *z = e ? e->m_z : 0.0;
}

void Audio_GetEmitterVelocity(int index, double* x, double* y, double* z)
{
    CEmitter* e = Live(index);
    *x = e ? e->m_vx : 0.0, *y = e ? e->m_vy : 0.0, *z = e ? e->m_vz : 0.0;
}

// Sends nothing to the mixer: the new gain counts the next time Audio_NoiseSourceGain is worked
// out for a voice.
void Audio_SetEmitterGain(int index, double gain)
{
    CEmitter* e = Live(index);
    // A negative or not-a-number gain fails the test and changes nothing.
    if (e && gain >= 0.0) e->m_gain = float(gain);
}

double Audio_GetEmitterGain(int index)
{
    CEmitter* e = Live(index);
    return e ? e->m_gain : 0.0;
}

void Audio_SetEmitterPitch(int index, double pitch)
{
    CEmitter* e = Live(index);
    // The negated test rejects not-a-number as well as negative pitches.
    if (e == nullptr || !(pitch >= 0.0)) return;
    e->m_pitch = float(pitch);
    for (CNoise* v : e->m_voices) {
        // Voices that are stopping or have no source are left alone; the others hear the change at
        // once.
        if (!v || !v->m_active || v->m_stopCountdown != 0 || Audio_VoiceSource(v) == 0) continue;
        if (cAudio_Sound* s = Audio_GetSoundFromID(v->m_soundId))
            alSourcef(Audio_VoiceSource(v), MIX_PITCH, s->m_pitch * e->m_pitch);
    }
}

double Audio_GetEmitterPitch(int index)
{
    CEmitter* e = Live(index);
    return e ? e->m_pitch : 1.0;
}

// Stores the three values unchecked and sends them straight to the voices now playing, as the
// update pass sends only position and velocity.
void Audio_SetEmitterFalloff(int index, double reference, double maximum, double factor)
{
    CEmitter* e = Live(index);
    if (e == nullptr) return;
    e->m_falloffRef = float(reference);
    e->m_falloffMax = float(maximum);
    e->m_falloffFactor = float(factor);
    for (CNoise* v : e->m_voices) {
        if (!Audio_NoiseIsPlaying(v)) continue;
        uint32_t source = Audio_VoiceSource(v);
        alSourcef(source, MIX_MAX_DISTANCE, e->m_falloffMax);
        alSourcef(source, MIX_REFERENCE_DISTANCE, e->m_falloffRef);
        alSourcef(source, MIX_ROLLOFF_FACTOR, e->m_falloffFactor);
        int32_t error = alGetError();
        if (error != 0) dbg_csol->Output("Error updating audio emitter %d\n", int(error));
    }
}

uint32_t Audio_EmitterGetListenerMask(int index)
{
    CEmitter* e = Live(index);
    return e ? e->m_listenerMask : 1u;
}

void Audio_EmitterSetListenerMask(int index, uint32_t mask)
{
    if (CEmitter* e = Live(index)) e->m_listenerMask = mask;
}

// Playing voices get the emitter's current position and velocity. Inactive emitters are skipped,
// so their voices are neither moved nor retired here.
void Audio_UpdateEmitters()
{
    for (CEmitter* e : mEmitters) {
        if (e == nullptr || !e->m_active) continue;
        for (CNoise*& slot : e->m_voices) {
            CNoise* v = slot;
            if (v == nullptr) continue;
            if (Audio_NoiseIsPlaying(v)) {
                uint32_t source = Audio_VoiceSource(v);
                alSource3f(source, MIX_POSITION, e->m_x, e->m_y, e->m_z);
                alSource3f(source, MIX_VELOCITY, e->m_vx, e->m_vy, e->m_vz);
                int32_t error = alGetError();
                if (error != 0) dbg_csol->Output("Error updating audio emitter %d\n", int(error));
            } else {
                // An ended voice is retired whole: any pending stop is cleared along with both
                // links. The slot is a reference, so emptying it changes the list without resizing
                // it during the loop.
                v->m_active = false;
                v->m_stopCountdown = 0;
                v->m_stoppingNow = false;
                v->m_pEmitter = nullptr;
                slot = nullptr;
            }
        }
    }
}

// The emitters themselves survive with their settings; only the links in both directions go.
void Audio_ForgetEmitterVoices()
{
    for (CEmitter* e : mEmitters) {
        if (e == nullptr) continue;
        for (CNoise* v : e->m_voices)
            if (v && v->m_pEmitter == e) v->m_pEmitter = nullptr;
        e->m_voices.clear();
    }
}

void Audio_FreeEmitters()
{
    // Must come before the deletes, or voices would keep pointers to freed emitters, which
    // Audio_NoiseSourceGain follows.
    Audio_ForgetEmitterVoices();
    for (CEmitter* e : mEmitters) delete e;
    mEmitters.clear();
}
