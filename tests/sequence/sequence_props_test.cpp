// labels: sequences gc
// The properties scripts see on sequences, tracks, instances, keyframes, key data and evaluation
// nodes: each prototype's table, what a write stores and which writes are refused with which
// message, colours packed a, r, g, b, and a node's transform rebuilt from its values.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/error.h"
#include "runner/core/strings.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_props.h"
#include "runner/sequence/track_keys.h"
#include "tests/builtins/builtin_call.h"
#include "tests/sequence/sequence_fixture.h"

namespace {

// Reads and writes properties the way a script would, by finding the getter or setter in the table
// of the object's prototype and calling it with script values. Get, Set and Raised carry nearly
// every check: a value goes in through Set, comes back through Get, and a refusal is compared by
// its message text. Objects, Reals and Obj build the script values to pass in. Many cases run in
// order on one object, so what a refused write leaves behind is the value an earlier step stored.
// The last test turns the collector off and counts objects and tracks to see that replaced lists
// destroy what they drop.
class SequenceProps : public SequenceWorld {};

// Looks up a property by exact name in the table of the object's prototype. A name that is not
// there fails the test and returns null, so callers check the pointer before using it.
const PropListEntry* Find(VXObjectBase* obj, const char* name)
{
    // Stays 0 when no prototype slot matches, so the search loop is skipped and the null table is
    // never read.
    int count = 0;
    PropListEntry* t = nullptr;
    // The prototype an object was given is the slot whose object it names.
    VXObjectBase** slots[] = {
        &g_pSequencePrototype,          &g_pSequenceInstancePrototype,      &g_pSequenceTrackPrototype,
        &g_pSequenceRealTrackPrototype, &g_pSequenceColourTrackPrototype,   &g_pSequenceClipMaskTrackPrototype,
        &g_pSequenceKeyframePrototype,  &g_pSequenceKeyframeStorePrototype, &g_pSequenceEvalNodePrototype};
    // The null test matters: a prototype not made yet leaves its slot null, and an object without
    // a prototype would otherwise match it. The table is asked for by the slot's address, not by
    // the object in it.
    for (VXObjectBase** s : slots)
        if (*s && *s == obj->m_protoObject) t = SeqProp_TableFor(s, count);
    // p has to be a reference, since &p must be the address of the array's own slot. A copy would
    // give the address of a local variable.
    for (VXObjectBase*& p : g_pSequenceKeyPrototypes)
        if (p && p == obj->m_protoObject) t = SeqProp_TableFor(&p, count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(t[i].name, name) == 0) return &t[i];
    ADD_FAILURE() << "no property " << name;
    return nullptr;
}

// Calls the getter with the index as its only argument. ARRAY_INDEX_NO_INDEX asks for the whole
// property, any other index for one element. An unknown property yields an unset value on top of
// the failure from Find.
Val Get(VXObjectBase* obj, const char* name, int index = ARRAY_INDEX_NO_INDEX)
{
    Val result;
    const PropListEntry* p = Find(obj, name);
    RValue arg = MakeInt64(index);
    if (p && p->getter) p->getter(result.v, reinterpret_cast<CInstance*>(obj), nullptr, 1, &arg);
    return result;
}

// Calls the setter with the value first and the index second. The ASSERT leaves only this
// function, so after a read-only property the calling test goes on.
void Set(VXObjectBase* obj, const char* name, const RValue& v, int index = ARRAY_INDEX_NO_INDEX)
{
    const PropListEntry* p = Find(obj, name);
    ASSERT_TRUE(p && p->setter) << name << " is read-only";
    RValue args[2] = {v, MakeInt64(index)};
    Val scratch;
    p->setter(scratch.v, reinterpret_cast<CInstance*>(obj), nullptr, 1, args);
}

// Runs f and returns the text of the script error it raised, or "" if none came. Comparing with
// the expected message therefore also fails when nothing was raised. Other exception types pass
// through.
std::string Raised(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VXKVLException& e) {
        return e.what();
    }
    return "";
}

// Builds a script array of object references. The array is resized first because elements are
// written by index, and the kind is set beside each pointer since the setters decide by it.
Val Objects(std::initializer_list<VXObjectBase*> items)
{
    Val v;
    v.v.pRefArray = ARRAY_RefAlloc();
    v.v.kind = VALUE_ARRAY;
    v.v.pRefArray->Resize(int(items.size()));
    int i = 0;
    for (VXObjectBase* o : items) {
        v.v.pRefArray->m_pArray[i].pObj = o;
        v.v.pRefArray->m_pArray[i++].kind = VALUE_OBJECT;
    }
    return v;
}

