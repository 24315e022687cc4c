// The script properties of keyframes and of the eleven kinds of key data, and the keyframe list
// writes of stores.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/keyframe_store.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_props.h"
#include "runner/sequence/sequence_prototypes.h"
#include "runner/sequence/track_keys.h"

namespace {

// Whether obj is a keyframe of the store's key type.
template <class K>
bool FitsAs(IKeyframeStore* store, VXObjectBase* obj, bool& known)
{
    // Both conditions end the probe with false: an earlier key type already matched the store, or
    // the store is not of type K. Only the matching type goes on to look at obj.
    if (known || !dynamic_cast<CKeyFrameStore<K>*>(store)) return false;
    known = true;
    return dynamic_cast<Keyframe<K>*>(obj) != nullptr;
}

// Finds the store's key type by trying each listed type in turn, then asks whether obj is a
// keyframe of that same type. A store that matches none of the types accepts no keyframe at all.
bool KeyframeFits(IKeyframeStore* store, VXObjectBase* obj)
{
    bool known = false;
    bool fits = false;
// The || keeps the first true answer and skips the remaining casts; known does the same once the
// store's type is found but the keyframe did not fit.
#define SEQ_FITS(K) fits = fits || FitsAs<K>(store, obj, known);
    SEQUENCE_KEY_TYPES(SEQ_FITS)
#undef SEQ_FITS
    return fits;
}

}  // namespace

void SeqProp_KeyframeList(RValue& result, RValue* indexArg, IKeyframeStore* store)
{
    // The cast treats the array of base keyframe pointers as an array of object pointers. That
    // holds only while VXObjectBase sits at the start of CKeyframeBase, so a change to its base
    // classes matters here.
    SeqProp_List(result, indexArg, reinterpret_cast<VXObjectBase* const*>(store->m_keyframes), store->m_numKeyframes);
}

// Replaces the store's whole list. All entries are checked into a local vector first, so one bad
// entry reports an error and leaves the store as it was. An empty array passes the check and
// empties the store.
void SeqProp_SetKeyframes(IKeyframeStore* store, RefDynamicArrayOfRValue* a)
{
    std::vector<CKeyframeBase*> entries;
    for (int i = 0; i < a->m_length; ++i) {
        // An array with a length but no storage gives a null obj here, which the next test refuses
        // like any entry of the wrong kind.
        VXObjectBase* obj = a->m_pArray ? SeqProp_EntryOfKind(&a->m_pArray[i], OBJKIND_KEYFRAME) : nullptr;
        if (!obj || !KeyframeFits(store, obj)) {
            VXErrorC("Invalid value found in keyframe array passed to keyframes property");
            return;
        }
        entries.push_back(static_cast<CKeyframeBase*>(obj));
    }
    // With the collector off the store has to delete the keyframes that drop out. This must run
    // before the slots are overwritten below, and it compares pointers, so a keyframe present in
    // both lists survives.
    if (!Sequence_CollectorOn())
        for (int i = 0; i < store->m_numKeyframes; ++i)
            if (std::find(entries.begin(), entries.end(), store->m_keyframes[i]) == entries.end())
                delete store->m_keyframes[i];
    const int count = int(entries.size());
    // The buffer grows to a power of two and does not shrink here: 5 entries with room for 4 give
    // a capacity of 8, while a later list of 2 keeps those 8 slots.
    if (count > store->m_maxKeyframes) {
        int capacity = 1;
        while (capacity < count) capacity *= 2;
        store->m_keyframes =
            static_cast<CKeyframeBase**>(VXRealloc(store->m_keyframes, sizeof(CKeyframeBase*) * size_t(capacity)));
        store->m_maxKeyframes = capacity;
    }
    for (int i = 0; i < count; ++i) {
        store->m_keyframes[i] = entries[i];
        // Each object reference that this code stores is followed by this call with the holder and
        // the held object; the channel and curve setters below do the same. A new setter that
        // stores an object needs it too.
        DeterminePotentialRoot(store, entries[i]);
    }
    // Slots from count up to the capacity may still hold old pointers, so readers must stop at
    // m_numKeyframes and not at m_maxKeyframes.
    store->m_numKeyframes = count;
}

