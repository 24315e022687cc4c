// The script properties of sequences and sequence instances.
#include <cmath>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/strings.h"
#include "runner/sequence/keyframe_store.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_props.h"
#include "runner/sequence/sequence_prototypes.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/track_eval.h"
#include "runner/sequence/sequence_object_props.h"

namespace {

// Unchecked casts: the functions using them belong only in the property table of the matching
// class.
CSequence* Seq(CInstance* self) { return reinterpret_cast<CSequence*>(self); }
CSequenceInstance* Inst(CInstance* self) { return reinterpret_cast<CSequenceInstance*>(self); }

// A getter of one real field.
#define SEQ_GET_REAL(NAME, EXPR)                                      \
    SEQ_PROP(NAME)                                                    \
    {                                                                 \
        if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, (EXPR)); \
    }

// The tracks of a list from the last back to the first.
std::vector<VXObjectBase*> TracksOf(CSequenceBaseTrack* last)
{
    std::vector<VXObjectBase*> out;
    // Follows m_prev, so index 0 of the script's list is the last track of the chain.
    for (CSequenceBaseTrack* t = last; t; t = t->m_prev) out.push_back(t);
    return out;
}

}  // namespace

void SeqProp_TrackList(RValue& result, RValue* indexArg, CSequenceBaseTrack* last)
{
    std::vector<VXObjectBase*> tracks = TracksOf(last);
    SeqProp_List(result, indexArg, tracks.data(), int(tracks.size()));
}

// Collects the tracks of a script array without touching any list. After a false return, out may
// hold the entries read before the bad one, so the caller must not use it.
bool SeqProp_TracksFromArray(RValue* args, std::vector<CSequenceBaseTrack*>& out)
{
    if (SeqProp_Index(&args[1]) != ARRAY_INDEX_NO_INDEX) {
        VXErrorC("Can't currently set an individual element of the tracks property");
        return false;
    }
    // A value that is not an array is passed over silently; the caller sees false and changes
    // nothing.
    if (KIND_RValue(&args[0]) != VALUE_ARRAY || !args[0].pRefArray) return false;
    RefDynamicArrayOfRValue* a = args[0].pRefArray;
    if (!a->m_pArray && a->m_length > 0) {
        VXErrorC("Invalid array passed to tracks property");
        return false;
    }
    for (int i = 0; i < a->m_length; ++i) {
        const RValue& e = a->m_pArray[i];
        // Holes are skipped instead of refused: an array of track, undefined, track gives two
        // tracks.
        if (KIND_RValue(&e) == VALUE_UNDEFINED || KIND_RValue(&e) == VALUE_UNSET) continue;
        VXObjectBase* t = SeqProp_EntryOfKind(&e, OBJKIND_SEQUENCE_TRACK);
        if (!t) {
            VXError("Entry %d in array passed to tracks property is not a track", i);
            return false;
        }
        out.push_back(static_cast<CSequenceBaseTrack*>(t));
    }
    return true;
}

// With the collector off, the tracks that leave a list and are not in the new one go at once.
void SeqProp_DropTracks(CSequenceBaseTrack* last, const std::vector<CSequenceBaseTrack*>& keep)
{
    // The chain is copied first because the loop below clears the links and may delete tracks,
    // after which m_prev could no longer be followed.
    std::vector<CSequenceBaseTrack*> old;
    for (CSequenceBaseTrack* t = last; t; t = t->m_prev) old.push_back(t);
    for (CSequenceBaseTrack* t : old) {
        // Kept tracks lose their links as well, so that they can be added to a list afresh. The
        // owner's own first and last pointers are not changed here and must be reset by the
        // caller.
        t->m_prev = t->m_next = nullptr;
        bool kept = false;
        for (CSequenceBaseTrack* k : keep) kept = kept || k == t;
        if (!kept && !Sequence_CollectorOn()) delete t;
    }
}

SEQ_PROP(Sequence_prop_GetName)
{
    if (SeqProp_RefuseIndex(args)) return;
    FREE_RValue(&result);
    result = MakeUndefined();
    VXCreateString(&result, Seq(self)->m_name ? Seq(self)->m_name : "");
}
SEQ_PROP(Sequence_prop_SetName)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    VXTextBuffer text;
    text.append(&args[0]);
    Seq(self)->SetName(text.c_str());
}

SEQ_GET_REAL(Sequence_prop_GetLoopmode, Seq(self)->m_loopmode)
SEQ_PROP(Sequence_prop_SetLoopmode)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    const int mode = VXGetInt32(args, 0);
    // Modes 0 to 2 are accepted; anything else is reported on the console and the old mode stays.
    // The message prints the value as a real, before its conversion to an integer.
    if (mode < 0 || mode > 2) {
        dbg_csol->Output("Trying to set loopmode property of sequence to out-of-bounds value %f\n", VXGetReal(args, 0));
        return;
    }
    Seq(self)->m_loopmode = mode;
}

