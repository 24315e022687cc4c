// Buffer sounds: PCM of a script buffer played in place. The mixer buffer points into the script
// buffer's bytes, so the script buffer is marked in use (neither deleted nor resized) for as long
// as the sound lives.
#include <cstdint>

#include "runner/audio/audio_buffer_sound.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"
#include "runner/core/error.h"

// A sound's id is BUFFER_SOUND_BASE plus its index here. Freed entries become null and are reused,
// not erased, because erasing would shift the ids of later sounds.
std::vector<cAudio_Sound*> mBufferSounds;

namespace {

constexpr int kBufferU8 = 1;
constexpr int kBufferS16 = 4;
// Of the channel settings 0 to 2 only this one means two channels; 0 and 2 both produce a mono
// buffer.
constexpr int kStereo = 1;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 48000;

// Empties a slot after a failed mixer step.
int Fail(size_t slot, const char* label)
{
    checkAL(label);
    delete mBufferSounds[slot];
    mBufferSounds[slot] = nullptr;
    return -1;
}

}  // namespace

// Returns the new sound's id, or -1. The arguments are all checked before a slot is taken, so a
// refused call leaves the list as it was.
int Audio_CreateBufferSound(int buffer, int format, int rate, int offset, int length, int channels)
{
    if (format != kBufferU8 && format != kBufferS16) {
        VXError("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)");
        return -1;
    }
    uint8_t* data = nullptr;
    int used = 0, kind = 0;
    // Without a script buffer hook, each id is treated as invalid.
    if (g_AudioHooks.scriptBuffer == nullptr || !g_AudioHooks.scriptBuffer(buffer, &data, &used, &kind)) {
        dbg_csol->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", buffer);
        return -1;
    }
    if (kind == 1) {  // a growing buffer may move its bytes at any write
        dbg_csol->Output("audio_create_buffer_sound: unsupported buffer type (buffer_grow)\n");
        return -1;
    }
    if (used == 0) {
        dbg_csol->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", buffer);
        return -1;
    }
    if (rate < kMinRate) rate = kMinRate;
    // The unsigned cast turns -1 into 4294967295, so one comparison refuses negative values as
    // well as those above 2.
    if (uint32_t(channels) > 2) {
        VXError("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d");
        return -1;
    }
    // Clamped once, before the check: the mixer buffer must never start before the script buffer.
    if (offset < 0) offset = 0;
    // The sum is made in 64 bits, since a large offset plus length could overflow an int and pass
    // the test.
    if (length < 0 || int64_t(offset) + length > used) {
        dbg_csol->Output(
            "audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d", offset,
            length);
        return -1;
    }
    // A length of 0 means the rest of the buffer: 1000 bytes used and offset 200 give 800. An
    // offset of exactly 1000 passes the test above and is caught by the next one.
    const int dataLength = length != 0 ? length : used - offset;
    if (dataLength <= 0) {
        dbg_csol->Output(
            "audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d", offset,
            length);
        return -1;
    }
    if (rate > kMaxRate) rate = kMaxRate;

    // Takes the lowest free slot and grows the list only when there is none.
    size_t slot = 0;
    while (slot < mBufferSounds.size() && mBufferSounds[slot] != nullptr) ++slot;
    if (slot == mBufferSounds.size()) mBufferSounds.push_back(nullptr);
    auto* sound = new cAudio_Sound();
    mBufferSounds[slot] = sound;
    // Clears an error left by earlier mixer calls, which would otherwise be blamed on
    // alGenBuffers.
    alGetError();
    uint32_t name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != 0 || name == 0) return Fail(slot, "Audio_CreateBufferSound(1)");
    sound->m_mixerBuffer = int32_t(name);
    const bool stereo = channels == kStereo;
    const int32_t mixerFormat = format == kBufferU8 ? (stereo ? MIX_FORMAT_STEREO8 : MIX_FORMAT_MONO8)
                                                    : (stereo ? MIX_FORMAT_STEREO16 : MIX_FORMAT_MONO16);
    alBufferData(name, mixerFormat, data + offset, dataLength, rate);
    if (alGetError() != 0) {
        Fail(slot, "Audio_CreateBufferSound(2)");
        dbg_csol->Output("audio_create_buffer_sound: can't create buffer from this data - please check the parameters");
        return -1;
    }
    sound->m_channels = stereo ? 2 : 1;
    sound->m_sampleRate = rate;
    const int bytesPerSample = format == kBufferU8 ? 1 : 2;
    // Length in seconds: 176400 bytes of 16-bit stereo at 44100 are 176400 / 4 / 44100 = 1.
    sound->m_length = float(double(dataLength) / (bytesPerSample * sound->m_channels) / rate);
    sound->m_bufferId = buffer;
    int before = 0;
    // The use count goes up only after the last step that can fail, so no failure path has to undo
    // it. Audio_FreeBufferSoundRecord takes it down again through m_bufferId.
    if (g_AudioHooks.scriptBufferInUse) g_AudioHooks.scriptBufferInUse(buffer, 1, &before);
    return BUFFER_SOUND_BASE + int(slot);
}

// The entry for ordinary frees: returns 1 when the sound is gone, and 0 for an unknown id or one a
// queue still holds.
int Audio_FreeBufferSound(int id)
{
    const int64_t slot = int64_t(id) - BUFFER_SOUND_BASE;
    if (slot < 0 || slot >= int64_t(mBufferSounds.size()) || mBufferSounds[size_t(slot)] == nullptr) return 0;
    // A queue's buffer is still on its voice's source: the queue frees it once played.
    if (mBufferSounds[size_t(slot)]->m_pQueueVoice != nullptr) return 0;
    return Audio_FreeBufferSoundRecord(id);
}

// Frees the sound without asking whether a queue holds it, so the caller must know that the queue
// is done with it.
int Audio_FreeBufferSoundRecord(int id)
{
    const int64_t slot = int64_t(id) - BUFFER_SOUND_BASE;
    if (slot < 0 || slot >= int64_t(mBufferSounds.size()) || mBufferSounds[size_t(slot)] == nullptr) return 0;
    cAudio_Sound* sound = mBufferSounds[size_t(slot)];
    // Voices playing this sound are stopped first, because the script buffer may be resized or
    // deleted once its use count drops below.
    for (CNoise* v : playingsounds)
        if (v->m_active && v->m_soundId == id) Audio_StopSoundNoise(v, true);
    int before = 0;
    // The hook reports the count before the change: 1 falls to 0 quietly, while 0 would fall to -1
    // and is logged.
    if (g_AudioHooks.scriptBufferInUse && g_AudioHooks.scriptBufferInUse(sound->m_bufferId, -1, &before) && before <= 0)
        dbg_csol->Output("Decrementing buffer ref count to less than zero\n");
    sound->m_pQueueVoice = nullptr;
    delete sound;
    mBufferSounds[size_t(slot)] = nullptr;
    return 1;
}

void Audio_FreeBufferSounds()
{
    // Uses the record version so that buffers held by queues go too. Freeing only nulls entries,
    // so the indexes stay valid until the list is cleared.
    for (size_t i = 0; i < mBufferSounds.size(); ++i)
        if (mBufferSounds[i] != nullptr) Audio_FreeBufferSoundRecord(BUFFER_SOUND_BASE + int(i));
    mBufferSounds.clear();
}
