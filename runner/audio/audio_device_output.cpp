// The SDL output device and the opening of an output device with its fall-back to silence.
#include <dlfcn.h>

#include <cstring>

#include "runner/audio/audio_devices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"
#include "runner/platform/sdl_library.h"

namespace {

// The desktop sound library prints its own lines on standard error for every device it fails to
// open, before SDL reports the failure; none of it helps a player, and the fallback below says
// where sound goes. Its error handler is replaced by one that prints nothing, when the library is
// there at all (SDL loads it itself, so the runner does not link it).
void NoSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}
void SilenceSoundLibraryErrors()
{
    static bool s_done = false;
    if (s_done) return;
    s_done = true;
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    // Kept open: SDL opens the same library, and the handler must stay for as long.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(NoSoundLibraryError);
}

// SDL's audio started by an open that found no device, left started for the next open.
bool s_keptAudio = false;

struct OutputChoice {
    int hardware;
    int channels;
    int32_t format;
    int bytesPerFrame;
};

const OutputChoice kChoices[] = {
    {1, 1, 0x10010, 4}, {2, 2, 0x10011, 8}, {4, 4, 0x1206, 16},
    {6, 6, 0x120C, 24}, {7, 7, 0x120F, 28}, {8, 8, 0x1212, 32},
};

// The mixer writes 6.1 as FL FR FC LFE SL SR BC and 7.1 as FL FR FC LFE SL SR BL BR; SDL wants
// FL FR FC LFE BC SL SR and FL FR FC LFE BL BR SL SR. Reorder the tail of each frame in place.
void ToDeviceOrder(float* frames, int count, int channels)
{
    for (int f = 0; f < count; ++f) {
        float* p = frames + size_t(f) * channels;
        if (channels == 7) {
            float sl = p[4], sr = p[5], bc = p[6];
            p[4] = bc, p[5] = sl, p[6] = sr;
        } else if (channels == 8) {
            float sl = p[4], sr = p[5], bl = p[6], br = p[7];
            p[4] = bl, p[5] = br, p[6] = sl, p[7] = sr;
        }
    }
}

void RenderCallback(void* userdata, Uint8* stream, int len)
{
    auto* device = static_cast<ALCdevice_sdl*>(userdata);
    int channels = device->m_channelCount > 0 ? device->m_channelCount : 2;
    int frames = len / int(sizeof(float) * channels);
    aluMixData(device, stream, frames, true);
    aluAdvanceSource(device, frames);
    ToDeviceOrder(reinterpret_cast<float*>(stream), frames, channels);
}

}  // namespace

void Audio_ChooseOutputFormat(ALCdevice_struct* device, int hardwareChannels)
{
    const OutputChoice* chosen = &kChoices[1];
    bool known = false;
    for (const OutputChoice& c : kChoices) {
        if (c.hardware == hardwareChannels) {
            chosen = &c;
            known = true;
        }
    }
    if (!known) dbg_csol->Output("Warning: unhandled channel count %d, using Stereo\n", hardwareChannels);
    device->m_format = chosen->format;
    device->m_channelCount = chosen->channels;
    device->m_updateSize = chosen->bytesPerFrame;
}

ALCdevice_sdl::~ALCdevice_sdl() { closePlayback(); }

