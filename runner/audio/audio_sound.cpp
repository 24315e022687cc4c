// Sound assets: the SOND records, their audio data from the AUDO tables, and their preparation
// into mixer buffers.
#include "runner/audio/audio_sound.h"

#include <cstdlib>
#include <cstring>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_hardware.h"
#include "runner/audio/audio_ogg.h"
#include "runner/audio/mixer.h"

bool g_UseNewAudio = false;
bool g_fNoAudio = false;
std::vector<cAudio_Sound*> mSounds;
std::vector<char*> mSoundNames;
std::vector<cAudio_Sound*> mStreamSounds;

namespace {

uint32_t SoundU32(const uint8_t* p)
{
    // Built byte by byte as little-endian, so neither alignment nor the host's byte order matters:
    // 10 27 00 00 in hex reads as 10000.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t I32(const uint8_t* p) { return int32_t(SoundU32(p)); }
float F32(const uint8_t* p)
{
    uint32_t bits = SoundU32(p);
    float f;
    // Copying the bits avoids reading an integer through a float pointer, which the language
    // leaves undefined.
    std::memcpy(&f, &bits, 4);
    return f;
}
// The copy comes from strdup, so it must be released with free and not delete; null stays null.
char* Copy(const char* text) { return text ? strdup(text) : nullptr; }
const char* At(const uint8_t* file, uint32_t offset)
{
    // Offsets count from the start of the file, not of the chunk, and 0 stands for no text.
    return offset ? reinterpret_cast<const char*>(file + offset) : nullptr;
}

}  // namespace

cAudio_Sound::~cAudio_Sound()
{
    // Both strings are owned copies. The audio and Ogg data pointers lead into memory the record
    // does not own, so they are left alone.
    free(m_pFileName);
    free(m_pResolvedPath);
    FreeALBuffer();
    m_pQueueVoice = nullptr;
}

void cAudio_Sound::FreeALBuffer()
{
    // Both 0 and -1 mean no buffer here. The reset to -1 below makes a second call do nothing.
    if (m_mixerBuffer > 0 && alIsBuffer(uint32_t(m_mixerBuffer))) {
        uint32_t id = uint32_t(m_mixerBuffer);
        alDeleteBuffers(1, &id);
    }
    m_mixerBuffer = -1;
}

bool cAudio_Sound::LoadFromChunk(const uint8_t* entry, const uint8_t* file)
{
    free(m_pFileName);
    m_pFileName = Copy(At(file, SoundU32(entry + 12)));
    m_gain = F32(entry + 20);
    m_pitch = 1.0f;
    m_group = I32(entry + 28);
    m_audioIndex = I32(entry + 32);
    int32_t kind = I32(entry + 4);
    // Kinds 1 to 99 count as streamed along with 100, but 0 does not. Streamed also implies
    // compressed, while 103 sets only the decompress flag and 101 sets none of the three.
    m_streamed = kind == SOUND_KIND_STREAMED || (kind < 100 && kind > 0);
    m_compressed = m_streamed || kind == SOUND_KIND_COMPRESSED;
    m_decompressOnLoad = kind == SOUND_KIND_DECOMPRESS_ON_LOAD;
    m_pAudioData = nullptr;
    m_mixerBuffer = 0;
    m_fadeStartGain = m_fadeTargetGain = 0.0f;
    m_fadeStartTime = m_fadeEndTime = 0;
    m_pOggData = nullptr;
    m_oggDataLength = 0;
    free(m_pResolvedPath);
    m_pResolvedPath = nullptr;
    m_startOffset = 0.0f;
    m_length = -1.0f;
    m_channels = 1;
    return true;
}

void cAudio_Sound::Prepare(int group)
{
    // The data pointer is filled in by Audio_WAVs, so that has to run first; a sound without data
    // is left unprepared.
    if (g_fNoAudio || m_pAudioData == nullptr) return;
    if (g_AudioGroups.Count() > 0) {
        if (m_group != group) return;
    } else {
        m_group = 0;
    }
    uint32_t length = SoundU32(m_pAudioData);
    const uint8_t* bytes = m_pAudioData + 4;
    // Tested before m_compressed, which is also set for streamed sounds; the other order would
    // treat a stream as data in memory.
    if (m_streamed) {
        free(m_pResolvedPath);
        m_pResolvedPath = nullptr;
    } else if (m_decompressOnLoad) {
        // Points into the game data without copying, so that memory must outlive the sound.
        m_pOggData = bytes;
        m_oggDataLength = length;
        m_mixerBuffer = COggAudio::DecompressOgg(this);
        if (m_mixerBuffer > 0) alBufferMarkNeedsFreed(uint32_t(m_mixerBuffer));
    } else if (m_compressed) {
        m_pOggData = bytes;
        m_oggDataLength = length;
    } else {
        uint32_t buffer = alutCreateBufferFromFileImage(bytes, int32_t(length));
        if (buffer != 0 && alGetError() == 0) m_mixerBuffer = int32_t(buffer);
    }
}

bool Audio_Load(uint8_t* body, uint32_t, uint8_t* file)
{
    uint32_t count = SoundU32(body);
    // A second game data file in one process replaces the first one's assets and groups; a group
    // still loading finishes first, since its thread prepares the old assets.
    g_AudioGroups.Finalise();
    Audio_FreeSounds();
    mSounds.assign(count, nullptr);
    mSoundNames.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = SoundU32(body + 4 + 4 * i);
        // An empty entry keeps its null in both tables, so later assets keep their index as id.
        if (offset == 0) continue;
        const uint8_t* entry = file + offset;
        auto* sound = new cAudio_Sound();
        sound->LoadFromChunk(entry, file);
        mSounds[i] = sound;
        free(mSoundNames[i]);
        mSoundNames[i] = Copy(At(file, SoundU32(entry)));
    }
    return true;
}

