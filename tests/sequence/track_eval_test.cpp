// labels: sequences
// Track evaluation: parameter sub-tracks into a TrackEval with the parameter-set and creation
// masks, the image-speed distance, sprite-frames image indices and the remapped image names.
#include "tests/sequence/sequence_fixture.h"

namespace {

// Each test hangs sub-tracks under a parent, evaluates the parent at a playhead and reads the
// outcome from a TrackEval. That object carries its values and masks from one call to the next, so
// the number and order of the calls on it matter.
class TrackEvaluation : public SequenceWorld {
protected:
    // As the last argument of EvaluateTrack this keeps every bit of creationMask. Clearing one, as
    // in kAll & ~Bit(15), lets the creation track of that parameter apply again.
    static constexpr unsigned kAll = 0xFFFFFFFFu;
    // The unsigned 1 keeps Bit(31) defined; n must stay within 0 to 31. The tests below use bit 8
    // for rotation, 9 for blend_add, 10 for blend_multiply, 14 for position and 15 for scale.
    static constexpr uint32_t Bit(int n) { return 1u << n; }

    // Gives the sub-track one keyframe at 0, with one value per channel in the order listed: {10,
    // 20} on position is x = 10, y = 20. The keyframe still answers at later heads such as 14, so
    // the tests can move the playhead freely.
    CSequenceRealTrack* Real(CSequenceBaseTrack* parent, eBuiltinTrack name, std::initializer_list<float> values,
                             bool creation = false)
    {
        auto* t = SubTrack<CSequenceRealTrack>(parent, name);
        t->m_creationTrack = creation;
        AddReal(t, 0, 0, true, values);
        return t;
    }
    // Every keyframe's keys take these values from now on.
    static void Revalue(CSequenceRealTrack* t, std::initializer_list<float> values)
    {
        // Index 0 reaches all the keys of a track built by Real, which has one keyframe. The list
        // must not hold more values than the track has channels.
        Keyframe<CRealTrackKey*>* kf = t->GetStore()->Get(0);
        int ch = 0;
        for (float v : values) {
            CRealTrackKey* key = kf->GetKey(ch++);
            key->m_value = v;
            // Signalled after the value is stored, so that whatever reacts to the change reads the
            // new one.
            key->SignalChange();
        }
    }
};

TEST_F(TrackEvaluation, SubTracksSetTheirParametersAndMaskBits)
{
    auto* g = new CSequenceGraphicTrack();
    Real(g, eBuiltinTrack_position, {10, 20});
    Real(g, eBuiltinTrack_rotation, {45});
    TrackEval e;
    // Starts away from 0, so that the reset checked below differs from a value nobody touched.
    e.xorigin = 3;
    g->EvaluateTrack(5, 30, e, kAll);
    EXPECT_EQ(e.posx, 10);
    EXPECT_EQ(e.posy, 20);
    EXPECT_EQ(e.rotation, 45);
    EXPECT_EQ(e.xorigin, 0) << "the origin starts at 0 at every evaluation";
    // The whole mask is compared, so a bit set for a parameter without a track fails as well.
    EXPECT_EQ(e.paramSetMask, Bit(8) | Bit(14) | Bit(19));
    EXPECT_EQ(e.scalex, 1) << "untouched parameters keep their values";
}

TEST_F(TrackEvaluation, TheFirstTrackOfTheListWinsAndDisabledTracksAreSkipped)
{
    auto* g = new CSequenceGraphicTrack();
    CSequenceRealTrack* a = Real(g, eBuiltinTrack_position, {1, 2});
    Real(g, eBuiltinTrack_position, {3, 4});
    TrackEval e;
    g->EvaluateTrack(0, 30, e, kAll);
    EXPECT_EQ(e.posx, 1);
    EXPECT_EQ(e.posy, 2);

    auto* h = new CSequenceGraphicTrack();
    CSequenceRealTrack* off = Real(h, eBuiltinTrack_position, {7, 8});
    off->SetEnabled(false);
    TrackEval f;
    // These differ from the track's 7 and 8, so a disabled track that still wrote its values would
    // show.
    f.posx = 50, f.posy = 60;
    h->EvaluateTrack(0, 30, f, kAll);
    EXPECT_EQ(f.posx, 50);
    EXPECT_EQ(f.posy, 60);
    EXPECT_EQ(f.paramSetMask & Bit(14), 0u);
    (void)a;
}

TEST_F(TrackEvaluation, CreationTracksApplyOnceUntilTheMaskDropsThem)
{
    auto* g = new CSequenceGraphicTrack();
    CSequenceRealTrack* scale = Real(g, eBuiltinTrack_scale, {2, 3}, true);
    CSequenceRealTrack* origin = Real(g, eBuiltinTrack_origin, {4, 5}, true);
    // One TrackEval goes through all three calls, because its creationMask is what remembers that
    // the scale was already applied. A fresh one would apply the creation track each time.
    TrackEval e;
    g->EvaluateTrack(0, 30, e, kAll);
    EXPECT_EQ(e.scalex, 2);
    EXPECT_EQ(e.scaley, 3);
    EXPECT_EQ(e.xorigin, 4);
    EXPECT_EQ(e.creationMask, Bit(15)) << "origin never carries over";

    // New values tell a track applied again from one left alone: after the next call the scale
    // still reads 2, while the origin has moved from 4 to 8.
    Revalue(scale, {6, 7});
    Revalue(origin, {8, 9});
    g->EvaluateTrack(1, 30, e, kAll);
    EXPECT_EQ(e.scalex, 2) << "applied once already";
    EXPECT_EQ(e.xorigin, 8) << "origin creation tracks apply every time";
    EXPECT_EQ(e.paramSetMask & Bit(15), 0u);

    // Without bit 15 the scale counts as not yet applied, so its creation track sets 6. The bit is
    // still clear after the call, so the mask also limits what is recorded.
    g->EvaluateTrack(2, 30, e, kAll & ~Bit(15));
    EXPECT_EQ(e.scalex, 6) << "the mask dropped the bit";
    EXPECT_EQ(e.creationMask, 0u);

    // An ordinary track of the same name clears the bit; the creation track never overrides it.
    auto* h = new CSequenceGraphicTrack();
    // The creation track stands first in the list and would win if order alone decided; reading 20
    // shows that the ordinary track goes before it.
    Real(h, eBuiltinTrack_scale, {10, 10}, true);
    Real(h, eBuiltinTrack_scale, {20, 20});
    TrackEval f;
    h->EvaluateTrack(0, 30, f, kAll);
    EXPECT_EQ(f.scalex, 20);
    EXPECT_EQ(f.creationMask, 0u);
}

TEST_F(TrackEvaluation, TypesARowDoesNotAcceptAreSkipped)
{
    auto* g = new CSequenceGraphicTrack();
    auto* gain = SubTrack<CSequenceColorTrack>(g, eBuiltinTrack_gain);
    // This track does have a keyframe, so gain keeping its 0.25 comes from the track's type and
    // not from a lack of data.
    AddColour(gain, 0, 1, false, 0x80808080u);
    auto* flag = SubTrack<CSequenceBoolTrack>(g, eBuiltinTrack_rotation);
    flag->m_creationTrack = true;
    SubTrack<CSequenceColorTrack>(g, eBuiltinTrack_blend_multiply);  // no keyframes
    TrackEval e;
    e.gain = 0.25f;
    e.rotation = 30;
    // Starts at 0 so that the four ones read back must have been written: a colour track without
    // keyframes gives white and still sets bit 10.
    e.colourMultiply[0] = 0;
    g->EvaluateTrack(0, 30, e, kAll);
    EXPECT_EQ(e.gain, 0.25f);
    EXPECT_EQ(e.rotation, 30);
    EXPECT_EQ(e.creationMask, Bit(8)) << "the bool creation track still counts as applied";
    EXPECT_EQ((std::vector<float>(e.colourMultiply, e.colourMultiply + 4)), (std::vector<float>{1, 1, 1, 1}));
    // Bit 8 is missing here although creationMask has it: the skipped bool track is recorded as a
    // creation but not as a parameter that was set.
    EXPECT_EQ(e.paramSetMask, Bit(10) | Bit(20));
}

TEST_F(TrackEvaluation, ColourRowsAndColourTracksOnValueRows)
{
    auto* g = new CSequenceGraphicTrack();
    auto* add = SubTrack<CSequenceColorTrack>(g, eBuiltinTrack_blend_add);
    // The packed colour holds alpha in its top byte and red in its lowest, while the result is
    // ordered red, green, blue, alpha. Opaque red 0xFF0000FF therefore reads back as {1, 0, 0, 1}.
    AddColour(add, 0, 1, false, 0xFF0000FFu);
    auto* pos = SubTrack<CSequenceColorTrack>(g, eBuiltinTrack_position);
    // The red byte 0x33 is 51, and 51 / 255 = 0.2.
    AddColour(pos, 0, 1, false, 0xFF000033u);  // a colour on a value row gives channel values
    TrackEval e;
    g->EvaluateTrack(0, 30, e, kAll);
    EXPECT_EQ((std::vector<float>(e.colourAdd, e.colourAdd + 4)), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(e.posx, 1) << "channel 0: alpha";
    EXPECT_FLOAT_EQ(e.posy, 0.2f) << "channel 1: red";
    EXPECT_EQ(e.paramSetMask, Bit(9) | Bit(14));
}

TEST_F(TrackEvaluation, ImageSpeedMeasuresTheDistanceSinceTheKeyframeBegan)
{
    auto* g = new CSequenceGraphicTrack();
    // The graphic track's own keyframe runs from frame 10 for 20 frames. The distance counts from
    // its start, not from the start of the speed track's keyframe at 0.
    AddSpans(g->GetStore(), {{10, 20, false}});
    Real(g, eBuiltinTrack_image_speed, {0.5f});
    TrackEval e;
    g->EvaluateTrack(14, 30, e, kAll);
    EXPECT_EQ(e.imageSpeed, 0.5f);
    // (14 - 10) frames at speed 0.5 make 2; counted from frame 0 it would be 7.
    EXPECT_FLOAT_EQ(e.imageSpeedDistance, 2);
    EXPECT_EQ(e.valueFlags, TRACKEVAL_IMAGESPEED_SET);
    g->EvaluateTrack(5, 30, e, kAll);
    EXPECT_EQ(e.imageSpeedDistance, -1) << "no keyframe at the head";

    auto* group = new CSequenceGroupTrack();
    Real(group, eBuiltinTrack_image_speed, {0.5f});
    Real(group, eBuiltinTrack_image_index, {3});
    TrackEval f;
    group->EvaluateTrack(14, 30, f, kAll);
    EXPECT_EQ(f.imageSpeedDistance, -1) << "only graphic and instance tracks measure";
    EXPECT_EQ(f.imageIndex, 3);
    EXPECT_EQ(f.valueFlags, TRACKEVAL_IMAGESPEED_SET | TRACKEVAL_IMAGEINDEX_SET);
}

TEST_F(TrackEvaluation, SpriteFramesGiveTheImageIndexAtAFrame)
{
    // Adds one keyframe with a single key on channel 0. A failing ASSERT_TRUE leaves only this
    // lambda, so the test goes on and its later checks fail too.
    auto image = [](CSequenceSpriteFramesTrack* t, float frame, float length, bool stretch, int index) {
        auto* map = new KeyframeChannelMap<CSpriteFramesTrackKey*>();
        auto* key = new CSpriteFramesTrackKey();
        key->m_imageIndex = index;
        map->Insert(0, key);
        ASSERT_TRUE(t->GetStore()->AddKeyframe(frame, length, stretch, false, map));
    };
    auto* a = new CSequenceSpriteFramesTrack();
    image(a, 0, 10, false, 0);
    image(a, 10, 4, false, 5);
    // The index moves towards that of the next keyframe over the length: 4 of 10 frames on the way
    // from 0 to 5 give 2.
    EXPECT_FLOAT_EQ(a->getValue(4), 2);
    // With no keyframe after it, the last one advances by one image over its length: 5 + 2 / 4 =
    // 5.5.
    EXPECT_FLOAT_EQ(a->getValue(12), 5.5f);
    // The last keyframe ends at 10 + 4 = 14, so there is no image at 20 and the answer is -1.
    EXPECT_EQ(a->getValue(20), -1);
    auto* b = new CSequenceSpriteFramesTrack();
    // A stretched keyframe of length 0 has no length to divide by; it advances one image per
    // frame, so frame 12 gives 5 + 2 = 7.
    image(b, 10, 0, true, 5);
    EXPECT_FLOAT_EQ(b->getValue(10.5f), 5.5f);
    EXPECT_FLOAT_EQ(b->getValue(12), 7);
    EXPECT_EQ(b->getValue(9), -1);
    // A keyframe without a key before one with a key: the next keyframe's image.
    auto* c = new CSequenceSpriteFramesTrack();
    AddSpans(c->GetStore(), {{0, 10, false}});
    image(c, 10, 4, false, 8);
    EXPECT_EQ(c->getValue(3), 8);
}

TEST_F(TrackEvaluation, ImageNamesRemapOnlyForTheirChannels)
{
    struct Row {
        eBuiltinTrack name;
        int channel;
        eBuiltinTrack to;
    };
    const Row rows[] = {
        {eBuiltinTrack_image_blend, 5, eBuiltinTrack_image_blend},
        {eBuiltinTrack_image_blend, 2, eBuiltinTrack_blend_multiply},
        {eBuiltinTrack_image_angle, 1, eBuiltinTrack_image_angle},
        {eBuiltinTrack_image_angle, 0, eBuiltinTrack_rotation},
        {eBuiltinTrack_position, 0, eBuiltinTrack_position},
    };
    for (const Row& r : rows) {
        // GetTrackRemap changes its arguments in place, so it works on copies and the row stays
        // intact for the comparison.
        eBuiltinTrack name = r.name;
        int channel = r.channel;
        GetTrackRemap(name, channel);
        EXPECT_EQ(name, r.to) << r.name << "/" << r.channel;
        EXPECT_EQ(channel, r.channel);
    }
    auto* g = new CSequenceGraphicTrack();
    CSequenceRealTrack* rot = Real(g, eBuiltinTrack_rotation, {1});
    int channel = 0;
    EXPECT_EQ(g->GetRemappedParameter(eBuiltinTrack_image_angle, channel), rot);
    channel = 1;
    // Channel 1 of image_angle is not remapped to rotation, and the track has no image_angle
    // sub-track of its own, so nothing is found.
    EXPECT_EQ(g->GetRemappedParameter(eBuiltinTrack_image_angle, channel), nullptr);
}

}  // namespace
