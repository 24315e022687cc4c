#include <cmath>

#include "runner/audio/mixer_mix.h"

namespace {

constexpr float kRampEpsilon = 1.1920929e-07f;
constexpr float kSilent = 0.001f;

// How much of source channel c goes to output channel j.
float weight(int k, int m, int c, int j)
{
    if (k == 1) return 1.0f;
    if (k != 2) return 0.0f;
    switch (m) {
    case 1:
        return 0.5f;
    case 2:
        return j == c ? 1.0f : 0.0f;
    case 4:
        return (j & 1) == c ? 1.0f : 0.0f;
    case 6:
        if (j == 2 || j == 3) return 0.5f;
        return (j & 1) == c ? 1.0f : 0.0f;
    case 7:
        // Sides as on the other layouts; the back centre, like the front pair, takes both.
        if (j == 2 || j == 3 || j == 6) return 0.5f;
        return (j & 1) == c ? 1.0f : 0.0f;
    case 8:
        if (j == 2 || j == 3) return 0.5f;
        return (j & 1) == c ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

}  // namespace

namespace {

// The common case of a held mono voice on a stereo device, in one pass over the frames. The
// result is the same as the general law's: no ramp on either side, both gains audible.
bool mixMonoToStereoHeld(const float* in, float* out, const float* current, const float* target, int rampLength,
                         int frames)
{
    const float step = rampLength > 0 ? 1.0f / static_cast<float>(rampLength) : 0.0f;
    const float l = current[0], r = current[1];
    if (std::fabs((target[0] - l) * step) > kRampEpsilon || std::fabs((target[1] - r) * step) > kRampEpsilon)
        return false;
    if (!(std::fabs(l) > kSilent) || !(std::fabs(r) > kSilent)) return false;
    for (int t = 0; t < frames; ++t) {
        out[2 * t] += in[t] * l;
        out[2 * t + 1] += in[t] * r;
    }
    return true;
}

}  // namespace

void Mix(int k, const float* in, int m, float* out, float* current, const float* target, int rampLength, int offset,
         int frames)
{
    if (k == 1 && m == 2 &&
        mixMonoToStereoHeld(in, out + static_cast<long>(offset) * 2, current, target, rampLength, frames))
        return;
    const float step = rampLength > 0 ? 1.0f / static_cast<float>(rampLength) : 0.0f;
    for (int c = 0; c < k; ++c) {
        for (int j = 0; j < m; ++j) {
            const float w = weight(k, m, c, j);
            const float g0 = current[j] * w;
            const float g1 = target[j] * w;
            const float delta = (g1 - g0) * step;
            float gain = g0;
            int t = 0;
            float* o = out + static_cast<long>(offset) * m + j;
            if (std::fabs(delta) > kRampEpsilon) {
                const int ramp = rampLength < frames ? rampLength : frames;
                for (; t < ramp; ++t)
                    o[static_cast<long>(t) * m] += in[t * k + c] * (g0 + static_cast<float>(t) * delta);
                gain = ramp == rampLength ? target[j] : g0 + static_cast<float>(ramp) * delta;
                current[j] = gain;
            }
            if (std::fabs(gain) > kSilent)
                for (; t < frames; ++t) o[static_cast<long>(t) * m] += in[t * k + c] * gain;
        }
    }
}

bool MixIsSilent(int k, int m, const float* current, const float* target, int rampLength)
{
    // The same tests, in the same arithmetic, as Mix makes before it writes a frame.
    const float step = rampLength > 0 ? 1.0f / static_cast<float>(rampLength) : 0.0f;
    for (int c = 0; c < k; ++c)
        for (int j = 0; j < m; ++j) {
            const float w = weight(k, m, c, j);
            const float g0 = current[j] * w;
            const float g1 = target[j] * w;
            if (std::fabs((g1 - g0) * step) > kRampEpsilon || std::fabs(g0) > kSilent) return false;
        }
    return true;
}