SEQ_GET_REAL(Sequence_prop_GetPlaybackSpeed, Seq(self)->m_playbackSpeed)
SEQ_PROP(Sequence_prop_SetPlaybackSpeed)
{
    if (!SeqProp_RefuseIndex(&args[1])) Seq(self)->m_playbackSpeed = float(VXGetReal(args, 0));
}

SEQ_GET_REAL(Sequence_prop_GetPlaybackSpeedType, Seq(self)->m_playbackSpeedType)
SEQ_PROP(Sequence_prop_SetPlaybackSpeedType)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    const int type = VXGetInt32(args, 0);
    // Only 0 and 1 are valid, with the same handling as loopmode.
    if (type < 0 || type > 1) {
        dbg_csol->Output("Trying to set playbackSpeedType property of sequence to out-of-bounds value %f\n",
                         VXGetReal(args, 0));
        return;
    }
    Seq(self)->m_playbackSpeedType = type;
}

SEQ_GET_REAL(Sequence_prop_GetLength, Seq(self)->m_length)
SEQ_PROP(Sequence_prop_SetLength)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    const double d = VXGetReal(args, 0);
    // Negative lengths become 0, so -5 is stored as 0 without any message.
    Seq(self)->m_length = d < 0 ? 0.0f : float(d);
}

SEQ_GET_REAL(Sequence_prop_GetXorigin, Seq(self)->m_xorigin)
SEQ_PROP(Sequence_prop_SetXorigin)
{
    if (!SeqProp_RefuseIndex(&args[1])) Seq(self)->m_xorigin = float(VXGetReal(args, 0));
}
SEQ_GET_REAL(Sequence_prop_GetYorigin, Seq(self)->m_yorigin)
SEQ_PROP(Sequence_prop_SetYorigin)
{
    if (!SeqProp_RefuseIndex(&args[1])) Seq(self)->m_yorigin = float(VXGetReal(args, 0));
}

SEQ_GET_REAL(Sequence_prop_GetVolume, Seq(self)->m_volume)
SEQ_PROP(Sequence_prop_SetVolume)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    const double d = VXGetReal(args, 0);
    // Written as d > 0 so that negative values and also NaN, which fails every comparison, end up
    // as 0.
    Seq(self)->m_volume = d > 0 ? float(d) : 0.0f;
}

namespace {

void GetEventStore(RValue& result, RValue* args, IKeyframeStore* store)
{
    // An index is refused here, so these properties are read only as whole lists, although the
    // keyframes property of a store itself can be read by index.
    if (SeqProp_RefuseIndex(args)) return;
    if (!store) {
        // A sequence without this store reads as -1, not as an empty array; the setter below
        // reports an error in the same case.
        SeqProp_Real(result, -1);
        return;
    }
    SeqProp_KeyframeList(result, args, store);
}

void SetEventStore(RValue* args, IKeyframeStore* store)
{
    if (SeqProp_Index(&args[1]) != ARRAY_INDEX_NO_INDEX) {
        VXErrorC("Can't currently set an individual element of the keyframes property");
        return;
    }
    if (!store) {
        VXErrorC("Sequence data is corrupted");
        return;
    }
    if (KIND_RValue(&args[0]) != VALUE_ARRAY || !args[0].pRefArray) return;
    // The entry checks, the deletion of dropped keyframes and the growth of the buffer all happen
    // in there, as for a store's own keyframes property.
    SeqProp_SetKeyframes(store, args[0].pRefArray);
}

}  // namespace

SEQ_PROP(Sequence_prop_GetMessageEventKeyframes) { GetEventStore(result, args, Seq(self)->m_messageEventKeyframes); }
SEQ_PROP(Sequence_prop_SetMessageEventKeyframes) { SetEventStore(args, Seq(self)->m_messageEventKeyframes); }
SEQ_PROP(Sequence_prop_GetMomentKeyframes) { GetEventStore(result, args, Seq(self)->m_momentKeyframes); }
SEQ_PROP(Sequence_prop_SetMomentKeyframes) { SetEventStore(args, Seq(self)->m_momentKeyframes); }

SEQ_PROP(Sequence_prop_GetTracks) { SeqProp_TrackList(result, args, Seq(self)->m_lastTrack); }
SEQ_PROP(Sequence_prop_SetTracks)
{
    // The array is read in full before the old list is touched, so a bad entry leaves the sequence
    // with its tracks.
    std::vector<CSequenceBaseTrack*> tracks;
    if (!SeqProp_TracksFromArray(args, tracks)) return;
    CSequence* s = Seq(self);
    SeqProp_DropTracks(s->m_lastTrack, tracks);
    // Must come between dropping and adding. The old ends may point at tracks that were just
    // deleted, and AddTrack has to start from an empty list.
    s->m_lastTrack = s->m_firstTrack = nullptr;
    for (CSequenceBaseTrack* t : tracks) s->AddTrack(t);
}

