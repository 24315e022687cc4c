// The audio system's life: start-up with its pool of mixer sources, channel-count changes,
// suspension and shut-down; and the audio step that drives the engine once a frame.
#include <algorithm>

#include "runner/audio/audio_buffer_sound.h"
#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_device_pull.h"
#include "runner/audio/audio_devices.h"
#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_gain.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_hardware.h"
#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"
#include "runner/core/input_limits.h"
#include "runner/core/timing.h"

// Sets up, steps and tears down the engine around one pool of mixer sources, which the voices in
// playingsounds share by index. Audio_Init makes the listener and the pool; Audio_Tick then
// advances groups, Ogg channels, fades, emitters, recorders and queues in a fixed order, and last
// drives the pull device if there is one. Because a voice holds only an index into
// g_pAudioSources, a change of pool stops the voices first and deletes them along with the old
// sources. Channel changes and the step do nothing unless Audio_InUse holds.
uint32_t* g_pAudioSources = nullptr;
int32_t g_NumSources = 0;
bool g_bAudioInterupt = false;
int64_t (*g_pfnAudioClock)() = Timing_Time;

namespace {

bool s_ticked = false;  // the first step stamps the mixer's clock

void DeleteSources()
{
    if (g_pAudioSources == nullptr) return;
    for (int i = 0; i < g_NumSources; ++i) alSourcei(g_pAudioSources[i], MIX_BUFFER, 0);
    alDeleteSources(g_NumSources, g_pAudioSources);
    delete[] g_pAudioSources;
    g_pAudioSources = nullptr;
    g_NumSources = 0;
}

void DiscardVoices()
{
    // The pointers that emitters, queues and sounds keep to voices go first; after the deletes
    // below they would dangle.
    Audio_ForgetEmitterVoices();
    Audio_ForgetQueueVoices();
    for (cAudio_Sound* sound : mSounds)
        if (sound) sound->m_pQueueVoice = nullptr;
    for (CNoise* v : playingsounds) delete v;
    playingsounds.clear();
}

}  // namespace

bool Audio_InUse() { return !g_fNoAudio && g_UseNewAudio; }

int64_t Audio_Now()
{
    // A pull device brings its own clock, which then takes the place of g_pfnAudioClock for fades
    // and timestamps.
    if (ALCdevice_pull* pull = Audio_PullDevice()) return pull->Now();
    return g_pfnAudioClock();
}

int32_t checkAL(const char* label)
{
    // Reading the error also clears it, so a code is reported once and the next check starts from
    // zero.
    int32_t error = alGetError();
    if (error == 0) return 0;
    if (label) dbg_csol->Output("OpenAL error: %d (%s)\n", int(error), label);
    else dbg_csol->Output("OpenAL error: %d\n", int(error));
    return error;
}

void Audio_Init()
{
    Audio_ForgetMissingSounds();
    if (g_pSoundHardware == nullptr) {
        g_pSoundHardware = new SoundHardware();
        g_pSoundHardware->Init();
    }
    // Turning g_UseNewAudio off as well makes Audio_Model answer false when there is no audio.
    if (g_fNoAudio) {
        g_UseNewAudio = false;
        return;
    }
    if (!g_UseNewAudio) return;
    if (g_pAudioListener == nullptr) g_pAudioListener = new CListener();
    // An existing pool is kept, so a second call makes no new sources. With the starting maximum
    // of 127 this asks for 128.
    if (g_pAudioSources == nullptr) Audio_CreateSources(g_MaxNumPlayingSounds + 1);
    alDistanceModel(MIX_INVERSE_DISTANCE);
    Audio_SetListenerPosition(0, 0, 0, 0);
    Audio_SetListenerOrientation(0, 0, 0, 1, 0, 1, 0);
    g_pAudioListener->Update();
    checkAL("Audio_Init");
}

void Audio_CreateSources(int count)
{
    count = std::max(count, 1);
    g_NumSources = count;
    g_MaxNumPlayingSounds = count - 1;
    g_pAudioSources = new uint32_t[size_t(count)]();
    alGenSources(count, g_pAudioSources);
    int32_t error = alGetError();
    if (error != 0) dbg_csol->Output("Error creating audio sources %d\n", int(error));
    COggAudio::Init(4, count);
    // The voice table may grow to exactly the number of sources: with 128, voice indices run from
    // 0 to 127 and each has a source.
    g_MaxNumPlayingSounds = count;
    checkAL("Audio_CreateSources");
}

