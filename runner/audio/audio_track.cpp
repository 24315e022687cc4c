// Where in its sound a voice is, where the next voice of a sound begins, and how long a sound is.
#include <algorithm>
#include <cmath>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_gain.h"
#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"

namespace {

bool IsQueueId(int id) { return id >= QUEUE_SOUND_BASE && id < STREAM_SOUND_BASE; }
bool Compressed(const cAudio_Sound* sound) { return sound && (sound->m_streamed || sound->m_compressed); }

// An Ogg voice's position from its channel: the frames of every refilled and processed stream
// buffer, the frames into the current one, and where the play or the last seek began.
double OggPosition(const CNoise* voice, cAudio_Sound* sound)
{
    if (voice->m_stoppingNow) return 0.0;
    if (sound->m_sampleRate < 1) COggAudio::CalcSoundInfo(sound);
    int32_t sampleOffset = 0;
    alGetSourcei(Audio_VoiceSource(voice), MIX_SAMPLE_OFFSET, &sampleOffset);
    checkAL("Audio_GetTrackPos");
    SOggChannel* channel = COggAudio::GetOggChannel(voice->m_sourceIndex, -1);
    if (channel == nullptr || sound->m_sampleRate <= 0 || sound->m_channels <= 0) return 0.0;
    const double length = sound->m_length;
    // A length the library cannot tell (0) leaves the position as it is: a remainder by 0 would
    // be not-a-number.
    const auto within = [&](double position) {
        if (length > 0.0 && position > length) return voice->m_loop ? std::fmod(position, length) : length;
        return position;
    };
    // Until the decoder thread has applied a seek, the source and the refills still count from the
    // position before it: the voice is where it was set.
    float target = 0.0f;
    if (COggAudio::SeekPending(voice->m_sourceIndex, &target)) return within(double(target));
    int32_t processed = 0;
    alGetSourcei(channel->m_source, MIX_BUFFERS_PROCESSED, &processed);
    const int64_t framesPerBuffer = 16384 / (int64_t(sound->m_channels) * 2);
    return within(
        double(framesPerBuffer * (int64_t(channel->m_refills.load(std::memory_order_relaxed)) + processed) +
               sampleOffset) /
            double(sound->m_sampleRate) +
        channel->m_seekTime);
}

double VoicePosition(const CNoise* voice)
{
    if (voice == nullptr) return 0.0;
    cAudio_Sound* sound = Audio_GetSoundFromID(voice->m_soundId);
    if (sound == nullptr) return 0.0;
    if (Compressed(sound)) return OggPosition(voice, sound);
    float seconds = 0.0f;
    alGetSourcef(Audio_VoiceSource(voice), MIX_SEC_OFFSET, &seconds);
    return seconds;
}

}  // namespace

void Audio_SetTrackPos(int id, double seconds)
{
    if (!Audio_InUse()) return;
    seconds = std::isnan(seconds) ? 0.0 : std::max(0.0, seconds);
    if (IsQueueId(id)) {
        dbg_csol->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    if (id < BASE_SOUND_INDEX) {
        cAudio_Sound* sound = Audio_GetSoundFromID(id);
        if (sound != nullptr && seconds < Audio_SoundLength(id)) sound->m_startOffset = float(seconds);
        return;
    }
    CNoise* voice = Audio_GetNoiseFromID(id);
    if (voice == nullptr) return;
    if (Compressed(Audio_GetSoundFromID(voice->m_soundId))) {
        COggAudio::Seek_Sound(voice->m_sourceIndex, float(seconds));
    } else if (Audio_NoiseIsPlaying(voice)) {
        alSourcef(Audio_VoiceSource(voice), MIX_SEC_OFFSET, float(seconds));
        checkAL("Set track position failed");
    }
}

double Audio_GetTrackPos(int id)
{
    if (!Audio_InUse()) return 0.0;
    if (IsQueueId(id)) return VoicePosition(Audio_GetNoiseFromQueuedSoundID(id));
    if (id >= BASE_SOUND_INDEX) return VoicePosition(Audio_GetNoiseFromID(id));
    cAudio_Sound* sound = Audio_GetSoundFromID(id);
    return sound ? sound->m_startOffset : 0.0;
}

double Audio_SoundLength(int id)
{
    if (!Audio_InUse()) return -1.0;
    if (id >= BASE_SOUND_INDEX) {
        CNoise* voice = Audio_GetNoiseFromID(id);
        if (voice == nullptr) return -1.0;
        id = voice->m_soundId;
    }
    cAudio_Sound* sound = Audio_GetSoundFromID(id);
    if (sound == nullptr) return -1.0;
    if (sound->m_length > 0.0f) return sound->m_length;
    if (Compressed(sound)) {
        COggAudio::CalcSoundInfo(sound);
        return sound->m_length;
    }
    if (sound->m_mixerBuffer <= 0) return -1.0;
    const uint32_t buffer = uint32_t(sound->m_mixerBuffer);
    int32_t size = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(buffer, MIX_SIZE, &size);
    alGetBufferi(buffer, MIX_BITS, &bits);
    alGetBufferi(buffer, MIX_CHANNELS, &channels);
    alGetBufferi(buffer, MIX_FREQUENCY, &frequency);
    if (alGetError() != 0) return -1.0;
    // A buffer that answers no channels, bits or rate has no length to tell.
    if (channels <= 0 || bits < 8 || frequency <= 0) return -1.0;
    int32_t frames = size / channels / (bits / 8);
    sound->m_length = float(frames) / float(frequency);
    return sound->m_length;
}
