/*
 * Gives the keyframe data classes their prototypes, their collector references and their ownership
 * rules. The concrete keys call SetupObject while being constructed, which hands a slot of the
 * shared prototype array and two names to Sequence_ApplyPrototype. Nested sequences and registered
 * curves are held by number and looked up when marking, while an embedded curve is a direct
 * pointer stored with a write barrier. The text setters keep their own copies and free what they
 * replace.
 */
#include "runner/sequence/track_keys.h"

#include <cstring>

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/value.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_prototypes.h"

namespace {

void Apply(VXObjectBase* obj, SequenceKeyPrototype which, const char* className, const char* protoName)
{
    Sequence_ApplyPrototype(obj, &g_pSequenceKeyPrototypes[which], className, protoName);
}

// With the collector off a key owns its embedded curve outright.
void DropEmbeddedCurve(CAnimCurve*& curve)
{
    // With the collector on, the curve is a collected object that Mark4GC reports, so only the
    // pointer is dropped here.
    if (!g_fGarbageCollection) delete curve;
    curve = nullptr;
}

}  // namespace

// The flag alone decides: when it is set, the embedded pointer is returned even if null, and index
// is not consulted.
CAnimCurve* TrackKey_Curve(int32_t embedded, int32_t index, CAnimCurve* embeddedCurve)
{
    if (embedded) return embeddedCurve;
    return g_AnimCurveManager.GetCurveFromID(index);
}

// SetupObject is left to the derived constructors, because a virtual call made here would run the
// base version and attach the plain prototype.
CTrackKeyBase::CTrackKeyBase() { m_objectKind = OBJKIND_TRACK_KEY; }

void CTrackKeyBase::SetupObject()
{
    Apply(this, SEQKEY_PROTO_BASE, "SequenceKeyframeData", "SequenceKeyframeDataPrototype");
}

void CGraphicTrackKey::SetupObject()
{
    Apply(this, SEQKEY_PROTO_GRAPHIC, "SequenceGraphicKeyframeData", "SequenceGraphicKeyframeDataPrototype");
}

void CInstanceTrackKey::SetupObject()
{
    Apply(this, SEQKEY_PROTO_INSTANCE, "SequenceInstanceKeyframeData", "SequenceInstanceKeyframeDataPrototype");
}

void CSequenceTrackKey::SetupObject()
{
    Apply(this, SEQKEY_PROTO_SEQUENCE, "SequenceSequenceKeyframeData", "SequenceSequenceKeyframeDataPrototype");
}

bool CSequenceTrackKey::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    // The key holds only an id, so the sequence is looked up on each mark; this keeps it alive
    // while the key is reachable. An id that finds nothing adds no reference.
    if (CSequence* s = g_SequenceManager.GetSequenceFromID(m_sequenceId)) AddGCRefObj(s, false);
    return true;
}

void CSpriteFramesTrackKey::SetupObject()
{
    Apply(this, SEQKEY_PROTO_SPRITE_FRAMES, "SequenceSpriteFramesKeyframeData",
          "SequenceSpriteFramesKeyframeDataPrototype");
}

void CAudioTrackKey::SetupObject()
{
    Apply(this, SEQKEY_PROTO_AUDIO, "SequenceAudioKeyframeData", "SequenceAudioKeyframeDataPrototype");
}

void CBoolTrackKey::SetupObject()
{
    Apply(this, SEQKEY_PROTO_BOOL, "SequenceBoolKeyframeData", "SequenceBoolKeyframeDataPrototype");
}

CStringTrackKey::~CStringTrackKey()
{
    if (m_value) VXStrFree(m_value);
}

void CStringTrackKey::SetupObject()
{
    Apply(this, SEQKEY_PROTO_STRING, "SequenceStringKeyframeData", "SequenceStringKeyframeDataPrototype");
}

void CStringTrackKey::SetValue(const char* text)
{
    // Null text clears the value.
    if (m_value) VXStrFree(m_value);
    m_value = text ? VXStrDup(text) : nullptr;
}

CColorTrackKey::~CColorTrackKey() { DropEmbeddedCurve(m_embeddedCurve); }

void CColorTrackKey::SetupObject()
{
    Apply(this, SEQKEY_PROTO_COLOUR, "SequenceColourKeyframeData", "SequenceColourKeyframeDataPrototype");
}

bool CColorTrackKey::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    // The registered curve is marked whether or not the embedded flag is set, so it remains
    // available if the key goes back to its index.
    if (CAnimCurve* c = g_AnimCurveManager.GetCurveFromID(m_curveIndex)) AddGCRefObj(c, false);
    if (m_embeddedCurve) AddGCRefObj(m_embeddedCurve, false);
    return true;
}

// Keeps the flag in step with the pointer. Passing null clears both, and TrackKey_Curve then falls
// back to m_curveIndex.
void CColorTrackKey::SetEmbeddedCurve(CAnimCurve* curve)
{
    m_embeddedCurve = curve;
    m_curveEmbedded = curve ? 1 : 0;
    DeterminePotentialRoot(this, curve);
}

CRealTrackKey::~CRealTrackKey() { DropEmbeddedCurve(m_embeddedCurve); }

void CRealTrackKey::SetupObject()
{
    Apply(this, SEQKEY_PROTO_REAL, "SequenceRealKeyframeData", "SequenceRealKeyframeDataPrototype");
}

bool CRealTrackKey::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    if (CAnimCurve* c = g_AnimCurveManager.GetCurveFromID(m_curveIndex)) AddGCRefObj(c, false);
    if (m_embeddedCurve) AddGCRefObj(m_embeddedCurve, false);
    return true;
}

void CRealTrackKey::SetEmbeddedCurve(CAnimCurve* curve)
{
    m_embeddedCurve = curve;
    m_curveEmbedded = curve ? 1 : 0;
    DeterminePotentialRoot(this, curve);
}

// An empty list makes SetMessages free the strings and the array and allocate nothing.
CMessageEventKey::~CMessageEventKey() { SetMessages(nullptr, 0); }

void CMessageEventKey::SetupObject()
{
    Apply(this, SEQKEY_PROTO_MESSAGE, "SequenceMessageEventKeyframeData", "SequenceMessageEventKeyframeDataPrototype");
}

// Replaces the whole list; a count of zero or less leaves it empty. Null entries stay null and
// keep their place, so {"a", null} gives a count of 2 and the indices still match the caller's.
void CMessageEventKey::SetMessages(const char* const* messages, int count)
{
    for (int i = 0; i < m_messageCount; ++i)
        if (m_messages[i]) VXStrFree(m_messages[i]);
    VXFree(m_messages);
    m_messages = nullptr;
    m_messageCount = 0;
    if (count <= 0) return;
    m_messages = static_cast<char**>(VXAlloc(sizeof(char*) * size_t(count)));
    for (int i = 0; i < count; ++i) m_messages[i] = messages[i] ? VXStrDup(messages[i]) : nullptr;
    m_messageCount = count;
}

// Scripts (or the sequence's preparation) store the moment's method in "event"; -1 until then.
CMomentEventKey::CMomentEventKey()
{
    // This class does not override SetupObject, so a moment gets the plain keyframe data
    // prototype.
    SetupObject();
    if (RValue* v = FindOrAllocValue("event")) *v = MakeReal(-1);
}

CMomentEventKey::~CMomentEventKey()
{
    if (m_functionName) VXStrFree(m_functionName);
}
