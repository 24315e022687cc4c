// The script properties of tracks: the ten every track has, a clip mask's mask and subject, and a
// parameter track's interpolation.
#include <vector>

#include "runner/core/array.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/strings.h"
#include "runner/sequence/parameter_track.h"
#include "runner/sequence/sequence_object_props.h"
#include "runner/sequence/sequence_prototypes.h"
#include "runner/sequence/sequence_track.h"

namespace {

// The script side hands over the object a property belongs to as a CInstance pointer. The
// functions below cast it straight back, so they may only be registered for prototypes of tracks,
// as the tables at the end do.
CSequenceBaseTrack* Track(CInstance* self) { return reinterpret_cast<CSequenceBaseTrack*>(self); }

}  // namespace

SEQ_PROP(SequenceTrack_prop_GetType)
{
    // A getter has its index argument in args[0]. When SeqProp_RefuseIndex returns true, nothing
    // is written to the result.
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Track(self)->m_type);
}

SEQ_PROP(SequenceTrack_prop_GetName)
{
    if (SeqProp_RefuseIndex(args)) return;
    // The old value is released before the result is overwritten, and a track without a name reads
    // as an empty string, not as undefined.
    FREE_RValue(&result);
    result = MakeUndefined();
    VXCreateString(&result, Track(self)->m_name ? Track(self)->m_name : "");
}
SEQ_PROP(SequenceTrack_prop_SetName)
{
    // A setter gets the new value in args[0] and the index in args[1], one place later than a
    // getter.
    if (SeqProp_RefuseIndex(&args[1])) return;
    VXTextBuffer text;
    text.append(&args[0]);
    CSequenceBaseTrack* t = Track(self);
    t->SetName(text.c_str());
    // The built-in name is derived from the name, so both must change together. A rename can make
    // the track drive another parameter, and a name that stands for none sets it to 0.
    t->m_builtinName = AssignBuiltinTrackName(t->m_name);
}

SEQ_PROP(SequenceTrack_prop_GetSubType)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Track(self)->m_builtinName);
}

SEQ_PROP(SequenceTrack_prop_GetTraits)
{
    if (SeqProp_RefuseIndex(args)) return;
    FREE_RValue(&result);
    // Returned as an int32, unlike the numeric getters here that go through SeqProp_Real, since
    // the value is a set of bits. SequenceInstance_UpdateTracks tests bit 0 to decide whether
    // children move by the parent's origin.
    result = MakeInt32(Track(self)->m_traits);
}
SEQ_PROP(SequenceTrack_prop_SetTraits)
{
    if (!SeqProp_RefuseIndex(&args[1])) Track(self)->m_traits = VXGetInt32(args, 0);
}

SEQ_PROP(SequenceTrack_prop_GetTracks) { SeqProp_TrackList(result, args, Track(self)->m_lastTrack); }
SEQ_PROP(SequenceTrack_prop_SetTracks)
{
    std::vector<CSequenceBaseTrack*> tracks;
    // The whole array is read before the track is touched, so a refused array leaves the present
    // sub-tracks in place.
    if (!SeqProp_TracksFromArray(args, tracks)) return;
    CSequenceBaseTrack* t = Track(self);
    SeqProp_DropTracks(t->m_lastTrack, tracks);
    // Both ends of the list are cleared so that AddSubTrack starts from an empty list. For [A, B,
    // C] it then gets C, B, A, which leaves A as m_lastTrack, where a walk along m_prev begins.
    t->m_lastTrack = t->m_firstTrack = nullptr;
    // Added from the last entry to the first, so a read gives the array's order back.
    for (auto it = tracks.rbegin(); it != tracks.rend(); ++it) t->AddSubTrack(*it);
}

