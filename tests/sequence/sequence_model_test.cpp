// labels: sequences
// The sequence object model: the change counter and dirtiness, track ids and the track map, tags,
// link chains, the track types and their stores, and who deletes what with the collector off.
#include "tests/sequence/sequence_fixture.h"

namespace {

// Builds sequences, tracks, keys and curves directly with new or through the managers, wires them
// together, and checks their state without playing anything. Much of that state is global: the
// change counter, the track map of g_SequenceManager, g_AnimCurveManager and the object table. The
// tests therefore read a starting value first and compare against it, rather than expecting fixed
// numbers. Links and tags live on the track and are looked up on demand, while curves and
// sub-tracks go when their owner goes. The last test turns g_fGarbageCollection off, so it has to
// turn it on again before it ends.
class SequenceModel : public SequenceWorld {};

TEST_F(SequenceModel, ObjectsTakeOneChangeNumberAndSignalConsecutiveOnes)
{
    // The counter holds the number that the next object will take, so the point gets exactly this
    // value and the counter then stands one higher.
    const int before = GetCurrSeqObjChangeIndex();
    auto* point = new CCurvePoint();
    EXPECT_EQ(point->m_changeIndex, before);
    EXPECT_EQ(point->m_dirtinessCheckIndex, before);
    EXPECT_EQ(GetCurrSeqObjChangeIndex(), before + 1);
    EXPECT_EQ(point->m_objectKind, OBJKIND_CURVE_POINT);
    // IsDirty(n) asks whether the change index is greater than n. An observer that has stored the
    // current index has seen everything, so the equal case is clean.
    EXPECT_TRUE(point->IsDirty(before - 1));
    EXPECT_FALSE(point->IsDirty(before));

    point->SignalChange();
    // Read after the first signal, because the number taken at creation is already older. The
    // second signal must then give exactly one more.
    const int first = point->m_changeIndex;
    point->SignalChange();
    EXPECT_EQ(point->m_changeIndex, first + 1);
    EXPECT_TRUE(point->IsDirty(first));
    EXPECT_FALSE(point->IsDirty(first + 1));
}

TEST_F(SequenceModel, ContainersFoldTheirChildrensChangesWithoutTakingNumbers)
{
    auto* track = new CSequenceGraphicTrack();
    CKeyFrameStore<CGraphicTrackKey*>* store = track->GetStore();
    auto* map = new KeyframeChannelMap<CGraphicTrackKey*>();
    auto* key = new CGraphicTrackKey();
    map->Insert(0, key);
    ASSERT_TRUE(store->AddKeyframeCommon(0, 10, false, false, map));
    // Taken once the keyframe is in place, so that filling the store does not count as the change
    // under test.
    const int seen = store->m_changeIndex;
    EXPECT_FALSE(store->IsDirty(seen));

    key->SignalChange();  // the key changes; the store hears of it through its keyframe
    // Read after the key took its number and before the store is asked. Any number handed out
    // while the store folds its children would show as a difference in the last check.
    const int counter = GetCurrSeqObjChangeIndex();
    EXPECT_TRUE(store->IsDirty(seen));
    // Store and keyframe end up with the key's own number, not a newer one, so one change in a key
    // looks like the same change at every level above it.
    EXPECT_EQ(store->m_changeIndex, key->m_changeIndex);
    EXPECT_EQ(store->Get(0)->m_changeIndex, key->m_changeIndex);
    EXPECT_EQ(GetCurrSeqObjChangeIndex(), counter) << "folding took a number from the counter";
}

TEST_F(SequenceModel, TracksHaveUniqueIdsInTheTrackMapUntilFreed)
{
    auto* a = new CSequenceGroupTrack();
    auto* b = new CSequenceGroupTrack();
    EXPECT_EQ(b->m_id, a->m_id + 1);
    EXPECT_EQ(g_SequenceManager.FindTrack(a->m_id), a);
    EXPECT_EQ(a->m_objectKind, OBJKIND_SEQUENCE_TRACK);
    // The id is copied because the track cannot be read once it has been freed.
    const int id = a->m_id;
    VXObjectBase::Free(a, false);
    EXPECT_EQ(g_SequenceManager.FindTrack(id), nullptr);
    // The new id is compared with b, the highest handed out so far. A scheme that refilled the gap
    // left by a would give a smaller one.
    auto* c = new CSequenceGroupTrack();
    EXPECT_GT(c->m_id, b->m_id) << "a freed track's id came back";
}

TEST_F(SequenceModel, TrackTypesNamesAndStores)
{
    struct Row {
        int type;
        const char* model;
        bool hasStore;
    };
    // Type 12 has no row on purpose: the numbering skips it, and the checks after the loop expect
    // null for it from both the factory and the name lookup.
    const Row rows[] = {
        {1, "GraphicTrack", true},       {2, "AudioTrack", true},     {3, "RealTrack", true},
        {4, "ColourTrack", true},        {5, "BoolTrack", true},      {6, "StringTrack", true},
        {7, "SequenceTrack", true},      {8, "ClipMaskTrack", false}, {9, "ClipMask_Mask", false},
        {10, "ClipMask_Subject", false}, {11, "GroupTrack", false},   {13, "SpriteFramesTrack", true},
        {14, "InstanceTrack", true},
    };
    for (const Row& r : rows) {
        CSequenceBaseTrack* t = SequenceTrack_Create(r.type);
        ASSERT_NE(t, nullptr) << r.type;
        EXPECT_EQ(t->m_type, r.type);
        EXPECT_STREQ(SequenceTrack_ModelName(r.type), r.model);
        // Types 8 to 11 only structure other tracks, so a null store is the right answer for them,
        // and callers must test for it before reading keyframes.
        EXPECT_EQ(t->getKeyframeStore() != nullptr, r.hasStore) << r.model;
        if (t->getKeyframeStore()) EXPECT_EQ(t->getKeyframeStore()->m_objectKind, OBJKIND_KEYFRAME_STORE);
    }
    EXPECT_EQ(SequenceTrack_Create(12), nullptr);
    EXPECT_EQ(SequenceTrack_Create(0), nullptr);
    EXPECT_EQ(SequenceTrack_ModelName(12), nullptr);

    auto* real = new CSequenceRealTrack();
    // The class tag is a different string from the model name: type 3 is "RealTrack" as a model
    // and "SequenceRealTrack" as a tag. A graphic track carries just the general "SequenceTrack".
    EXPECT_STREQ(real->m_classTag, "SequenceRealTrack");
    auto* colour = new CSequenceColorTrack();
    EXPECT_STREQ(colour->m_classTag, "SequenceColourTrack");
    EXPECT_STREQ((new CSequenceClipMaskTrack())->m_classTag, "SequenceClipMaskTrack");
    EXPECT_STREQ((new CSequenceGraphicTrack())->m_classTag, "SequenceTrack");
}

TEST_F(SequenceModel, BuiltinNamesMatchWithoutCase)
{
    // The whole name must match: "positions" gives 0 although it begins with "position". 0 stands
    // for no builtin name, and a null name gives it too.
    const std::pair<const char*, int> rows[] = {
        {"gain", 5},         {"PITCH", 6},        {"falloff", 7},
        {"Rotation", 8},     {"blend_add", 9},    {"blend_multiply", 10},
        {"mask", 12},        {"subject", 13},     {"position", 14},
        {"scale", 15},       {"origin", 16},      {"image_speed", 17},
        {"image_index", 18}, {"image_angle", 19}, {"IMAGE_BLEND", 20},
        {"width", 0},        {"positions", 0},    {"", 0},
    };
    for (auto [name, value] : rows) EXPECT_EQ(AssignBuiltinTrackName(name), value) << name;
    EXPECT_EQ(AssignBuiltinTrackName(nullptr), 0);
}

TEST_F(SequenceModel, TagsHideDisableAndLinkOnce)
{
    auto* t = new CSequenceGroupTrack();
    EXPECT_TRUE(t->IsVisible());
    EXPECT_TRUE(t->IsEnabled());
    t->SetVisible(false);
    // The repeated call must not file a second tag; the used count of 1 below shows that it did
    // not.
    t->SetVisible(false);
    EXPECT_FALSE(t->IsVisible());
    ASSERT_NE(t->m_tags, nullptr);
    EXPECT_EQ(t->m_tags->GetUsedCount(), 1);
    EXPECT_EQ(t->m_tags->GetTableSize(), 8);
    t->SetEnabled(false);
    EXPECT_FALSE(t->IsEnabled());
    // Showing the track again removes its tag instead of storing a "visible" one. The single tag
    // left is the one that disables the track, so the two states do not disturb each other.
    t->SetVisible(true);
    EXPECT_TRUE(t->IsVisible());
    EXPECT_FALSE(t->IsEnabled());
    EXPECT_EQ(t->m_tags->GetUsedCount(), 1);
}

TEST_F(SequenceModel, LinkChainsEndAtATrackWithoutALinkOrBeforeARepetition)
{
    auto* a = new CSequenceRealTrack();
    auto* b = new CSequenceRealTrack();
    auto* c = new CSequenceRealTrack();
    EXPECT_EQ(a->getLinkedTrack(), nullptr);
    EXPECT_EQ(a->GetLinkedEnd(), a);

    // A missing id yields no track and nothing is kept: a track made later under that id is
    // found at the next call. (Ids are never reused, so only the next id can be named ahead.)
    const int next = g_CurrTrackID;
    // SetLink takes an id and accepts one that no track has yet. The lookup happens in
    // getLinkedTrack, which is why the null result must not be remembered.
    a->SetLink(next);
    EXPECT_EQ(a->getLinkedTrack(), nullptr);
    EXPECT_EQ(a->GetLinkedEnd(), a);
    EXPECT_EQ(static_cast<TagLink*>(a->GetTag(TAG_LINK))->m_linkedTrack, nullptr);
    auto* d = new CSequenceRealTrack();
    ASSERT_EQ(d->m_id, next);
    EXPECT_EQ(a->getLinkedTrack(), d);

    a->SetLink(b->m_id);
    b->SetLink(c->m_id);
    EXPECT_EQ(a->GetLinkedEnd(), c);
    EXPECT_EQ(a->m_tags->GetUsedCount(), 1) << "a second link replaced the first";
    // Closes the ring. The walk stops at the last track before one would come up twice, so the end
    // depends on the start: from a it is c, from b it is a.
    c->SetLink(a->m_id);  // a -> b -> c -> a
    EXPECT_EQ(a->GetLinkedEnd(), c);
    EXPECT_EQ(b->GetLinkedEnd(), a);
    // The shortest ring: a links to itself, so the walk ends where it began.
    a->SetLink(a->m_id);
    EXPECT_EQ(a->GetLinkedEnd(), a);

    // Keyframes are read through the end of the chain.
    AddReal(d, 0, 1, false, {1});
    AddReal(d, 5, 1, false, {2});
    auto* e = new CSequenceRealTrack();
    e->SetLink(d->m_id);
    // e has no keyframes of its own; the count of 2 and the value 2 of the second key both come
    // from d.
    EXPECT_EQ(e->getKeyframeCount(), 2);
    float v = 0;
    EXPECT_TRUE(e->evaluate(0, 5, 10, &v));
    EXPECT_EQ(v, 2);
}

TEST_F(SequenceModel, ParameterTracksWithoutAStoreAreNeverDirty)
{
    auto* real = new CSequenceRealTrack();
    auto* colour = new CSequenceColorTrack();
    // A link to a track of another type leaves them without keyframes to read.
    auto* other = new CSequenceGraphicTrack();
    // The link resolves to a graphic track, whose keys are not of the type these tracks read, so
    // it counts as having no store.
    real->SetLink(other->m_id);
    colour->SetLink(other->m_id);
    EXPECT_EQ(real->GetKeyframeChangeIndex(), -1);
    EXPECT_EQ(colour->GetKeyframeChangeIndex(), -1);
    // -100 is below the index -1, so a bare "index greater than n" test would say dirty. The lack
    // of a store has to be handled before that comparison.
    EXPECT_FALSE(real->AreKeyframesDirty(-100));
    EXPECT_FALSE(colour->AreKeyframesDirty(-100));
    // 7 is a marker: a failed getValue must leave the caller's variable as it was.
    float v = 7;
    EXPECT_FALSE(real->getValue(0, 0, 10, &v));
    EXPECT_EQ(v, 7);
}

TEST_F(SequenceModel, TrackListsLinkSiblingsAndParents)
{
    auto* seq = new CSequence();
    EXPECT_EQ(seq->m_objectKind, OBJKIND_SEQUENCE);
    EXPECT_EQ(seq->m_playbackSpeed, 30);
    EXPECT_EQ(seq->m_volume, 1.0f);
    ASSERT_NE(seq->m_messageEventKeyframes, nullptr);
    ASSERT_NE(seq->m_momentKeyframes, nullptr);
    auto* a = new CSequenceGraphicTrack();
    auto* b = new CSequenceGraphicTrack();
    // AddTrack appends, so a stays first and b becomes last, with the sibling links set in both
    // directions.
    seq->AddTrack(a);
    seq->AddTrack(b);
    EXPECT_EQ(seq->m_firstTrack, a);
    EXPECT_EQ(seq->m_lastTrack, b);
    EXPECT_EQ(b->m_prev, a);
    EXPECT_EQ(a->m_next, b);
    // A sub-track records its parent, while a itself, filed directly under the sequence, keeps a
    // null parent.
    auto* sub = SubTrack<CSequenceRealTrack>(a, eBuiltinTrack_position);
    EXPECT_EQ(sub->m_parent, a);
    EXPECT_EQ(a->m_firstTrack, sub);
    EXPECT_EQ(a->m_lastTrack, sub);
    EXPECT_EQ(a->m_parent, nullptr);

    int channel = 0;
    // The sub-track is found by its builtin name. With no sub-track of that name the result is
    // null, and the parameter is not remapped.
    EXPECT_EQ(a->GetRemappedParameter(eBuiltinTrack_position, channel), sub);
    EXPECT_EQ(a->GetRemappedParameter(eBuiltinTrack_scale, channel), nullptr);
}

TEST_F(SequenceModel, OwnedCurvesAreFoundByIdAndLeaveTheManagerWithTheirTrack)
{
    auto* t = new CSequenceRealTrack();
    // A curve made with new never registers with the manager and keeps the id -1, which is how
    // GetCurve finds it below.
    auto* own = new CAnimCurve();
    CAnimCurve* registered = g_AnimCurveManager.GetNewCurve();
    ASSERT_NE(registered, nullptr);
    t->AddCurve(own);
    t->AddCurve(registered);
    EXPECT_EQ(t->GetCurve(-1), own);
    EXPECT_EQ(t->GetCurve(registered->m_id), registered);
    EXPECT_EQ(t->GetCurve(99), nullptr);
    // Two curves are attached but only one is registered, so freeing the track lowers this count
    // by one, not two.
    const int used = g_AnimCurveManager.m_numCurves;
    VXObjectBase::Free(t, false);
    EXPECT_EQ(g_AnimCurveManager.m_numCurves, used - 1);
    EXPECT_FALSE(g_AnimCurveManager.IsLiveCurve(registered));
}

// With the collector off, owners delete what they own: a sequence its stores and tracks, a track
// its store (and the store its keyframes), its tags and its sub-tracks; LeakSanitizer and the
// object table show what was missed.
TEST_F(SequenceModel, WithTheCollectorOffOwnersDeleteWhatTheyOwn)
{
    // The shared prototypes are made first, as the container's (they outlive any one object).
    new CSequence();
    new CSequenceClipMaskTrack();
    new CSequenceRealTrack();
    AddSpans((new CSequenceGraphicTrack())->GetStore(), {{0, 1, false}});
    new CAnimCurve();
    // The baselines are read after the prototypes exist. Taken earlier, they would make the
    // prototypes look like leaked objects.
    const int objects = g_slotObjects.m_used;
    const int tracks = g_SequenceManager.m_trackMap.GetUsedCount();
    g_fGarbageCollection = false;
    {
        auto* seq = new CSequence();
        auto* track = new CSequenceGraphicTrack();
        seq->AddTrack(track);
        AddSpans(track->GetStore(), {{0, 5, false}, {10, 5, true}});
        track->SetVisible(false);
        // No track has this id, so the link tag must be deleted cleanly even though it points at
        // nothing.
        track->SetLink(track->m_id + 1000);
        auto* sub = SubTrack<CSequenceRealTrack>(track, eBuiltinTrack_position);
        AddSpans(sub->GetStore(), {{0, 1, false}});
        // A third level below the sequence, so that the delete has to pass through sub-tracks of
        // sub-tracks and reach a curve held there.
        SubTrack<CSequenceGroupTrack>(sub, eBuiltinTrack_none)->AddCurve(new CAnimCurve());
        CAnimCurve* registered = g_AnimCurveManager.GetNewCurve();
        sub->AddCurve(registered);
        auto* clip = new CSequenceClipMaskTrack();
        seq->AddTrack(clip);
        // The one delete in this block: tracks, stores, keyframes, tags and curves must all go
        // through their owners.
        delete seq;
        EXPECT_FALSE(g_AnimCurveManager.IsLiveCurve(registered));
    }
    g_fGarbageCollection = true;
    EXPECT_EQ(g_slotObjects.m_used, objects);
    EXPECT_EQ(g_SequenceManager.m_trackMap.GetUsedCount(), tracks);
}

}  // namespace
