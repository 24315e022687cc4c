// labels: sequences assetapi
// links: vx_run
// The sequence and curve built-ins as scripts call them: setters that clamp, lookups by name, id
// and object, the keyframe map's bounds, the makers' type checks, what may not be destroyed, and
// the messages of wrong arguments.
#include <gtest/gtest.h>

#include <string>

#include "runner/data/ds_native.h"
#include "runner/run/functions/resource_builtins.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_track.h"
#include "tests/builtins/builtin_call.h"

namespace {

// Registration runs once for the suite, while TearDown runs after each test and finalizes the
// sequence side before the base class tears down its own state.
class SequenceBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite() { Resource_AddSequenceBuiltins(); }
    void TearDown() override
    {
        FINALIZE_Sequence_Main();
        BuiltinCall::TearDown();
    }
    // Wraps a bare object pointer as a script value, so tracks made directly in C++ can be passed
    // to built-ins that take an object. Both the pointer and the kind have to be set.
    static Val Obj(VXObjectBase* o)
    {
        Val v;
        v.v.pObj = o;
        v.v.kind = VALUE_OBJECT;
        return v;
    }
};

TEST_F(SequenceBuiltins, SettersGettersAndLookups)
{
    Val made = Call("sequence_create", {});
    ASSERT_EQ(KIND_RValue(&made.v), unsigned(VALUE_OBJECT));
    auto* s = static_cast<CSequence*>(made.v.pObj);
    // The name must be set before the loop below, which looks the sequence up as "walk".
    Call("sequence_name", {made, "walk"});
    // Each row writes through a setter and states what the getter then reads. Negative lengths and
    // speeds become 0, a length loses its fraction (30.7 reads 30), a speed keeps it (12.5), and
    // loop mode 7 is stored as given.
    struct Case {
        const char* setter;
        double write;
        const char* getter;
        double read;
    } cases[] = {
        {"sequence_length", -5, "sequence_get_length", 0},    {"sequence_length", 30.7, "sequence_get_length", 30},
        {"sequence_fps", -1, "sequence_get_fps", 0},          {"sequence_fps", 12.5, "sequence_get_fps", 12.5},
        {"sequence_loopmode", 7, "sequence_get_loopmode", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setter) + " " + std::to_string(c.write));
        // The setters return -1 on success too, so only the getters below show whether the write
        // took effect.
        EXPECT_EQ(Num(c.setter, {made, c.write}), -1);
        // By id, by object and by name alike.
        EXPECT_EQ(Num(c.getter, {s->m_id}), c.read);
        EXPECT_EQ(Num(c.getter, {made}), c.read);
        EXPECT_EQ(Num(c.getter, {"walk"}), c.read);
    }
    EXPECT_EQ(Str("sequence_get_name", {"walk"}), "walk");
    // A getter given an unknown name answers -1 and raises no error, unlike sequence_get with an
    // unknown id in the next test.
    EXPECT_EQ(Num("sequence_get_length", {"nosuch"}), -1);
    EXPECT_EQ(Num("sequence_exists", {made}), 1);
    EXPECT_EQ(Num("sequence_exists", {s->m_id}), 1);
    EXPECT_EQ(Num("sequence_exists", {"walk"}), 0) << "names are not accepted";
    EXPECT_EQ(Call("sequence_get", {s->m_id}).v.pObj, s);

    CSequenceBaseTrack* a = SequenceTrack_Create(SEQ_TRACK_GRAPHIC);
    CSequenceBaseTrack* b = SequenceTrack_Create(SEQ_TRACK_REAL);
    s->AddTrack(a);
    s->AddTrack(b);
    // The array holds track ids, not objects, in the order the tracks were added, so entry 0 is
    // the id of a.
    Val ids = Call("sequence_get_tracks", {made});
    ASSERT_EQ(ids.v.pRefArray->m_length, 2);
    EXPECT_EQ(ids.v.pRefArray->m_pArray[0].val, a->m_id);
    EXPECT_EQ(Num("sequence_track_get_type", {b->m_id}), SEQ_TRACK_REAL);
    EXPECT_EQ(Num("sequence_track_get_numkeyframes", {Obj(a)}), 0);
    // An id that belongs to no track gives 0 here, not an error.
    EXPECT_EQ(Num("sequence_track_get_tracks", {12345}), 0);

    auto* map = new KeyframeChannelMap<CGraphicTrackKey*>();
    map->Insert(0, new CGraphicTrackKey());
    ASSERT_TRUE(static_cast<CSequenceGraphicTrack*>(a)->GetStore()->AddKeyframe(4, 2, false, false, map));
    // With one keyframe, 0 is the only valid index: both -1 and 1, the count itself, give -1.
    EXPECT_EQ(Num("sequence_track_get_keyframe", {Obj(a), -1}), -1);
    EXPECT_EQ(Num("sequence_track_get_keyframe", {Obj(a), 1}), -1);
    // A valid index returns the handle of a new ds map, which the test has to destroy itself.
    const double handle = Num("sequence_track_get_keyframe", {Obj(a), 0});
    EXPECT_GE(handle, 0);
    DestroyDsMap(int(handle));

    // Success returns -1 here as well, so the proof is that the sequence no longer exists and that
    // a second destroy raises an error.
    EXPECT_EQ(Num("sequence_destroy", {made}), -1);
    EXPECT_EQ(Num("sequence_exists", {made}), 0);
    EXPECT_EQ(ErrorOf("sequence_destroy", {made}), "sequence_destroy() - specified sequence not valid");
}

