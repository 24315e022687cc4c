#pragma once
// The base of every output and capture device: its sample format and rate and the mixing data
// (output channel map and panning table) that the mix of each block reads.
#include <cstdint>

enum MixSpeaker : int {
    SPEAKER_FRONT_LEFT = 0,
    SPEAKER_FRONT_RIGHT = 1,
    SPEAKER_FRONT_CENTER = 2,
    SPEAKER_LFE = 3,
    SPEAKER_BACK_LEFT = 4,
    SPEAKER_BACK_RIGHT = 5,
    SPEAKER_BACK_CENTER = 6,
    SPEAKER_SIDE_LEFT = 7,
    SPEAKER_SIDE_RIGHT = 8,
};

constexpr int kMixMaxChannels = 9;
constexpr int kPanningEntries = 512;

class ALCdevice_struct {
public:
    ALCdevice_struct() = default;
    virtual ~ALCdevice_struct() = default;
    ALCdevice_struct(const ALCdevice_struct&) = delete;
    ALCdevice_struct& operator=(const ALCdevice_struct&) = delete;

    // The hardware operations; the base does nothing, so a bare device mixes on demand only.
    virtual bool openPlayback(const char* name) { return true; }
    virtual void closePlayback() {}
    virtual bool resetPlayback() { return true; }
    virtual bool startPlayback() { return true; }
    virtual void stopPlayback() {}
    virtual void pausePlayback() {}
    virtual void resumePlayback() {}
    virtual bool openRecording(int rate, int frames) { return true; }
    virtual void closeRecording() {}
    virtual void startRecording() {}
    virtual void stopRecording() {}
    virtual void getRecordingData(void* out, int count) {}
    virtual int getRecordingDataLen() { return 0; }

    // Builds the channel count, output channel map and panning table for the current format.
    void initPanning();

    int32_t m_error = 0;
    int32_t m_format = 0x1103;
    int32_t m_frequency = 48000;
    int32_t m_updateSize = 1600;
    uint32_t m_listenerMask = 1;
    int m_channelCount = 2;
    int m_outputMap[kMixMaxChannels] = {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT};
    float m_panning[kPanningEntries][kMixMaxChannels] = {};
};