SEQ_PROP(SequenceTrack_prop_GetVisible)
{
    // Visibility is the absence of a tag, so a track without tags reads as 1. The same holds for
    // enabled.
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Track(self)->IsVisible() ? 1 : 0);
}
SEQ_PROP(SequenceTrack_prop_SetVisible)
{
    if (!SeqProp_RefuseIndex(&args[1])) Track(self)->SetVisible(VXGetBool(args, 0));
}
SEQ_PROP(SequenceTrack_prop_GetEnabled)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Track(self)->IsEnabled() ? 1 : 0);
}
SEQ_PROP(SequenceTrack_prop_SetEnabled)
{
    if (!SeqProp_RefuseIndex(&args[1])) Track(self)->SetEnabled(VXGetBool(args, 0));
}

SEQ_PROP(SequenceTrack_prop_GetLinked)
{
    // This resolves the link instead of testing for the tag: a link tag whose id names no track
    // reads as 0.
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Track(self)->getLinkedTrack() ? 1 : 0);
}
SEQ_PROP(SequenceTrack_prop_GetLinkedTrack)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Object(result, Track(self)->getLinkedTrack());
}

SEQ_PROP(SequenceTrack_prop_GetKeyframes)
{
    // A linked track shows the keyframes at the end of its link chain. If that track has no store,
    // as with a group or a clip mask, the property reads as -1.
    IKeyframeStore* store = Track(self)->GetLinkedEnd()->getKeyframeStore();
    if (!store) {
        if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, -1);
        return;
    }
    SeqProp_KeyframeList(result, args, store);
}
SEQ_PROP(SequenceTrack_prop_SetKeyframes)
{
    if (SeqProp_Index(&args[1]) != ARRAY_INDEX_NO_INDEX) {
        VXErrorC("Can't currently set an individual element of the keyframes property");
        return;
    }
    // A write goes through the link chain too: it replaces the keyframes of the end track, and so
    // those of the other tracks linked to it.
    IKeyframeStore* store = Track(self)->GetLinkedEnd()->getKeyframeStore();
    if (!store) {
        VXErrorC("Track data is corrupted");
        return;
    }
    // A value that is not an array, or an array without data, is ignored and the keyframes stay as
    // they are.
    if (KIND_RValue(&args[0]) != VALUE_ARRAY || !args[0].pRefArray) return;
    SeqProp_SetKeyframes(store, args[0].pRefArray);
}

namespace {

// Valid only for clip mask tracks, which is why the properties using it stand in s_clipMaskProps
// alone.
CSequenceClipMaskTrack* Mask(CInstance* self) { return reinterpret_cast<CSequenceClipMaskTrack*>(self); }

// The track a clip mask's mask or subject write was given when it has that type, else null.
CSequenceBaseTrack* TrackOfType(RValue* v, int type)
{
    VXObjectBase* obj = SeqProp_EntryOfKind(v, OBJKIND_SEQUENCE_TRACK);
    auto* t = static_cast<CSequenceBaseTrack*>(obj);
    return t && t->m_type == type ? t : nullptr;
}

}  // namespace

SEQ_PROP(SequenceClipMaskTrack_prop_GetMask)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Object(result, Mask(self)->m_maskTrack);
}
SEQ_PROP(SequenceClipMaskTrack_prop_SetMask)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    // Only a track of the mask type is accepted, so a group or a subject track given here raises
    // the error and the former mask stays. SetSubject applies the same rule to its own type.
    CSequenceBaseTrack* t = TrackOfType(&args[0], SEQ_TRACK_CLIPMASK_MASK);
    if (!t) {
        VXErrorC("Attempting to set mask track to an invalid value");
        return;
    }
    Mask(self)->SetMaskTrack(t);
}
SEQ_PROP(SequenceClipMaskTrack_prop_GetSubject)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Object(result, Mask(self)->m_subjectTrack);
}
SEQ_PROP(SequenceClipMaskTrack_prop_SetSubject)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    CSequenceBaseTrack* t = TrackOfType(&args[0], SEQ_TRACK_CLIPMASK_SUBJECT);
    if (!t) {
        VXErrorC("Attempting to set subject track to an invalid value");
        return;
    }
    Mask(self)->SetSubjectTrack(t);
}

