#pragma once
// Voices: every playing sound is a voice (CNoise) on one of the mixer sources made at start-up.
// The table only grows, a voice's slot is its source, and voice ids are handed out from 400001
// and never reused. The audio step (Audio_Tick) drives the whole engine once a frame.
#include <cstdint>
#include <vector>

class cAudio_Sound;
class CEmitter;

constexpr int32_t BASE_SOUND_INDEX = 400000;
constexpr int32_t BUFFER_SOUND_BASE = 100000;
constexpr int32_t QUEUE_SOUND_BASE = 200000;
constexpr int32_t STREAM_SOUND_BASE = 300000;
constexpr float kStoppingPriority = -1e9f;

class CNoise {
public:
    bool m_loop = false;
    bool m_active = false;
    int32_t m_stopCountdown = 0;  // 0, or 1 to 3 along the two-step stop
    bool m_ogg = false;  // streamed or compressed: the Ogg front end plays it
    bool m_stoppingNow = false;  // an immediate stop has begun and not yet finished
    int32_t m_sourceIndex = -1;
    int32_t m_voiceId = 0;
    int32_t m_soundId = 0;
    float m_priority = 1.0f;
    float m_pitch = 1.0f;
    float m_gain = 1.0f;
    int32_t m_syncGroup = -1;
    uint32_t m_listenerMask = 1;
    float m_fadeStartGain = 0.0f;
    float m_fadeTargetGain = 0.0f;
    int64_t m_fadeStartTime = 0;
    int64_t m_fadeEndTime = 0;  // µs; 0 = no fade
    CEmitter* m_pEmitter = nullptr;
};

extern std::vector<CNoise*> playingsounds;
extern uint32_t* g_pAudioSources;
extern int32_t g_NumSources;
extern int32_t g_MaxNumPlayingSounds;
extern int32_t g_NoiseHandleIndex;
extern bool g_bAudioInterupt;
// The clock the audio step reads when no pull device plays (µs); tests may point it elsewhere.
extern int64_t (*g_pfnAudioClock)();

// Life cycle.
void Audio_Init();
void Audio_CreateSources(int count);
void Audio_SetNumChannels(int count);
// Frees the voices, sources, groups and assets; runs before the sound hardware closes.
void Audio_Quit();
void Audio_Suspend();
void Audio_Unsuspend();
bool Audio_Model();
// Prints a pending mixer error with the label (or without one when null) and answers it.
int32_t checkAL(const char* label);
const char* Audio_GetDeviceName();
void Audio_Clean();
void Audio_PauseMusic();
void Audio_ResumeMusic();
// Whether the audio system is on and in use: the test every entry point makes first.
bool Audio_InUse();
// The step's clock in µs: frames mixed on the pull device, otherwise the runner's clock.
int64_t Audio_Now();

// Once per host frame, before the game step.
void Audio_Tick();

// Playing: each answers a voice id, or -1 (0 where listed) on failure.
int Audio_PlaySound(int soundId, double priority, int loop);
int Audio_PlaySoundOn(int emitter, int soundId, int loop, double priority);
int Audio_PlaySoundAt(int soundId, double x, double y, double z, double falloffRef, double falloffMax,
                      double falloffFactor, int loop, double priority);
CNoise* Audio_GetSoundSourceToPlay(int soundId, double priority);
bool Audio_StartSoundNoise(cAudio_Sound* sound, CNoise* voice);
// The sound record of any sound id (assets for now), or null.
cAudio_Sound* Audio_GetSoundFromID(int id);
// "Error: no sound exists for soundid <id>", once for each id until the audio system's next start.
void Audio_SayMissingSound(int id);
void Audio_ForgetMissingSounds();

// Stopping and pausing, by voice id or by sound id.
void Audio_StopSound(int id);
void Audio_StopSoundNoise(CNoise* voice, bool immediate);
void Audio_StopAll(bool immediate);
void Audio_SetNoiseInactive(CNoise* voice);
void Audio_PauseSound(int id);
void Audio_ResumeSound(int id);
void Audio_PauseSoundNoise(CNoise* voice);
void Audio_ResumeSoundNoise(CNoise* voice);
void Audio_PauseAll();
void Audio_ResumeAll();

// Queries.
bool Audio_NoiseIsPlaying(CNoise* voice);
bool Audio_NoiseIsPaused(CNoise* voice);
bool Audio_NoiseIsPlayingOgg(CNoise* voice);
bool Audio_SoundIsPlaying(int id);
bool Audio_SoundIsPaused(int id);
bool Audio_Exists(int id);
CNoise* Audio_GetNoiseFromID(int voiceId);
CNoise* Audio_GetNoiseFromQueuedSoundID(int soundId);
// The source name of a voice, or 0 when it has none.
uint32_t Audio_VoiceSource(const CNoise* voice);