// Sequence instances.

SEQ_PROP(SequenceInstance_prop_GetSequence)
{
    if (SeqProp_RefuseIndex(args)) return;
    CSequenceInstance* in = Inst(self);
    // When the id no longer finds a sequence, the script receives the bare number instead of an
    // object.
    if (CSequence* s = g_SequenceManager.GetSequenceFromID(in->m_sequence)) SeqProp_Object(result, s);
    else SeqProp_Real(result, in->m_sequence);
}
SEQ_PROP(SequenceInstance_prop_SetSequence)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    CSequenceInstance* in = Inst(self);
    if (KIND_RValue(&args[0]) == VALUE_OBJECT) {
        VXObjectBase* obj = args[0].pObj;
        // Needed before the next test, which reads the object's kind through this pointer.
        if (!obj) {
            dbg_csol->Output("sequence property - invalid sequence specified\n");
            return;
        }
        if (obj->m_objectKind != OBJKIND_SEQUENCE) {
            dbg_csol->Output("sequence property - specified object is not a sequence\n");
            return;
        }
        in->m_sequence = static_cast<CSequence*>(obj)->m_id;
        dbg_csol->Output("setting sequence ID %d!!!\n", in->m_sequence);
        return;
    }
    const int id = VXGetInt32(args, 0);
    // A number must name an occupied slot. If it does not, the instance keeps its former sequence.
    if (!g_SequenceManager.GetSequenceFromID(id)) {
        dbg_csol->Output("sequence property - specified sequence does not exist\n");
        return;
    }
    in->m_sequence = id;
    dbg_csol->Output("setting sequence ID %d!!!\n", id);
}

SEQ_GET_REAL(SequenceInstance_prop_GetHeadPosition, Inst(self)->m_headPosition)
SEQ_PROP(SequenceInstance_prop_SetHeadPosition)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    CSequenceInstance* in = Inst(self);
    float head = float(VXGetReal(args, 0));
    // The head is held between 0 and the sequence's length: with length 60, 75 becomes 60 and -3
    // becomes 0. If the sequence cannot be found, only the lower limit applies.
    if (head < 0) head = 0;
    if (CSequence* s = g_SequenceManager.GetSequenceFromID(in->m_sequence))
        if (head > s->m_length) head = s->m_length;
    // Both positions move together, so a jump set by a script leaves no stretch between the last
    // and the present position.
    in->m_headPosition = in->m_lastHeadPosition = head;
}

SEQ_GET_REAL(SequenceInstance_prop_GetHeadDirection, Inst(self)->m_headDirection)
SEQ_PROP(SequenceInstance_prop_SetHeadDirection)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    const double d = VXGetReal(args, 0);
    // Only the sign counts: 2.5 gives 1 and -0.1 gives -1, while 0 keeps the present direction.
    if (d > 0) Inst(self)->m_headDirection = 1;
    else if (d < 0) Inst(self)->m_headDirection = -1;
}

SEQ_GET_REAL(SequenceInstance_prop_GetSpeedScale, Inst(self)->m_speedScale)
SEQ_PROP(SequenceInstance_prop_SetSpeedScale)
{
    if (!SeqProp_RefuseIndex(&args[1])) Inst(self)->m_speedScale = float(VXGetReal(args, 0));
}

SEQ_GET_REAL(SequenceInstance_prop_GetVolume, Inst(self)->m_volume)
SEQ_PROP(SequenceInstance_prop_SetVolume)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    const double d = VXGetReal(args, 0);
    // The same rule as for a sequence's volume, applied to the instance's own field.
    Inst(self)->m_volume = d > 0 ? float(d) : 0.0f;
}

// These two flags have getters only; their entries in s_instanceProps carry no setter.
SEQ_GET_REAL(SequenceInstance_prop_GetPaused, Inst(self)->m_paused ? 1 : 0)
SEQ_GET_REAL(SequenceInstance_prop_GetFinished, Inst(self)->m_finished ? 1 : 0)

void SeqProp_NodeList(RValue& result, RValue* indexArg, TrackEvalNode* first)
{
    std::vector<VXObjectBase*> nodes;
    // Runs forward along m_next, so index 0 is the first node, whereas track lists start with the
    // last track.
    for (TrackEvalNode* n = first; n; n = n->m_next) nodes.push_back(n);
    SeqProp_List(result, indexArg, nodes.data(), int(nodes.size()));
}

SEQ_PROP(SequenceInstance_prop_GetActiveTracks) { SeqProp_NodeList(result, args, Inst(self)->m_activeTracks); }