// The same for numbers; an empty list gives an array of length 0.
Val Reals(std::initializer_list<double> items)
{
    Val v;
    v.v.pRefArray = ARRAY_RefAlloc();
    v.v.kind = VALUE_ARRAY;
    v.v.pRefArray->Resize(int(items.size()));
    int i = 0;
    for (double d : items) v.v.pRefArray->m_pArray[i++] = MakeReal(d);
    return v;
}

// Wraps one object as a script value, for properties that take an object rather than an array.
Val Obj(VXObjectBase* o)
{
    Val v;
    v.v.pObj = o;
    v.v.kind = VALUE_OBJECT;
    return v;
}

// Reads the object pointer without looking at the element's kind, so it is meant for arrays of
// objects and for an index within their length.
VXObjectBase* Element(const Val& array, int i) { return array.v.pRefArray->m_pArray[i].pObj; }
double Real(const Val& array, int i) { return array.v.pRefArray->m_pArray[i].val; }

}  // namespace

TEST_F(SequenceProps, SequenceWritesClampRefuseAndListTracksNewestFirst)
{
    CSequence* s = g_SequenceManager.GetNewSequence();
    EXPECT_EQ(g_pSequencePrototype->m_objectKind, OBJKIND_STRUCT);
    for (const char* name : {"name", "loopmode", "playbackSpeed", "playbackSpeedType", "length", "xorigin", "yorigin",
                             "volume", "messageEventKeyframes", "momentKeyframes", "tracks"})
        EXPECT_TRUE(g_pSequencePrototype->HasValue(name)) << name;
    // This value is read from the prototype's variables, not through the property table that Get
    // uses; -1 is what it holds before anything sets it.
    EXPECT_EQ(s->FindValue("event_broadcast_message")->val, -1);

    // The rows run in order on one sequence. A negative length or volume is clamped to 0, while a
    // refused loopmode 3 reads 2 and a refused playbackSpeedType -1 reads 1, because the row
    // before stored those values.
    struct Case {
        const char* property;
        double write;
        double read;  // what the property reads afterwards
    } cases[] = {
        {"length", -4, 0},   {"length", 12.5, 12.5},    {"volume", -1, 0},           {"volume", 0.5, 0.5},
        {"loopmode", 2, 2},  {"loopmode", 3, 2},        {"playbackSpeedType", 1, 1}, {"playbackSpeedType", -1, 1},
        {"xorigin", -3, -3}, {"playbackSpeed", 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.write));
        Set(s, c.property, MakeReal(c.write));
        EXPECT_EQ(Get(s, c.property).v.val, c.read);
    }
    // A number is accepted as a name and kept as its text.
    Set(s, "name", MakeReal(7));
    EXPECT_EQ(Get(s, "name").Text(), "7");
    const std::string notArray = "trying to index a property which is not an array";
    // An index on a plain property is an error for reads and writes alike, and
    // messageEventKeyframes counts as plain too.
    EXPECT_EQ(Raised([&] { Get(s, "length", 0); }), notArray);
    EXPECT_EQ(Raised([&] { Set(s, "volume", MakeReal(1), 1); }), notArray);
    EXPECT_EQ(Raised([&] { Get(s, "messageEventKeyframes", 0); }), notArray);

    CSequenceBaseTrack* a = SequenceTrack_Create(SEQ_TRACK_GRAPHIC);
    CSequenceBaseTrack* b = SequenceTrack_Create(SEQ_TRACK_GROUP);
    CSequenceBaseTrack* c = SequenceTrack_Create(SEQ_TRACK_REAL);
    // Written as a, b, c and read back as c, b, a. An indexed read uses the reversed order as
    // well, though b in the middle cannot show that.
    Set(s, "tracks", Objects({a, b, c}).v);
    Val tracks = Get(s, "tracks");
    ASSERT_EQ(tracks.v.pRefArray->m_length, 3);
    EXPECT_EQ(Element(tracks, 0), c);
    EXPECT_EQ(Element(tracks, 2), a);
    EXPECT_EQ(Get(s, "tracks", 1).v.pObj, b);
    // Both ends of the range are checked: 5 is past the three tracks, and -1 is refused rather
    // than counted from the end.
    EXPECT_EQ(Raised([&] { Get(s, "tracks", 5); }), "trying to access index 5 from an array with 3 elements");
    EXPECT_EQ(Raised([&] { Get(s, "tracks", -1); }), "trying to access index -1 from an array with 3 elements");
    EXPECT_EQ(Raised([&] { Set(s, "tracks", Objects({a}).v, 0); }),
              "Can't currently set an individual element of the tracks property");
    // A refused array leaves the list whole.
    EXPECT_EQ(Raised([&] {
                  Set(s, "tracks", Objects({a, s}).v);
              }),
              "Entry 1 in array passed to tracks property is not a track");
    // Entry 0 of the refused array was a valid track, so a setter that replaced the list while
    // still checking would have left fewer than three.
    EXPECT_EQ(Get(s, "tracks").v.pRefArray->m_length, 3);
    Set(s, "tracks", MakeReal(3));  // not an array: nothing
    EXPECT_EQ(Get(s, "tracks").v.pRefArray->m_length, 3);
}