bool Audio_WAVs(uint8_t* body, uint32_t, uint8_t* file, int group)
{
    uint32_t count = SoundU32(body);
    // Null for an index out of range or an entry without an offset; Prepare then skips the sound.
    auto dataOf = [&](int32_t index) -> const uint8_t* {
        if (index < 0 || uint32_t(index) >= count) return nullptr;
        uint32_t offset = SoundU32(body + 4 + 4 * uint32_t(index));
        return offset ? file + offset : nullptr;
    };
    bool noGroups = g_AudioGroups.Count() == 0;
    for (cAudio_Sound* sound : mSounds) {
        if (sound == nullptr) continue;
        if (noGroups) {
            sound->m_group = 0;
            // Without groups only the table of group 0 supplies data; a call for another group
            // leaves the pointers as they are.
            if (group == 0) sound->m_pAudioData = dataOf(sound->m_audioIndex);
        } else if (sound->m_group == group) {
            sound->m_pAudioData = dataOf(sound->m_audioIndex);
        }
    }
    return true;
}

void Audio_Prepare()
{
    if (g_fNoAudio || !g_UseNewAudio) return;
    g_AudioGroups.InitSoundLists(mSounds);
    // With groups in use this prepares group 0 only; the others go through Audio_PrepareGroup.
    for (cAudio_Sound* sound : mSounds)
        if (sound) sound->Prepare(0);
}

void Audio_PrepareGroup(int group)
{
    CAudioGroup* g = g_AudioGroups.GetGroup(group);
    for (cAudio_Sound* sound : mSounds) {
        if (sound == nullptr || sound->m_group != group) continue;
        sound->Prepare(group);
        // Counted after Prepare returns, even if it had nothing to do, so the count covers every
        // sound of the group and does not run ahead of the work.
        if (g) g->IncLoadCount();
    }
}

int Audio_Find(const char* name)
{
    if (name == nullptr) return -1;
    // Searches from the end, so of two assets with the same name at 2 and 5 the answer is 5. The
    // test comes before the decrement, which keeps the unsigned index from wrapping on an empty
    // table.
    for (size_t i = mSoundNames.size(); i-- > 0;)
        if (mSoundNames[i] && std::strcmp(mSoundNames[i], name) == 0) return int(i);
    return -1;
}

int Audio_Number() { return int(mSoundNames.size()); }
// The index is not checked: it must lie from 0 to Audio_Number() - 1. An empty slot gives null.
const char* Audio_Name(int index) { return mSoundNames[size_t(index)]; }

cAudio_Sound* Audio_GetSound(int id)
{
    // The sign is tested before the cast to an unsigned size. An id within range can still give
    // null for an empty slot.
    if (id < 0 || size_t(id) >= mSounds.size()) return nullptr;
    return mSounds[size_t(id)];
}

void Audio_FreeSounds()
{
    for (cAudio_Sound* sound : mSounds) delete sound;
    for (char* name : mSoundNames) free(name);
    mSounds.clear();
    mSoundNames.clear();
}

void Audio_FreeStreams()
{
    // Frees every record, marked as destroyed or not, without asking whether a channel still reads
    // it, so playback must have ended.
    for (cAudio_Sound* sound : mStreamSounds) delete sound;
    mStreamSounds.clear();
}
