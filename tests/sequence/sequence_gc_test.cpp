// labels: sequences gc
// Sequence objects under the real collector: everything a sequence reaches (tracks, sub-tracks,
// linked and clip-mask tracks, stores, keyframes, keys, curves, nested sequences, evaluation
// nodes) lives exactly as long as the sequence is held, and references stored into objects an
// older generation holds survive a young collection through the write barrier.
#include "tests/sequence/sequence_fixture.h"

namespace {

class SequenceCollection : public SequenceWorld {
protected:
    struct Graph {
        CSequence* sequence;
        std::vector<CWeakRef*> watched;
        CSequenceRealTrack* position;
    };

    // A sequence with one of each kind of reference; every object in it is watched.
    Graph Build()
    {
        Graph g;
        g.sequence = g_SequenceManager.GetNewSequence();
        auto watch = [&](VXObjectBase* o) {
            g.watched.push_back(Watch(o));
            return o;
        };

        auto* graphic = new CSequenceGraphicTrack();
        g.sequence->AddTrack(graphic);
        watch(graphic);
        watch(graphic->GetStore());
        AddSpans(graphic->GetStore(), {{0, 10, false}});
        watch(graphic->GetStore()->Get(0));

        // A parameter sub-track whose key names a registered curve held by nothing else, and one
        // with an embedded curve; an owned curve on the graphic track.
        CAnimCurveChannel* channel = MakeChannel(ANIMCURVE_LINEAR, {{0, 0}, {1, 8}});
        CAnimCurve* registered = RegisteredCurve({channel});
        RemoveGlobalObject(registered);
        watch(registered);
        watch(channel);
        watch(channel->m_points[1]);
        g.position = SubTrack<CSequenceRealTrack>(graphic, eBuiltinTrack_position);
        g.position->m_interpolation = 1;
        watch(AddRealCurve(g.position, 0, 10, false, registered->m_id));
        auto* embedded = new CAnimCurve();
        watch(embedded);
        auto* scale = SubTrack<CSequenceRealTrack>(graphic, eBuiltinTrack_scale);
        watch(AddRealCurve(scale, 0, 10, false, -1, embedded));
        auto* owned = new CAnimCurve();
        graphic->AddCurve(owned);
        watch(owned);

        // A nested sequence held only by the key that names it.
        CSequence* nested = g_SequenceManager.GetNewSequence();
        RemoveGlobalObject(nested);
        watch(nested);
        auto* sequenceTrack = new CSequenceSequenceTrack();
        g.sequence->AddTrack(sequenceTrack);
        auto* map = new KeyframeChannelMap<CSequenceTrackKey*>();
        auto* key = new CSequenceTrackKey();
        key->m_sequenceId = nested->m_id;
        map->Insert(0, key);
        EXPECT_TRUE(sequenceTrack->GetStore()->AddKeyframe(0, 5, false, false, map));
        watch(key);

        // A clip mask with its mask and subject, and a track reached only through a link.
        auto* clip = new CSequenceClipMaskTrack();
        g.sequence->AddTrack(clip);
        auto* mask = new CSequenceClipMask_MaskTrack();
        auto* subject = new CSequenceClipMask_SubjectTrack();
        clip->SetMaskTrack(mask);
        clip->SetSubjectTrack(subject);
        watch(mask);
        watch(subject);
        auto* linked = new CSequenceRealTrack();
        AddReal(linked, 0, 0, true, {5});
        auto* linking = SubTrack<CSequenceRealTrack>(graphic, eBuiltinTrack_rotation);
        linking->SetLink(linked->m_id);
        watch(linked);
        watch(linked->GetStore());

        // An evaluation node (held by a script variable) of the sequence track, bound to a nested
        // sequence that nothing else holds, with a child node.
        CSequence* bound = g_SequenceManager.GetNewSequence();
        RemoveGlobalObject(bound);
        watch(bound);
        auto* node = new TrackEvalNode();
        Hold(1, node);
        node->SetTrack(sequenceTrack);
        node->SetBoundSequence(bound);
        auto* child = new TrackEvalNode();
        node->SetFirstChild(child);
        child->SetParent(node);
        watch(child);

        // The event stores.
        watch(g.sequence->m_messageEventKeyframes);
        watch(g.sequence->m_momentKeyframes);
        return g;
    }

