#pragma once
// The sound record behind every sound id, and the table of sound assets read from the game data.
#include <cstdint>
#include <vector>

class CNoise;

enum : int32_t {
    SOUND_KIND_STREAMED = 100,
    SOUND_KIND_WAV = 101,
    SOUND_KIND_COMPRESSED = 102,
    SOUND_KIND_DECOMPRESS_ON_LOAD = 103,
};

class cAudio_Sound {
public:
    cAudio_Sound() = default;
    ~cAudio_Sound();
    cAudio_Sound(const cAudio_Sound&) = delete;
    cAudio_Sound& operator=(const cAudio_Sound&) = delete;

    // `entry` is a SOND entry of nine words inside `file`.
    bool LoadFromChunk(const uint8_t* entry, const uint8_t* file);
    void Prepare(int group);
    void FreeALBuffer();

    char* m_pFileName = nullptr;
    float m_gain = 1.0f;
    float m_pitch = 1.0f;
    const uint8_t* m_pAudioData = nullptr;  // u32 length, then the bytes
    int32_t m_bufferId = -1;
    int32_t m_audioIndex = 0;
    int32_t m_mixerBuffer = -1;
    float m_fadeStartGain = 0.0f;
    float m_fadeTargetGain = 0.0f;
    int64_t m_fadeStartTime = 0;
    int64_t m_fadeEndTime = 0;
    bool m_streamed = false;
    bool m_compressed = false;
    bool m_decompressOnLoad = false;
    bool m_destroyed = false;
    const uint8_t* m_pOggData = nullptr;
    uint32_t m_oggDataLength = 0;
    char* m_pResolvedPath = nullptr;
    float m_length = 0.0f;
    int32_t m_sampleRate = 0;
    int32_t m_channels = 1;
    float m_startOffset = 0.0f;
    int32_t m_group = 0;
    int32_t m_queueFormat = 0;
    int32_t m_queueChannels = 0;
    CNoise* m_pQueueVoice = nullptr;
    bool m_isQueue = false;
};

// Slot i holds asset i; an empty slot of the chunk stays null in both tables.
extern std::vector<cAudio_Sound*> mSounds;
extern std::vector<char*> mSoundNames;

// Streams, named by ids from STREAM_SOUND_BASE (Audio_GetSoundFromID), made by audio_create_stream.
// A destroyed stream's record stays, marked, until the Ogg tick finds nothing playing it.
extern std::vector<cAudio_Sound*> mStreamSounds;
void Audio_FreeStreams();

// The last asset of that exact name, or -1.
int Audio_Find(const char* name);
int Audio_Number();
const char* Audio_Name(int index);
// The asset with that id, or null.
cAudio_Sound* Audio_GetSound(int id);
// Runs on a group's loader thread: prepares that group's assets in table order.
void Audio_PrepareGroup(int group);
// Frees every asset record and name.
void Audio_FreeSounds();

// Of the voice layer: stopping the voices of a group, and whether any still plays.
void Audio_StopAllGroup(int group);
bool Audio_AllGroupSoundsStopped(int group);
