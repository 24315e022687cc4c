// labels: sequences
// Keyframe stores: ordered adds with the duplicate rule, the ranges the head passes over under
// each loop mode, the active keyframe and the keyframes around a position, and how stores and
// keyframes fold the changes of what they hold.
#include "tests/sequence/sequence_fixture.h"

namespace {

class KeyframeStore : public SequenceWorld {
protected:
    CKeyFrameStore<CGraphicTrackKey*>* Store(std::initializer_list<std::tuple<float, float, bool>> rows)
    {
        auto* s = new CKeyFrameStore<CGraphicTrackKey*>();
        AddSpans(s, rows);
        return s;
    }
};

TEST_F(KeyframeStore, AddsKeepFrameOrderAndRefuseADuplicateFrame)
{
    auto* s = new CKeyFrameStore<CGraphicTrackKey*>();
    std::vector<int> capacities;
    for (float f : {30.0f, 10.0f, 20.0f}) {
        ASSERT_TRUE(s->AddKeyframeCommon(f, 1, false, f == 20.0f, new KeyframeChannelMap<CGraphicTrackKey*>()));
        capacities.push_back(s->m_maxKeyframes);
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4}));
    ASSERT_EQ(s->getKeyframeCount(), 3);
    EXPECT_EQ(s->Get(0)->m_frame, 10);
    EXPECT_EQ(s->Get(1)->m_frame, 20);
    EXPECT_EQ(s->Get(2)->m_frame, 30);
    EXPECT_TRUE(s->Get(1)->m_disabled);
    EXPECT_EQ(s->Get(1)->m_objectKind, OBJKIND_KEYFRAME);
    EXPECT_STREQ(s->Get(1)->m_classTag, "SequenceKeyframe");
    EXPECT_GT(s->m_changeIndex, s->Get(2)->m_changeIndex) << "the store signals after its new keyframe";

    const int change = s->m_changeIndex;
    const int counter = GetCurrSeqObjChangeIndex();
    auto* refused = new KeyframeChannelMap<CGraphicTrackKey*>();
    EXPECT_FALSE(s->AddKeyframeCommon(20, 5, false, false, refused));
    delete refused;  // still the caller's
    EXPECT_EQ(s->getKeyframeCount(), 3);
    EXPECT_EQ(s->m_changeIndex, change);
    EXPECT_EQ(GetCurrSeqObjChangeIndex(), counter) << "a refused add made an object";
    EXPECT_TRUE(s->AddKeyframeCommon(20.0001f, 1, false, false, new KeyframeChannelMap<CGraphicTrackKey*>()));
    EXPECT_EQ(s->Get(2)->m_frame, 20.0001f);
    EXPECT_TRUE(s->IsDirty(change));
}

