#pragma once
// A device for tests that mixes only when pulled: no thread and no SDL. The audio step pulls one
// frame's worth of samples at its end, so positions and fades move by the frame, not by the
// wall clock; what it mixes is appended to a file when one is named.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "runner/audio/mixer_device.h"

class ALCdevice_pull final : public ALCdevice_struct {
public:
    // Stereo float at 48000 Hz; `file` may be null.
    explicit ALCdevice_pull(const char* file);
    ~ALCdevice_pull() override;
    ALCdevice_pull(const ALCdevice_pull&) = delete;
    ALCdevice_pull& operator=(const ALCdevice_pull&) = delete;

    // Mixes `frames` frames, appends them to the file, and moves the mixer's clock on.
    void Pull(int frames);
    // Mixes one game step's worth: rate ÷ steps per second frames, the remainder carried.
    void PullStep(double stepsPerSecond);
    // µs of audio mixed so far: the clock of the audio step on this device.
    int64_t Now() const;

    int64_t m_framesMixed = 0;
    double m_carry = 0.0;
    std::FILE* m_file = nullptr;
    std::vector<float> m_last;  // the frames of the last pull
};

// The pull device when the current context plays through one, else null.
ALCdevice_pull* Audio_PullDevice();
// Reads VX_TEST_AUDIO ("pull" or "pull:<file>"): a pull device for tests of the whole runner, or
// null when the variable does not ask for one.
ALCdevice_struct* Audio_OpenTestDevice();