namespace {

// Property functions receive their object as a CInstance pointer, and this cast is unchecked. They
// may therefore only be installed on keyframes, which SequenceKey_PropsFor arranges through its
// tables.
CKeyframeBase* Frame(CInstance* self) { return reinterpret_cast<CKeyframeBase*>(self); }

// The channel map of a keyframe of any key type, seen through its base entries.
struct ChannelView {
    // Points at the keyframe's own map, not a copy, so changes made through the view change the
    // keyframe. It is null when no key type matched.
    CHashMap<int, CTrackKeyBase*, 1>* map = nullptr;
    // Set together with map; tells whether an object is a key of the class that this map holds.
    bool (*fits)(VXObjectBase*) = nullptr;
};

template <class K>
bool KeyIs(VXObjectBase* obj)
{
    using Key = std::remove_pointer_t<K>;
    // K is a pointer type such as the store uses, so the pointer is stripped to get the class to
    // test.
    return dynamic_cast<Key*>(obj) != nullptr;
}

template <class K>
void ViewAs(CKeyframeBase* kf, ChannelView& view)
{
    // The first matching key type fills the view and the later ones leave it alone.
    if (view.map) return;
    if (auto* k = dynamic_cast<Keyframe<K>*>(kf)) {
        // Every key type is a pointer to a key class, so the maps share their layout.
        view.map = reinterpret_cast<CHashMap<int, CTrackKeyBase*, 1>*>(k->m_channels);
        view.fits = KeyIs<K>;
    }
}

// Runs through the key types to find the keyframe's real one, so that the channel properties below
// need no code per type. Callers must check map before using it.
ChannelView ViewOf(CKeyframeBase* kf)
{
    ChannelView view;
#define SEQ_VIEW(K) ViewAs<K>(kf, view);
    SEQUENCE_KEY_TYPES(SEQ_VIEW)
#undef SEQ_VIEW
    return view;
}

}  // namespace

// Getters find the optional array index in args[0]. Setters find the new value in args[0] and the
// index in args[1]. When SeqProp_RefuseIndex returns true the access ends there, with result or
// field untouched.
SEQ_PROP(SequenceKeyframe_prop_GetFrame)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Frame(self)->m_frame);
}
SEQ_PROP(SequenceKeyframe_prop_SetFrame)
{
    if (!SeqProp_RefuseIndex(&args[1])) Frame(self)->m_frame = float(VXGetReal(args, 0));
}
SEQ_PROP(SequenceKeyframe_prop_GetLength)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Frame(self)->m_length);
}
SEQ_PROP(SequenceKeyframe_prop_SetLength)
{
    if (!SeqProp_RefuseIndex(&args[1])) Frame(self)->m_length = float(VXGetReal(args, 0));
}
SEQ_PROP(SequenceKeyframe_prop_GetStretch)
{
    // Flags are handed to scripts as the reals 1 and 0.
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Frame(self)->m_stretch ? 1 : 0);
}
SEQ_PROP(SequenceKeyframe_prop_SetStretch)
{
    if (!SeqProp_RefuseIndex(&args[1])) Frame(self)->m_stretch = VXGetBool(args, 0);
}
SEQ_PROP(SequenceKeyframe_prop_GetDisabled)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Frame(self)->m_disabled ? 1 : 0);
}
SEQ_PROP(SequenceKeyframe_prop_SetDisabled)
{
    if (!SeqProp_RefuseIndex(&args[1])) Frame(self)->m_disabled = VXGetBool(args, 0);
}