TEST_F(SequenceProps, TrackPropertiesNameTagsSubTracksAndClipMasks)
{
    CSequence* s = g_SequenceManager.GetNewSequence();
    CSequenceBaseTrack* group = SequenceTrack_Create(SEQ_TRACK_GROUP);
    s->AddTrack(group);
    // Writing the name also sets subType, using the builtin names without regard to case.
    // "positions" after "Position" must bring it back to 0, so an old match does not linger.
    struct Case {
        const char* name;
        double subType;
    } names[] = {{"Position", 14}, {"positions", 0}, {"IMAGE_BLEND", 20}, {"", 0}};
    for (const Case& c : names) {
        Set(group, "name", Val(c.name).v);
        EXPECT_EQ(Get(group, "subType").v.val, c.subType) << c.name;
    }
    Set(group, "traits", MakeReal(6));
    Val traits = Get(group, "traits");
    // The write passed a real, but the property reads back as a 32-bit integer.
    EXPECT_EQ(KIND_RValue(&traits.v), unsigned(VALUE_INT32));
    Set(group, "visible", MakeBool(false));
    Set(group, "visible", MakeBool(false));
    // Hiding twice leaves one tag, as the property works through the same tags as SetVisible.
    EXPECT_EQ(group->m_tags->GetUsedCount(), 1);
    EXPECT_EQ(Get(group, "visible").v.val, 0);
    Set(group, "visible", MakeBool(true));
    EXPECT_EQ(Get(group, "visible").v.val, 1);
    Set(group, "enabled", MakeBool(false));
    EXPECT_EQ(Get(group, "enabled").v.val, 0);
    // -1 is what scripts see for no link. A group track has no store, so its keyframes also read
    // -1, and writing them is an error even with an empty array.
    EXPECT_EQ(Get(group, "linkedTrack").v.val, -1);
    EXPECT_EQ(Get(group, "keyframes").v.val, -1);
    EXPECT_EQ(Raised([&] { Set(group, "keyframes", Objects({}).v); }), "Track data is corrupted");

    CSequenceBaseTrack* a = SequenceTrack_Create(SEQ_TRACK_GRAPHIC);
    CSequenceBaseTrack* b = SequenceTrack_Create(SEQ_TRACK_GRAPHIC);
    CSequenceBaseTrack* c = SequenceTrack_Create(SEQ_TRACK_GRAPHIC);
    // Unlike the list of a sequence, sub-tracks read back in the order they were written. Each one
    // also gets the group as its parent.
    Set(group, "tracks", Objects({a, b, c}).v);
    Val tracks = Get(group, "tracks");
    EXPECT_EQ(Element(tracks, 0), a);
    EXPECT_EQ(Element(tracks, 2), c);
    for (CSequenceBaseTrack* t : {a, b, c}) EXPECT_EQ(t->m_parent, group);

    auto* clip = static_cast<CSequenceClipMaskTrack*>(SequenceTrack_Create(SEQ_TRACK_CLIPMASK));
    s->AddTrack(clip);
    CSequenceBaseTrack* subject = SequenceTrack_Create(SEQ_TRACK_CLIPMASK_SUBJECT);
    // Subject and mask are separate places: setting one leaves the other at -1.
    Set(clip, "subject", Obj(subject).v);
    EXPECT_EQ(Get(clip, "subject").v.pObj, subject);
    EXPECT_EQ(Get(clip, "mask").v.val, -1);
    // The track's type is checked, so a subject track is refused as a mask. A plain number is
    // refused as well, since an object is required.
    EXPECT_EQ(Raised([&] { Set(clip, "mask", Obj(subject).v); }), "Attempting to set mask track to an invalid value");
    EXPECT_EQ(Raised([&] { Set(clip, "subject", MakeReal(3)); }),
              "Attempting to set subject track to an invalid value");

    CSequenceBaseTrack* real = SequenceTrack_Create(SEQ_TRACK_REAL);
    s->AddTrack(real);
    Set(real, "interpolation", MakeReal(1));
    Set(real, "interpolation", MakeReal(2));  // out of range: a warning, the old value kept
    EXPECT_EQ(Get(real, "interpolation").v.val, 1);
}

