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
    // Starts opening the output device on a thread of its own; SoundHardware_AwaitDevice waits
    // for it to be open (or to have failed).
    void Init();
    void Quit();
    float m_masterVolume = 1.0f;
};

extern SoundHardware* g_pSoundHardware;

// Waits until the output device that Init began opening is open or has failed, so that the
// mixer has its current context. Everything that uses the mixer first calls it; it returns at
// once when nothing is being opened.
void SoundHardware_AwaitDevice();