SEQ_PROP(SequenceKeyframe_prop_GetChannels)
{
    ChannelView view = ViewOf(Frame(self));
    std::vector<CTrackKeyBase*> keys;
    // A keyframe without a matching map leaves keys empty, so the whole property reads as an empty
    // array and no index is in range.
    if (view.map) view.map->ForEach([&](int, CTrackKeyBase*& k) { keys.push_back(k); });
    const int index = SeqProp_Index(args);
    if (index != ARRAY_INDEX_NO_INDEX) {
        // By index: the occupied slots in table order.
        if (SeqProp_InRange(index, int(keys.size()))) SeqProp_Object(result, keys[size_t(index)]);
        return;
    }
    // Sorts by channel number for the whole-array read, repeating passes until one makes no swap.
    // Channels 3, 1, 2 become 1, 2, 3 in the first pass and the second ends the loop. The strict
    // comparison leaves equal channels in place; swapping those would never end.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 1; i < keys.size(); ++i)
            if (keys[i - 1]->m_channel > keys[i]->m_channel) {
                std::swap(keys[i - 1], keys[i]);
                swapped = true;
            }
    }
    SeqProp_ObjectArray(result, reinterpret_cast<VXObjectBase* const*>(keys.data()), int(keys.size()));
}
SEQ_PROP(SequenceKeyframe_prop_SetChannels)
{
    if (SeqProp_Index(&args[1]) != ARRAY_INDEX_NO_INDEX) {
        VXErrorC("Can't currently set an individual element of the channels property");
        return;
    }
    bool failed = false;
    RefDynamicArrayOfRValue* a = SeqProp_WholeArray(&args[0], "channels", &failed);
    if (!a) return;
    ChannelView view = ViewOf(Frame(self));
    if (!view.map) return;
    std::vector<CTrackKeyBase*> keys;
    for (int i = 0; i < a->m_length; ++i) {
        VXObjectBase* obj = SeqProp_EntryOfKind(&a->m_pArray[i], OBJKIND_TRACK_KEY);
        // The keys must be of this keyframe's own key class, not just any track key. Since the map
        // is cleared only after the last entry has passed, a refused array leaves the channels
        // unchanged.
        if (!obj || !view.fits(obj)) {
            VXError("Entry %d in array passed to channels property is not an keyframe channel", i);
            return;
        }
        keys.push_back(static_cast<CTrackKeyBase*>(obj));
    }
    view.map->Clear();
    for (CTrackKeyBase* k : keys) {
        // The map holds one key per channel, so a later entry replaces an earlier one with the
        // same number: two keys for channel 0 leave just the second.
        if (CTrackKeyBase** old = view.map->Find(k->m_channel)) *old = k;
        else view.map->Insert(k->m_channel, k);
        DeterminePotentialRoot(Frame(self), k);
    }
}

// Key data.

namespace {

// Unchecked, like Frame: T has to be the class, or a base of the class, whose property table lists
// the calling function.
template <class T>
T* Key(CInstance* self)
{
    return reinterpret_cast<T*>(self);
}

// Defines a getter and a setter for one integer field. The setter stores the converted number as
// it comes, with no range check or lookup, so whoever uses the index has to deal with a bad one.
#define KEY_INT_PROP(CLASS, FIELD, GET, SET)                                               \
    SEQ_PROP(GET)                                                                          \
    {                                                                                      \
        if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Key<CLASS>(self)->FIELD);     \
    }                                                                                      \
    SEQ_PROP(SET)                                                                          \
    {                                                                                      \
        if (!SeqProp_RefuseIndex(&args[1])) Key<CLASS>(self)->FIELD = VXGetInt32(args, 0); \
    }

// The channel field belongs to the base class, so this one pair serves every key table through
// CHANNEL_PROP.
KEY_INT_PROP(CTrackKeyBase, m_channel, Key_GetChannel, Key_SetChannel)
KEY_INT_PROP(CGraphicTrackKey, m_spriteIndex, Key_GetSpriteIndex, Key_SetSpriteIndex)
KEY_INT_PROP(CInstanceTrackKey, m_objectIndex, Key_GetObjectIndex, Key_SetObjectIndex)
KEY_INT_PROP(CAudioTrackKey, m_soundIndex, Key_GetSoundIndex, Key_SetSoundIndex)
KEY_INT_PROP(CAudioTrackKey, m_emitterIndex, Key_GetEmitterIndex, Key_SetEmitterIndex)
KEY_INT_PROP(CAudioTrackKey, m_playbackMode, Key_GetPlaybackMode, Key_SetPlaybackMode)
KEY_INT_PROP(CSpriteFramesTrackKey, m_imageIndex, Key_GetImageIndex, Key_SetImageIndex)