TEST_F(SequenceProps, KeyframeListsTakeOnlyTheirOwnKeyType)
{
    auto* real = static_cast<CSequenceRealTrack*>(SequenceTrack_Create(SEQ_TRACK_REAL));
    CSequence* s = g_SequenceManager.GetNewSequence();
    s->AddTrack(real);
    AddSpans(real->GetStore(), {{10, 1, false}, {20, 1, false}, {30, 1, false}});
    // Held as an array of the keyframe objects themselves, so a write to an element changes the
    // keyframe in the store.
    Val frames = Get(real, "keyframes");
    ASSERT_EQ(frames.v.pRefArray->m_length, 3);
    VXObjectBase* first = Element(frames, 0);
    // 50 lies beyond the other keyframes at 20 and 30, yet nothing is sorted again: the keyframe
    // is still found at index 0.
    Set(first, "frame", MakeReal(50));
    // The keyframe keeps its place.
    EXPECT_EQ(Get(real, "keyframes", 0).v.pObj, first);
    EXPECT_EQ(Get(first, "frame").v.val, 50);

    auto* wrong = new Keyframe<CColorTrackKey*>();
    Hold(1, wrong);
    const std::string invalid = "Invalid value found in keyframe array passed to keyframes property";
    // The first entry has the right key type and the second holds colour keys. One wrong entry
    // refuses the array, and the count of 3 below shows the store was not touched.
    EXPECT_EQ(Raised([&] { Set(real, "keyframes", Objects({first, wrong}).v); }), invalid);
    // The check follows the receiving store: a keyframe that the real track accepts is invalid
    // among moment keyframes.
    EXPECT_EQ(Raised([&] { Set(s, "momentKeyframes", Objects({first}).v); }), invalid);
    EXPECT_EQ(real->GetStore()->getKeyframeCount(), 3);
    EXPECT_EQ(Raised([&] { Set(real, "keyframes", Objects({first}).v, 0); }),
              "Can't currently set an individual element of the keyframes property");
    auto* a = new Keyframe<CRealTrackKey*>();
    auto* b = new Keyframe<CRealTrackKey*>();
    auto* c = new Keyframe<CRealTrackKey*>();
    auto* d = new Keyframe<CRealTrackKey*>();
    auto* e = new Keyframe<CRealTrackKey*>();
    Set(real, "keyframes", Objects({a, b, c, d, e}).v);
    EXPECT_EQ(real->GetStore()->getKeyframeCount(), 5);
    // Capacity and count differ: five keyframes sit in a store with room for eight.
    EXPECT_EQ(real->GetStore()->m_maxKeyframes, 8);
    EXPECT_EQ(Get(real, "keyframes", 4).v.pObj, e);
    // The store itself lists the same keyframes and takes the same writes.
    IKeyframeStore* store = real->GetStore();
    EXPECT_EQ(Get(store, "keyframes", 1).v.pObj, b);
    EXPECT_EQ(Raised([&] { Set(store, "keyframes", Objects({a, wrong}).v); }), invalid);
    // Replaces the list rather than adding to it: five keyframes become two.
    Set(store, "keyframes", Objects({c, d}).v);
    EXPECT_EQ(store->getKeyframeCount(), 2);
    Set(s, "momentKeyframes", Objects({new Keyframe<CMomentEventKey*>()}).v);
    EXPECT_EQ(Get(s, "momentKeyframes").v.pRefArray->m_length, 1);
}

TEST_F(SequenceProps, ChannelsReadByChannelAndAWriteKeepsTheLastOfAChannel)
{
    auto* kf = new Keyframe<CRealTrackKey*>();
    Hold(1, kf);
    CRealTrackKey* keys[3];
    // Given out of order and with a gap, so that reading in channel order can be told from reading
    // in the order written, and from reading by position.
    const int given[3] = {3, 0, 1};
    for (int i = 0; i < 3; ++i) {
        keys[i] = new CRealTrackKey();
        keys[i]->m_channel = given[i];
    }
    Set(kf, "channels", Objects({keys[0], keys[1], keys[2]}).v);
    Val channels = Get(kf, "channels");
    ASSERT_EQ(channels.v.pRefArray->m_length, 3);
    // The expected channels are 0, 1, 3: the first two equal their index, and the third skips the
    // unused 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<CTrackKeyBase*>(Element(channels, i))->m_channel, i == 2 ? 3 : i);

    auto* twin = new CRealTrackKey();
    keys[2]->m_channel = 2;
    twin->m_channel = 2;
    // Both keys name channel 2, so the later one takes the place of the earlier. The write also
    // drops the keys from before, which leaves one channel in the map.
    Set(kf, "channels", Objects({keys[2], twin}).v);
    EXPECT_EQ(kf->m_channels->GetUsedCount(), 1);
    EXPECT_EQ(kf->GetKey(2), twin);
    auto* colour = new CColorTrackKey();
    Hold(2, colour);
    // twin is valid and colour has the wrong key type. The whole write is refused, so the lookup
    // of channel 2 still finds twin.
    EXPECT_EQ(Raised([&] {
                  Set(kf, "channels", Objects({twin, colour}).v);
              }),
              "Entry 1 in array passed to channels property is not an keyframe channel");
    EXPECT_EQ(kf->GetKey(2), twin);
    EXPECT_EQ(Raised([&] { Set(kf, "channels", Objects({}).v, 0); }),
              "Can't currently set an individual element of the channels property");
    // Index 1 is out of range although two keys were passed earlier: the bound is the number of
    // channels filed, not the length of the array written.
    EXPECT_EQ(Raised([&] { Get(kf, "channels", 1); }), "trying to access index 1 from an array with 1 elements");
}

