#pragma once
// Bring-up and shut-down of the sound hardware (one output device, one current mixer context),
// and WAV file images turned into mixer buffers that play their samples in place.
#include <cstdint>

bool alutInit(int* argc, char** argv);
bool alutExit();
// A mixer buffer over the image's samples, or 0. The image must outlive the buffer.
uint32_t alutCreateBufferFromFileImage(const void* data, int32_t length);

class SoundHardware {
public:
    void Init();
    void Quit();
    float m_masterVolume = 1.0f;
};

extern SoundHardware* g_pSoundHardware;