// A hook for code that knows the elements; as long as it is null, elementID reads as -1.
SequenceElementFinder g_pfnSequenceElementOf = nullptr;

SEQ_PROP(SequenceInstance_prop_GetElementID)
{
    if (SeqProp_RefuseIndex(args)) return;
    CSequenceInstance* in = Inst(self);
    // Reading also writes: the answer is stored in the instance and is passed to the finder as the
    // previous id on the next read. Without a finder the stored id is overwritten with -1.
    in->m_elementID = g_pfnSequenceElementOf ? g_pfnSequenceElementOf(in->m_id, in->m_elementID) : -1;
    SeqProp_Real(result, in->m_elementID);
}

// Used by the two getters below to fetch a global by name.
SequenceGlobalReader g_pfnSequenceGlobalRead = nullptr;

SEQ_PROP(SequenceInstance_prop_GetAsyncLoad)
{
    if (SeqProp_RefuseIndex(args)) return;
    // The default goes in before the reader runs, so -1 remains if there is no reader or if it
    // writes nothing to result.
    SeqProp_Real(result, -1);
    if (g_pfnSequenceGlobalRead) g_pfnSequenceGlobalRead("async_load", result);
}
SEQ_PROP(SequenceInstance_prop_GetEventData)
{
    if (SeqProp_RefuseIndex(args)) return;
    SeqProp_Real(result, -1);
    if (g_pfnSequenceGlobalRead) g_pfnSequenceGlobalRead("event_data", result);
}

namespace {

// Each entry pairs a script name with its getter and setter. Those functions cast self to a
// sequence, so this table fits no other class.
PropListEntry s_sequenceProps[] = {
    {"name", Sequence_prop_GetName, Sequence_prop_SetName},
    {"loopmode", Sequence_prop_GetLoopmode, Sequence_prop_SetLoopmode},
    {"playbackSpeed", Sequence_prop_GetPlaybackSpeed, Sequence_prop_SetPlaybackSpeed},
    {"playbackSpeedType", Sequence_prop_GetPlaybackSpeedType, Sequence_prop_SetPlaybackSpeedType},
    {"length", Sequence_prop_GetLength, Sequence_prop_SetLength},
    {"xorigin", Sequence_prop_GetXorigin, Sequence_prop_SetXorigin},
    {"yorigin", Sequence_prop_GetYorigin, Sequence_prop_SetYorigin},
    {"volume", Sequence_prop_GetVolume, Sequence_prop_SetVolume},
    {"messageEventKeyframes", Sequence_prop_GetMessageEventKeyframes, Sequence_prop_SetMessageEventKeyframes},
    {"momentKeyframes", Sequence_prop_GetMomentKeyframes, Sequence_prop_SetMomentKeyframes},
    {"tracks", Sequence_prop_GetTracks, Sequence_prop_SetTracks},
};

// A null in the third place means that the property has no setter, as for the playback state that
// scripts may only read.
PropListEntry s_instanceProps[] = {
    {"sequence", SequenceInstance_prop_GetSequence, SequenceInstance_prop_SetSequence},
    {"headPosition", SequenceInstance_prop_GetHeadPosition, SequenceInstance_prop_SetHeadPosition},
    {"headDirection", SequenceInstance_prop_GetHeadDirection, SequenceInstance_prop_SetHeadDirection},
    {"speedScale", SequenceInstance_prop_GetSpeedScale, SequenceInstance_prop_SetSpeedScale},
    {"volume", SequenceInstance_prop_GetVolume, SequenceInstance_prop_SetVolume},
    {"paused", SequenceInstance_prop_GetPaused, nullptr},
    {"finished", SequenceInstance_prop_GetFinished, nullptr},
    {"activeTracks", SequenceInstance_prop_GetActiveTracks, nullptr},
    {"elementID", SequenceInstance_prop_GetElementID, nullptr},
    {"async_load", SequenceInstance_prop_GetAsyncLoad, nullptr},
    {"event_data", SequenceInstance_prop_GetEventData, nullptr},
};

}  // namespace

// Chooses the table by the address of the prototype variable, as SequenceKey_PropsFor does for
// stores, keyframes and keys. Null means that the slot belongs to neither class here, and count is
// then not written.
PropListEntry* SequenceObject_PropsFor(VXObjectBase** slot, int& count)
{
    if (slot == &g_pSequencePrototype) {
        // Taken from the table's size, so a new entry is counted without any change here.
        count = int(sizeof s_sequenceProps / sizeof *s_sequenceProps);
        return s_sequenceProps;
    }
    if (slot == &g_pSequenceInstancePrototype) {
        count = int(sizeof s_instanceProps / sizeof *s_instanceProps);
        return s_instanceProps;
    }
    return nullptr;
}