TEST_F(SequenceBuiltins, MakersCurvesAndRefusals)
{
    // Type 12 is left out because the maker refuses it, as the first refusal row checks.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}) {
        Val t = Call("sequence_track_new", {type});
        ASSERT_EQ(KIND_RValue(&t.v), unsigned(VALUE_OBJECT)) << type;
        EXPECT_EQ(static_cast<CSequenceBaseTrack*>(t.v.pObj)->m_type, type);
    }
    // Keyframes and their data share one set of types, which differs from the track set: 8 to 11
    // are absent, while 15 and 16 are accepted.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 16}) {
        EXPECT_EQ(Call("sequence_keyframe_new", {type}).v.pObj->m_objectKind, OBJKIND_KEYFRAME) << type;
        EXPECT_EQ(Call("sequence_keyframedata_new", {type}).v.pObj->m_objectKind, OBJKIND_TRACK_KEY) << type;
    }
    // Messages are compared in full, and some spell the function differently from the name called,
    // such as sequencetrack_new() for sequence_track_new. The argument lists stay valid only as
    // long as the refusals array.
    struct Refusal {
        const char* fn;
        std::initializer_list<Val> args;
        const char* message;
    };
    const Refusal refusals[] = {
        {"sequence_track_new", {12}, "Unsupported track type"},
        {"sequence_keyframe_new", {8}, "Unsupported keyframe type"},
        {"sequence_keyframedata_new", {11}, "Unsupported keyframe type"},
        {"sequence_track_new", {}, "sequencetrack_new() - requires a type parameter"},
        {"sequence_length", {1}, "sequence_length() - wrong number of arguments"},
        {"sequence_get", {99}, "sequence_get() - specified sequence not valid"},
        {"animcurve_get", {99}, "animcurve_get() - specified curve not valid"},
        {"animcurve_channel_evaluate",
         {1, 0.5},
         "animcurvechannel_evaluate() - first parameter is not valid animation "
         "curve channel"},
        {"sequence_instance_override_object",
         {1, 2, 3},
         "sequence_instance_override_object() - specified sequence instance is not valid"},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(ErrorOf(r.fn, r.args), r.message) << r.fn;

    Val curve = Call("animcurve_create", {});
    auto* c = static_cast<CAnimCurve*>(curve.v.pObj);
    auto* ch = new CAnimCurveChannel();
    ch->SetName("x");
    // The first point keeps its defaults and the second is (1, 8), so evaluating at 0.25 below
    // gives 2, a quarter of the way from 0 to 8.
    CCurvePoint* points[2] = {new CCurvePoint(), new CCurvePoint()};
    points[1]->m_x = 1;
    points[1]->m_value = 8;
    ch->SetPoints(points, 2);
    c->SetChannels(&ch, 1);
    // A channel name that isn't found gives -1, but an index out of range raises an error.
    EXPECT_EQ(Num("animcurve_get_channel", {curve, "missing"}), -1);
    EXPECT_EQ(ErrorOf("animcurve_get_channel", {curve, 99}),
              "animcurve_get_channel() - specified channel index out of range");
    // A track is an object too, so this shows that the kind of object is checked and not just that
    // one was passed.
    EXPECT_EQ(ErrorOf("animcurve_get_channel", {Call("sequence_track_new", {1}), 0}),
              "animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
    Val channel = Call("animcurve_get_channel", {c->m_id, "x"});
    EXPECT_EQ(channel.v.pObj, ch);
    EXPECT_EQ(Num("animcurve_get_channel_index", {curve, "x"}), 0);
    EXPECT_EQ(Num("animcurve_channel_evaluate", {channel, 0.25}), 2);
    EXPECT_EQ(Num("animcurve_exists", {curve}), 1);

    // The flag alone decides the refusal: the same curve is kept while it is set and can be
    // destroyed once it is cleared.
    c->m_fromGameData = true;
    EXPECT_EQ(ErrorOf("animcurve_destroy", {curve}), "animcurve_destroy() - can't delete a curve created in the IDE");
    EXPECT_EQ(Num("animcurve_exists", {c->m_id}), 1);
    c->m_fromGameData = false;
    // The id is copied first so that nothing is read through c after the destroy.
    const int id = c->m_id;
    Call("animcurve_destroy", {curve});
    EXPECT_EQ(Num("animcurve_exists", {id}), 0);
    EXPECT_EQ(Num("animcurve_exists", {curve}), 0);

    // Sequences follow the same rule as curves, here reached by id, and the refused destroy leaves
    // the sequence in place.
    CSequence* data = g_SequenceManager.GetNewSequence();
    data->m_fromGameData = true;
    EXPECT_EQ(ErrorOf("sequence_destroy", {data->m_id}),
              "sequence_destroy() - can't delete a sequence created in the IDE");
    EXPECT_EQ(Num("sequence_exists", {data->m_id}), 1);
}

}  // namespace
