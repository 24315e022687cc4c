#pragma once
// The voice layer over a pull device: 128 sources made by the real start-up, sounds made from
// samples the fixture keeps, each step one Audio_Tick that mixes a 60th of a second, and the
// console's text kept for the messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_device_pull.h"
#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_gain.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_hardware.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"

class VoicesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_console.clear();
        g_pConsoleSink = [](const char* text, bool) { s_console += text; };
        device = new ALCdevice_pull(nullptr);
        context = alcCreateContext(device, nullptr);
        alcMakeContextCurrent(context);
        g_mixerTimestamp = 0;
        g_audioTimestamp = 0;
        alGetError();
        g_fNoAudio = false;
        g_UseNewAudio = true;
        g_falloffmodel = 0;
        g_GlobalListenerMask = 1;
        // Already "brought up": the pull device and its context stand for the hardware.
        g_pSoundHardware = new SoundHardware();
        Audio_Init();
    }
    void TearDown() override
    {
        Audio_Quit();
        delete g_pSoundHardware;
        g_pSoundHardware = nullptr;
        g_AudioHooks = {};
        g_pfnAudioClock = s_defaultClock;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        delete device;
        g_pConsoleSink = nullptr;
        g_mixerTimestamp = 0;
        g_audioTimestamp = 0;
    }

    // A new asset of mono float samples at 48000 Hz; answers its id.
    int Sound(std::vector<float> samples, float gain = 1.0f)
    {
        auto& keep = m_samples.emplace_back(std::move(samples));
        uint32_t buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, MIX_FORMAT_MONO_FLOAT32, keep.data(), int32_t(keep.size() * sizeof(float)), 48000);
        auto* s = new cAudio_Sound();
        s->m_mixerBuffer = int32_t(buffer);
        s->m_gain = gain;
        s->m_length = -1.0f;
        mSounds.push_back(s);
        mSoundNames.push_back(nullptr);
        return int(mSounds.size()) - 1;
    }
    // A constant of one second.
    int Steady(float value = 0.5f, int frames = 48000) { return Sound(std::vector<float>(size_t(frames), value)); }
    // A sine of the frequency, one second long.
    int Sine(double hz, int frames = 48000)
    {
        std::vector<float> s(static_cast<size_t>(frames));
        for (size_t i = 0; i < s.size(); ++i) s[i] = float(0.5 * std::sin(2 * M_PI * hz * double(i) / 48000.0));
        return Sound(std::move(s));
    }

    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) Audio_Tick();
    }

    CNoise* Voice(int voiceId) { return Audio_GetNoiseFromID(voiceId); }
    ALsource* Record(const CNoise* v) { return Mixer_FindSource(context, Audio_VoiceSource(v)); }
    int32_t State(const CNoise* v)
    {
        int32_t state = 0;
        alGetSourcei(Audio_VoiceSource(v), MIX_SOURCE_STATE, &state);
        return state;
    }
    // The left and right samples of the last step's mix, as RMS.
    double Rms(int channel) const
    {
        double sum = 0;
        size_t n = device->m_last.size() / 2;
        for (size_t i = 0; i < n; ++i) sum += double(device->m_last[2 * i + channel]) * device->m_last[2 * i + channel];
        return n ? std::sqrt(sum / double(n)) : 0.0;
    }
    bool Said(const std::string& text) const { return s_console.find(text) != std::string::npos; }

    static inline std::string s_console;
    static inline int64_t (*s_defaultClock)() = g_pfnAudioClock;
    ALCdevice_pull* device = nullptr;
    ALCcontext_struct* context = nullptr;

private:
    std::vector<std::vector<float>> m_samples;
};
