#pragma once
// A deviceless mixer: a bare device of a chosen format and rate with one current context, mixed
// block by block from the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/audio/mixer.h"

class MixerFixture {
public:
    explicit MixerFixture(int32_t deviceFormat = MIX_FORMAT_STEREO_FLOAT32, int32_t frequency = 48000)
    {
        device.m_format = deviceFormat;
        device.m_frequency = frequency;
        device.initPanning();
        context = alcCreateContext(&device, nullptr);
        alcMakeContextCurrent(context);
        g_mixerTimestamp = 0;
        g_audioTimestamp = 0;
        alGetError();
    }
    ~MixerFixture()
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        g_mixerTimestamp = 0;
        g_audioTimestamp = 0;
        alGetError();
    }
    MixerFixture(const MixerFixture&) = delete;
    MixerFixture& operator=(const MixerFixture&) = delete;

    uint32_t Source()
    {
        uint32_t id = 0;
        alGenSources(1, &id);
        return id;
    }

    // A buffer over samples the fixture keeps alive.
    template <class T>
    uint32_t Buffer(int32_t format, std::vector<T> samples, int32_t frequency = 48000)
    {
        auto& keep = m_samples.emplace_back(samples.size() * sizeof(T));
        std::memcpy(keep.data(), samples.data(), keep.size());
        uint32_t id = 0;
        alGenBuffers(1, &id);
        alBufferData(id, format, keep.data(), static_cast<int32_t>(keep.size()), frequency);
        return id;
    }

    uint32_t MonoFloat(int frames, float value, int32_t frequency = 48000)
    {
        return Buffer(MIX_FORMAT_MONO_FLOAT32, std::vector<float>(static_cast<size_t>(frames), value), frequency);
    }

    // Mixes and advances one block; answers the float frames of a float device.
    std::vector<float> Block(int frames, bool pan = true)
    {
        std::vector<float> out(static_cast<size_t>(frames) * device.m_channelCount, -99.0f);
        aluMixData(&device, out.data(), frames, pan);
        aluAdvanceSource(&device, frames);
        return out;
    }

    int32_t State(uint32_t id)
    {
        int32_t v = 0;
        alGetSourcei(id, MIX_SOURCE_STATE, &v);
        return v;
    }

    ALsource* Record(uint32_t id) { return Mixer_FindSource(context, id); }

    ALCdevice_struct device;
    ALCcontext_struct* context = nullptr;

private:
    std::vector<std::vector<uint8_t>> m_samples;
};