TEST_F(SequenceProps, ColoursPackAlphaRedGreenBlue)
{
    auto* key = new CColorTrackKey();
    Hold(1, key);
    // A new key is opaque white, with each of its four components reading 1.
    Val white = Get(key, "colour");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Real(white, i), 1);
    // Scripts give alpha, red, green, blue; the stored word has alpha on top, then blue, green,
    // and red in the low byte. Fractions are cut off: 0.5 * 255 = 127.5 becomes 0x7F, so {0.5, 1,
    // 0, 0} is 0x7F0000FF. Values out of range wrap within their byte instead of being clamped.
    struct Case {
        std::vector<double> argb;
        uint32_t stored;
    } cases[] = {
        {{0.5, 1, 0, 0}, 0x7F0000FFu},
        {{1, 0, 0.5, 1}, 0xFFFF7F00u},
        // Out of range: 1.5 * 255 = 382 -> 126, 2 * 255 = 510 -> 254, -0.1 * 255 = -25 -> 231.
        {{0, 1.5, 2, -0.1}, 231u << 16 | 254u << 8 | 126u},
    };
    for (const Case& c : cases) {
        Val a;
        a.v.pRefArray = ARRAY_RefAlloc();
        a.v.kind = VALUE_ARRAY;
        a.v.pRefArray->Resize(4);
        for (int i = 0; i < 4; ++i) a.v.pRefArray->m_pArray[i] = MakeReal(c.argb[size_t(i)]);
        // Written under the other spelling: "color" and "colour" reach the same field.
        Set(key, "color", a.v);
        EXPECT_EQ(key->m_colour, c.stored) << std::hex << c.stored;
    }
    Set(key, "colour", Reals({0.5, 1, 0, 0}).v);
    // Alpha comes back as 127/255, about 0.498, not the 0.5 that was written, since only whole
    // steps of 255 are stored.
    EXPECT_NEAR(Get(key, "colour", 0).v.val, 127.0 / 255, 1e-9);
    EXPECT_EQ(Get(key, "colour", 1).v.val, 1);
    EXPECT_EQ(Raised([&] { Get(key, "colour", 4); }), "trying to access index 4 from an array with 4 elements");

    CAnimCurve* curve = g_AnimCurveManager.GetNewCurve();
    key->m_curveIndex = curve->m_id;
    // A plain number is taken as the packed word itself. It also detaches the curve, so that a
    // fixed colour and a curve do not compete.
    Set(key, "colour", MakeReal(255));
    EXPECT_EQ(key->m_colour, 255u);
    EXPECT_EQ(key->m_curveIndex, -1);
    // Attached again so that the refused write below has something to lose: neither the colour nor
    // the curve may change when the array has three entries instead of four.
    key->m_curveIndex = curve->m_id;
    EXPECT_EQ(Raised([&] { Set(key, "colour", Reals({1, 1, 1}).v); }), "Invalid array passed to color property");
    EXPECT_EQ(key->m_colour, 255u);
    EXPECT_EQ(key->m_curveIndex, curve->m_id);
}