SEQ_PROP(Key_GetSequence)
{
    if (SeqProp_RefuseIndex(args)) return;
    // The key holds an id and not a pointer, so the sequence is looked up again at each read; an
    // empty slot gives null.
    SeqProp_Object(result, g_SequenceManager.GetSequenceFromID(Key<CSequenceTrackKey>(self)->m_sequenceId));
}
SEQ_PROP(Key_SetSequence)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    // A sequence object supplies its own id and a plain value is converted to one. An object of
    // another kind keeps -1, which the lookup below always rejects, so it ends in the error and
    // the old id stays.
    int id = -1;
    if (VXObjectBase* obj = SeqProp_EntryOfKind(&args[0], OBJKIND_SEQUENCE)) id = static_cast<CSequence*>(obj)->m_id;
    else if (KIND_RValue(&args[0]) != VALUE_OBJECT) id = VXGetInt32(args, 0);
    if (!g_SequenceManager.GetSequenceFromID(id)) {
        VXErrorC("Invalid sequence passed to sequence property of keyframe channel");
        return;
    }
    Key<CSequenceTrackKey>(self)->m_sequenceId = id;
}

SEQ_PROP(Key_GetBool)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Key<CBoolTrackKey>(self)->m_value ? 1 : 0);
}
SEQ_PROP(Key_SetBool)
{
    if (!SeqProp_RefuseIndex(&args[1])) Key<CBoolTrackKey>(self)->m_value = VXGetBool(args, 0);
}

SEQ_PROP(Key_GetString)
{
    if (SeqProp_RefuseIndex(args)) return;
    // Whatever result held is released before it is overwritten, and it is made undefined so that
    // the string is created in a clean value.
    FREE_RValue(&result);
    result = MakeUndefined();
    const char* text = Key<CStringTrackKey>(self)->m_value;
    VXCreateString(&result, text ? text : "");
}
SEQ_PROP(Key_SetString)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    // The buffer ends with this function, so the pointer given to SetValue is good only during
    // that call.
    VXTextBuffer text;
    text.append(&args[0]);
    Key<CStringTrackKey>(self)->SetValue(text.c_str());
}

// Colours as scripts see them: alpha, red, green, blue in [0, 1]; stored a << 24 | b << 16 | g << 8 | r.
double ColourChannel(uint32_t colour, int index)
{
    // Maps the script order alpha, red, green, blue to bit positions. For 0xFF000080, index 0
    // shifts by 24 and gives 255 / 255 = 1, and index 1 shifts by 0 and gives 128 / 255, about
    // 0.502.
    static const int kShift[4] = {24, 0, 8, 16};
    return double((colour >> kShift[index]) & 0xFFu) / 255.0;
}

// Returns the key to having no curve. With the collector off the key owns its embedded curve and
// deletes it; a curve held by index is only forgotten. The pointer is cleared last because the
// delete still needs it.
template <class K>
void DropCurve(K* key)
{
    key->m_curveEmbedded = 0;
    key->m_curveIndex = -1;
    if (key->m_embeddedCurve && !Sequence_CollectorOn()) delete key->m_embeddedCurve;
    key->m_embeddedCurve = nullptr;
}

}  // namespace

// The reverse of ColourChannel, taking alpha, red, green, blue. {1, 0.5, 0, 0} becomes the bytes
// 255, 127, 0, 0 and packs to 0xFF00007F, with red in the lowest byte.
uint32_t SeqProp_PackColour(const double argb[4])
{
    uint32_t c[4];
    // Fractions are cut off, so 127.5 gives 127. Values outside [0, 1] wrap instead of clamping:
    // 2.0 gives 510 and keeps 254. The step through int64_t lets negative products be masked too.
    for (int i = 0; i < 4; ++i) c[i] = uint32_t(int64_t(argb[i] * 255.0) & 0xFF);
    return c[0] << 24 | c[3] << 16 | c[2] << 8 | c[1];
}