    static int Alive(const std::vector<CWeakRef*>& watched)
    {
        int n = 0;
        for (CWeakRef* w : watched) n += w->m_target != nullptr;
        return n;
    }
};

TEST_F(SequenceCollection, AHeldSequenceKeepsEverythingItReachesUntilItIsFreed)
{
    const int tracksBefore = g_SequenceManager.m_trackMap.GetUsedCount();
    Graph g = Build();
    CollectEverything();
    EXPECT_EQ(Alive(g.watched), int(g.watched.size()));

    // The kept objects still work: the curve-shaped position, the linked rotation.
    CSequenceBaseTrack* graphic = g.sequence->m_firstTrack;
    TrackEval e;
    graphic->EvaluateTrack(5, 10, e, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(e.posx, 4);
    EXPECT_EQ(e.rotation, 5);

    g_SequenceManager.FreeSequence(g.sequence);
    Hold(1, nullptr);
    CollectEverything();
    EXPECT_EQ(Alive(g.watched), 0);
    EXPECT_EQ(g_SequenceManager.m_trackMap.GetUsedCount(), tracksBefore);
    EXPECT_EQ(g_AnimCurveManager.m_numCurves, 0) << "the registered curve left its slot when it was freed";
    EXPECT_EQ(g_SequenceManager.m_numSequences, 0) << "so did the nested sequence";
    for (CWeakRef* w : g.watched) Unwatch(w);
}

TEST_F(SequenceCollection, YoungObjectsStoredIntoAnOldSequenceSurviveAYoungCollection)
{
    g_NewObjGCgen = 3;
    CSequence* seq = g_SequenceManager.GetNewSequence();
    auto* track = new CSequenceRealTrack();
    seq->AddTrack(track);
    auto* holder = new CSequenceGraphicTrack();
    seq->AddTrack(holder);
    auto* channel = new CAnimCurveChannel();
    auto* node = new TrackEvalNode();
    Hold(0, node);
    g_NewObjGCgen = 0;

    std::vector<CWeakRef*> young;
    AddReal(track, 0, 1, false, {1, 2});  // store -> keyframe -> keys
    Keyframe<CRealTrackKey*>* kf = track->GetStore()->Get(0);
    young.push_back(Watch(kf));
    young.push_back(Watch(kf->GetKey(0)));
    young.push_back(Watch(kf->GetKey(1)));
    auto* sub = SubTrack<CSequenceGroupTrack>(holder, eBuiltinTrack_none);
    young.push_back(Watch(sub));
    auto* top = new CSequenceGroupTrack();
    seq->AddTrack(top);
    young.push_back(Watch(top));
    CAnimCurveChannel* points = MakeChannel(ANIMCURVE_LINEAR, {{0, 1}});
    young.push_back(Watch(points->m_points[0]));
    channel->SetPoints(points->m_points, 1);
    auto* child = new TrackEvalNode();
    node->SetFirstChild(child);
    child->SetTrack(sub);
    young.push_back(Watch(child));

    // A link resolved only now, after its track was made: the barrier keeps the target.
    auto* target = new CSequenceGroupTrack();
    holder->SetLink(target->m_id);
    EXPECT_EQ(holder->getLinkedTrack(), target);
    young.push_back(Watch(target));

    DoGenerationalGC(0);
    EXPECT_EQ(Alive(young), int(young.size()));
    EXPECT_EQ(kf->GetKey(1)->m_value, 2);
    for (CWeakRef* w : young) Unwatch(w);
    (void)channel;
}

}  // namespace