TEST_F(SequenceProps, KeyDataValuesCurvesAndSequences)
{
    auto* real = new CRealTrackKey();
    Hold(1, real);
    // Not kept in a variable: it puts another live curve in the manager beside the registered one,
    // for the writes by id below.
    g_AnimCurveManager.GetNewCurve();
    CAnimCurve* registered = g_AnimCurveManager.GetNewCurve();
    auto* loose = new CAnimCurve();
    Hold(2, loose);
    // A curve without a manager id cannot be stored as an index, so the key holds the object
    // itself and marks it as embedded.
    Set(real, "curve", Obj(loose).v);
    EXPECT_EQ(real->m_curveEmbedded, 1);
    EXPECT_EQ(Get(real, "curve").v.pObj, loose);
    // A registered curve is stored by id, and the embedded one must be let go, or the key would
    // have two curves.
    Set(real, "curve", Obj(registered).v);
    EXPECT_EQ(real->m_curveIndex, registered->m_id);
    EXPECT_EQ(real->m_embeddedCurve, nullptr);
    // A number is taken as a curve id and must name a live curve: 0 is accepted here, 99 is
    // refused and leaves 0 in place.
    Set(real, "curve", MakeReal(0));
    EXPECT_EQ(real->m_curveIndex, 0);
    EXPECT_EQ(Raised([&] { Set(real, "curve", MakeReal(99)); }),
              "Invalid curve passed to curve property of keyframe channel");
    EXPECT_EQ(real->m_curveIndex, 0);
    // Writing a fixed value drops the curve, so the curve property reads -1 again.
    Set(real, "value", MakeReal(2.5));
    EXPECT_EQ(Get(real, "curve").v.val, -1);
    EXPECT_EQ(Get(real, "value").v.val, 2.5);

    auto* nested = new CSequenceTrackKey();
    Hold(3, nested);
    CSequence* gone = g_SequenceManager.GetNewSequence();
    // The id is saved before the sequence is freed; writing it afterwards must be refused as
    // naming nothing live.
    const int goneId = gone->m_id;
    g_SequenceManager.FreeSequence(gone);
    EXPECT_EQ(Raised([&] { Set(nested, "sequence", MakeReal(goneId)); }),
              "Invalid sequence passed to sequence property of keyframe channel");
    CSequence* live = g_SequenceManager.GetNewSequence();
    // The sequence object itself is accepted too, and reading gives the object back rather than
    // its id.
    Set(nested, "sequence", Obj(live).v);
    EXPECT_EQ(Get(nested, "sequence").v.pObj, live);

    auto* message = new CMessageEventKey();
    Hold(4, message);
    Val texts;
    texts.v.pRefArray = ARRAY_RefAlloc();
    texts.v.kind = VALUE_ARRAY;
    texts.v.pRefArray->Resize(2);
    VXCreateString(&texts.v.pRefArray->m_pArray[0], "one");
    VXCreateString(&texts.v.pRefArray->m_pArray[1], "two");
    Set(message, "events", texts.v);
    EXPECT_EQ(Get(message, "events", 1).Text(), "two");
    // The wording differs from the message of the other lists, so the text must be matched
    // property by property.
    EXPECT_EQ(Raised([&] { Get(message, "events", 5); }), "Trying to access entry 5 in an array with 2 elements");
    // A number is not turned into text here, unlike for a sequence's name. The two messages from
    // before stay.
    EXPECT_EQ(Raised([&] { Set(message, "events", Reals({1}).v); }),
              "Entry 0 in array passed to events property is not a string");
    EXPECT_EQ(message->m_messageCount, 2);

    auto* frames = new CSpriteFramesTrackKey();
    Hold(5, frames);
    // The defaults differ by key type: an image index starts at 0, which is a valid image, while a
    // sprite index starts at -1 for none.
    EXPECT_EQ(Get(frames, "imageIndex").v.val, 0);
    auto* graphic = new CGraphicTrackKey();
    Hold(6, graphic);
    EXPECT_EQ(Get(graphic, "spriteIndex").v.val, -1);
    auto* moment = new CMomentEventKey();
    Hold(7, moment);
    EXPECT_EQ(moment->FindValue("event")->val, -1);
    Set(graphic, "channel", MakeReal(4));
    EXPECT_EQ(Get(graphic, "channel").v.val, 4);
}

TEST_F(SequenceProps, InstanceHeadDirectionAndSequence)
{
    CSequence* s = g_SequenceManager.GetNewSequence();
    // The length is the upper limit for headPosition in the rows below, and the instance finds it
    // through its sequence id, so both are set before any write.
    s->m_length = 120;
    CSequenceInstance* in = g_SequenceManager.GetNewInstance();
    in->m_sequence = s->m_id;
    // headPosition is clamped to 0 and the length: 500 becomes 120 and -3 becomes 0. headDirection
    // is reduced to -1 or 1, so -0.5 reads -1 and 3 reads 1; a 0 written after the -1 still reads
    // -1. volume and speedScale are stored as given.
    struct Case {
        const char* property;
        double write, read;
    } cases[] = {
        {"headPosition", 500, 120}, {"headPosition", -3, 0}, {"headPosition", 40, 40}, {"headDirection", -0.5, -1},
        {"headDirection", 0, -1},   {"headDirection", 3, 1}, {"volume", 0, 0},         {"speedScale", -2, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.write));
        Set(in, c.property, MakeReal(c.write));
        EXPECT_EQ(Get(in, c.property).v.val, c.read);
    }
    // Writing headPosition moves the last head position along with it, so both hold 40 after the
    // final such row.
    EXPECT_EQ(in->m_lastHeadPosition, 40);
    EXPECT_EQ(Get(in, "sequence").v.pObj, s);
    // An id that names no sequence is ignored without an error, in contrast to the sequence
    // property of a key, which raises one.
    Set(in, "sequence", MakeReal(9999));
    EXPECT_EQ(in->m_sequence, s->m_id);
    CSequenceBaseTrack* track = SequenceTrack_Create(SEQ_TRACK_GROUP);
    s->AddTrack(track);
    // An object of the wrong kind is ignored in the same way, and the instance keeps its sequence.
    Set(in, "sequence", Obj(track).v);
    EXPECT_EQ(in->m_sequence, s->m_id);
    CSequence* other = g_SequenceManager.GetNewSequence();
    Set(in, "sequence", MakeReal(other->m_id));
    EXPECT_EQ(in->m_sequence, other->m_id);
    // Nothing has been evaluated yet, so the list is an empty array rather than -1.
    EXPECT_EQ(Get(in, "activeTracks").v.pRefArray->m_length, 0);
    EXPECT_EQ(Get(in, "paused").v.val, 0);
}

