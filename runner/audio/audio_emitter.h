#pragma once
// Positional sound: emitters (points with a velocity, falloff, gain, pitch and listener mask that
// voices play on), the one listener with the master gain, listener masks and the falloff model.
#include <cstdint>
#include <vector>

class CNoise;

class CEmitter {
public:
    CEmitter() { Reset(); }
    void Reset();
    void Clear() {}
    void AddNoiseToEmitter(CNoise* voice);
    void RemoveNoiseFromEmitter(CNoise* voice);

    float m_x = 0, m_y = 0, m_z = 0;
    float m_vx = 0, m_vy = 0, m_vz = 0;
    bool m_active = false;
    float m_falloffRef = 100.0f;
    float m_falloffMax = 100000.0f;
    float m_falloffFactor = 1.0f;
    float m_gain = 1.0f;
    float m_pitch = 1.0f;
    uint32_t m_listenerMask = 1;
    std::vector<CNoise*> m_voices;  // a leaving voice empties its slot
};

class CListener {
public:
    void Update();
    void SetGain(float gain);
    float GetGain() const { return m_gain; }

    float m_x = 0, m_y = 0, m_z = 0;
    float m_vx = 0, m_vy = 0, m_vz = 0;
    float m_orientation[6] = {0, 0, -1, 0, 0, 1};
    float m_gain = 1.0f;
};

extern std::vector<CEmitter*> mEmitters;
extern CListener* g_pAudioListener;
extern uint32_t g_GlobalListenerMask;
extern int32_t g_falloffmodel;
constexpr float g_Audio_Max_Distance = 100000.0f;

// Emitters.
int Audio_CreateEmitter();
void Audio_ReleaseEmitter(int index);
bool Audio_EmitterExists(int index);
int CountAudioEmitters();
// The active emitter at the index, or null.
CEmitter* Audio_GetEmitter(int index);
void Audio_SetEmitterPosition(int index, double x, double y, double z);
void Audio_SetEmitterVelocity(int index, double x, double y, double z);
void Audio_GetEmitterPosition(int index, double* x, double* y, double* z);
void Audio_GetEmitterVelocity(int index, double* x, double* y, double* z);
void Audio_SetEmitterGain(int index, double gain);
double Audio_GetEmitterGain(int index);
void Audio_SetEmitterPitch(int index, double pitch);
double Audio_GetEmitterPitch(int index);
void Audio_SetEmitterFalloff(int index, double reference, double maximum, double factor);
uint32_t Audio_EmitterGetListenerMask(int index);
void Audio_EmitterSetListenerMask(int index, uint32_t mask);
// The audio step's emitter pass: voices follow their emitter; voices that ended leave it.
void Audio_UpdateEmitters();
// Every emitter forgets its voices (the voice table is being rebuilt or freed).
void Audio_ForgetEmitterVoices();
void Audio_FreeEmitters();

// The listener (index 0 only).
void Audio_SetListenerPosition(int index, double x, double y, double z);
void Audio_SetListenerVelocity(int index, double x, double y, double z);
void Audio_SetListenerOrientation(int index, double ax, double ay, double az, double ux, double uy, double uz);
int Audio_GetListenerData(int index);
int Audio_GetListenerInfo(int index);
int Audio_GetListenerCount();

// Listener masks.
uint32_t Audio_GetListenerMask();
void Audio_SetListenerMask(uint32_t mask);
uint32_t Audio_SoundGetListenerMask(int voiceId);
void Audio_SoundSetListenerMask(int voiceId, uint32_t mask);

// Falloff.
void Audio_FalloffSet(int model);
int32_t Audio_GetFallOffModel();
// The mixer's distance model of a model number, or -1 (with the message) for an unknown one.
int32_t Audio_FalloffMixerModel();
