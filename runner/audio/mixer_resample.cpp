#include "runner/audio/mixer_resample.h"

#include <cstring>

namespace {

constexpr uint32_t kFracBits = 14;
constexpr uint32_t kFracOne = 1u << kFracBits;
constexpr float kFracScale = 1.0f / kFracOne;

struct Unsigned8 {
    static float get(const uint8_t* d, uint32_t i) { return (static_cast<float>(d[i]) - 128.0f) * 0.0078125f; }
};

struct Signed16 {
    static float get(const uint8_t* d, uint32_t i)
    {
        // Little-endian, and the caller's memory need not be aligned.
        int16_t v = static_cast<int16_t>(d[2 * i] | (d[2 * i + 1] << 8));
        return static_cast<float>(v) * (1.0f / 32768.0f);
    }
};

struct Float32 {
    static float get(const uint8_t* d, uint32_t i)
    {
        float v;
        std::memcpy(&v, d + 4 * static_cast<size_t>(i), sizeof v);
        return v;
    }
};

// Carries a position that ran past the end of its buffer: round again when looping, else on to
// the next queued buffer. False when the data ends there, or when the next buffer holds another
// format (its frames cannot be read with this resampler; the advance moves the source onto it
// and the next block mixes it with its own).
bool carry(const ALbuffer*& b, uint32_t& p, bool looping, int32_t format)
{
    while (p >= static_cast<uint32_t>(b->frameCount)) {
        uint32_t excess = p - static_cast<uint32_t>(b->frameCount);
        if (looping && b->frameCount > 0) {
            p = static_cast<uint32_t>(b->loopStart) + excess;
            continue;
        }
        b = b->queueNext;
        if (!b || b->format != format || !b->data)
            return false;
        p = static_cast<uint32_t>(b->loopStart) + excess;
    }
    return true;
}

template <int CH, class S>
int resample(float* out, int frames, const ALbuffer* buffer, const ALsource* src, const ALCdevice_struct* dev)
{
    const uint32_t step = Mixer_Step(buffer, src, dev);
    const bool looping = src->looping;
    const int32_t format = buffer->format;
    const ALbuffer* b = buffer;
    uint32_t p = src->sampleOffset, f = src->fraction;
    // An offset set past the end starts where the end rule puts it, never outside the data.
    if (!b->data || !carry(b, p, looping, format))
        return 0;
    const uint8_t* data = b->data;
    uint32_t count = static_cast<uint32_t>(b->frameCount);

    for (int i = 0; i < frames; ++i) {
        uint32_t q;
        if (p + 1 < count)
            q = p + 1;
        else
            q = looping ? static_cast<uint32_t>(b->loopStart) : p;
        const float t = static_cast<float>(f) * kFracScale;
        const float u = 1.0f - t;
        for (int c = 0; c < CH; ++c)
            out[i * CH + c] = S::get(data, p * CH + c) * u + S::get(data, q * CH + c) * t;
        f += step;
        p += f >> kFracBits;
        f &= kFracOne - 1;
        if (p >= count) {
            if (!carry(b, p, looping, format))
                return i;
            data = b->data;
            count = static_cast<uint32_t>(b->frameCount);
        }
    }
    return frames;
}

}  // namespace

uint32_t Mixer_Step(const ALbuffer* buffer, const ALsource* source, const ALCdevice_struct* device)
{
    if (device->m_frequency <= 0)
        return 0;
    float step = static_cast<float>(buffer->frequency) * (source->pitchFactorLastMix * source->pitch) /
                 static_cast<float>(device->m_frequency) * static_cast<float>(kFracOne);
    if (!(step > 0.0f))
        return 0;
    return step >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(step);
}

const MixResampler g_convertResampleFunct[3][5] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, resample<1, Unsigned8>, resample<1, Signed16>, nullptr, resample<1, Float32>},
    {nullptr, resample<2, Unsigned8>, resample<2, Signed16>, nullptr, resample<2, Float32>},
};