TEST_F(SequenceProps, NodeWritesRebuildItsOwnTransform)
{
    auto* node = new TrackEvalNode();
    Hold(1, node);
    // Puts a point through the matrix as a row vector: elements 0, 1 and 4, 5 turn and scale, 12
    // and 13 move.
    auto map = [&](float px, float py, float* x, float* y) {
        const float* m = node->m_eval.matrix;
        *x = px * m[0] + py * m[4] + m[12];
        *y = px * m[1] + py * m[5] + m[13];
    };
    // Whatever the matrix held before (a parent's transform), a write leaves the node's own.
    for (int i = 0; i < 16; ++i) node->m_eval.matrix[i] = float(i + 3);
    Set(node, "posx", MakeReal(10));
    Set(node, "posy", MakeReal(20));
    Set(node, "scalex", MakeReal(2));
    Set(node, "scaley", MakeReal(2));
    Set(node, "xorigin", MakeReal(5));
    Set(node, "yorigin", MakeReal(5));
    EXPECT_EQ(node->m_eval.valueFlags & (TRACKEVAL_XORIGIN_SET | TRACKEVAL_YORIGIN_SET), 3);
    // The origin (5, 5) must land on the position (10, 20). One unit to its right is doubled by
    // the scale: (6 - 5) * 2 + 10 = 12.
    struct Case {
        float px, py, x, y;
    } scaled[] = {{5, 5, 10, 20}, {6, 5, 12, 20}};
    for (const Case& c : scaled) {
        float x, y;
        map(c.px, c.py, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-4);
        EXPECT_NEAR(y, c.y, 1e-4);
    }
    // Scale goes back to 1 so that the next check sees rotation alone.
    Set(node, "scalex", MakeReal(1));
    Set(node, "scaley", MakeReal(1));
    Set(node, "rotation", MakeReal(90));
    float x, y;
    // The point lies one unit right of the origin. Turned by 90 degrees, the offset (1, 0) becomes
    // (0, -1), which gives (10, 19): a positive angle turns towards smaller y.
    map(6, 5, &x, &y);
    EXPECT_NEAR(x, 10, 1e-4);
    EXPECT_NEAR(y, 19, 1e-4);

    EXPECT_EQ(Get(node, "matrix").v.pRefArray->m_length, 16);
    EXPECT_EQ(Raised([&] { Get(node, "matrix", 16); }), "trying to access index 16 from an array with 16 elements");
    // The write is refused before anything is stored. Its message starts with a capital letter,
    // unlike the one for a read.
    EXPECT_EQ(Raised([&] { Set(node, "matrix", MakeReal(1), -1); }),
              "Trying to access index -1 from an array with 16 elements");
    EXPECT_EQ(Raised([&] { Set(node, "matrix", Reals({1, 2}).v); }), "Invalid array passed to matrix property");
    // One element can be written by index here, unlike in the track and keyframe lists.
    Set(node, "matrix", MakeReal(7), 12);
    EXPECT_EQ(Get(node, "matrix", 12).v.val, 7);

    // 0x80FF4020: alpha 0x80, blue 0xFF, green 0x40, red 0x20.
    Set(node, "colourmultiply", MakeReal(double(0x80FF4020u)));
    // Read back as alpha, red, green, blue: index 0 is 0x80 = 128, index 1 is 0x20 = 32, and index
    // 3 is 0xFF, which gives 1.
    EXPECT_NEAR(Get(node, "colormultiply", 0).v.val, 128.0 / 255, 1e-6);
    EXPECT_NEAR(Get(node, "colormultiply", 1).v.val, 32.0 / 255, 1e-6);
    EXPECT_NEAR(Get(node, "colormultiply", 3).v.val, 1, 1e-6);
    // One write marks two bits, 10 and 20, the numbers that AssignBuiltinTrackName gives for
    // blend_multiply and image_blend. The exact match also shows that the position, scale and
    // rotation writes set nothing in this mask.
    EXPECT_EQ(node->m_eval.paramSetMask, (1u << 10) | (1u << 20));
    EXPECT_EQ(Raised([&] { Set(node, "coloradd", Reals({1, 2, 3}).v); }), "Invalid array passed to colorAdd property");
    Set(node, "colouradd", Reals({0.25, 0.5, 0.75, 1}).v);
    // The array starts with alpha, but the node keeps alpha last: 0.25 goes to element 3 and red,
    // 0.5, to element 0.
    EXPECT_EQ(node->m_eval.colourAdd[3], 0.25f);
    EXPECT_EQ(node->m_eval.colourAdd[0], 0.5f);
    EXPECT_EQ(node->m_eval.paramSetMask & (1u << 9), 1u << 9);

    // Without a track the track-dependent properties read none.
    struct Read {
        const char* property;
        double value;
    } none[] = {{"spriteIndex", -1}, {"emitterIndex", -1}, {"soundIndex", -1}, {"instanceID", -4},
                {"sequenceID", -1},  {"sequence", -1},     {"track", -1},      {"parent", -1}};
    for (const Read& r : none) EXPECT_EQ(Get(node, r.property).v.val, r.value) << r.property;
    // The value is stored together with a flag that marks it as set, so a written value can be
    // told from a default.
    Set(node, "imageindex", MakeReal(3));
    EXPECT_EQ(node->m_eval.valueFlags & TRACKEVAL_IMAGEINDEX_SET, TRACKEVAL_IMAGEINDEX_SET);
}

