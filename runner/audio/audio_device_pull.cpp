/*
 * Mixes audio only when asked: a pull fills a buffer, advances the sources and adds to a frame
 * total, from which the device's time is worked out. The step version turns a step rate into whole
 * frames and passes them to the plain pull. An environment variable selects the device, and a
 * lookup finds it again through the current context.
 */
#include "runner/audio/audio_device_pull.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runner/audio/mixer.h"
#include "runner/core/console.h"

ALCdevice_pull::ALCdevice_pull(const char* file)
{
    m_format = MIX_FORMAT_STEREO_FLOAT32;
    m_frequency = 48000;
    initPanning();
    if (file != nullptr && *file != '\0') {
        m_file = std::fopen(file, "wb");
        if (m_file == nullptr) dbg_csol->Output("Audio: the pull device cannot write %s\n", file);
    }
}

ALCdevice_pull::~ALCdevice_pull()
{
    if (m_file != nullptr) std::fclose(m_file);
}

// Multiplying before dividing keeps the fraction of a second: 800 frames at 48000 Hz give 16666
// µs.
int64_t ALCdevice_pull::Now() const { return m_frequency > 0 ? m_framesMixed * 1000000 / m_frequency : 0; }

void ALCdevice_pull::Pull(int frames)
{
    if (frames <= 0) return;
    const int channels = m_channelCount > 0 ? m_channelCount : 2;
    m_last.assign(size_t(frames) * size_t(channels), 0.0f);
    aluMixData(this, m_last.data(), frames, true);
    aluAdvanceSource(this, frames);
    m_framesMixed += frames;
    // The mixer stamps its blocks with the wall clock; here time is what has been mixed.
    g_mixerTimestamp.store(Now(), std::memory_order_relaxed);
    if (m_file != nullptr) {
        std::fwrite(m_last.data(), sizeof(float), m_last.size(), m_file);
        std::fflush(m_file);
    }
}

void ALCdevice_pull::PullStep(double stepsPerSecond)
{
    // Written as a negated test so that not-a-number also becomes 60.
    if (!(stepsPerSecond > 0.0)) stepsPerSecond = 60.0;
    // At 256 steps per second a step wants 187.5 frames: 187 are pulled, then 188 with the carried
    // half.
    double want = double(m_frequency) / stepsPerSecond + m_carry;
    double whole = std::floor(want);
    m_carry = want - whole;
    Pull(int(whole));
}

ALCdevice_pull* Audio_PullDevice()
{
    ALCcontext_struct* context = alcGetCurrentContext();
    return context ? dynamic_cast<ALCdevice_pull*>(alcGetContextsDevice(context)) : nullptr;
}

ALCdevice_struct* Audio_OpenTestDevice()
{
    const char* spec = std::getenv("VX_TEST_AUDIO");
    if (spec == nullptr || std::strncmp(spec, "pull", 4) != 0) return nullptr;
    if (spec[4] != '\0' && spec[4] != ':') return nullptr;
    return new ALCdevice_pull(spec[4] == ':' ? spec + 5 : nullptr);
}
