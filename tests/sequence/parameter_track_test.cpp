// labels: sequences
// Parameter tracks: the samples real and colour keyframes (plain and curve-shaped) put in each
// channel's cache, the step and linear lookups, colour packing, the distance integral, and the
// rebuild when something the cache was built from changes.
#include <algorithm>

#include "tests/sequence/sequence_fixture.h"

namespace {

class ParameterTrack : public SequenceWorld {};

using SampleList = std::vector<std::pair<float, float>>;

SampleList Cached(CSequenceParameterTrack* t, int channel)
{
    SampleList out;
    for (int i = 0; i < t->CachedCount(channel); ++i)
        out.emplace_back(t->CachedSamples(channel)[i].x, t->CachedSamples(channel)[i].value);
    return out;
}

float At(CSequenceParameterTrack* t, int channel, float head, float length = 30)
{
    float v = -999;
    EXPECT_TRUE(t->getValue(channel, head, length, &v)) << "no value at " << head;
    return v;
}

TEST_F(ParameterTrack, PlainRealKeysHoldTheirValueOverTheirLength)
{
    auto* t = new CSequenceRealTrack();
    AddReal(t, 0, 5, false, {10});
    AddReal(t, 10, 1, false, {20});
    EXPECT_EQ(At(t, 0, 7), 10);
    EXPECT_EQ(Cached(t, 0), (SampleList{{0, 10}, {5, 10}, {10, 20}}));
    EXPECT_EQ(At(t, 0, 12), 20);
    EXPECT_EQ(At(t, 0, -3), 10);
    t->m_interpolation = 1;  // takes effect at once, without a rebuild
    EXPECT_EQ(At(t, 0, 7.5f), 15);

    // A stretched keyframe holds until the next one's frame; the last until the length plus one.
    auto* s = new CSequenceRealTrack();
    s->m_interpolation = 1;
    AddReal(s, 0, 0, true, {0});
    AddReal(s, 10, 0, true, {1});
    EXPECT_EQ(At(s, 0, 9.9f), 0);
    EXPECT_EQ(At(s, 0, 10), 1);
    EXPECT_EQ(Cached(s, 0), (SampleList{{0, 0}, {10, 0}, {10, 1}, {31, 1}}));
}

TEST_F(ParameterTrack, ColourKeysGiveFourChannelsAndPackTheirValues)
{
    auto* t = new CSequenceColorTrack();
    t->m_interpolation = 1;
    AddColour(t, 0, 0, true, 0xFF000000u);  // opaque black
    AddColour(t, 10, 0, false, 0xFF0000FFu);  // opaque red
    uint32_t colour = 0;
    ASSERT_TRUE(t->getValue(0, 9.5f, 30, &colour));
    EXPECT_EQ(Cached(t, 1), (SampleList{{0, 0}, {9, 0}, {10, 1}})) << "a colour's stretch ends a frame early";
    EXPECT_EQ(colour, 0xFF00007Fu) << "red half way, 127";
    EXPECT_EQ(Cached(t, 0), (SampleList{{0, 1}, {9, 1}, {10, 1}}));

    const float values[4] = {1, 0.5f, 0.25f, 2};
    EXPECT_EQ(PackColourChannels(values), 0xFFFF3F7Fu);
    const float negative[4] = {-0.5f, 0, 0, 0};
    EXPECT_EQ(PackColourChannels(negative), 0xFF000000u) << "a negative channel is limited to 255";
    EXPECT_FLOAT_EQ(ColourChannelValue(0x80402010u, 0), 128 / 255.0f);
    EXPECT_FLOAT_EQ(ColourChannelValue(0x80402010u, 1), 16 / 255.0f);
    EXPECT_FLOAT_EQ(ColourChannelValue(0x80402010u, 3), 64 / 255.0f);
    EXPECT_EQ(ColourChannelValue(0x80402010u, 4), 0);
}

TEST_F(ParameterTrack, CurveKeysLayTheCurveOverTheKeyframe)
{
    CAnimCurve* curve = RegisteredCurve({MakeChannel(ANIMCURVE_LINEAR, {{0, 0}, {1, 1}})});
    auto* t = new CSequenceRealTrack();
    t->m_interpolation = 1;
    AddRealCurve(t, 20, 10, false, curve->m_id);
    EXPECT_FLOAT_EQ(At(t, 0, 25), 0.5f);
    EXPECT_EQ(Cached(t, 0), (SampleList{{20, 0}, {30, 1}}));

    // A stretched last keyframe spans to the length plus one; an embedded curve serves as well.
    auto* embedded = new CAnimCurve();
    CAnimCurveChannel* ramp = MakeChannel(ANIMCURVE_LINEAR, {{0, 0}, {1, 255}});
    embedded->SetChannels(&ramp, 1);
    auto* s = new CSequenceRealTrack();
    AddRealCurve(s, 10, 1, true, -1, embedded);
    At(s, 0, 0);
    EXPECT_EQ(Cached(s, 0), (SampleList{{10, 0}, {31, 255}}));

    // Colour curves run from 0 to 255 and give channel values from 0 to 1.
    auto* c = new CSequenceColorTrack();
    c->m_interpolation = 1;
    auto* map = new KeyframeChannelMap<CColorTrackKey*>();
    auto* key = new CColorTrackKey();
    key->m_channel = 0;
    key->SetEmbeddedCurve(embedded);
    map->Insert(0, key);
    ASSERT_TRUE(c->GetStore()->AddKeyframe(0, 10, false, false, map));
    uint32_t colour = 0;
    ASSERT_TRUE(c->getValue(0, 10, 30, &colour));
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    EXPECT_EQ(Cached(c, 2), (SampleList{{0, 0}, {10, 1}}));
}

TEST_F(ParameterTrack, AChannelWithoutItsOwnKeyFallsBackOnlyToACurve)
{
    auto* plain = new CSequenceRealTrack();
    AddReal(plain, 0, 5, false, {3});  // a key for channel 0 only
    float v = -1;
    EXPECT_FALSE(plain->getValue(1, 2, 30, &v));
    EXPECT_EQ(v, -1);
    EXPECT_EQ(At(plain, 0, 2), 3);

    // With a curve, channel 1 takes the curve's channel 1, or its last channel.
    CAnimCurve* two = RegisteredCurve(
        {MakeChannel(ANIMCURVE_LINEAR, {{0, 0}, {1, 1}}), MakeChannel(ANIMCURVE_LINEAR, {{0, 5}, {1, 5}})});
    CAnimCurve* one = RegisteredCurve({MakeChannel(ANIMCURVE_LINEAR, {{0, 7}, {1, 7}})});
    auto* a = new CSequenceRealTrack();
    AddRealCurve(a, 0, 10, false, two->m_id);
    EXPECT_EQ(At(a, 1, 5), 5);
    auto* b = new CSequenceRealTrack();
    AddRealCurve(b, 0, 10, false, one->m_id);
    EXPECT_EQ(At(b, 1, 5), 7);
}

TEST_F(ParameterTrack, AMissingCurveIsReportedAtEachRebuildAndAddsNothing)
{
    CaptureConsole console;
    auto* t = new CSequenceRealTrack();
    AddRealCurve(t, 0, 10, false, 40);
    float v = -1;
    EXPECT_FALSE(t->getValue(0, 5, 30, &v));
    EXPECT_FALSE(t->getValue(0, 5, 30, &v));
    EXPECT_EQ(console.lines,
              (std::vector<std::string>{"Could not find anim curve.\n", "Could not find anim curve.\n"}));
    EXPECT_EQ(v, -1);
}

TEST_F(ParameterTrack, CachesRebuildWhenAKeyframeKeyOrCurveChanges)
{
    CAnimCurveChannel* ch = MakeChannel(ANIMCURVE_LINEAR, {{0, 0}, {1, 1}});
    CAnimCurve* curve = RegisteredCurve({ch});
    auto* t = new CSequenceRealTrack();
    t->m_interpolation = 1;
    AddRealCurve(t, 0, 10, false, curve->m_id);
    EXPECT_FLOAT_EQ(At(t, 0, 5), 0.5f);

    ch->m_points[1]->m_value = 3;  // a point of the registered curve
    ch->m_points[1]->SignalChange();
    EXPECT_FLOAT_EQ(At(t, 0, 5), 1.5f);

    AddReal(t, 20, 1, false, {9});  // a new keyframe
    EXPECT_EQ(At(t, 0, 20), 9);

    CRealTrackKey* key = t->GetStore()->Get(1)->GetKey(0);
    key->m_value = 4;  // the key itself
    key->SignalChange();
    EXPECT_EQ(At(t, 0, 20), 4);

    // Nothing changed: the lookup only compares the counter.
    const int check = t->m_dirtinessCheckIndex;
    EXPECT_EQ(At(t, 0, 20), 4);
    EXPECT_EQ(t->m_dirtinessCheckIndex, check);

    t->SetEnabled(false);
    float v = -1;
    EXPECT_FALSE(t->getValue(0, 20, 30, &v));
    EXPECT_EQ(v, -1);
}

TEST_F(ParameterTrack, LookupsFromTheLastPlaceAgreeWithBisectionWhereverTheHeadGoes)
{
    // Samples (f, f) for f = 0 to 50 but for 21 to 24, where the stretched key at 20 holds: the
    // value is the head, but 20 on [20, 25) (two samples at 25).
    auto* t = new CSequenceRealTrack();
    t->m_interpolation = 1;
    for (int f = 0; f <= 50; ++f)
        if (f <= 20 || f >= 25) AddReal(t, float(f), 0, f == 20, {float(f)});
    auto expected = [](float head) { return head < 0 ? 0 : head > 50 ? 50 : (head >= 20 && head < 25) ? 20 : head; };
    std::vector<float> heads;
    for (float h = -1; h < 52; h += 0.3f) heads.push_back(h);  // forward
    for (float h = 52; h > -1; h -= 0.7f) heads.push_back(h);  // backward
    for (float h : {5.0f, 45.0f, 24.5f, 25.0f, 20.0f, 0.0f, 50.0f, 12.25f}) heads.push_back(h);  // jumps
    for (float h : heads) EXPECT_NEAR(At(t, 0, h, 60), expected(h), 1e-4) << h;

    // Samples out of frame order (a curve whose points go back) are always bisected: (0, 0),
    // (10, 10), (5, 20), (7, 30), held (step).
    CAnimCurve* back = RegisteredCurve({MakeChannel(ANIMCURVE_LINEAR, {{0, 0}, {1, 10}, {0.5f, 20}, {0.7f, 30}})});
    auto* b = new CSequenceRealTrack();
    AddRealCurve(b, 0, 10, false, back->m_id);
    EXPECT_EQ(At(b, 0, 1), 0);
    EXPECT_EQ(At(b, 0, 6.5f), 20);
}

// A track's first four channels keep their caches in the track itself; a fifth moves every
// channel's cache to the heap, and each still answers from its own samples there.
TEST_F(ParameterTrack, ChannelsPastTheFourthMoveWithTheirSamplesAndPlaces)
{
    // Channel c of keyframe f holds f + 100 c: linear, the value at head h is h + 100 c.
    auto* t = new CSequenceRealTrack();
    t->m_interpolation = 1;
    for (float f : {0.0f, 10.0f, 20.0f, 30.0f})
        AddReal(t, f, 0, false, {f, f + 100, f + 200, f + 300, f + 400, f + 500});
    auto expected = [](int c, float head) { return std::min(30.0f, std::max(0.0f, head)) + 100.0f * float(c); };
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(At(t, c, 2.5f), expected(c, 2.5f)) << c;
        EXPECT_FLOAT_EQ(At(t, c, 3), expected(c, 3)) << c;
    }
    EXPECT_FLOAT_EQ(At(t, 5, 4), expected(5, 4));  // one past the four
    for (float head : {3.5f, 9.5f, 10.0f, 12.0f, 29.0f, 30.0f, 31.0f, 1.0f, -1.0f})
        for (int c = 0; c < 6; ++c) EXPECT_FLOAT_EQ(At(t, c, head), expected(c, head)) << c << " at " << head;
    EXPECT_EQ(Cached(t, 1), (SampleList{{0, 100}, {10, 110}, {20, 120}, {30, 130}}));
    EXPECT_EQ(Cached(t, 5), (SampleList{{0, 500}, {10, 510}, {20, 520}, {30, 530}}));
}

