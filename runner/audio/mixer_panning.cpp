/*
 * Fills the device's panning table, which holds the speaker gains for each direction round the
 * listener. initPanning picks the speaker layout from the device format, copies its channel count
 * and output order, then shares each direction between the two ring speakers on either side of it.
 * ALsource::calcSourceParams turns a source position into a table index by the same quarter-circle
 * rule, so the two must change together.
 */
#include <cmath>
#include <cstring>

#include "runner/audio/mixer_device.h"
#include "runner/audio/mixer_enums.h"

namespace {

// ringSpeakers and ringDegrees run in parallel over ringSize entries; outputMap names the speaker
// behind each interleaved output channel. The LFE stands only in outputMap, so its table gain
// stays 0.
struct Layout {
    int channels;
    int ringSize;
    int ringSpeakers[8];
    float ringDegrees[8];  // sorted, positive to the listener's right
    int outputMap[8];
};

const Layout kMono = {1, 0, {}, {}, {SPEAKER_FRONT_CENTER}};
const Layout kStereo = {
    2, 2, {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT}, {-90, 90}, {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT}};
const Layout kQuad = {4,
                      4,
                      {SPEAKER_BACK_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_BACK_RIGHT},
                      {-135, -45, 45, 135},
                      {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_BACK_LEFT, SPEAKER_BACK_RIGHT}};
const Layout k51 = {
    6,
    5,
    {SPEAKER_BACK_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_CENTER, SPEAKER_FRONT_RIGHT, SPEAKER_BACK_RIGHT},
    {-110, -30, 0, 30, 110},
    {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_FRONT_CENTER, SPEAKER_LFE, SPEAKER_BACK_LEFT,
     SPEAKER_BACK_RIGHT}};
const Layout k61 = {7,
                    6,
                    {SPEAKER_SIDE_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_CENTER, SPEAKER_FRONT_RIGHT,
                     SPEAKER_SIDE_RIGHT, SPEAKER_BACK_CENTER},
                    {-90, -30, 0, 30, 90, 180},
                    {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_FRONT_CENTER, SPEAKER_LFE, SPEAKER_SIDE_LEFT,
                     SPEAKER_SIDE_RIGHT, SPEAKER_BACK_CENTER}};
const Layout k71 = {8,
                    7,
                    {SPEAKER_BACK_LEFT, SPEAKER_SIDE_LEFT, SPEAKER_FRONT_LEFT, SPEAKER_FRONT_CENTER,
                     SPEAKER_FRONT_RIGHT, SPEAKER_SIDE_RIGHT, SPEAKER_BACK_RIGHT},
                    {-150, -90, -30, 0, 30, 90, 150},
                    {SPEAKER_FRONT_LEFT, SPEAKER_FRONT_RIGHT, SPEAKER_FRONT_CENTER, SPEAKER_LFE, SPEAKER_SIDE_LEFT,
                     SPEAKER_SIDE_RIGHT, SPEAKER_BACK_LEFT, SPEAKER_BACK_RIGHT}};

// A format without a known channel count gives 0 here and is laid out as stereo.
const Layout& layoutFor(int32_t format)
{
    switch (MixFormatChannels(format)) {
    case 1:
        return kMono;
    case 4:
        return kQuad;
    case 6:
        return k51;
    case 7:
        return k61;
    case 8:
        return k71;
    default:
        return kStereo;
    }
}

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

}  // namespace

void ALCdevice_struct::initPanning()
{
    const Layout& l = layoutFor(m_format);
    m_channelCount = l.channels;
    for (int i = 0; i < kMixMaxChannels; ++i) m_outputMap[i] = i < l.channels ? l.outputMap[i] : SPEAKER_FRONT_CENTER;
    // An entry sets at most two gains, so the rest must already be zero when the table is built
    // again.
    std::memset(m_panning, 0, sizeof m_panning);

    float a[8];
    for (int i = 0; i < l.ringSize; ++i) a[i] = l.ringDegrees[i] * kPi / 180.0f;
    const int n = l.ringSize;

    for (int k = 0; k < kPanningEntries; ++k) {
        float* gains = m_panning[k];
        if (n == 0) {
            gains[SPEAKER_FRONT_CENTER] = 1.0f;
            continue;
        }
        // k runs clockwise: 0 ahead, 128 right, 256 behind, 384 left. In the first quarter r / 128
        // is the share |x| / (|x| + |z|), which atan turns back into an angle: r = 32 gives
        // atan(32 / 96), about 18.4 degrees.
        int q = k / 128, r = k % 128;
        float t = static_cast<float>(std::atan(static_cast<double>(r) / (128 - r)));
        float theta = q == 0 ? t : q == 1 ? t + kHalfPi : q == 2 ? t - kPi : t - kHalfPi;

        bool placed = false;
        for (int i = 0; i + 1 < n && !placed; ++i) {
            if (a[i] <= theta && theta < a[i + 1]) {
                // cos and sin keep the summed power at 1. On stereo, 18.4 degrees lies 108.4 / 180
                // of the way from left to right, so f is 54.2 degrees: left 0.585, right 0.811.
                float f = (theta - a[i]) * kHalfPi / (a[i + 1] - a[i]);
                gains[l.ringSpeakers[i]] = std::cos(f);
                gains[l.ringSpeakers[i + 1]] = std::sin(f);
                placed = true;
            }
        }
        if (!placed) {
            // Across the back of the ring, from the last speaker round to the first.
            float th = theta < a[0] ? theta + kTwoPi : theta;
            // Straight behind on quad, th is 180 degrees and f is half a quarter turn, so both
            // back speakers get 0.707.
            float f = (th - a[n - 1]) * kHalfPi / ((a[0] + kTwoPi) - a[n - 1]);
            gains[l.ringSpeakers[n - 1]] = std::cos(f);
            gains[l.ringSpeakers[0]] = std::sin(f);
        }
    }
}
