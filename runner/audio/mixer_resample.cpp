#include "runner/audio/mixer_resample.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t kFracBits = 14;
constexpr uint32_t kFracOne = 1u << kFracBits;
constexpr float kFracScale = 1.0f / kFracOne;

// Each sample kind reads a raw value and names the power-of-two scale that turns it into a
// float sample. Scaling by a power of two is exact, so it is applied once after interpolating.
struct Unsigned8 {
    static constexpr float kScale = 0.0078125f;
    static constexpr uint32_t kBytes = 1;
    using Raw = int32_t;
    static Raw load(const uint8_t* d, uint32_t i) { return static_cast<int32_t>(d[i]) - 128; }
    static float raw(const uint8_t* d, uint32_t i) { return static_cast<float>(load(d, i)); }
};

// The caller's memory need not be aligned; the host is little-endian like the data.
static_assert(std::endian::native == std::endian::little);

struct Signed16 {
    static constexpr float kScale = 1.0f / 32768.0f;
    static constexpr uint32_t kBytes = 2;
    using Raw = int32_t;
    static Raw load(const uint8_t* d, uint32_t i)
    {
        int16_t v;
        std::memcpy(&v, d + 2 * static_cast<size_t>(i), sizeof v);
        return v;
    }
    static float raw(const uint8_t* d, uint32_t i) { return static_cast<float>(load(d, i)); }
};

struct Float32 {
    static constexpr float kScale = 1.0f;
    static constexpr uint32_t kBytes = 4;
    using Raw = float;
    static Raw load(const uint8_t* d, uint32_t i)
    {
        float v;
        std::memcpy(&v, d + 4 * static_cast<size_t>(i), sizeof v);
        return v;
    }
    static float raw(const uint8_t* d, uint32_t i) { return load(d, i); }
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
        if (!b || b->format != format || !b->data) return false;
        p = static_cast<uint32_t>(b->loopStart) + excess;
    }
    return true;
}

// A block reads each voice's next stretch of samples once; asking for all its cache lines at
// the start lets the loads of 128 voices overlap instead of missing one line after another.
void prefetchRun(const uint8_t* data, uint32_t first, uint64_t last, uint32_t frameBytes)
{
    const uint8_t* from = data + static_cast<size_t>(first) * frameBytes;
    const uint8_t* to = data + static_cast<size_t>(last + 1) * frameBytes;
    for (const uint8_t* line = from; line < to; line += 64) __builtin_prefetch(line);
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
    if (!b->data || !carry(b, p, looping, format)) return 0;
    const uint8_t* data = b->data;
    uint32_t count = static_cast<uint32_t>(b->frameCount);

    int i = 0;
    while (i < frames) {
        if (p + 1 < count) {
            // The run of frames whose next frame is still inside the buffer needs no end checks,
            // and its positions are one running sum of the step.
            uint64_t room = (static_cast<uint64_t>(count - 1 - p) << kFracBits) - f;
            uint64_t run = step ? (room + step - 1) / step : static_cast<uint64_t>(frames - i);
            int end = run < static_cast<uint64_t>(frames - i) ? i + static_cast<int>(run) : frames;
            uint64_t pos = (static_cast<uint64_t>(p) << kFracBits) | f;
            prefetchRun(data, p, (pos + static_cast<uint64_t>(end - i) * step) >> kFracBits, S::kBytes * CH);
            if constexpr (CH == 1) {
                // Four frames at a time: the loads stay scalar, the arithmetic goes wide.
                for (; i + 4 <= end; i += 4) {
                    typename S::Raw a[4], b[4];
                    int32_t fr[4];
                    for (int k = 0; k < 4; ++k) {
                        const uint64_t pk = pos + static_cast<uint64_t>(k) * step;
                        const uint32_t at = static_cast<uint32_t>(pk >> kFracBits);
                        a[k] = S::load(data, at);
                        b[k] = S::load(data, at + 1);
                        fr[k] = static_cast<int32_t>(pk & (kFracOne - 1));
                    }
                    for (int k = 0; k < 4; ++k) {
                        const float t = static_cast<float>(fr[k]) * kFracScale;
                        const float u = 1.0f - t;
                        out[i + k] = (static_cast<float>(a[k]) * u + static_cast<float>(b[k]) * t) * S::kScale;
                    }
                    pos += 4 * static_cast<uint64_t>(step);
                }
            }
            for (; i < end; ++i) {
                const uint32_t at = static_cast<uint32_t>(pos >> kFracBits);
                const float t = static_cast<float>(pos & (kFracOne - 1)) * kFracScale;
                const float u = 1.0f - t;
                for (int c = 0; c < CH; ++c)
                    out[i * CH + c] = (S::raw(data, at * CH + c) * u + S::raw(data, (at + 1) * CH + c) * t) * S::kScale;
                pos += step;
            }
            p = static_cast<uint32_t>(pos >> kFracBits);
            f = static_cast<uint32_t>(pos & (kFracOne - 1));
        } else {
            const uint32_t q = looping ? static_cast<uint32_t>(b->loopStart) : p;
            const float t = static_cast<float>(f) * kFracScale;
            const float u = 1.0f - t;
            for (int c = 0; c < CH; ++c)
                out[i * CH + c] = (S::raw(data, p * CH + c) * u + S::raw(data, q * CH + c) * t) * S::kScale;
            f += step;
            p += f >> kFracBits;
            f &= kFracOne - 1;
            ++i;
        }
        if (p >= count) {
            // The frame just written is the one whose step crossed the end.
            if (!carry(b, p, looping, format)) return i - 1;
            data = b->data;
            count = static_cast<uint32_t>(b->frameCount);
        }
    }
    return frames;
}

}  // namespace

uint32_t Mixer_Step(const ALbuffer* buffer, const ALsource* source, const ALCdevice_struct* device)
{
    if (device->m_frequency <= 0) return 0;
    float step = static_cast<float>(buffer->frequency) * (source->pitchFactorLastMix * source->pitch) /
                 static_cast<float>(device->m_frequency) * static_cast<float>(kFracOne);
    if (!(step > 0.0f)) return 0;
    return step >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(step);
}

const MixResampler g_convertResampleFunct[3][5] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, resample<1, Unsigned8>, resample<1, Signed16>, nullptr, resample<1, Float32>},
    {nullptr, resample<2, Unsigned8>, resample<2, Signed16>, nullptr, resample<2, Float32>},
};
