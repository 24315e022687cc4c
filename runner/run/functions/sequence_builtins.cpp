// The sequence and animation-curve built-ins: reading and setting a sequence's fields, listing
// tracks and keyframes, making sequences, tracks, keyframes, key data, curves, channels and
// points for scripts to assemble, and evaluating a curve channel.
#include <cstring>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/core/strings.h"
#include "runner/data/ds_native.h"
#include "runner/run/functions/resource_builtins.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/keyframe_store.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_chunks.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/track_keys.h"

namespace {

bool IsObject(const RValue* v) { return KIND_RValue(v) == VALUE_OBJECT; }

// The guard behind the downcasts of script objects in this file. It gives null for a non-object, a
// null pointer or an object of another kind, so a caller may static_cast to the class of the kind
// it asked for, and to no other.
VXObjectBase* ObjectOf(const RValue* v, int kind)
{
    return IsObject(v) && v->pObj && v->pObj->m_objectKind == kind ? v->pObj : nullptr;
}

// Accepts a name, an object or a numeric id, and gives null when nothing matches. An object of the
// wrong kind gives null and is not tried as an id. An object is checked by kind only, not for
// being in the manager, so built-ins that depend on that also ask IsLiveSequence.
CSequence* SequenceArg(RValue* args, int n)
{
    RValue* v = &args[n];
    if (KIND_RValue(v) == VALUE_STRING) return g_SequenceManager.GetSequenceFromID(Sequence_Find(VXStringText(v)));
    if (IsObject(v)) return static_cast<CSequence*>(ObjectOf(v, OBJKIND_SEQUENCE));
    return g_SequenceManager.GetSequenceFromID(VXGetInt32(args, n));
}

// Takes an object or an id. Unlike SequenceArg it has no lookup by name, so a string goes through
// the integer conversion like any other value.
CAnimCurve* CurveArg(RValue* args, int n)
{
    if (IsObject(&args[n])) return static_cast<CAnimCurve*>(ObjectOf(&args[n], OBJKIND_ANIMCURVE));
    return g_AnimCurveManager.GetCurveFromID(VXGetInt32(args, n));
}

// An object is used directly, which also reaches a track a script has just made; any other value
// is looked up as a track id through the sequence manager.
CSequenceBaseTrack* TrackArg(RValue* args, int n)
{
    if (IsObject(&args[n])) return static_cast<CSequenceBaseTrack*>(ObjectOf(&args[n], OBJKIND_SEQUENCE_TRACK));
    return g_SequenceManager.FindTrack(VXGetInt32(args, n));
}

// Turns null into the real -1, the failure value scripts test for. Otherwise result simply points
// at obj; nothing is copied.
void ObjectResult(RValue& result, VXObjectBase* obj)
{
    FREE_RValue(&result);
    if (!obj) {
        result = MakeReal(-1);
        return;
    }
    result = MakeUndefined();
    result.pObj = obj;
    result.kind = VALUE_OBJECT;
}

// Stricter than Resource_Args: extra arguments fail too, so a one-argument built-in called with
// two raises the error.
bool Count(int argc, int want, const char* name)
{
    if (argc == want) return true;
    VXError("%s() - wrong number of arguments", name);
    return false;
}

// The same exact count, but the caller supplies the whole message, for built-ins that say what
// they require instead of giving the general text.
bool CountSaid(int argc, int want, const char* message)
{
    if (argc == want) return true;
    VXErrorC(message);
    return false;
}

// Setters.

RESOURCE_BUILTIN(F_SequenceLength)
{
    // The setters write -1 and never replace it, so a script gets -1 on success as well as on
    // failure and cannot use it to tell the two apart.
    Resource_Real(result, -1);
    if (!Count(argc, 2, "sequence_length")) return;
    if (CSequence* s = SequenceArg(args, 0)) {
        const int length = VXGetInt32(args, 1);
        // The length is read as a whole number and stored as a float, with negatives raised to 0:
        // -5 is stored as 0.
        s->m_length = float(length < 0 ? 0 : length);
    }
}

RESOURCE_BUILTIN(F_SequenceFps)
{
    Resource_Real(result, -1);
    if (!Count(argc, 2, "sequence_fps")) return;
    if (CSequence* s = SequenceArg(args, 0)) {
        const double fps = VXGetReal(args, 1);
        // Read as a real, so fractions such as 23.5 survive, unlike the length. A negative speed
        // becomes 0 and does not play backwards.
        s->m_playbackSpeed = float(fps < 0 ? 0 : fps);
    }
}

RESOURCE_BUILTIN(F_SequenceLoopmode)
{
    Resource_Real(result, -1);
    if (!Count(argc, 2, "sequence_loopmode")) return;
    if (CSequence* s = SequenceArg(args, 0)) s->m_loopmode = VXGetInt32(args, 1);
}

RESOURCE_BUILTIN(F_SequenceName)
{
    Resource_Real(result, -1);
    if (!Count(argc, 2, "sequence_name")) return;
    if (CSequence* s = SequenceArg(args, 0)) s->SetName(VXGetString(args, 1));
}

// Getters.

RESOURCE_BUILTIN(F_SequenceGetLength)
{
    Resource_Real(result, -1);
    if (!Count(argc, 1, "sequence_get_length")) return;
    // An unresolved sequence leaves the -1 in place without an error; the other sequence getters
    // work the same way.
    if (CSequence* s = SequenceArg(args, 0)) Resource_Real(result, s->m_length);
}

RESOURCE_BUILTIN(F_SequenceGetFps)
{
    Resource_Real(result, -1);
    if (!Count(argc, 1, "sequence_get_fps")) return;
    if (CSequence* s = SequenceArg(args, 0)) Resource_Real(result, s->m_playbackSpeed);
}

RESOURCE_BUILTIN(F_SequenceGetLoopmode)
{
    Resource_Real(result, -1);
    if (!Count(argc, 1, "sequence_get_loopmode")) return;
    if (CSequence* s = SequenceArg(args, 0)) Resource_Real(result, s->m_loopmode);
}

RESOURCE_BUILTIN(F_SequenceGetName)
{
    Resource_Real(result, -1);
    if (!Count(argc, 1, "sequence_get_name")) return;
    if (CSequence* s = SequenceArg(args, 0)) Resource_String(result, s->m_name);
}

// Track ids from the first of a list to the last.
void TrackIds(RValue& result, CSequenceBaseTrack* first)
{
    std::vector<double> ids;
    for (CSequenceBaseTrack* t = first; t; t = t->m_next) ids.push_back(t->m_id);
    Resource_Reals(result, ids.data(), int(ids.size()));
}

RESOURCE_BUILTIN(F_SequenceGetTracks)
{
    Resource_Real(result, -1);
    if (!Count(argc, 1, "sequence_get_tracks")) return;
    if (CSequence* s = SequenceArg(args, 0)) TrackIds(result, s->m_firstTrack);
}

RESOURCE_BUILTIN(F_SequenceGetObjects)
{
    Resource_Real(result, -1);
    if (!Count(argc, 1, "sequence_get_objects")) return;
    CSequence* s = SequenceArg(args, 0);
    if (!s) return;
    int count = 0;
    // GetObjectIDs hands over a buffer that must be released here with VXFree. The ids are first
    // copied into doubles, the form Resource_Reals takes. A null buffer works only together with a
    // count of 0, which yields an empty array.
    int32_t* ids = s->GetObjectIDs(count);
    std::vector<double> values(ids, ids + count);
    if (ids) VXFree(ids);
    Resource_Reals(result, values.data(), count);
}

RESOURCE_BUILTIN(F_SequenceTrackGetName)
{
    Resource_Real(result, -1);
    if (!Count(argc, 1, "sequence_track_get_name")) return;
    if (CSequenceBaseTrack* t = TrackArg(args, 0)) Resource_String(result, t->m_name);
}

RESOURCE_BUILTIN(F_SequenceTrackGetType)
{
    Resource_Real(result, -1);
    if (!Count(argc, 1, "sequence_track_get_type")) return;
    if (CSequenceBaseTrack* t = TrackArg(args, 0)) Resource_Real(result, t->m_type);
}

RESOURCE_BUILTIN(F_SequenceTrackGetTracks)
{
    // The fallback here is 0, not the -1 used by sequence_get_tracks.
    Resource_Real(result, 0);
    if (!Count(argc, 1, "sequence_track_get_tracks")) return;
    if (CSequenceBaseTrack* t = TrackArg(args, 0)) TrackIds(result, t->m_firstTrack);
}

RESOURCE_BUILTIN(F_SequenceTrackGetAnimcurves)
{
    Resource_Real(result, -1);
    if (!Count(argc, 1, "sequence_track_get_animcurves")) return;
    CSequenceBaseTrack* t = TrackArg(args, 0);
    if (!t) return;
    std::vector<double> ids;
    // An empty slot is reported as -1 and not skipped, so positions in the array match the track's
    // curve slots.
    for (int i = 0; i < t->m_numCurves; ++i) ids.push_back(t->m_curves[i] ? t->m_curves[i]->m_id : -1);
    Resource_Reals(result, ids.data(), int(ids.size()));
}

RESOURCE_BUILTIN(F_SequenceTrackGetNumkeyframes)
{
    Resource_Real(result, 0);
    if (!Count(argc, 1, "sequence_track_get_numkeyframes")) return;
    if (CSequenceBaseTrack* t = TrackArg(args, 0)) Resource_Real(result, t->getKeyframeCount());
}

// The map of one keyframe; -1 when its type has no entries or it holds no key.
int KeyframeMap(CSequenceBaseTrack* track, CKeyframeBase* kf)
{
    const double frame = kf->m_frame, length = kf->m_length;
    const double stretch = kf->m_stretch ? 1 : 0, disabled = kf->m_disabled ? 1 : 0;
// Each map entry is three arguments: the name, a number and a text, with a null text for number
// entries. The count passed to CreateDsMap must include these four shared entries: audio adds
// three of its own, so it passes 7. Adding an entry here means raising the count in every case
// below.
#define COMMON \
    "key", frame, nullptr, "length", length, nullptr, "stretch", stretch, nullptr, "disabled", disabled, nullptr
    // Types without a case, sprite frames among them, answer -1 even when the keyframe holds a
    // key.
    switch (track->m_type) {
    case SEQ_TRACK_GRAPHIC:
        if (auto* k = static_cast<Keyframe<CGraphicTrackKey*>*>(kf)->FirstKey())
            return CreateDsMap(5, COMMON, "sprite_index", double(k->m_spriteIndex), nullptr);
        break;
    case SEQ_TRACK_AUDIO:
        if (auto* k = static_cast<Keyframe<CAudioTrackKey*>*>(kf)->FirstKey())
            return CreateDsMap(7, COMMON, "sound_index", double(k->m_soundIndex), nullptr, "emitter_index",
                               double(k->m_emitterIndex), nullptr, "mode", double(k->m_playbackMode), nullptr);
        break;
    case SEQ_TRACK_REAL:
        if (auto* k = static_cast<Keyframe<CRealTrackKey*>*>(kf)->FirstKey()) {
            // Stays -1 when the key has no curve that can be found.
            double curve = -1;
            // An embedded curve is held by pointer, so its id comes from matching that pointer
            // against the track's own curves. Otherwise the key holds an id, and it is reported
            // only if the manager still knows the curve; the id of a destroyed curve gives -1.
            if (k->m_curveEmbedded) {
                for (int i = 0; i < track->m_numCurves; ++i)
                    if (track->m_curves[i] == k->m_embeddedCurve) curve = track->m_curves[i]->m_id;
            } else if (CAnimCurve* c = g_AnimCurveManager.GetCurveFromID(k->m_curveIndex)) {
                curve = c->m_id;
            }
            return CreateDsMap(6, COMMON, "value", double(k->m_value), nullptr, "curve_index", curve, nullptr);
        }
        break;
    case SEQ_TRACK_COLOUR:
        if (auto* k = static_cast<Keyframe<CColorTrackKey*>*>(kf)->FirstKey())
            return CreateDsMap(5, COMMON, "value", double(k->m_colour), nullptr);
        break;
    case SEQ_TRACK_BOOL:
        if (auto* k = static_cast<Keyframe<CBoolTrackKey*>*>(kf)->FirstKey())
            return CreateDsMap(5, COMMON, "value", k->m_value ? 1.0 : 0.0, nullptr);
        break;
    case SEQ_TRACK_STRING:
        // The only entry that passes a text: the number is a filler 0.0, and a null value is
        // replaced by an empty string because a null text would mark a number entry.
        if (auto* k = static_cast<Keyframe<CStringTrackKey*>*>(kf)->FirstKey())
            return CreateDsMap(5, COMMON, "value", 0.0, k->m_value ? k->m_value : "");
        break;
    case SEQ_TRACK_SEQUENCE:
        if (auto* k = static_cast<Keyframe<CSequenceTrackKey*>*>(kf)->FirstKey())
            return CreateDsMap(5, COMMON, "sequence_index", double(k->m_sequenceId), nullptr);
        break;
    case SEQ_TRACK_INSTANCE:
        if (auto* k = static_cast<Keyframe<CInstanceTrackKey*>*>(kf)->FirstKey())
            return CreateDsMap(5, COMMON, "object_index", double(k->m_objectIndex), nullptr);
        break;
    default:
        break;
    }
#undef COMMON
    return -1;
}

RESOURCE_BUILTIN(F_SequenceTrackGetKeyframe)
{
    Resource_Real(result, -1);
    if (!Count(argc, 2, "sequence_track_get_keyframe")) return;
    CSequenceBaseTrack* t = TrackArg(args, 0);
    const int index = VXGetInt32(args, 1);
    // With 3 keyframes, indices 0 to 2 are accepted. Anything else answers -1 without an error.
    if (!t || index < 0 || index >= t->getKeyframeCount()) return;
    // A linked track takes its keyframes from the track at the end of its chain, so the store is
    // fetched there and may still be null.
    IKeyframeStore* store = t->GetLinkedEnd()->getKeyframeStore();
    CKeyframeBase* kf = store ? store->KeyframeAt(index) : nullptr;
    // The key types follow the track at the end of the link chain.
    if (kf) Resource_Real(result, KeyframeMap(t->GetLinkedEnd(), kf));
}

// Making and finding.

RESOURCE_BUILTIN(F_SequenceCreate)
{
    Resource_Real(result, -1);
    // The sequence comes from the manager, not from a plain new, so it can afterwards be found by
    // id and destroyed with sequence_destroy.
    CSequence* s = g_SequenceManager.GetNewSequence();
    if (!s) {
        VXErrorC("sequence_create() - could not create new sequence");
        return;
    }
    ObjectResult(result, s);
}

RESOURCE_BUILTIN(F_SequenceDestroy)
{
    Resource_Real(result, -1);
    if (!CountSaid(argc, 1, "sequence_destroy() - requires a sequence ID or object")) return;
    CSequence* s = SequenceArg(args, 0);
    // SequenceArg accepts an object by kind alone, so the manager is asked whether it still holds
    // this one. This stops a sequence that is no longer live from being freed again.
    if (!s || !g_SequenceManager.IsLiveSequence(s)) {
        VXErrorC("sequence_destroy() - specified sequence not valid");
        return;
    }
    // Sequences loaded with the game data are refused; only those made at run time can be
    // destroyed.
    if (s->m_fromGameData) {
        VXErrorC("sequence_destroy() - can't delete a sequence created in the IDE");
        return;
    }
    g_SequenceManager.FreeSequence(s);
}

RESOURCE_BUILTIN(F_SequenceGet)
{
    Resource_Real(result, -1);
    if (!CountSaid(argc, 1, "sequence_get() - requires a sequence ID")) return;
    CSequence* s = SequenceArg(args, 0);
    // Unlike the getters, which quietly answer -1, an unknown sequence raises an error here.
    // Scripts that are unsure should ask sequence_exists first.
    if (!s) {
        VXErrorC("sequence_get() - specified sequence not valid");
        return;
    }
    ObjectResult(result, s);
}

RESOURCE_BUILTIN(F_SequenceExists)
{
    // Answers 0 or 1, never -1, and raises an error only for a wrong argument count.
    Resource_Real(result, 0);
    if (!CountSaid(argc, 1, "sequence_exists() - requires a sequence ID or struct")) return;
    if (IsObject(&args[0])) {
        auto* s = static_cast<CSequence*>(ObjectOf(&args[0], OBJKIND_SEQUENCE));
        // The right kind is not enough: an object that the manager no longer holds, such as a
        // destroyed sequence, answers 0.
        Resource_Real(result, s && g_SequenceManager.IsLiveSequence(s) ? 1 : 0);
        return;
    }
    // A name is no id: such a sequence does not exist as far as this asks.
    if (KIND_RValue(&args[0]) == VALUE_STRING) return;
    Resource_Real(result, g_SequenceManager.GetSequenceFromID(VXGetInt32(args, 0)) ? 1 : 0);
}

RESOURCE_BUILTIN(F_SequenceTrackNew)
{
    Resource_Real(result, -1);
    if (!CountSaid(argc, 1, "sequencetrack_new() - requires a type parameter")) return;
    // The new track is only handed to the script; nothing here attaches it to a sequence.
    CSequenceBaseTrack* t = SequenceTrack_Create(VXGetInt32(args, 0));
    if (!t) {
        VXErrorC("Unsupported track type");
        return;
    }
    ObjectResult(result, t);
}

// Makes an empty keyframe whose key class follows the track type. The type must match that of the
// track it is put on, because KeyframeMap casts by the track's type and does not check the
// keyframe. An unknown type gives null, which the caller reports.
VXObjectBase* NewKeyframe(int type)
{
    switch (type) {
    case SEQ_TRACK_GRAPHIC:
        return new Keyframe<CGraphicTrackKey*>();
    case SEQ_TRACK_AUDIO:
        return new Keyframe<CAudioTrackKey*>();
    case SEQ_TRACK_REAL:
        return new Keyframe<CRealTrackKey*>();
    case SEQ_TRACK_COLOUR:
        return new Keyframe<CColorTrackKey*>();
    case SEQ_TRACK_BOOL:
        return new Keyframe<CBoolTrackKey*>();
    case SEQ_TRACK_STRING:
        return new Keyframe<CStringTrackKey*>();
    case SEQ_TRACK_SEQUENCE:
        return new Keyframe<CSequenceTrackKey*>();
    case SEQ_TRACK_SPRITE_FRAMES:
        return new Keyframe<CSpriteFramesTrackKey*>();
    case SEQ_TRACK_INSTANCE:
        return new Keyframe<CInstanceTrackKey*>();
    // The event types 15 and 16 can be made here, though KeyframeMap has no entries for them.
    case 15:
        return new Keyframe<CMessageEventKey*>();
    case 16:
        return new Keyframe<CMomentEventKey*>();
    default:
        return nullptr;
    }
}

// Makes the single key that goes inside a keyframe. It accepts the same type numbers as
// NewKeyframe, and the two switches must stay in step: a type added to one alone would give
// keyframes without matching keys, or keys without a keyframe to hold them.
VXObjectBase* NewKeyData(int type)
{
    switch (type) {
    case SEQ_TRACK_GRAPHIC:
        return new CGraphicTrackKey();
    case SEQ_TRACK_AUDIO:
        return new CAudioTrackKey();
    case SEQ_TRACK_REAL:
        return new CRealTrackKey();
    case SEQ_TRACK_COLOUR:
        return new CColorTrackKey();
    case SEQ_TRACK_BOOL:
        return new CBoolTrackKey();
    case SEQ_TRACK_STRING:
        return new CStringTrackKey();
    case SEQ_TRACK_SEQUENCE:
        return new CSequenceTrackKey();
    case SEQ_TRACK_SPRITE_FRAMES:
        return new CSpriteFramesTrackKey();
    case SEQ_TRACK_INSTANCE:
        return new CInstanceTrackKey();
    case 15:
        return new CMessageEventKey();
    case 16:
        return new CMomentEventKey();
    default:
        return nullptr;
    }
}

RESOURCE_BUILTIN(F_SequenceKeyframeNew)
{
    Resource_Real(result, -1);
    if (!CountSaid(argc, 1, "sequencekeyframe_new() - requires a type parameter")) return;
    // Null means that NewKeyframe has no case for the type. Otherwise the object goes straight
    // into result, which is the only reference made to it here.
    VXObjectBase* k = NewKeyframe(VXGetInt32(args, 0));
    if (!k) {
        VXErrorC("Unsupported keyframe type");
        return;
    }
    ObjectResult(result, k);
}

RESOURCE_BUILTIN(F_SequenceKeyframedataNew)
{
    Resource_Real(result, -1);
    if (!CountSaid(argc, 1, "sequencekeyframedata_new() - requires a type parameter")) return;
    VXObjectBase* k = NewKeyData(VXGetInt32(args, 0));
    if (!k) {
        VXErrorC("Unsupported keyframe type");
        return;
    }
    ObjectResult(result, k);
}

RESOURCE_BUILTIN(F_SequenceInstanceOverrideObject)
{
    Resource_Real(result, -1);
    if (!Count(argc, 3, "sequence_instance_override_object")) return;
    // Only a sequence instance object is accepted; there is no lookup by id, so a number raises
    // the error below.
    auto* instance = static_cast<CSequenceInstance*>(ObjectOf(&args[0], OBJKIND_SEQUENCE_INSTANCE));
    if (!instance) {
        VXErrorC("sequence_instance_override_object() - specified sequence instance is not valid");
        return;
    }
    // The instance stores its sequence as an id, so the sequence may be gone by now. In that case
    // nothing is overridden and -1 is returned without an error.
    CSequence* s = g_SequenceManager.GetSequenceFromID(instance->m_sequence);
    if (!s) return;
    // This has to be a named local: it then lives until the function ends and covers the
    // SetupInstances call, while an unnamed temporary would be destroyed before that call began.
    CSeqStackPush push(s);
    // The walk starts from the sequence's last track, not from m_firstTrack, where the track
    // listing starts. The result stays -1 after a successful override too.
    instance->SetupInstances(s->m_lastTrack, VXGetInt32(args, 1), VXGetInt32(args, 2), -1);
}

// Curves.

RESOURCE_BUILTIN(F_AnimcurveGet)
{
    Resource_Real(result, -1);
    if (!CountSaid(argc, 1, "animcurve_get() - requires a curve ID")) return;
    CAnimCurve* c = CurveArg(args, 0);
    if (!c) {
        VXErrorC("animcurve_get() - specified curve not valid");
        return;
    }
    ObjectResult(result, c);
}

RESOURCE_BUILTIN(F_AnimcurveGetChannel)
{
    Resource_Real(result, -1);
    if (!Count(argc, 2, "animcurve_get_channel")) return;
    // CurveArg gives null both for a wrong object and for an unknown id. Testing the object first
    // keeps the two apart: a wrong or null object raises an error, while an unknown id answers -1
    // quietly.
    if (IsObject(&args[0]) && !ObjectOf(&args[0], OBJKIND_ANIMCURVE)) {
        VXErrorC("animcurve_get_channel() - invalid object specified as curve object (either null or wrong type)");
        return;
    }
    CAnimCurve* c = CurveArg(args, 0);
    if (!c) return;
    // A string is a channel name and is compared exactly, so "X" does not find "x". The first
    // match wins, empty slots and unnamed channels are passed over, and a name that is not found
    // leaves -1 without an error.
    if (KIND_RValue(&args[1]) == VALUE_STRING) {
        const char* name = VXStringText(&args[1]);
        for (int i = 0; i < c->m_numChannels; ++i) {
            CAnimCurveChannel* ch = c->m_channels[i];
            if (ch && ch->m_name && name && std::strcmp(ch->m_name, name) == 0) {
                ObjectResult(result, ch);
                return;
            }
        }
        return;
    }
    const int index = VXGetInt32(args, 1);
    // With 2 channels, 0 and 1 are accepted and 2 raises the error. A bad index is thus reported,
    // while an unknown name is not.
    if (index < 0 || index >= c->m_numChannels) {
        VXErrorC("animcurve_get_channel() - specified channel index out of range");
        return;
    }
    // A slot inside the range can still be empty, and it gets a message of its own.
    if (!c->m_channels[index]) {
        VXErrorC("animcurve_get_channel() - specified channel is invalid");
        return;
    }
    ObjectResult(result, c->m_channels[index]);
}

RESOURCE_BUILTIN(F_AnimcurveGetChannelIndex)
{
    Resource_Real(result, -1);
    if (!Count(argc, 2, "animcurve_get_channel_index")) return;
    CAnimCurve* c = CurveArg(args, 0);
    if (!c) {
        VXErrorC("animcurve_get_channel_index() - specified curve not valid");
        return;
    }
    // The second argument must really be a string; a number is refused and not converted to text.
    if (KIND_RValue(&args[1]) != VALUE_STRING) {
        VXErrorC("animcurve_get_channel_index() - second parameter must be a channel name");
        return;
    }
    const char* name = VXStringText(&args[1]);
    for (int i = 0; i < c->m_numChannels; ++i) {
        CAnimCurveChannel* ch = c->m_channels[i];
        if (ch && ch->m_name && name && std::strcmp(ch->m_name, name) == 0) {
            // The index counts empty slots as well, so it can be passed back to
            // animcurve_get_channel to get the same channel. With no match the -1 from the start
            // remains.
            Resource_Real(result, i);
            return;
        }
    }
}

RESOURCE_BUILTIN(F_AnimcurveChannelEvaluate)
{
    Resource_Real(result, -1);
    if (!CountSaid(argc, 2, "animcurvechannel_evaluate() - wrong number of arguments")) return;
    // Takes the channel object itself, not an id or a name, so a script first gets it from
    // animcurve_get_channel or makes one.
    auto* ch = static_cast<CAnimCurveChannel*>(ObjectOf(&args[0], OBJKIND_ANIMCURVE_CHANNEL));
    if (!ch) {
        VXErrorC("animcurvechannel_evaluate() - first parameter is not valid animation curve channel");
        return;
    }
    // The position is narrowed to float and passed on unclamped; Evaluate decides what happens
    // outside the curve.
    Resource_Real(result, ch->Evaluate(float(VXGetReal(args, 1))));
}

RESOURCE_BUILTIN(F_AnimcurveCreate)
{
    Resource_Real(result, -1);
    // Made by the manager, so the curve can be found by id, unlike the channels and points made
    // further down.
    CAnimCurve* c = g_AnimCurveManager.GetNewCurve();
    if (!c) {
        VXErrorC("animcurve_create() - could not create new curve");
        return;
    }
    ObjectResult(result, c);
}

RESOURCE_BUILTIN(F_AnimcurveDestroy)
{
    Resource_Real(result, -1);
    if (!CountSaid(argc, 1, "animcurve_destroy() - requires a curve ID or object")) return;
    CAnimCurve* c = CurveArg(args, 0);
    if (!c) {
        VXErrorC("animcurve_destroy() - specified curve not valid");
        return;
    }
    // Curves from the game data cannot be destroyed, the same rule as for sequences. This must be
    // tested before RemoveCurve, or the refusal would come after the curve had left the manager.
    if (c->m_fromGameData) {
        VXErrorC("animcurve_destroy() - can't delete a curve created in the IDE");
        return;
    }
    // When the manager does not remove the curve, nothing below runs, so the curve is neither
    // released nor given a new id.
    if (!g_AnimCurveManager.RemoveCurve(c)) return;
    // The id no longer names it: keys that held it by id no longer reach it.
    c->m_id = -1;
    // With garbage collection on, the curve is not deleted here but passed to RemoveGlobalObject.
    // Without it the memory is freed at once, so c must not be used after this point.
    if (g_fGarbageCollection) RemoveGlobalObject(c);
    else delete c;
}

RESOURCE_BUILTIN(F_AnimcurveExists)
{
    Resource_Real(result, 0);
    if (!CountSaid(argc, 1, "animcurve_exists() - requires an animcurve ID or struct")) return;
    if (IsObject(&args[0])) {
        auto* c = static_cast<CAnimCurve*>(ObjectOf(&args[0], OBJKIND_ANIMCURVE));
        // An object must be of the right kind and still be held by the manager; a curve already
        // removed from it answers 0.
        Resource_Real(result, c && g_AnimCurveManager.IsLiveCurve(c) ? 1 : 0);
        return;
    }
    // Curves are not looked up by name, so a string answers 0 and is not converted to an id.
    if (KIND_RValue(&args[0]) == VALUE_STRING) return;
    Resource_Real(result, g_AnimCurveManager.GetCurveFromID(VXGetInt32(args, 0)) ? 1 : 0);
}

// Channels and points are plain new objects that no manager registers. They belong to no curve
// until a script puts them into one.
RESOURCE_BUILTIN(F_AnimcurveChannelNew) { ObjectResult(result, new CAnimCurveChannel()); }
RESOURCE_BUILTIN(F_AnimcurvePointNew) { ObjectResult(result, new CCurvePoint()); }

}  // namespace

