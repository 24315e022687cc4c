// Opening and closing the output device with its one current context.
#include "runner/audio/audio_hardware.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <mutex>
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

// Opening the output device connects to the sound server and reads the sound library's
// configuration and plug-ins: tens of ms of waiting, much of it on the dynamic loader's lock
// that the GL driver's load holds at the same time. Nothing of the start needs the device before
// the game's sounds are prepared, so it opens beside the main thread's start.
// SDL's own thread, so that what SDL keeps per thread (its error text) is freed when it ends.
SDL_Thread* s_opening = nullptr;
std::atomic<bool> s_openingPending{false};
std::mutex s_openingLock;
// The opening itself may ask for the device it is making (the test device's clock).
thread_local bool t_opening = false;

void OpenOutputDevice()
{
    t_opening = true;
    int argc = 0;
    char* argv[1] = {nullptr};
    alutInit(&argc, argv);
    int32_t error = alGetError();
    if (error != 0) dbg_csol->Output("AL Error : %08x(%d)\n", unsigned(error), int(error));
    t_opening = false;
}
int OpenOutputDeviceThread(void*)
{
    OpenOutputDevice();
    return 0;
}

}  // namespace

void SoundHardware_AwaitDevice()
{
    if (t_opening || !s_openingPending.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> hold(s_openingLock);
    if (s_opening) SDL_WaitThread(s_opening, nullptr);
    s_opening = nullptr;
    s_openingPending.store(false, std::memory_order_release);
}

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
    SoundHardware_AwaitDevice();
    s_hardwareInitialised = true;
    s_musicName.clear();
    std::lock_guard<std::mutex> hold(s_openingLock);
    s_opening = SDL_CreateThread(OpenOutputDeviceThread, "audio device", nullptr);
    if (s_opening) s_openingPending.store(true, std::memory_order_release);
    // No thread to be had: the device opens here, as the start would wait for it anyway.
    else OpenOutputDevice();
}

void SoundHardware::Quit()
{
    if (g_fNoAudio || !s_hardwareInitialised) return;
    SoundHardware_AwaitDevice();
    Audio_Quit();
    alutExit();
    s_hardwareInitialised = false;
}
