// labels: sequences
// Animation curves: what each sampler puts in a channel's cache (counts and points worked out by
// hand), evaluation by bisection, the lazy rebuild, and channels too short to sample.
#include "tests/sequence/sequence_fixture.h"

namespace {

class AnimCurve : public SequenceWorld {};

std::vector<std::pair<float, float>> Samples(CAnimCurveChannel* ch)
{
    int count = 0;
    const SCurveSample* s = ch->GetCachedPoints(count);
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < count; ++i) out.emplace_back(s[i].x, s[i].value);
    return out;
}

TEST_F(AnimCurve, LinearChannelsInterpolateBetweenTheirPointsWithXClamped)
{
    CAnimCurveChannel* ch = MakeChannel(ANIMCURVE_LINEAR, {{0, 0}, {1, 10}});
    EXPECT_EQ(ch->m_objectKind, OBJKIND_ANIMCURVE_CHANNEL);
    EXPECT_FLOAT_EQ(ch->Evaluate(0.25f), 2.5f);
    EXPECT_FLOAT_EQ(ch->Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(ch->Evaluate(2), 10);

    // Two samples at one x: the bisection lands on the later one and goes on towards (1, 0).
    CAnimCurveChannel* step = MakeChannel(ANIMCURVE_LINEAR, {{0, 0}, {0.5f, 10}, {0.5f, 20}, {1, 0}});
    EXPECT_FLOAT_EQ(step->Evaluate(0.5f), 20);
    EXPECT_FLOAT_EQ(step->Evaluate(0.75f), 10);
    EXPECT_FLOAT_EQ(step->Evaluate(0.25f), 5);

    // Any unknown type samples linearly, keeping the points' order.
    CAnimCurveChannel* odd = MakeChannel(7, {{1, 1}, {0, 0}});
    EXPECT_EQ(Samples(odd), (std::vector<std::pair<float, float>>{{1, 1}, {0, 0}}));
}

TEST_F(AnimCurve, BezierChannelsTakeTwiceTheIterationsPerInterval)
{
    CAnimCurveChannel* ch = MakeChannel(ANIMCURVE_BEZIER, {{0, 0}, {1, 1}});
    ch->m_points[0]->m_outHandleX = 0.25f;
    ch->m_points[1]->m_inHandleX = -0.25f;
    ch->m_points[0]->SignalChange();
    auto s = Samples(ch);
    ASSERT_EQ(s.size(), 33u);
    // t = 1/4: x = 3(0.25)(0.75^2)(0.25) + 3(0.75)(0.75)(0.25^2) + 0.25^3, value = 3(0.75)(0.25^2) + 0.25^3.
    EXPECT_FLOAT_EQ(s[8].first, 0.2265625f);
    EXPECT_FLOAT_EQ(s[8].second, 0.15625f);
    EXPECT_FLOAT_EQ(s[16].first, 0.5f);
    EXPECT_FLOAT_EQ(s[16].second, 0.5f);
    EXPECT_EQ(s.back(), std::make_pair(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(ch->Evaluate(0.2265625f), 0.15625f);

    EXPECT_EQ(Samples(MakeChannel(ANIMCURVE_BEZIER, {{0, 0}, {0.5f, 1}, {1, 0}}, 4)).size(), 17u);
    EXPECT_EQ(Samples(MakeChannel(ANIMCURVE_BEZIER, {{0, 0}, {1, 1}}, 0)).size(), 1u);
}

TEST_F(AnimCurve, CatmullRomChannelsAreCentripetalNormalisedAndClampedInX)
{
    EXPECT_EQ(Samples(MakeChannel(ANIMCURVE_CATMULLROM, {{0, 0}, {0.5f, 1}, {1, 0}})).size(), 33u);
    EXPECT_EQ(Samples(MakeChannel(ANIMCURVE_CATMULLROM, {{0, 0}, {0.5f, 1}, {1, 0}}, 4)).size(), 9u);

    // Worked through the knots (the fourth root of each squared distance, 0.0001 for repeated
    // end points) and the pyramid by hand.
    auto s = Samples(MakeChannel(ANIMCURVE_CATMULLROM, {{0, 0}, {0.25f, 1}, {1, 0}}, 4));
    const std::pair<float, float> expected[] = {
        {0, 0},     {0.020880f, 0.164551f}, {0.070908f, 0.499719f}, {0.147983f, 0.835028f},
        {0.25f, 1}, {0.434785f, 0.861832f}, {0.679956f, 0.522915f}, {0.897648f, 0.172540f},
        {1, 0},
    };
    ASSERT_EQ(s.size(), 9u);
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_NEAR(s[i].first, expected[i].first, 2e-6) << i;
        EXPECT_NEAR(s[i].second, expected[i].second, 2e-6) << i;
    }

    // Every sample stays within [0, 1] in x and never goes back; the values come back unscaled.
    auto big = Samples(MakeChannel(ANIMCURVE_CATMULLROM, {{0, 0}, {0.5f, 100}, {1, 0}}));
    float previous = 0, top = 0;
    for (auto [x, v] : big) {
        EXPECT_GE(x, previous);
        EXPECT_LE(x, 1);
        previous = x;
        top = std::max(top, v);
    }
    EXPECT_EQ(big[16], std::make_pair(0.5f, 100.0f));
    EXPECT_FLOAT_EQ(top, 100);
}

TEST_F(AnimCurve, TheCacheIsRebuiltOnlyAfterAChange)
{
    CAnimCurveChannel* ch = MakeChannel(ANIMCURVE_LINEAR, {{0, 0}, {1, 10}});
    EXPECT_TRUE(ch->NeedsRegen());
    EXPECT_FLOAT_EQ(ch->Evaluate(0.5f), 5);
    EXPECT_FALSE(ch->NeedsRegen());
    EXPECT_FLOAT_EQ(ch->Evaluate(0.5f), 5);

    CCurvePoint* p = ch->m_points[1];
    p->m_value = 20;
    p->SignalChange();  // just after the rebuild: the change must still be seen as newer
    EXPECT_FLOAT_EQ(ch->Evaluate(0.5f), 10);
    EXPECT_FALSE(ch->NeedsRegen());

    // A curve sees the change of a point through its channel.
    CAnimCurve* curve = RegisteredCurve({ch});
    EXPECT_EQ(curve->m_objectKind, OBJKIND_ANIMCURVE);
    const int seen = curve->m_changeIndex;
    EXPECT_FALSE(curve->IsDirty(seen));
    p->SignalChange();
    EXPECT_TRUE(curve->IsDirty(seen));
}

TEST_F(AnimCurve, ChannelsTooShortToSampleSayWhyAndEvaluateSafely)
{
    CaptureConsole console;
    CAnimCurveChannel* one = MakeChannel(ANIMCURVE_CATMULLROM, {{0.5f, 3}});
    EXPECT_EQ(one->Evaluate(0.5f), 0);
    EXPECT_EQ(one->Evaluate(0.5f), 0);
    ASSERT_EQ(console.lines.size(), 2u) << "said once for each evaluation";
    EXPECT_EQ(console.lines[0], "Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required\n");
    EXPECT_EQ(MakeChannel(ANIMCURVE_BEZIER, {})->Evaluate(0), 0);
    EXPECT_EQ(console.lines.back(), "Cannot evaluate bezier animation curve, a minimum of 2 points is required\n");
    EXPECT_EQ(MakeChannel(ANIMCURVE_LINEAR, {{0.5f, 3}})->Evaluate(0.9f), 3);
    EXPECT_EQ(MakeChannel(ANIMCURVE_LINEAR, {})->Evaluate(0.9f), 0);
}

TEST_F(AnimCurve, TheManagerGivesTheFirstFreeSlot)
{
    CAnimCurve* a = g_AnimCurveManager.GetNewCurve();
    CAnimCurve* b = g_AnimCurveManager.GetNewCurve();
    CAnimCurve* c = g_AnimCurveManager.GetNewCurve();
    EXPECT_EQ(a->m_id, 0);
    EXPECT_EQ(b->m_id, 1);
    EXPECT_EQ(c->m_id, 2);
    EXPECT_EQ(g_AnimCurveManager.m_maxCurves, 4);
    VXObjectBase::Free(b, false);  // leaves its slot and the global objects
    EXPECT_EQ(g_AnimCurveManager.GetCurveFromID(1), nullptr);
    EXPECT_EQ(g_AnimCurveManager.m_numCurves, 2);
    CAnimCurve* d = g_AnimCurveManager.GetNewCurve();
    EXPECT_EQ(d->m_id, 1);
    EXPECT_EQ(g_AnimCurveManager.GetCurveFromID(-1), nullptr);
    EXPECT_EQ(g_AnimCurveManager.GetCurveFromID(4), nullptr);
}

}  // namespace