TEST_F(ParameterTrack, TheDistanceIntegralOverStepAndLinearSamples)
{
    auto* t = new CSequenceRealTrack();
    AddReal(t, 0, 0, true, {1});
    AddReal(t, 10, 0, false, {2});
    At(t, 0, 0);
    ASSERT_EQ(Cached(t, 0), (SampleList{{0, 1}, {10, 1}, {10, 2}}));
    struct Row {
        int interpolation;
        float from, to, distance;
    };
    const Row steps[] = {{0, 0, 15, 20}, {0, 5, 5, 0}, {0, 5, 3, 0}, {0, 2, 8, 6}, {0, -4, 2, 6}, {1, 0, 15, 20}};
    for (const Row& r : steps) {
        t->m_interpolation = r.interpolation;
        float d = -1;
        ASSERT_TRUE(t->calculateAnimDistance(0, r.from, r.to, &d));
        EXPECT_FLOAT_EQ(d, r.distance) << r.from << " to " << r.to;
    }

    // A ramp from (0, 0) to (10, 10): the area under it from 2 to 6 is 16.
    auto* ramp = new CSequenceRealTrack();
    ramp->m_interpolation = 1;
    AddReal(ramp, 0, 0, false, {0});
    AddReal(ramp, 10, 0, false, {10});
    At(ramp, 0, 0);
    float d = -1;
    ASSERT_TRUE(ramp->calculateAnimDistance(0, 2, 6, &d));
    EXPECT_FLOAT_EQ(d, 16);
    EXPECT_FALSE(ramp->calculateAnimDistance(1, 2, 6, &d)) << "a channel never built";
    EXPECT_FALSE((new CSequenceRealTrack())->calculateAnimDistance(0, 0, 1, &d));
}

}  // namespace