namespace {

SEQ_PROP(Key_GetColour)
{
    const uint32_t colour = Key<CColorTrackKey>(self)->m_colour;
    const int index = SeqProp_Index(args);
    // Without an index the script gets a fresh array of four reals, so changing an element of it
    // does not change the key.
    if (index == ARRAY_INDEX_NO_INDEX) {
        FREE_RValue(&result);
        RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
        a->Resize(4);
        for (int i = 0; i < 4; ++i) a->m_pArray[i] = MakeReal(ColourChannel(colour, i));
        result = MakeUndefined();
        result.pRefArray = a;
        result.kind = VALUE_ARRAY;
        return;
    }
    if (index < 0 || index > 3) {
        VXError("trying to access index %d from an array with 4 elements", index);
        return;
    }
    SeqProp_Real(result, ColourChannel(colour, index));
}
SEQ_PROP(Key_SetColour)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    CColorTrackKey* key = Key<CColorTrackKey>(self);
    uint32_t colour = 0;
    if (KIND_RValue(&args[0]) == VALUE_ARRAY) {
        RefDynamicArrayOfRValue* a = args[0].pRefArray;
        // An array must have exactly four elements. The return comes before any write, so both the
        // old colour and the old curve remain.
        if (!a || !a->m_pArray || a->m_length != 4) {
            VXErrorC("Invalid array passed to color property");
            return;
        }
        double argb[4];
        for (int i = 0; i < 4; ++i) argb[i] = VXGetReal(a->m_pArray, i);
        colour = SeqProp_PackColour(argb);
    } else {
        // A plain number is taken as already packed in the stored layout, with red in the low
        // byte.
        colour = uint32_t(VXGetInt32(args, 0));
    }
    key->m_colour = colour;
    // Setting a fixed colour also ends any curve on the key; Key_SetReal does the same for its
    // value.
    DropCurve(key);
}

template <class K>
void GetCurve(RValue& result, RValue* args, K* key)
{
    if (SeqProp_RefuseIndex(args)) return;
    // An embedded curve takes precedence, and the index is only looked up when there is none.
    CAnimCurve* c = key->m_embeddedCurve;
    if (!c) c = g_AnimCurveManager.GetCurveFromID(key->m_curveIndex);
    SeqProp_Object(result, c);
}

// A curve is held in one of two ways: by pointer when it has no id of its own, or by index when it
// has one. Each path clears the other form, so the two are not set together.
template <class K>
void SetCurve(RValue* args, K* key)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    if (VXObjectBase* obj = SeqProp_EntryOfKind(&args[0], OBJKIND_ANIMCURVE)) {
        auto* curve = static_cast<CAnimCurve*>(obj);
        if (curve->m_id == -1) {
            // Assigning the curve that the key already embeds must not go through DropCurve, which
            // could delete it just before it is stored again.
            if (key->m_embeddedCurve != curve) DropCurve(key);
            key->m_embeddedCurve = curve;
            key->m_curveEmbedded = 1;
            key->m_curveIndex = -1;
        } else {
            DropCurve(key);
            key->m_curveIndex = curve->m_id;
        }
        DeterminePotentialRoot(key, curve);
        return;
    }
    // An object that is not a curve is turned into id -1 here, so that only plain values are
    // converted to numbers.
    const int id = KIND_RValue(&args[0]) == VALUE_OBJECT ? -1 : VXGetInt32(args, 0);
    CAnimCurve* curve = g_AnimCurveManager.GetCurveFromID(id);
    if (!curve) {
        VXErrorC("Invalid curve passed to curve property of keyframe channel");
        return;
    }
    // Dropped only after the lookup succeeded, so an invalid id leaves the present curve in place.
    DropCurve(key);
    key->m_curveIndex = id;
    DeterminePotentialRoot(key, curve);
}

// The same two templates serve colour and real keys because both classes carry the three curve
// fields under the same names.
SEQ_PROP(Key_GetColourCurve) { GetCurve(result, args, Key<CColorTrackKey>(self)); }
SEQ_PROP(Key_SetColourCurve) { SetCurve(args, Key<CColorTrackKey>(self)); }
SEQ_PROP(Key_GetRealCurve) { GetCurve(result, args, Key<CRealTrackKey>(self)); }
SEQ_PROP(Key_SetRealCurve) { SetCurve(args, Key<CRealTrackKey>(self)); }