namespace {

TEST_F(SequenceProps, WithTheCollectorOffReplacedListsDestroyWhatTheyDrop)
{
    // The prototypes are made first, with the collector on: they stay for the whole run.
    new CSequence();
    // Tracks, stores, keyframes and keys each have prototypes, made on first use. Making one of
    // each here keeps them out of the counts below.
    new CSequenceRealTrack();
    AddSpans((new CSequenceGraphicTrack())->GetStore(), {{0, 1, false}});
    // Script arrays made with the collector off are left to it as well.
    Val keptTracks = Objects({});
    Val keptKeyframes = Objects({});
    // Read after the prototypes and the two script arrays exist, so that only objects made while
    // the collector is off can change the totals.
    const int objects = g_slotObjects.m_used;
    const int tracks = g_SequenceManager.m_trackMap.GetUsedCount();
    g_fGarbageCollection = false;
    {
        auto* seq = new CSequence();
        auto* dropped = static_cast<CSequenceGraphicTrack*>(SequenceTrack_Create(SEQ_TRACK_GRAPHIC));
        auto* kept = static_cast<CSequenceGraphicTrack*>(SequenceTrack_Create(SEQ_TRACK_GRAPHIC));
        seq->AddTrack(dropped);
        seq->AddTrack(kept);
        // Gives the dropped track a child, to show that destroying a track takes its sub-tracks
        // along.
        dropped->AddSubTrack(SequenceTrack_Create(SEQ_TRACK_REAL));
        AddSpans(kept->GetStore(), {{0, 1, false}, {5, 1, false}});
        const int before = g_SequenceManager.m_trackMap.GetUsedCount();
        keptTracks.v.pRefArray->Resize(1);
        keptTracks.v.pRefArray->m_pArray[0] = Obj(kept).v;
        // The new list holds only the second track. With no collector to pick up the other, the
        // setter itself has to destroy it, and must not touch the one that appears in both lists.
        Set(seq, "tracks", keptTracks.v);
        // The dropped track went with its sub-track.
        EXPECT_EQ(g_SequenceManager.m_trackMap.GetUsedCount(), before - 2);
        EXPECT_EQ(seq->m_firstTrack, kept);
        EXPECT_EQ(seq->m_lastTrack, kept);
        // Fetched before the write, while it is still at index 1; afterwards it is the only
        // keyframe.
        CKeyframeBase* second = kept->GetStore()->KeyframeAt(1);
        keptKeyframes.v.pRefArray->Resize(1);
        keptKeyframes.v.pRefArray->m_pArray[0] = Obj(second).v;
        // The same rule for keyframes: the one left out is destroyed by the setter, and the one
        // passed in lives on in the store.
        Set(kept, "keyframes", keptKeyframes.v);
        EXPECT_EQ(kept->GetStore()->getKeyframeCount(), 1);
        // Takes what is left: the kept track, its store and the remaining keyframe. An object
        // destroyed too early or forgotten would upset the totals below.
        delete seq;
    }
    g_fGarbageCollection = true;
    EXPECT_EQ(g_slotObjects.m_used, objects);
    EXPECT_EQ(g_SequenceManager.m_trackMap.GetUsedCount(), tracks);
}

}  // namespace
