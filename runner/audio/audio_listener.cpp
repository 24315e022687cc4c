// The one listener, listener masks and the falloff model.
#include <cmath>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"

// Keeps the state of the single listener and passes it to the mixer, together with listener masks
// and the distance falloff model. Position, velocity and orientation are only stored by their
// setters and reach the mixer at the next CListener::Update, while gain, voice masks and falloff
// are passed on at once. Scripts read the listener back through maps made by the hooks in
// g_AudioHooks.
CListener* g_pAudioListener = nullptr;
uint32_t g_GlobalListenerMask = 1;
// Holds the script's model number, not the mixer's constant; kModels translates it.
int32_t g_falloffmodel = 0;

namespace {

// The position in the table is the script's number, so the order matters: 3 selects
// MIX_LINEAR_DISTANCE. KnownModel's upper bound of 6 must match the last entry.
constexpr int32_t kModels[] = {
    MIX_NONE,
    MIX_INVERSE_DISTANCE,
    MIX_INVERSE_DISTANCE_CLAMPED,
    MIX_LINEAR_DISTANCE,
    MIX_LINEAR_DISTANCE_CLAMPED,
    MIX_EXPONENT_DISTANCE,
    MIX_EXPONENT_DISTANCE_CLAMPED,
};

bool KnownModel(int32_t model) { return model >= 0 && model <= 6; }

void ReportError(const char* format)
{
    // Reading the error also clears it, so checking after each setter ties a message to the call
    // that caused it.
    int32_t error = alGetError();
    if (error != 0) dbg_csol->Output(format, int(error));
}

// Only index 0 exists, and even that answers null until g_pAudioListener is set, so callers test
// the result.
CListener* Listener(int index) { return index == 0 ? g_pAudioListener : nullptr; }

}  // namespace

void CListener::Update()
{
    // Without a current context the values simply stay stored for a later Update.
    if (alcGetCurrentContext() == nullptr) return;
    alListener3f(MIX_POSITION, m_x, m_y, m_z);
    ReportError("Error setting listener position %d\n");
    alListener3f(MIX_VELOCITY, m_vx, m_vy, m_vz);
    ReportError("Error setting listener velocity %d\n");
    alListenerfv(MIX_ORIENTATION, m_orientation);
    ReportError("Error setting listener orientation %d\n");
}

void CListener::SetGain(float gain)
{
    m_gain = gain;
    alListenerf(MIX_GAIN, gain);
}

void Audio_SetListenerPosition(int index, double x, double y, double z)
{
    if (CListener* l = Listener(index)) l->m_x = float(x), l->m_y = float(y), l->m_z = float(z);
}

void Audio_SetListenerVelocity(int index, double x, double y, double z)
{
    if (CListener* l = Listener(index)) l->m_vx = float(x), l->m_vy = float(y), l->m_vz = float(z);
}

void Audio_SetListenerOrientation(int index, double ax, double ay, double az, double ux, double uy, double uz)
{
    CListener* l = Listener(index);
    if (l == nullptr) return;
    // The first three values are the look-at vector and the last three the up vector, the order
    // MIX_ORIENTATION takes and Audio_GetListenerData reads back.
    const double v[6] = {ax, ay, az, ux, uy, uz};
    for (int i = 0; i < 6; ++i) l->m_orientation[i] = float(v[i]);
}

int Audio_GetListenerData(int index)
{
    CListener* l = Listener(index);
    // The hooks are tested before a map is made, so a refusal with -1 leaves no map behind.
    if (l == nullptr || g_AudioHooks.mapCreate == nullptr || g_AudioHooks.mapAddReal == nullptr) return -1;
    const char* keys[12] = {"x",        "y",        "z",        "vx",   "vy",   "vz",
                            "lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"};
    const float values[12] = {l->m_x,
                              l->m_y,
                              l->m_z,
                              l->m_vx,
                              l->m_vy,
                              l->m_vz,
                              l->m_orientation[0],
                              l->m_orientation[1],
                              l->m_orientation[2],
                              l->m_orientation[3],
                              l->m_orientation[4],
                              l->m_orientation[5]};
    int map = g_AudioHooks.mapCreate();
    for (int i = 0; i < 12; ++i) g_AudioHooks.mapAddReal(map, keys[i], values[i]);
    return map;
}

int Audio_GetListenerInfo(int index)
{
    if (index != 0 || g_AudioHooks.mapCreate == nullptr || g_AudioHooks.mapAddReal == nullptr ||
        g_AudioHooks.mapAddString == nullptr)
        return -1;
    int map = g_AudioHooks.mapCreate();
    g_AudioHooks.mapAddString(map, "name", "default");
    g_AudioHooks.mapAddReal(map, "mask", 1.0);
    g_AudioHooks.mapAddReal(map, "index", 0.0);
    return map;
}

int Audio_GetListenerCount() { return 1; }

uint32_t Audio_GetListenerMask() { return g_GlobalListenerMask; }
void Audio_SetListenerMask(uint32_t mask) { g_GlobalListenerMask = mask; }

uint32_t Audio_SoundGetListenerMask(int voiceId)
{
    // Ids below BASE_SOUND_INDEX do not name playing voices; they get the default mask 1, as does
    // a voice that is not found.
    if (!Audio_InUse() || voiceId < BASE_SOUND_INDEX) return 1;
    CNoise* v = Audio_GetNoiseFromID(voiceId);
    return v ? v->m_listenerMask : 1u;
}

void Audio_SoundSetListenerMask(int voiceId, uint32_t mask)
{
    if (!Audio_InUse() || voiceId < BASE_SOUND_INDEX) return;
    CNoise* v = Audio_GetNoiseFromID(voiceId);
    if (v == nullptr) return;
    // The mask is kept in the voice for Audio_SoundGetListenerMask and also given to its source,
    // so the two must change together.
    v->m_listenerMask = mask;
    alSourceSetListenerMask(Audio_VoiceSource(v), mask);
}

void Audio_FalloffSet(int model)
{
    if (g_fNoAudio) return;
    // Stored before the check: after an unknown number the mixer keeps its previous model, and
    // Audio_FalloffMixerModel answers -1 until a known one is set.
    g_falloffmodel = model;
    if (KnownModel(model)) alDistanceModel(kModels[model]);
    else dbg_csol->Output("Attempting to set audio falloff to unknown model\n");
}

int32_t Audio_GetFallOffModel() { return Audio_FalloffMixerModel(); }

int32_t Audio_FalloffMixerModel()
{
    if (KnownModel(g_falloffmodel)) return kModels[g_falloffmodel];
    dbg_csol->Output("Audio falloff is an unknown model\n");
    return -1;
}
