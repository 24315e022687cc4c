// The one capture device of the process: an SDL capture device fills a ring buffer from its own
// thread, and the main thread takes 16-bit mono samples out of it at the requested rate.
#include <algorithm>
#include <cstring>

#include "runner/audio/audio_devices.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/ring_buffer.h"
#include "runner/platform/sdl_library.h"

namespace {

constexpr int kCaptureRate = 16000;
constexpr int kCaptureFrames = 32000;

void CaptureCallback(void* userdata, Uint8* stream, int len)
{
    auto* device = static_cast<ALCdevice_capture_sdl*>(userdata);
    // What does not fit is dropped: the ring keeps the oldest input.
    if (device->m_recording && device->m_ring != nullptr) device->m_ring->Write(stream, len);
}

}  // namespace

ALCdevice_capture_sdl* ALCdevice_capture_sdl::GetCaptureDevice(const char*)
{
    static ALCdevice_capture_sdl* s_captureDevice = new ALCdevice_capture_sdl();
    return s_captureDevice;
}

bool ALCdevice_capture_sdl::openRecording(int rate, int frames)
{
    if (!Sdl_Library()) {
        rel_csol->Output("Error : openRecording : SDL audio could not start: %s\n", Sdl_LoadError());
        return false;
    }
    if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
        rel_csol->Output("Error : openRecording : SDL audio could not start: %s\n", Sdl().GetError());
        return false;
    }
    SDL_AudioSpec want{};
    SDL_AudioSpec preferred{};
    want.freq = rate;
    if (Sdl().GetDefaultAudioInfo(nullptr, &preferred, 1) == 0 && preferred.freq > 0) want.freq = preferred.freq;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = CaptureCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_unit = Sdl().OpenAudioDevice(nullptr, 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_unit == 0) {
        rel_csol->Output("Error : openRecording : SDL_OpenAudioDevice failed: %s\n", Sdl().GetError());
        Sdl().QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_hardwareRate = have.freq;
    m_ratio = float(have.freq) / float(rate);
    m_requestedFrames = frames;
    m_frequency = rate;
    m_scratchBytes = m_hardwareRate * 2;
    m_scratch = static_cast<int16_t*>(VXAlloc(size_t(m_scratchBytes)));
    std::memset(m_scratch, 0, size_t(m_scratchBytes));
    m_ring = new VXRingBuffer(m_scratchBytes * 32);
    return true;
}

void ALCdevice_capture_sdl::closeRecording()
{
    if (m_recording) stopRecording();
    // Closing waits for the callback, so the ring goes only after the device.
    if (m_unit != 0) {
        Sdl().CloseAudioDevice(m_unit);
        m_unit = 0;
        Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    }
    delete m_ring;
    m_ring = nullptr;
    VXFree(m_scratch);
    m_scratch = nullptr;
    m_scratchBytes = 0;
}

void ALCdevice_capture_sdl::startRecording()
{
    closeRecording();
    if (!openRecording(kCaptureRate, kCaptureFrames)) return;
    m_recording = 1;
    Sdl().PauseAudioDevice(m_unit, 0);
}

void ALCdevice_capture_sdl::stopRecording()
{
    m_recording = 0;
    if (m_unit != 0) Sdl().PauseAudioDevice(m_unit, 1);
}

int ALCdevice_capture_sdl::getRecordingDataLen()
{
    if (m_ring == nullptr) return 0;
    return int(float(m_ring->LengthUsed()) / (2.0f * m_ratio));
}

void ALCdevice_capture_sdl::getRecordingData(void* out, int count)
{
    auto* samples = static_cast<int16_t*>(out);
    if (m_ring == nullptr || m_scratch == nullptr) {
        std::memset(samples, 0, size_t(std::max(count, 0)) * 2);
        return;
    }
    const int step = int(m_ratio * 16384.0f);
    const int scratchSamples = m_scratchBytes / 2;
    // The scratch holds one second of input; more may wait, so the window is folded from the
    // scratch a second at a time instead of reading everything asked for into it at once.
    int64_t want = int64_t(2.0f * float(count) * m_ratio) & ~int64_t(1);
    int64_t a = 0;
    int64_t base = 0;  // hardware sample index of scratch[0]
    int64_t filled = 0;
    auto refill = [&](int64_t from) {
        base = from;
        int bytes = int(std::min<int64_t>(want, m_scratchBytes));
        if (bytes > 0) m_ring->Read(reinterpret_cast<uint8_t*>(m_scratch), bytes);
        want -= bytes;
        filled = scratchSamples;
    };
    refill(0);
    auto at = [&](int64_t r) -> int32_t {
        if (r - base >= filled) refill(base + filled);
        return m_scratch[r - base];
    };
    int64_t r = 0;
    for (int i = 0; i < count; ++i) {
        int64_t e = a / 16384;
        if (r == e) {
            samples[i] = int16_t(at(r));
        } else {
            int32_t v = at(r);
            ++r;
            while (r < e) {
                v = (v + at(r)) >> 1;
                ++r;
            }
            samples[i] = int16_t(v);
            r = e;
        }
        a += step;
    }
}

ALCdevice_struct* alcCaptureOpenDevice(const char* name, uint32_t, int32_t, int32_t)
{
    return ALCdevice_capture_sdl::GetCaptureDevice(name);
}

void alcCaptureStart(ALCdevice_struct* device)
{
    if (device) device->startRecording();
}

void alcCaptureStop(ALCdevice_struct* device)
{
    if (device) device->stopRecording();
}

void alcCaptureSamples(ALCdevice_struct* device, void* out, int32_t count)
{
    if (device) device->getRecordingData(out, count);
}

bool alcCaptureCloseDevice(ALCdevice_struct* device)
{
    if (device) {
        device->stopRecording();
        device->closeRecording();
    }
    return true;
}
