// labels: audio mixer
#include <gtest/gtest.h>

#include <cmath>

#include "tests/audio/mixer_fixture.h"

namespace {

// Checks the gains and pitch that calcSourceParams works out for one source, calling it on the
// record directly so that no samples are mixed. Passing pan as false puts the same final gain on
// all channels, which the distance and cone tests use to read attenuation apart from direction.
// Coordinates follow the default listener, who sits at the origin facing -z with +x to the right.
// kPanHalf is the gain of each of two speakers sharing a sound at equal power: its square is one
// half.
constexpr float kPanHalf = 0.70710677f;

SMixingParams ParamsAt(MixerFixture& mixer, float x, float y, float z, bool pan = true)
{
    uint32_t id = mixer.Source();
    alSource3f(id, MIX_POSITION, x, y, z);
    alSourcef(id, MIX_ROLLOFF_FACTOR, 0.0f);  // panning alone, no distance loss
    SMixingParams p;
    mixer.Record(id)->calcSourceParams(mixer.context, &mixer.device, 1.0f, &p, pan);
    return p;
}

struct PanCase {
    const char* name;
    int32_t deviceFormat;
    float x, y, z;
    float gains[8];
};

// In 5.1 a source to the right is at 90 degrees, 60 of the 80 degrees from front right to back
// right, so the pair gets cos 67.5 = 0.383 and sin 67.5 = 0.924, whose squares add up to 1. The
// LFE channel stays at 1 in each 5.1 row whatever the direction.
TEST(MixerPanning, GainsPerOutputChannel)
{
    const float spreadStereo = 1.0f / std::sqrt(2.0f);
    // At the listener there is no direction, so the gain is spread evenly; the divisor counts all
    // six channels, though the LFE keeps its own 1.
    const float spread51 = 1.0f / std::sqrt(6.0f);
    const PanCase cases[] = {
        {"ahead", MIX_FORMAT_STEREO_FLOAT32, 0, 0, -5, {kPanHalf, kPanHalf}},
        {"right", MIX_FORMAT_STEREO_FLOAT32, 3, 0, 0, {0, 1}},
        {"left", MIX_FORMAT_STEREO_FLOAT32, -3, 0, 0, {1, 0}},
        {"behind", MIX_FORMAT_STEREO_FLOAT32, 0, 0, 2, {kPanHalf, kPanHalf}},
        {"at the listener", MIX_FORMAT_STEREO_FLOAT32, 0, 0, 0, {spreadStereo, spreadStereo}},
        {"mono anywhere", MIX_FORMAT_MONO16, 4, 0, 1, {1}},
        {"mono at the listener", MIX_FORMAT_MONO16, 0, 0, 0, {1}},
        // Output order front left, front right, centre, LFE, back left, back right.
        {"5.1 ahead", MIX_FORMAT_51CHN32, 0, 0, -1, {0, 0, 1, 1, 0, 0}},
        {"5.1 right",
         MIX_FORMAT_51CHN32,
         1,
         0,
         0,
         {0, std::cos(60.0f / 80.0f * 1.5707964f), 0, 1, 0, std::sin(60.0f / 80.0f * 1.5707964f)}},
        {"5.1 at the listener", MIX_FORMAT_51CHN32, 0, 0, 0, {spread51, spread51, spread51, 1, spread51, spread51}},
        {"quad behind", MIX_FORMAT_QUAD32, 0, 0, 1, {0, 0, kPanHalf, kPanHalf}},
    };
    for (const PanCase& c : cases) {
        MixerFixture mixer(c.deviceFormat);
        SMixingParams p = ParamsAt(mixer, c.x, c.y, c.z);
        for (int i = 0; i < mixer.device.m_channelCount; ++i)
            EXPECT_NEAR(p.gains[i], c.gains[i], 1e-6f) << c.name << " channel " << i;
        for (int i = mixer.device.m_channelCount; i < kMixMaxChannels; ++i)
            EXPECT_EQ(p.gains[i], 0.0f) << c.name << " channel " << i;
    }
}

TEST(MixerPanning, HalfwayBetweenSpeakersIsExact)
{
    MixerFixture mixer;
    // Compared without a tolerance, unlike the ring below: entry 0 is straight ahead and must give
    // both speakers the same float, and entry 384 must be full left with no rounding error.
    EXPECT_EQ(mixer.device.m_panning[0][SPEAKER_FRONT_LEFT], kPanHalf);
    EXPECT_EQ(mixer.device.m_panning[0][SPEAKER_FRONT_RIGHT], kPanHalf);
    EXPECT_EQ(mixer.device.m_panning[384][SPEAKER_FRONT_LEFT], 1.0f);
    // Constant power round the whole ring.
    for (int k = 0; k < kPanningEntries; ++k) {
        float l = mixer.device.m_panning[k][SPEAKER_FRONT_LEFT], r = mixer.device.m_panning[k][SPEAKER_FRONT_RIGHT];
        EXPECT_NEAR(l * l + r * r, 1.0f, 1e-5f) << k;
    }
}

// With the default reference and rolloff of 1, distance 5 gives 1 / (1 + (5 - 1)) = 0.2, and
// without panning the LFE gets it too.
TEST(MixerPanning, WithoutPanEveryChannelGetsTheFinalGain)
{
    MixerFixture mixer(MIX_FORMAT_51CHN16);
    uint32_t id = mixer.Source();
    alSource3f(id, MIX_POSITION, 5, 0, 0);
    SMixingParams p;
    mixer.Record(id)->calcSourceParams(mixer.context, &mixer.device, 1.0f, &p, false);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(p.gains[i], 0.2f) << i;  // inverse clamped at distance 5
}

TEST(MixerPanning, ListenerOrientationTurnsTheScene)
{
    MixerFixture mixer;
    // Facing +x with y up: a source at +x is straight ahead, one at +z is to the right.
    const float orientation[6] = {1, 0, 0, 0, 1, 0};
    alListenerfv(MIX_ORIENTATION, orientation);
    // The listener's right is forward cross up, (1,0,0) x (0,1,0) = (0,0,1). Positions count
    // relative to the listener, so x = 12 is 2 units ahead.
    alListener3f(MIX_POSITION, 10, 0, 0);
    SMixingParams ahead = ParamsAt(mixer, 12, 0, 0);
    EXPECT_NEAR(ahead.gains[0], kPanHalf, 1e-6f);
    EXPECT_NEAR(ahead.gains[1], kPanHalf, 1e-6f);
    SMixingParams right = ParamsAt(mixer, 10, 0, 1);
    EXPECT_NEAR(right.gains[0], 0.0f, 1e-6f);
    EXPECT_NEAR(right.gains[1], 1.0f, 1e-6f);
}

struct GainCase {
    const char* name;
    int32_t model;
    float reference, maximum, rolloff;
    float distance;
    float expected;
};

// Inverse: distance 4 gives 1 / (1 + (4 - 1)) = 0.25; clamping holds 400 at 100, and without it
// 0.5 gives 1 / 0.5 = 2. Linear: 6 gives 1 - (6 - 1) / (11 - 1) = 0.5, and 0 gives 1.1 unclamped.
// Exponent: 8 / 2 to the power -2 is 0.0625. Equal reference and maximum would divide by zero in
// the linear formula, so that row expects 1.
TEST(MixerAttenuation, DistanceModels)
{
    const float big = 3.40282347e+38f;
    const GainCase cases[] = {
        {"inverse clamped inside reference", MIX_INVERSE_DISTANCE_CLAMPED, 1, 100, 1, 0.5f, 1.0f},
        {"inverse clamped", MIX_INVERSE_DISTANCE_CLAMPED, 1, 100, 1, 4, 0.25f},
        {"inverse clamped past maximum", MIX_INVERSE_DISTANCE_CLAMPED, 1, 100, 1, 400, 0.01f},
        {"inverse unclamped inside reference", MIX_INVERSE_DISTANCE, 1, 100, 1, 0.5f, 2.0f},
        {"inverse with no reference", MIX_INVERSE_DISTANCE, 0, 100, 1, 4, 1.0f},
        {"linear", MIX_LINEAR_DISTANCE, 1, 11, 1, 6, 0.5f},
        {"linear past maximum", MIX_LINEAR_DISTANCE, 1, 11, 1, 20, 0.0f},
        {"linear inside reference is not limited", MIX_LINEAR_DISTANCE, 1, 11, 1, 0, 1.1f},
        {"linear clamped inside reference", MIX_LINEAR_DISTANCE_CLAMPED, 1, 11, 1, 0, 1.0f},
        {"linear with equal distances", MIX_LINEAR_DISTANCE, 5, 5, 1, 20, 1.0f},
        {"exponent", MIX_EXPONENT_DISTANCE, 2, big, 2, 8, 0.0625f},
        {"exponent clamped with reference past maximum", MIX_EXPONENT_DISTANCE_CLAMPED, 20, 10, 2, 8, 1.0f},
        {"none", 0, 1, 100, 1, 50, 1.0f},
        {"unknown model", 0xD007, 1, 100, 1, 50, 1.0f},
    };
    for (const GainCase& c : cases) {
        MixerFixture mixer;
        uint32_t id = mixer.Source();
        alSourcei(id, MIX_DISTANCE_MODEL, c.model);
        alSourcef(id, MIX_REFERENCE_DISTANCE, c.reference);
        alSourcef(id, MIX_MAX_DISTANCE, c.maximum);
        alSourcef(id, MIX_ROLLOFF_FACTOR, c.rolloff);
        alSource3f(id, MIX_POSITION, 0, c.distance, 0);
        // A source gain of 0.25 keeps attenuations above 1 under the maximum gain.
        SMixingParams p;
        mixer.Record(id)->calcSourceParams(mixer.context, &mixer.device, 0.25f, &p, false);
        EXPECT_NEAR(p.gains[0], 0.25f * c.expected, 1e-6f) << c.name;
        EXPECT_NEAR(p.gains[1], 0.25f * c.expected, 1e-6f) << c.name;
    }
}

struct ConeCase {
    float angleDegrees;
    float expected;
};

// The angle off the axis is compared with the cone settings as it is, not doubled: 59 still counts
// as inside 60. Between the cones the gain falls linearly, so 90, halfway from 60 to 120, gives 1
// - 0.5 * 0.75 = 0.625.
TEST(MixerAttenuation, ConeAndGainLimits)
{
    // Inner 60, outer 120, outer gain 0.25; the source at (0, 0, -1) turns its direction away
    // from the listener by the angle of the case.
    const ConeCase cases[] = {{0, 1.0f}, {59, 1.0f}, {90, 0.625f}, {120, 0.25f}, {180, 0.25f}};
    for (const ConeCase& c : cases) {
        MixerFixture mixer;
        uint32_t id = mixer.Source();
        alSourcef(id, MIX_CONE_INNER_ANGLE, 60);
        alSourcef(id, MIX_CONE_OUTER_ANGLE, 120);
        alSourcef(id, MIX_CONE_OUTER_GAIN, 0.25f);
        alSource3f(id, MIX_POSITION, 0, 0, -1);
        float a = c.angleDegrees * 3.14159265f / 180.0f;
        alSource3f(id, MIX_DIRECTION, std::sin(a), 0, std::cos(a));  // angle 0 faces the listener
        SMixingParams p;
        mixer.Record(id)->calcSourceParams(mixer.context, &mixer.device, 1.0f, &p, false);
        EXPECT_NEAR(p.gains[0], c.expected, 1e-5f) << c.angleDegrees;
    }

    MixerFixture mixer;
    uint32_t id = mixer.Source();
    alSource3f(id, MIX_POSITION, 0, 0, -100);  // attenuation 0.01
    alSourcef(id, MIX_MIN_GAIN, 0.1f);
    alListenerf(MIX_GAIN, 0.5f);
    SMixingParams p;
    mixer.Record(id)->calcSourceParams(mixer.context, &mixer.device, 1.0f, &p, false);
    EXPECT_FLOAT_EQ(p.gains[0], 0.05f);  // raised to the minimum, then the listener gain
    alSourcef(id, MIX_MAX_GAIN, 0.2f);
    alSource3f(id, MIX_POSITION, 0, 0, 0);
    // The gain of 3 is cut to the maximum of 0.2 and then scaled by the listener's 0.5, giving
    // 0.1; the listener gain lies outside both limits.
    mixer.Record(id)->calcSourceParams(mixer.context, &mixer.device, 3.0f, &p, false);
    EXPECT_FLOAT_EQ(p.gains[0], 0.1f);
}

TEST(MixerAttenuation, DopplerPitch)
{
    MixerFixture mixer;
    uint32_t id = mixer.Source();
    alSource3f(id, MIX_POSITION, 0, 0, -10);
    alSource3f(id, MIX_VELOCITY, 0, 0, 34.33f);  // towards the listener at a tenth of sound
    SMixingParams p;
    mixer.Record(id)->calcSourceParams(mixer.context, &mixer.device, 1.0f, &p, true);
    EXPECT_NEAR(p.pitch, 343.3f / (343.3f - 34.33f), 1e-5f);
    alSourcef(id, MIX_DOPPLER_FACTOR, 0.0f);
    mixer.Record(id)->calcSourceParams(mixer.context, &mixer.device, 1.0f, &p, true);
    EXPECT_FLOAT_EQ(p.pitch, 1.0f);
    alSourcef(id, MIX_DOPPLER_FACTOR, 1.0f);
    // A speed at or above that of sound would make the divisor zero or negative. Held at 342.3, it
    // leaves 343.3 / 1 = 343.3.
    alSource3f(id, MIX_VELOCITY, 0, 0, 1e6f);  // faster than sound is held just below it
    mixer.Record(id)->calcSourceParams(mixer.context, &mixer.device, 1.0f, &p, true);
    EXPECT_FLOAT_EQ(p.pitch, 343.3f);
    // A flat source is neither shifted nor panned.
    alSourcei(id, MIX_FLAT, 1);
    mixer.Record(id)->calcSourceParams(mixer.context, &mixer.device, 1.0f, &p, true);
    EXPECT_FLOAT_EQ(p.pitch, 1.0f);
    // Distance still counts for a flat source: 1 / (1 + (10 - 1)) = 0.1, the same on both channels
    // although pan is true.
    EXPECT_FLOAT_EQ(p.gains[0], 0.1f);
    EXPECT_FLOAT_EQ(p.gains[1], 0.1f);
}

}  // namespace
