// Opening and closing the output device with its one current context.
#include "runner/audio/audio_hardware.h"

#include <string>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_device_pull.h"
#include "runner/audio/audio_devices.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"

SoundHardware* g_pSoundHardware = nullptr;

namespace {

bool s_alutInitialised = false;
ALCcontext_struct* s_alutContext = nullptr;
bool s_hardwareInitialised = false;
std::string s_musicName;

}  // namespace

bool alutInit(int* argc, char** argv)
{
    if (s_alutInitialised || ((argc == nullptr) != (argv == nullptr))) return false;
    // Tests of the whole runner may ask for the device that mixes only when the audio step pulls.
    ALCdevice_struct* device = Audio_OpenTestDevice();
    if (device == nullptr) device = alcOpenDevice(nullptr);
    if (device == nullptr) return false;
    ALCcontext_struct* context = alcCreateContext(device, nullptr);
    if (context == nullptr || !alcMakeContextCurrent(context)) {
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    s_alutContext = context;
    s_alutInitialised = true;
    return true;
}

bool alutExit()
{
    if (!s_alutInitialised || !alcMakeContextCurrent(nullptr)) return false;
    ALCdevice_struct* device = alcGetContextsDevice(s_alutContext);
    // The device goes first: its thread mixes through the context until it stops.
    device->stopPlayback();
    device->closePlayback();
    alcDestroyContext(s_alutContext);
    if (alcGetError(device) != 0) return false;
    if (!alcCloseDevice(device)) return false;
    s_alutContext = nullptr;
    s_alutInitialised = false;
    return true;
}

void SoundHardware::Init()
{
    if (g_fNoAudio) return;
    s_hardwareInitialised = true;
    s_musicName.clear();
    int argc = 0;
    char* argv[1] = {nullptr};
    alutInit(&argc, argv);
    int32_t error = alGetError();
    if (error != 0) dbg_csol->Output("AL Error : %08x(%d)\n", unsigned(error), int(error));
}

void SoundHardware::Quit()
{
    if (g_fNoAudio || !s_hardwareInitialised) return;
    Audio_Quit();
    alutExit();
    s_hardwareInitialised = false;
}