// The way for other files to use the argument rules of SequenceArg, which is private to this one.
// An object gives its stored m_id without a check that the manager still holds it.
int Resource_SequenceIdOfArg(RValue* args, int n)
{
    CSequence* s = SequenceArg(args, n);
    return s ? s->m_id : -1;
}

// InitResourceFunctions calls this only when g_isPelk is set. The count in each row matches the
// exact count its function checks, so the two must be changed together; the rows with 0 are
// functions that check no count. New rows must not disturb the existing order.
void Resource_AddSequenceBuiltins()
{
    Function_Add("sequence_length", F_SequenceLength, 2, true);
    Function_Add("sequence_fps", F_SequenceFps, 2, true);
    Function_Add("sequence_loopmode", F_SequenceLoopmode, 2, true);
    Function_Add("sequence_name", F_SequenceName, 2, true);
    Function_Add("sequence_get_length", F_SequenceGetLength, 1, true);
    Function_Add("sequence_get_fps", F_SequenceGetFps, 1, true);
    Function_Add("sequence_get_loopmode", F_SequenceGetLoopmode, 1, true);
    Function_Add("sequence_get_name", F_SequenceGetName, 1, true);
    Function_Add("sequence_get_tracks", F_SequenceGetTracks, 1, true);
    Function_Add("sequence_get_objects", F_SequenceGetObjects, 1, true);
    Function_Add("sequence_track_get_name", F_SequenceTrackGetName, 1, true);
    Function_Add("sequence_track_get_type", F_SequenceTrackGetType, 1, true);
    Function_Add("sequence_track_get_tracks", F_SequenceTrackGetTracks, 1, true);
    Function_Add("sequence_track_get_animcurves", F_SequenceTrackGetAnimcurves, 1, true);
    Function_Add("sequence_track_get_numkeyframes", F_SequenceTrackGetNumkeyframes, 1, true);
    Function_Add("sequence_track_get_keyframe", F_SequenceTrackGetKeyframe, 2, true);
    Function_Add("sequence_create", F_SequenceCreate, 0, true);
    Function_Add("sequence_destroy", F_SequenceDestroy, 1, true);
    Function_Add("sequence_get", F_SequenceGet, 1, true);
    Function_Add("sequence_exists", F_SequenceExists, 1, true);
    Function_Add("sequence_track_new", F_SequenceTrackNew, 1, true);
    Function_Add("sequence_keyframe_new", F_SequenceKeyframeNew, 1, true);
    Function_Add("sequence_keyframedata_new", F_SequenceKeyframedataNew, 1, true);
    Function_Add("sequence_instance_override_object", F_SequenceInstanceOverrideObject, 3, true);
    Function_Add("animcurve_get", F_AnimcurveGet, 1, true);
    Function_Add("animcurve_get_channel", F_AnimcurveGetChannel, 2, true);
    Function_Add("animcurve_get_channel_index", F_AnimcurveGetChannelIndex, 2, true);
    Function_Add("animcurve_channel_evaluate", F_AnimcurveChannelEvaluate, 2, true);
    Function_Add("animcurve_create", F_AnimcurveCreate, 0, true);
    Function_Add("animcurve_destroy", F_AnimcurveDestroy, 1, true);
    Function_Add("animcurve_exists", F_AnimcurveExists, 1, true);
    Function_Add("animcurve_channel_new", F_AnimcurveChannelNew, 0, true);
    Function_Add("animcurve_point_new", F_AnimcurvePointNew, 0, true);
}