bool ALCdevice_sdl::openPlayback(const char*)
{
    SilenceSoundLibraryErrors();
    if (!Sdl_Library()) {
        dbg_csol->Output("Error: SDL audio could not start: %s\n", Sdl_LoadError());
        return false;
    }
    if (!s_keptAudio && Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
        dbg_csol->Output("Error: SDL audio could not start: %s\n", Sdl().GetError());
        return false;
    }
    s_keptAudio = false;
    SDL_AudioSpec want{};
    SDL_AudioSpec preferred{};
    want.freq = 48000;
    want.channels = 2;
    if (Sdl().GetDefaultAudioInfo(nullptr, &preferred, 0) == 0) {
        want.freq = preferred.freq;
        want.channels = preferred.channels;
    }
    want.format = AUDIO_F32SYS;
    want.samples = 1024;
    want.callback = RenderCallback;
    want.userdata = this;
    m_unit = Sdl().OpenAudioDevice(nullptr, 0, &want, &m_have,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (m_unit == 0) {
        // The caller falls back to the silent device and says so. SDL's audio stays started: its
        // quit waits for the device-scan thread, asleep for up to a tenth of a second, and that
        // wait would fall on the start of every game on a machine without sound. The runner never
        // quits SDL, so the thread ends with the process; a later open takes no second start.
        s_keptAudio = true;
        return false;
    }
    return true;
}

void ALCdevice_sdl::closePlayback()
{
    if (m_unit == 0) return;
    // Waits for a running callback, which takes the context lock: never call it holding that.
    Sdl().CloseAudioDevice(m_unit);
    m_unit = 0;
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

bool ALCdevice_sdl::resetPlayback()
{
    if (m_unit == 0) return false;
    m_frequency = m_have.freq;
    Audio_ChooseOutputFormat(this, m_have.channels);
    if (m_channelCount != m_have.channels) {
        // SDL feeds the hardware the width it opened with; reopen as stereo, which it converts.
        SDL_AudioSpec want = m_have;
        want.channels = 2;
        want.callback = RenderCallback;
        want.userdata = this;
        Sdl().CloseAudioDevice(m_unit);
        m_unit = Sdl().OpenAudioDevice(nullptr, 0, &want, &m_have, 0);
        if (m_unit == 0) {
            dbg_csol->Output("Error: resetPlayback : SDL_OpenAudioDevice failed: %s\n", Sdl().GetError());
            return false;
        }
    }
    return true;
}

bool ALCdevice_sdl::startPlayback()
{
    if (m_unit == 0) return false;
    Sdl().PauseAudioDevice(m_unit, 0);
    return true;
}

void ALCdevice_sdl::stopPlayback()
{
    if (m_unit != 0) Sdl().PauseAudioDevice(m_unit, 1);
}

void ALCdevice_sdl::pausePlayback() { closePlayback(); }

void ALCdevice_sdl::resumePlayback()
{
    if (openPlayback("null") && resetPlayback()) {
        initPanning();
        startPlayback();
    }
}

ALCdevice_struct* alcOpenDevice(const char*)
{
    ALCdevice_struct* device = new ALCdevice_sdl();
    bool ok = device->openPlayback("null") && alGetError() == 0;
    ok = ok && device->resetPlayback() && alGetError() == 0;
    if (ok) {
        device->initPanning();
        ok = alGetError() == 0;
    }
    ok = ok && device->startPlayback() && alGetError() == 0;
    if (ok) return device;
    delete device;
    rel_csol->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
    device = new ALCdevice_null();
    device->openPlayback("null");
    device->resetPlayback();
    device->initPanning();
    device->startPlayback();
    return device;
}

bool alcCloseDevice(ALCdevice_struct* device)
{
    if (device == nullptr) return false;
    device->stopPlayback();
    device->closePlayback();
    delete device;
    return true;
}

int32_t alcGetError(ALCdevice_struct* device) { return device ? device->m_error : 0; }

void alcGetIntegerv(ALCdevice_struct* device, int32_t param, int32_t size, int32_t* out)
{
    if (param == ALC_CAPTURE_SAMPLES) {
        if (size > 0 && out != nullptr && device != nullptr) *out = device->getRecordingDataLen();
        return;
    }
    dbg_csol->Output("VXOpenAl alcGetIntegerv currently does not support parameter %d\n", param);
}

const char* alcGetString(ALCdevice_struct* device, int32_t param)
{
    // A list of names, each ended by a zero, the list by an empty name.
    static const char kCaptureList[] = "default\0";
    if (param == ALC_DEVICE_SPECIFIER) return device ? "VXOpenAL Device" : nullptr;
    if (param == ALC_CAPTURE_DEVICE_SPECIFIER) {
        if (device == nullptr) return kCaptureList;
        dbg_csol->Output("VXOpenAl alcGetString currently does not support getting the name of a device\n");
        return nullptr;
    }
    dbg_csol->Output("VXOpenAl alcGetIntegerv currently does not support parameter %d\n", param);
    return nullptr;
}
