/*
 * Turns a source's position, motion and cone into one gain per output channel and a pitch factor.
 * calcSourceParams moves the vectors into listener space, multiplies distance attenuation, the
 * given gain and the cone gain, and limits the product before the listener gain is applied. Flat
 * sources leave at that point; the others get a Doppler factor and, if asked, a share per speaker
 * from the table that initPanning built. The source itself is not changed, and results go only to
 * out.
 */
#include <algorithm>
#include <cmath>

#include "runner/audio/mixer.h"

namespace {

struct Vec {
    float x, y, z;
};

Vec vec(const float* v) { return {v[0], v[1], v[2]}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(Vec a) { return std::sqrt(dot(a, a)); }

// A zero vector comes back as it is, so callers test the length before relying on a direction.
Vec normalise(Vec a)
{
    float l = length(a);
    if (l > 0.0f) return {a.x / l, a.y / l, a.z / l};
    return a;
}

// With r = 1 and rho = 1, a distance of 4 gives 1 / (1 + 3) = 0.25. Unclamped, a distance below r
// gives more than 1.
float inverse(float dist, float r, float rho)
{
    if (r <= 0.0f) return 1.0f;
    float denom = r + rho * (dist - r);
    return denom > 0.0f ? r / denom : 1.0f;
}

// With r = 1, m = 11 and rho = 1, a distance of 6 gives 1 - 5 / 10 = 0.5. Equal r and m would
// divide by zero.
float linear(float dist, float r, float m, float rho)
{
    if (m == r) return 1.0f;
    return 1.0f - rho * (std::min(dist, m) - r) / (m - r);
}

float exponent(float dist, float r, float rho)
{
    if (r > 0.0f && dist > 0.0f)
        return static_cast<float>(std::pow(static_cast<double>(dist / r), -static_cast<double>(rho)));
    return 1.0f;
}

float attenuation(int32_t model, float dist, float r, float m, float rho)
{
    switch (model) {
    case MIX_INVERSE_DISTANCE:
        return inverse(dist, r, rho);
    case MIX_LINEAR_DISTANCE:
        return linear(dist, r, m, rho);
    case MIX_EXPONENT_DISTANCE:
        return exponent(dist, r, rho);
    case MIX_INVERSE_DISTANCE_CLAMPED:
    case MIX_LINEAR_DISTANCE_CLAMPED:
    case MIX_EXPONENT_DISTANCE_CLAMPED: {
        // std::clamp is undefined when its lower bound exceeds the upper one.
        if (r > m) return 1.0f;
        float d = std::clamp(dist, r, m);
        if (model == MIX_INVERSE_DISTANCE_CLAMPED) return inverse(d, r, rho);
        if (model == MIX_LINEAR_DISTANCE_CLAMPED) return linear(d, r, m, rho);
        return exponent(d, r, rho);
    }
    default:
        return 1.0f;
    }
}

constexpr float kRadToDeg = 57.29577951308232f;

}  // namespace

void ALsource::calcSourceParams(ALCcontext_struct* ctx, ALCdevice_struct* device, float withGain, SMixingParams* out,
                                bool pan) const
{
    // Into listener space: x to the right, y up, z behind.
    Vec p = vec(position), v = vec(velocity), d = vec(direction), w = {0, 0, 0};
    // A relative source is already in listener space, and w stays zero, so the listener's own
    // motion does not shift its pitch.
    if (!relative) {
        Vec at = normalise(vec(ctx->listenerAt));
        Vec up = normalise(vec(ctx->listenerUp));
        Vec right = normalise(cross(at, up));
        auto toListener = [&](Vec a) { return Vec{dot(a, right), dot(a, up), -dot(a, at)}; };
        Vec lp = vec(ctx->listenerPosition);
        p = toListener({p.x - lp.x, p.y - lp.y, p.z - lp.z});
        v = toListener(v);
        d = toListener(d);
        w = toListener(vec(ctx->listenerVelocity));
    }

    float dist = length(p);
    Vec toListener = dist > 0.0f ? Vec{-p.x / dist, -p.y / dist, -p.z / dist} : Vec{-p.x, -p.y, -p.z};
    d = normalise(d);

    float gd = attenuation(distanceModel, dist, referenceDistance, maxDistance, rolloffFactor);

    float angle = 90.0f;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    if (length(d) > 0.0f && length(toListener) > 0.0f)
        angle = std::acos(std::clamp(dot(d, toListener), -1.0f, 1.0f)) * kRadToDeg;
    float gc;
    if (angle < coneInnerAngle) gc = 1.0f;
    else if (angle <= coneOuterAngle)
        gc = 1.0f + (coneOuterGain - 1.0f) * (angle - coneInnerAngle) / (coneOuterAngle - coneInnerAngle);
    else gc = coneOuterGain;

    float g = gd * withGain * gc;
    // The minimum is applied last, so it wins if it exceeds the maximum. The listener gain comes
    // after both and can take the result outside them.
    g = std::min(g, maxGain);
    g = std::max(g, minGain);
    const float finalGain = ctx->listenerGain * g;

    const int channels = device->m_channelCount;
    for (int i = 0; i < kMixMaxChannels; ++i) out->gains[i] = 0.0f;

    if (flat) {
        out->pitch = 1.0f;
        for (int i = 0; i < channels; ++i) out->gains[i] = finalGain;
        return;
    }

    // Doppler; a combined factor of 0 switches the shift off (pitch factor 1).
    float df = ctx->dopplerFactor * dopplerFactor;
    if (df > 0.0f) {
        float c = ctx->dopplerVelocity * ctx->speedOfSound;
        float limit = c / df;
        float vs = dot(v, toListener), vl = dot(w, toListener);
        // Positive vs means the source approaches. Stopping 1 short of the limit keeps the divisor
        // below at df or more, so above zero. With c = 343.3 and df = 1, a source approaching at
        // 34.33 gives 343.3 / 308.97, about 1.11.
        if (vs >= limit) vs = limit - 1.0f;
        else if (vs <= -limit) vs = 1.0f - limit;
        if (vl >= limit) vl = limit - 1.0f;
        else if (vl <= -limit) vl = 1.0f - limit;
        out->pitch = (c - vl * df) / (c - vs * df);
    } else {
        out->pitch = 1.0f;
    }

    if (!pan) {
        for (int i = 0; i < channels; ++i) out->gains[i] = finalGain;
        return;
    }

    float x = p.x, z = p.z;
    // Inside the reference distance x and z stay short of the unit circle, so direct falls towards
    // 0 and the sound spreads over all speakers as the source nears the listener.
    float scale = std::max(dist, referenceDistance);
    if (scale > 0.0f) {
        x /= scale;
        z /= scale;
    }
    float s = std::fabs(x) + std::fabs(z);
    // A position that is not finite has no direction; it takes the entry straight ahead.
    float share = s > 0.0f ? std::fabs(x) * 128.0f / s + 0.5f : 0.0f;
    int pIdx = share >= 0.0f && share <= 129.0f ? static_cast<int>(share) : 0;
    // x = -3, z = 1 gives a share of 96; behind makes it 160, and left makes it 352. The mask
    // brings 512, straight ahead with a tiny negative x, back to 0.
    int k = z <= 0.0f ? pIdx : 256 - pIdx;
    if (x < 0.0f) k = 512 - k;
    k &= kPanningEntries - 1;
    const float* entry = device->m_panning[k];
    float direct = std::sqrt(x * x + z * z);
    // At the listener direct is 0, and on stereo each channel gets 1 / sqrt(2), keeping the summed
    // power at 1.
    float spread = (1.0f - direct) / std::sqrt(static_cast<float>(channels));
    for (int i = 0; i < channels; ++i) {
        int speaker = device->m_outputMap[i];
        out->gains[i] = speaker == SPEAKER_LFE ? finalGain : (entry[speaker] * direct + spread) * finalGain;
    }
}