SEQ_PROP(SequenceParameterTrack_prop_GetInterpolation)
{
    if (!SeqProp_RefuseIndex(args))
        SeqProp_Real(result, reinterpret_cast<CSequenceParameterTrack*>(self)->m_interpolation);
}
SEQ_PROP(SequenceParameterTrack_prop_SetInterpolation)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    const int mode = VXGetInt32(args, 0);
    // Only 0 and 1 are modes. A write of 2, for example, is reported on the console with the
    // number as given, and the former mode stays.
    if (mode < 0 || mode > 1) {
        dbg_csol->Output("Trying to set interpolation property of track to out-of-bounds value %f\n",
                         VXGetReal(args, 0));
        return;
    }
    reinterpret_cast<CSequenceParameterTrack*>(self)->m_interpolation = mode;
}

namespace {

// The entries common to all three tables, each a name, a getter and a setter. The four with a null
// setter are derived or fixed: type, subType, linked and linkedTrack. The last entry ends without
// a comma, so a table adds its own after the macro.
#define TRACK_PROPS                                                                                                  \
    {"type", SequenceTrack_prop_GetType, nullptr}, {"name", SequenceTrack_prop_GetName, SequenceTrack_prop_SetName}, \
        {"subType", SequenceTrack_prop_GetSubType, nullptr},                                                         \
        {"traits", SequenceTrack_prop_GetTraits, SequenceTrack_prop_SetTraits},                                      \
        {"tracks", SequenceTrack_prop_GetTracks, SequenceTrack_prop_SetTracks},                                      \
        {"visible", SequenceTrack_prop_GetVisible, SequenceTrack_prop_SetVisible},                                   \
        {"enabled", SequenceTrack_prop_GetEnabled, SequenceTrack_prop_SetEnabled},                                   \
        {"linked", SequenceTrack_prop_GetLinked, nullptr},                                                           \
        {"linkedTrack", SequenceTrack_prop_GetLinkedTrack, nullptr},                                                 \
    {                                                                                                                \
        "keyframes", SequenceTrack_prop_GetKeyframes, SequenceTrack_prop_SetKeyframes                                \
    }

PropListEntry s_trackProps[] = {TRACK_PROPS};
PropListEntry s_clipMaskProps[] = {
    TRACK_PROPS,
    {"mask", SequenceClipMaskTrack_prop_GetMask, SequenceClipMaskTrack_prop_SetMask},
    {"subject", SequenceClipMaskTrack_prop_GetSubject, SequenceClipMaskTrack_prop_SetSubject}};
PropListEntry s_parameterProps[] = {
    TRACK_PROPS,
    {"interpolation", SequenceParameterTrack_prop_GetInterpolation, SequenceParameterTrack_prop_SetInterpolation}};

// Takes the count from the array's type, so an entry added to a table is counted without a second
// edit. The three tables give 10, 12 and 11.
template <int N>
PropListEntry* Table(PropListEntry (&t)[N], int& count)
{
    count = N;
    return t;
}

}  // namespace

PropListEntry* SequenceTrack_PropsFor(VXObjectBase** slot, int& count)
{
    // The slot is compared by the address of the global prototype pointer, not by the object it
    // holds, so the choice does not depend on the prototype existing yet. Real and colour tracks
    // share a table. For any other slot the result is null and count is left unwritten.
    if (slot == &g_pSequenceTrackPrototype) return Table(s_trackProps, count);
    if (slot == &g_pSequenceClipMaskTrackPrototype) return Table(s_clipMaskProps, count);
    if (slot == &g_pSequenceRealTrackPrototype || slot == &g_pSequenceColourTrackPrototype)
        return Table(s_parameterProps, count);
    return nullptr;
}