SEQ_PROP(Key_GetReal)
{
    if (!SeqProp_RefuseIndex(args)) SeqProp_Real(result, Key<CRealTrackKey>(self)->m_value);
}
SEQ_PROP(Key_SetReal)
{
    if (SeqProp_RefuseIndex(&args[1])) return;
    CRealTrackKey* key = Key<CRealTrackKey>(self);
    key->m_value = float(VXGetReal(args, 0));
    DropCurve(key);
}

SEQ_PROP(Key_GetEvents)
{
    CMessageEventKey* key = Key<CMessageEventKey>(self);
    const int index = SeqProp_Index(args);
    FREE_RValue(&result);
    if (index != ARRAY_INDEX_NO_INDEX) {
        if (index < 0 || index >= key->m_messageCount) {
            // A bad index still yields a value, -1, next to the error message.
            result = MakeReal(-1);
            VXError("Trying to access entry %d in an array with %d elements", index, key->m_messageCount);
            return;
        }
        result = MakeUndefined();
        VXCreateString(&result, key->m_messages[index] ? key->m_messages[index] : "");
        return;
    }
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    a->Resize(key->m_messageCount);
    for (int i = 0; i < key->m_messageCount; ++i) {
        // Each element is made undefined before its string is created, and a null message reads as
        // an empty string.
        a->m_pArray[i] = MakeUndefined();
        VXCreateString(&a->m_pArray[i], key->m_messages[i] ? key->m_messages[i] : "");
    }
    result = MakeUndefined();
    result.pRefArray = a;
    result.kind = VALUE_ARRAY;
}
SEQ_PROP(Key_SetEvents)
{
    if (SeqProp_Index(&args[1]) != ARRAY_INDEX_NO_INDEX) {
        VXErrorC("Can't currently set an individual element of the events property");
        return;
    }
    bool failed = false;
    RefDynamicArrayOfRValue* a = SeqProp_WholeArray(&args[0], "events", &failed);
    if (!a) return;
    // Holds pointers to the script strings, not copies, so the array must stay alive until
    // SetMessages has run.
    std::vector<const char*> texts;
    for (int i = 0; i < a->m_length; ++i) {
        // Only real strings count; a number in the array is refused, not converted. The messages
        // are replaced after all entries have passed.
        const char* t = KIND_RValue(&a->m_pArray[i]) == VALUE_STRING ? VXStringText(&a->m_pArray[i]) : nullptr;
        if (!t) {
            VXError("Entry %d in array passed to events property is not a string", i);
            return;
        }
        texts.push_back(t);
    }
    Key<CMessageEventKey>(self)->SetMessages(texts.data(), int(texts.size()));
}

SEQ_PROP(SequenceKeyframeStore_prop_GetKeyframes)
{
    SeqProp_KeyframeList(result, args, reinterpret_cast<IKeyframeStore*>(self));
}
SEQ_PROP(SequenceKeyframeStore_prop_SetKeyframes)
{
    if (SeqProp_Index(&args[1]) != ARRAY_INDEX_NO_INDEX) {
        VXErrorC("Can't currently set an individual element of the keyframes property");
        return;
    }
    // A value that is not an array is ignored without an error, unlike a bad entry inside one.
    if (KIND_RValue(&args[0]) != VALUE_ARRAY || !args[0].pRefArray) return;
    SeqProp_SetKeyframes(reinterpret_cast<IKeyframeStore*>(self), args[0].pRefArray);
}

PropListEntry s_storeProps[] = {
    {"keyframes", SequenceKeyframeStore_prop_GetKeyframes, SequenceKeyframeStore_prop_SetKeyframes},
};

PropListEntry s_keyframeProps[] = {
    {"frame", SequenceKeyframe_prop_GetFrame, SequenceKeyframe_prop_SetFrame},
    {"length", SequenceKeyframe_prop_GetLength, SequenceKeyframe_prop_SetLength},
    {"stretch", SequenceKeyframe_prop_GetStretch, SequenceKeyframe_prop_SetStretch},
    {"disabled", SequenceKeyframe_prop_GetDisabled, SequenceKeyframe_prop_SetDisabled},
    {"channels", SequenceKeyframe_prop_GetChannels, SequenceKeyframe_prop_SetChannels},
};

