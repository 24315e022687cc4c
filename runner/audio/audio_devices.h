#pragma once
// The devices behind the mixer: the SDL output device, the silent device that replaces it when
// no output can be brought up, and the one capture device of the process; with the device entry
// points of the mixer interface.
#include <SDL2/SDL.h>

#include <cstdint>

#include "runner/audio/mixer_device.h"
#include "runner/core/mutex.h"
#include "runner/core/threads.h"

class VXRingBuffer;

constexpr int32_t ALC_CAPTURE_SAMPLES = 0x312;
constexpr int32_t ALC_CAPTURE_DEVICE_SPECIFIER = 0x310;
constexpr int32_t ALC_DEVICE_SPECIFIER = 0x1005;

// Chooses the device's channel count, format and bytes per frame from the hardware's channel
// count; an unknown count plays stereo after a warning.
void Audio_ChooseOutputFormat(ALCdevice_struct* device, int hardwareChannels);

class ALCdevice_sdl final : public ALCdevice_struct {
public:
    ~ALCdevice_sdl() override;
    bool openPlayback(const char* name) override;
    void closePlayback() override;
    bool resetPlayback() override;
    bool startPlayback() override;
    void stopPlayback() override;
    void pausePlayback() override;
    void resumePlayback() override;

    SDL_AudioDeviceID m_unit = 0;
    SDL_AudioSpec m_have{};
};

class ALCdevice_null final : public ALCdevice_struct {
public:
    ALCdevice_null();
    ~ALCdevice_null() override;
    void closePlayback() override;
    bool startPlayback() override;
    void stopPlayback() override;

    CThread* m_thread = nullptr;
    Mutex m_stopLock;
    void* m_scratch = nullptr;
    // Blocks mixed since start; read by tests to see the pacing.
    std::atomic<int64_t> m_blocks{0};
};

class ALCdevice_capture_sdl final : public ALCdevice_struct {
public:
    static ALCdevice_capture_sdl* GetCaptureDevice(const char* name);

    bool openRecording(int rate, int frames) override;
    void closeRecording() override;
    void startRecording() override;
    void stopRecording() override;
    void getRecordingData(void* out, int count) override;
    int getRecordingDataLen() override;

    SDL_AudioDeviceID m_unit = 0;
    volatile uint8_t m_recording = 0;
    VXRingBuffer* m_ring = nullptr;
    float m_ratio = 1.0f;
    int32_t m_requestedFrames = 0;
    int32_t m_hardwareRate = 0;
    int16_t* m_scratch = nullptr;
    int32_t m_scratchBytes = 0;
};

ALCdevice_struct* alcOpenDevice(const char* name);
bool alcCloseDevice(ALCdevice_struct* device);
int32_t alcGetError(ALCdevice_struct* device);
void alcGetIntegerv(ALCdevice_struct* device, int32_t param, int32_t size, int32_t* out);
const char* alcGetString(ALCdevice_struct* device, int32_t param);
ALCdevice_struct* alcCaptureOpenDevice(const char* name, uint32_t frequency, int32_t format, int32_t frames);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
void alcCaptureSamples(ALCdevice_struct* device, void* out, int32_t count);
bool alcCaptureCloseDevice(ALCdevice_struct* device);