void Audio_SetNumChannels(int count)
{
    if (!Audio_InUse()) return;
    if (count > g_InputLimits.maxAudioChannels) {
        dbg_csol->Output("Audio channel count %d is above the limit of %d\n", count, g_InputLimits.maxAudioChannels);
        return;
    }
    int c = std::max(count, 2);
    c += c % 4;
    if (c == g_NumSources) return;
    dbg_csol->Output("Audio setting channel count to %d\n", c);
    // Voices are stopped while their sources still exist, since stopping looks the source up in
    // the pool. The Ogg channels hold source ids too, so they quit before the delete.
    for (CNoise* v : playingsounds) Audio_StopSoundNoise(v, true);
    COggAudio::Quit();
    DeleteSources();
    DiscardVoices();
    Audio_CreateSources(c);
}

void Audio_Quit()
{
    if (Audio_InUse()) {
        for (CNoise* v : playingsounds) Audio_StopSoundNoise(v, true);
        COggAudio::Quit();
    }
    g_AudioGroups.Finalise();
    DiscardVoices();
    Audio_CloseRecorders();
    Audio_FreePlayQueues();
    Audio_FreeBufferSounds();
    Audio_FreeStreams();
    DeleteSources();
    Audio_FreeEmitters();
    delete g_pAudioListener;
    g_pAudioListener = nullptr;
    Audio_FreeSounds();
    g_MaxNumPlayingSounds = 127;
    // The next first step after a new Audio_Init has to stamp the mixer's clock again.
    s_ticked = false;
    Audio_ForgetMissingSounds();
}

void Audio_Suspend()
{
    dbg_csol->Output("Suspending Audio...\n");
    g_bAudioInterupt = true;
    COggAudio::Suspend();
    dbg_csol->Output("Audio Suspended\n");
}

void Audio_Unsuspend()
{
    if (!g_bAudioInterupt) return;
    g_bAudioInterupt = false;
    COggAudio::Resume();
}

bool Audio_Model() { return g_UseNewAudio; }

const char* Audio_GetDeviceName()
{
    ALCcontext_struct* context = alcGetCurrentContext();
    return context ? alcGetString(alcGetContextsDevice(context), ALC_DEVICE_SPECIFIER) : nullptr;
}

void Audio_Clean() {}
// The music of the legacy back end: this runner has only the mixer, so there is none to pause.
void Audio_PauseMusic() {}
void Audio_ResumeMusic() {}

void Audio_Tick()
{
    // While suspended nothing below runs, so fades, countdowns and the audio timestamp stand
    // still.
    if (!Audio_InUse() || g_bAudioInterupt) return;
    const int64_t now = Audio_Now();
    if (!s_ticked) {
        g_mixerTimestamp.store(now, std::memory_order_relaxed);
        s_ticked = true;
    }
    g_audioTimestamp.store(now, std::memory_order_relaxed);
    g_AudioGroups.Update();
    if (g_pAudioListener) g_pAudioListener->Update();
    checkAL("Audio_Tick Start");
    COggAudio::Tick(playingsounds);
    Audio_AdvanceSoundFades(now);
    for (CNoise* v : playingsounds) {
        if (!v->m_active) continue;
        if (v->m_stopCountdown != 0) {
            // A soft stop sets the countdown to 1. The next step makes it 2, and the step after
            // reads 2 and stops the voice for good. A plain voice is then inactive with its
            // countdown at 0; an Ogg voice may still be closing, and reading 3 clears the
            // countdown.
            int32_t was = v->m_stopCountdown++;
            if (was == 2) Audio_StopSoundNoise(v, true);
            else if (was >= 3) v->m_stopCountdown = 0;
            continue;
        }
        Audio_AdvanceNoiseFade(v, now);
        // The gain is written anew each step, so a value set straight on the source lasts only
        // until here. Stopping voices have already been skipped and keep their gain of 0.
        if (uint32_t source = Audio_VoiceSource(v)) alSourcef(source, MIX_GAIN, Audio_NoiseSourceGain(v));
    }
    Audio_UpdateEmitters();
    Audio_TickRecorders();
    Audio_TickPlayQueues();
    checkAL("Audio_Tick End");
    if (ALCdevice_pull* pull = Audio_PullDevice()) {
        // No decoder thread runs on this device: their passes go just before the pull, in order.
        COggAudio::RunPasses();
        pull->PullStep(g_AudioHooks.gameSpeed ? g_AudioHooks.gameSpeed() : 60.0);
    }
}
