#pragma once
// The least form of the Ogg front end: no decoder threads yet, so every request does nothing and
// a play is refused, which fails an Ogg voice as a missing file does.
#include <cstdint>
#include <vector>

class cAudio_Sound;
class CNoise;

// What the voice layer reads of a streaming channel to tell an Ogg voice's position.
struct COggChannel {
    uint32_t m_source = 0;
    int32_t m_refills = 0;  // stream buffers refilled since the stream started
    float m_seekTime = 0.0f;  // seconds: where the play or the last seek began
};

class COggAudio {
public:
    // A mixer buffer holding the whole decoded file, or 0.
    static int32_t DecompressOgg(const uint8_t* data, uint32_t length);
    static void Init(int threads, int sources);
    static void Quit();
    static void Suspend();
    static void Resume();
    // The channel handed out, or -1 when the sound cannot be played.
    static int Play_Sound(int sourceIndex, cAudio_Sound* sound, bool loop, float offset, uint32_t mask, int syncGroup);
    static void Stop_Sound(int sourceIndex);
    static void Pause_Sound(int sourceIndex);
    static void Resume_Sound(int sourceIndex, CNoise* voice);
    static void Seek_Sound(int sourceIndex, float seconds);
    static void Tick(std::vector<CNoise*>& voices);
    // Fills the sound's length, rate and channels.
    static void CalcSoundInfo(cAudio_Sound* sound);
    static COggChannel* GetOggChannel(int sourceIndex, int syncGroup);
};