TEST_F(KeyframeStore, RangesThePlayHeadPassesOver)
{
    auto* s = Store({{0, 10, false}, {20, 5, false}});
    struct Row {
        float a, b, direction;
        bool inclusive;
        float end;
        bool found;
        int first, second;
    };
    const Row rows[] = {
        {5, 25, 1, false, 30, true, 0, 1},     {12, 18, 1, false, 30, false, -1, -1},
        {10, 15, 1, false, 30, true, 0, 0},  // a keyframe ending exactly at lo counts going forward
        {15, 20, 1, false, 30, false, -1, -1},  // the key at hi does not count...
        {15, 20, 1, true, 20, true, 1, 1},  // ...unless hi is the end and inclusive is set
        {15, 20, 1, false, 20, false, -1, -1}, {25, 5, -1, false, 30, true, 1, 0},  // backwards: met in reverse order
        {20, 10, -1, false, 30, true, 1, 1},  // backwards the end at lo does not count...
        {10, 0, -1, true, 30, true, 0, 0},     {26, 30, 1, false, 30, false, -1, -1},  // past the last keyframe's span
        {-5, -1, 1, false, 30, false, -1, -1},  // before the first
    };
    for (const Row& r : rows) {
        int first = -1, second = -1;
        EXPECT_EQ(s->GetKeyframeIndexRange(r.a, r.b, first, second, r.direction, r.inclusive, r.end), r.found)
            << r.a << " to " << r.b;
        EXPECT_EQ(first, r.first) << r.a << " to " << r.b;
        EXPECT_EQ(second, r.second) << r.a << " to " << r.b;
    }
    auto* empty = new CKeyFrameStore<CGraphicTrackKey*>();
    int first = 7, second = 7;
    EXPECT_FALSE(empty->GetKeyframeIndexRange(0, 10, first, second, 1, true, 10));
    EXPECT_EQ(first, 7);

    // A stretched last keyframe passes the end test, but is then met only within its own length.
    auto* stretched = Store({{0, 1, false}, {5, 10, true}});
    EXPECT_TRUE(stretched->GetKeyframeIndexRange(12, 120, first, second, 1, false, 200));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(KeyframeStore, RangesOfOneFrameUnderEachLoopMode)
{
    auto* ends = Store({{1, 0, false}, {29, 0, false}});
    auto* middle = Store({{1, 0, false}});
    struct Row {
        const char* what;
        CKeyFrameStore<CGraphicTrackKey*>* store;
        int mode;
        float rate, from, to, direction;
        bool inclusive, forceSplit, found;
        int ranges[4];  // first[0], second[0], first[1], second[1]
    };
    const Row rows[] = {
        {"play once", ends, 0, 1, 0, 2, 1, false, false, true, {0, 0, -1, -1}},
        {"loop without a wrap", ends, 1, 1, 0, 2, 1, false, false, true, {0, 0, -1, -1}},
        {"loop wrapping past the end", ends, 1, 1, 28, 3, 1, false, false, true, {1, 1, 0, 0}},
        {"loop from exactly the end", ends, 1, 1, 30, 3, 1, true, false, true, {-1, -1, 0, 0}},
        {"loop forced to split", ends, 1, 1, 0.5f, 2, 1, false, true, true, {0, 1, 0, 0}},
        {"loop backwards past the start", ends, 1, 1, 2, 28, -1, false, false, true, {0, 0, 1, 1}},
        {"loop backwards from 0", ends, 1, 1, 0, 28, -1, true, false, true, {-1, -1, 1, 1}},
        // A step shorter than 0.99 / rate counts as a bounce at the start: 2 back to 0, then 0 to 2.05.
        {"ping-pong short step", middle, 2, 1, 2, 2.05f, 1, false, false, true, {0, 0, 0, 0}},
        {"ping-pong long step", middle, 2, 1, 0.5f, 2.05f, 1, false, false, true, {0, 0, -1, -1}},
        {"ping-pong short step at rate 10", middle, 2, 10, 0.5f, 0.6f, 1, false, false, false, {-1, -1, -1, -1}},
        // Going back, a step that went forward is a bounce at the end: the key at 29 is met twice.
        {"ping-pong bouncing at the end", ends, 2, 1, 28.5f, 28.8f, -1, false, false, true, {1, 1, 1, 1}},
        {"unknown mode", ends, 3, 1, 0, 30, 1, false, false, false, {-1, -1, -1, -1}},
    };
    for (const Row& r : rows) {
        int first[2] = {5, 5}, second[2] = {5, 5};
        EXPECT_EQ(r.store->GetKeyframeIndexRanges(r.mode, r.rate, 30, r.from, r.to, r.direction, first, second,
                                                  r.inclusive, r.forceSplit),
                  r.found)
            << r.what;
        EXPECT_EQ((std::vector<int>{first[0], second[0], first[1], second[1]}),
                  (std::vector<int>{r.ranges[0], r.ranges[1], r.ranges[2], r.ranges[3]}))
            << r.what;
    }
}

TEST_F(KeyframeStore, TheActiveKeyframeAtAPosition)
{
    auto* s = Store({{0, 10, false}, {10, 10, false}});
    auto* gap = Store({{0, 5, false}, {10, 5, false}, {20, 5, false}});
    auto* stretched = Store({{0, 1, true}, {15, 2, false}, {30, 0, true}});
    auto* empty = new CKeyFrameStore<CGraphicTrackKey*>();
    struct Row {
        CKeyFrameStore<CGraphicTrackKey*>* store;
        float position, length;
        int index;
    };
    const Row rows[] = {
        {s, 0, 20, 0},           {s, 9.99f, 20, 0},         {s, 10, 20, 1},
        {s, 20, 20, 1},          {s, 20, 25, -1},           {s, -1, 20, -1},
        {gap, 7, 30, -1},        {gap, 12, 30, 1},          {gap, 24.5f, 30, 2},
        {gap, 25, 25, 2},        {stretched, 14.9f, 40, 0}, {stretched, 15, 40, 1},
        {stretched, 18, 40, -1}, {stretched, 1000, 40, 2},  {empty, 0, 10, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.store->GetKeyframeIndexAtFrame(r.position, r.length), r.index) << r.position << " of " << r.length;

    Keyframe<CGraphicTrackKey*>* current = nullptr;
    Keyframe<CGraphicTrackKey*>* next = nullptr;
    s->GetKeyFramesAround(5, &current, &next);
    EXPECT_EQ(current, s->Get(0));
    EXPECT_EQ(next, s->Get(1));
    current = next = nullptr;
    s->GetKeyFramesAround(15, &current, &next);
    EXPECT_EQ(current, s->Get(1));
    EXPECT_EQ(next, nullptr);
    // No step for the very end, and what is not found is left as the caller set it.
    current = next = s->Get(0);
    s->GetKeyFramesAround(20, &current, &next);
    EXPECT_EQ(current, s->Get(0));
    empty->GetKeyFramesAround(0, &current, &next);
    EXPECT_EQ(current, s->Get(0));
}

TEST_F(KeyframeStore, ARealKeyframeFollowsTheRegisteredCurveItsKeyNames)
{
    CAnimCurveChannel* channel = MakeChannel(ANIMCURVE_LINEAR, {{0, 0}, {1, 1}});
    CAnimCurve* curve = RegisteredCurve({channel});
    auto* track = new CSequenceRealTrack();
    CRealTrackKey* key = AddRealCurve(track, 0, 10, false, curve->m_id);
    CKeyFrameStore<CRealTrackKey*>* store = track->GetStore();
    Keyframe<CRealTrackKey*>* kf = store->Get(0);
    int seen = store->m_changeIndex;
    EXPECT_FALSE(store->IsDirty(seen));

    channel->m_points[1]->SignalChange();  // a point of the curve: through channel and curve
    EXPECT_TRUE(store->IsDirty(seen));
    EXPECT_GE(kf->m_changeIndex, channel->m_points[1]->m_changeIndex);

    // The key's own change reaches the keyframe as well, so the parameter caches rebuild.
    seen = store->m_changeIndex;
    EXPECT_FALSE(store->IsDirty(seen));
    key->SignalChange();
    EXPECT_TRUE(store->IsDirty(seen));
}

}  // namespace