// Expands to one brace-enclosed table entry, the first in each key table below.
#define CHANNEL_PROP                              \
    {                                             \
        "channel", Key_GetChannel, Key_SetChannel \
    }
PropListEntry s_baseKey[] = {CHANNEL_PROP};
PropListEntry s_graphicKey[] = {CHANNEL_PROP, {"spriteIndex", Key_GetSpriteIndex, Key_SetSpriteIndex}};
PropListEntry s_instanceKey[] = {CHANNEL_PROP, {"objectIndex", Key_GetObjectIndex, Key_SetObjectIndex}};
PropListEntry s_sequenceKey[] = {CHANNEL_PROP, {"sequence", Key_GetSequence, Key_SetSequence}};
PropListEntry s_spriteFramesKey[] = {CHANNEL_PROP, {"imageIndex", Key_GetImageIndex, Key_SetImageIndex}};
PropListEntry s_audioKey[] = {CHANNEL_PROP,
                              {"soundIndex", Key_GetSoundIndex, Key_SetSoundIndex},
                              {"emitterIndex", Key_GetEmitterIndex, Key_SetEmitterIndex},
                              {"playbackMode", Key_GetPlaybackMode, Key_SetPlaybackMode}};
PropListEntry s_boolKey[] = {CHANNEL_PROP, {"value", Key_GetBool, Key_SetBool}};
PropListEntry s_stringKey[] = {CHANNEL_PROP, {"value", Key_GetString, Key_SetString}};
// Both spellings lead to the same functions and so to the same field.
PropListEntry s_colourKey[] = {CHANNEL_PROP,
                               {"color", Key_GetColour, Key_SetColour},
                               {"colour", Key_GetColour, Key_SetColour},
                               {"curve", Key_GetColourCurve, Key_SetColourCurve}};
PropListEntry s_realKey[] = {
    CHANNEL_PROP, {"value", Key_GetReal, Key_SetReal}, {"curve", Key_GetRealCurve, Key_SetRealCurve}};
PropListEntry s_messageKey[] = {CHANNEL_PROP, {"events", Key_GetEvents, Key_SetEvents}};

// Keeps the length beside the pointer, since the tables differ in size and a pointer alone does
// not tell it.
struct KeyTable {
    PropListEntry* props;
    int count;
};
// T must be the array itself: on a pointer, sizeof would no longer count entries. For s_audioKey
// it gives 4.
#define KEY_TABLE(T)                 \
    {                                \
        T, int(sizeof T / sizeof *T) \
    }
// The order has to match g_pSequenceKeyPrototypes, because SequenceKey_PropsFor uses one index for
// both. A swapped pair would hand a key functions that cast it to the wrong class.
const KeyTable kKeyTables[SEQKEY_PROTO_COUNT] = {
    KEY_TABLE(s_baseKey),         KEY_TABLE(s_graphicKey), KEY_TABLE(s_instanceKey), KEY_TABLE(s_sequenceKey),
    KEY_TABLE(s_spriteFramesKey), KEY_TABLE(s_audioKey),   KEY_TABLE(s_boolKey),     KEY_TABLE(s_stringKey),
    KEY_TABLE(s_colourKey),       KEY_TABLE(s_realKey),    KEY_TABLE(s_messageKey),
};

}  // namespace

// Picks the property table for a prototype slot by comparing the address of the global variable,
// not the object it points to. For an unknown slot it returns null and leaves count unset.
PropListEntry* SequenceKey_PropsFor(VXObjectBase** slot, int& count)
{
    if (slot == &g_pSequenceKeyframeStorePrototype) {
        // Written by hand, so a second entry in s_storeProps would stay out of sight until this
        // number is raised.
        count = 1;
        return s_storeProps;
    }
    if (slot == &g_pSequenceKeyframePrototype) {
        count = int(sizeof s_keyframeProps / sizeof *s_keyframeProps);
        return s_keyframeProps;
    }
    for (int i = 0; i < SEQKEY_PROTO_COUNT; ++i)
        if (slot == &g_pSequenceKeyPrototypes[i]) {
            count = kKeyTables[i].count;
            return kKeyTables[i].props;
        }
    return nullptr;
}
