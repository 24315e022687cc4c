/*
 * Builds, links and tears down the tree of sequence tracks. A track enters the manager's map under
 * its id when constructed and leaves it in PreFree or the destructor, whichever comes first.
 * Children form a doubly linked list that is walked from the last one back, and a link tag makes a
 * track take its keyframes from the end of a chain of other tracks. With the collector on, curves
 * and child tracks are left to it, so new references must be reported to it; with the collector
 * off, the destructor deletes them.
 */
#include "runner/sequence/sequence_track.h"

#include <strings.h>

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/parameter_track.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_prototypes.h"

namespace {

// Indexed by track type, so the order must follow the type values. Types 0 and 12 have no model
// name.
const char* const s_modelNames[] = {
    nullptr,       "GraphicTrack",      "AudioTrack",    "RealTrack",     "ColourTrack",      "BoolTrack",
    "StringTrack", "SequenceTrack",     "ClipMaskTrack", "ClipMask_Mask", "ClipMask_Subject", "GroupTrack",
    nullptr,       "SpriteFramesTrack", "InstanceTrack",
};

struct BuiltinName {
    const char* name;
    eBuiltinTrack value;
};
const BuiltinName s_builtinNames[] = {
    {"gain", eBuiltinTrack_gain},
    {"pitch", eBuiltinTrack_pitch},
    {"falloff", eBuiltinTrack_falloff},
    {"rotation", eBuiltinTrack_rotation},
    {"blend_add", eBuiltinTrack_blend_add},
    {"blend_multiply", eBuiltinTrack_blend_multiply},
    {"mask", eBuiltinTrack_mask},
    {"subject", eBuiltinTrack_subject},
    {"position", eBuiltinTrack_position},
    {"scale", eBuiltinTrack_scale},
    {"origin", eBuiltinTrack_origin},
    {"image_speed", eBuiltinTrack_image_speed},
    {"image_index", eBuiltinTrack_image_index},
    {"image_angle", eBuiltinTrack_image_angle},
    {"image_blend", eBuiltinTrack_image_blend},
};

// Link chains are short; longer ones are checked against the tracks seen so far all the same.
constexpr int kChainLimit = 64;

}  // namespace

const char* SequenceTrack_ModelName(int type)
{
    // The table has 15 entries, so 14 gives "InstanceTrack", while -1 and 15 give null.
    return (type >= 0 && type < int(sizeof s_modelNames / sizeof s_modelNames[0])) ? s_modelNames[type] : nullptr;
}

eBuiltinTrack AssignBuiltinTrackName(const char* name)
{
    if (!name) return eBuiltinTrack_none;
    // Case is ignored, so "Rotation" matches "rotation". An unknown name ends up as none, just
    // like a null one.
    for (const BuiltinName& b : s_builtinNames)
        if (strcasecmp(name, b.name) == 0) return b.value;
    return eBuiltinTrack_none;
}

CSequenceBaseTrack::CSequenceBaseTrack() : m_id(GetTrackID())
{
    m_objectKind = OBJKIND_SEQUENCE_TRACK;
    g_SequenceManager.m_trackMap.Insert(m_id, this);
    m_inTrackMap = true;
}

CSequenceBaseTrack::~CSequenceBaseTrack()
{
    // With the collector on, curves and child tracks may be destroyed separately, so the
    // destructor must not touch them.
    const bool owns = !g_fGarbageCollection;
    for (int i = 0; i < m_numCurves; ++i) {
        CAnimCurve* curve = m_curves[i];
        if (!curve || !owns) continue;
        g_AnimCurveManager.RemoveCurve(curve);
        delete curve;
    }
    VXFree(m_curves);
    m_curves = nullptr;
    m_numCurves = m_maxCurves = 0;
    if (m_tags) {
        // Tags belong to the track itself and are deleted whether or not the collector is on.
        m_tags->ForEach([](int, TrackTag*& tag) { delete tag; });
        delete m_tags;
        m_tags = nullptr;
    }
    if (owns) {
        CSequenceBaseTrack* t = m_lastTrack;
        while (t) {
            // Read before the delete, because the link lives in the track being destroyed. Each
            // child deletes its own children the same way, so the whole subtree goes.
            CSequenceBaseTrack* prev = t->m_prev;
            delete t;
            t = prev;
        }
        m_lastTrack = m_firstTrack = nullptr;
    }
    if (m_name) VXStrFree(m_name);
    LeaveTrackMap();
}

void CSequenceBaseTrack::LeaveTrackMap()
{
    // Both PreFree and the destructor come here; the flag makes the second call do nothing.
    if (!m_inTrackMap) return;
    g_SequenceManager.m_trackMap.Delete(m_id);
    m_inTrackMap = false;
}

// Curves the track owns may also have been registered: they leave the manager with the track.
void CSequenceBaseTrack::ReleaseManagedCurves()
{
    for (int i = 0; i < m_numCurves; ++i) {
        CAnimCurve* curve = m_curves[i];
        // A curve the manager did not hold is left alone here; with the collector off, the
        // destructor deletes it later.
        if (!curve || !g_AnimCurveManager.RemoveCurve(curve)) continue;
        if (g_fGarbageCollection) {
            RemoveGlobalObject(curve);
        } else {
            delete curve;
            // Nulled so that the destructor does not delete the curve a second time.
            m_curves[i] = nullptr;
        }
    }
}

void CSequenceBaseTrack::PreFree()
{
    ReleaseManagedCurves();
    LeaveTrackMap();
    VXObjectBase::PreFree();
}

bool CSequenceBaseTrack::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    for (int i = 0; i < m_numCurves; ++i)
        if (m_curves[i]) AddGCRefObj(m_curves[i], false);
    if (m_parent) AddGCRefObj(m_parent, false);
    // Children and earlier siblings are reported directly; later siblings are reached through the
    // parent's own list.
    for (CSequenceBaseTrack* t = m_lastTrack; t; t = t->m_prev) AddGCRefObj(t, false);
    for (CSequenceBaseTrack* t = m_prev; t; t = t->m_prev) AddGCRefObj(t, false);
    // A linked track reads its keyframes from the end of the chain, so that store is the one to
    // keep alive.
    if (IKeyframeStore* store = GetLinkedEnd()->getKeyframeStore()) AddGCRefObj(store, false);
    if (CSequenceBaseTrack* linked = getLinkedTrack()) AddGCRefObj(linked, false);
    return true;
}

void CSequenceBaseTrack::SetupObject()
{
    Sequence_ApplyPrototype(this, &g_pSequenceTrackPrototype, "SequenceTrack", "SequenceTrackPrototype");
}

void CSequenceBaseTrack::SetName(const char* name)
{
    if (m_name) VXStrFree(m_name);
    m_name = name ? VXStrDup(name) : nullptr;
}

TrackTag* CSequenceBaseTrack::GetTag(int32_t type) const
{
    if (!m_tags) return nullptr;
    TrackTag* const* t = m_tags->Find(type);
    return t ? *t : nullptr;
}

// Takes ownership of the tag. A track holds at most one tag per type: a second one replaces and
// deletes the first, unless it is the same object.
void CSequenceBaseTrack::AddTag(TrackTag* tag)
{
    if (!tag) return;
    if (!m_tags) m_tags = new CHashMap<int, TrackTag*, 3>();
    if (TrackTag** old = m_tags->Find(tag->m_type)) {
        if (*old != tag) delete *old;
        *old = tag;
        return;
    }
    m_tags->Insert(tag->m_type, tag);
}

bool CSequenceBaseTrack::RemoveTag(int32_t type)
{
    TrackTag* tag = GetTag(type);
    if (!tag) return false;
    // The map entry goes before the tag is deleted, so the map never holds a dead pointer.
    m_tags->Delete(type);
    delete tag;
    return true;
}

void CSequenceBaseTrack::SetVisible(bool visible)
{
    // The state is stored as the presence of a tag, so a track without tags is visible.
    if (visible) RemoveTag(TAG_INVISIBLE);
    else if (!HasTag(TAG_INVISIBLE)) AddTag(new TagInvisible());
}

void CSequenceBaseTrack::SetEnabled(bool enabled)
{
    if (enabled) RemoveTag(TAG_DISABLE);
    else if (!HasTag(TAG_DISABLE)) AddTag(new TagDisable());
}

// Relinking replaces the old link tag, and the linked track cached in it goes too.
void CSequenceBaseTrack::SetLink(int32_t trackId) { AddTag(new TagLink(trackId)); }

CSequenceBaseTrack* CSequenceBaseTrack::getLinkedTrack()
{
    auto* link = static_cast<TagLink*>(GetTag(TAG_LINK));
    if (!link) return nullptr;
    // The id is resolved on first use and then cached. While the lookup gives null, every call
    // tries again.
    if (!link->m_linkedTrack) {
        link->m_linkedTrack = g_SequenceManager.FindTrack(link->m_linkedTrackId);
        // Held from now on: the collector must hear of it even when this track was marked before.
        DeterminePotentialRoot(this, link->m_linkedTrack);
    }
    return link->m_linkedTrack;
}

// Follows links to the last track of the chain. For A to B to C it returns C; for A to B and back
// to A it returns B, the last track before the repetition. A track without a link returns itself,
// and a chain of more than 64 tracks ends at the 64th.
CSequenceBaseTrack* CSequenceBaseTrack::GetLinkedEnd()
{
    if (!m_tags) return this;
    CSequenceBaseTrack* seen[kChainLimit];
    int count = 0;
    CSequenceBaseTrack* t = this;
    for (;;) {
        CSequenceBaseTrack* next = t->getLinkedTrack();
        if (!next) return t;
        if (count < kChainLimit) seen[count++] = t;
        bool repeated = next == this;
        for (int i = 0; i < count && !repeated; ++i) repeated = seen[i] == next;
        // Past the limit a chain is taken as coming back, which ends it as a repetition would.
        if (repeated || count >= kChainLimit) return t;
        t = next;
    }
}

// Appends the track as the last child. It must not be in another list, because its links are
// overwritten without updating its old neighbours.
void CSequenceBaseTrack::AddSubTrack(CSequenceBaseTrack* track)
{
    if (!track) return;
    track->m_parent = this;
    track->m_next = nullptr;
    track->m_prev = m_lastTrack;
    if (m_lastTrack) m_lastTrack->m_next = track;
    else m_firstTrack = track;
    m_lastTrack = track;
    // These three calls report the new references that Mark4GC follows: parent to child, child to
    // parent, and child to previous sibling.
    DeterminePotentialRoot(this, track);
    DeterminePotentialRoot(track, this);
    if (track->m_prev) DeterminePotentialRoot(track, track->m_prev);
}

void CSequenceBaseTrack::AddCurve(CAnimCurve* curve)
{
    if (!curve) return;
    if (m_numCurves >= m_maxCurves) {
        // Capacity doubles from 1 to 2, 4, 8 and so on, so adding a fifth curve grows the storage
        // from 4 to 8.
        const int capacity = m_maxCurves == 0 ? 1 : m_maxCurves * 2;
        m_curves = static_cast<CAnimCurve**>(VXRealloc(m_curves, sizeof(CAnimCurve*) * size_t(capacity)));
        m_maxCurves = capacity;
    }
    m_curves[m_numCurves++] = curve;
    DeterminePotentialRoot(this, curve);
}

CAnimCurve* CSequenceBaseTrack::GetCurve(int id) const
{
    // Entries can be null after ReleaseManagedCurves, hence the check before the id is read.
    for (int i = 0; i < m_numCurves; ++i)
        if (m_curves[i] && m_curves[i]->m_id == id) return m_curves[i];
    return nullptr;
}

int CSequenceBaseTrack::getKeyframeCount()
{
    IKeyframeStore* store = GetLinkedEnd()->getKeyframeStore();
    return store ? store->getKeyframeCount() : 0;
}

CSequenceBaseTrack* CSequenceBaseTrack::GetRemappedParameter(eBuiltinTrack name, int& channel)
{
    auto find = [this](int n) -> CSequenceBaseTrack* {
        // The search starts at the last child, so the one added latest wins when several share a
        // built-in name.
        for (CSequenceBaseTrack* t = m_lastTrack; t; t = t->m_prev)
            if (t->m_builtinName == n) return t;
        return nullptr;
    };
    // An exact match comes before any fallback. Without one, image_angle on channel 0 uses a
    // rotation child and image_blend on channels 0 to 3 a blend_multiply child; image_angle on
    // channel 1 gives null. The channel itself is not changed.
    if (CSequenceBaseTrack* t = find(name)) return t;
    if (name == eBuiltinTrack_image_angle && channel == 0) return find(eBuiltinTrack_rotation);
    if (name == eBuiltinTrack_image_blend && channel >= 0 && channel <= 3) return find(eBuiltinTrack_blend_multiply);
    return nullptr;
}

// ---- clip masks ----

void CSequenceClipMaskTrack::SetupObject()
{
    Sequence_ApplyPrototype(this, &g_pSequenceClipMaskTrackPrototype, "SequenceClipMaskTrack",
                            "SequenceClipMaskTrackPrototype");
}

bool CSequenceClipMaskTrack::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!CSequenceBaseTrack::Mark4GC(bitmap, bitCount)) return false;
    // With a link tag, the track's own mask and subject are not reported; the base class has
    // already reported the linked track.
    if (!HasTag(TAG_LINK)) {
        if (m_maskTrack) AddGCRefObj(m_maskTrack, false);
        if (m_subjectTrack) AddGCRefObj(m_subjectTrack, false);
    }
    return true;
}

void CSequenceClipMaskTrack::SetMaskTrack(CSequenceBaseTrack* track)
{
    // Only the reference is stored. The track does not join the child list here, so the destructor
    // does not delete it through this pointer.
    m_maskTrack = track;
    DeterminePotentialRoot(this, track);
}

void CSequenceClipMaskTrack::SetSubjectTrack(CSequenceBaseTrack* track)
{
    m_subjectTrack = track;
    DeterminePotentialRoot(this, track);
}

// The caller receives a new track that its base constructor has already registered with the
// manager. A type without a class gives null.
CSequenceBaseTrack* SequenceTrack_Create(int type)
{
    switch (type) {
    case SEQ_TRACK_GRAPHIC:
        return new CSequenceGraphicTrack();
    case SEQ_TRACK_AUDIO:
        return new CSequenceAudioTrack();
    case SEQ_TRACK_REAL:
        return new CSequenceRealTrack();
    case SEQ_TRACK_COLOUR:
        return new CSequenceColorTrack();
    case SEQ_TRACK_BOOL:
        return new CSequenceBoolTrack();
    case SEQ_TRACK_STRING:
        return new CSequenceStringTrack();
    case SEQ_TRACK_SEQUENCE:
        return new CSequenceSequenceTrack();
    case SEQ_TRACK_CLIPMASK:
        return new CSequenceClipMaskTrack();
    case SEQ_TRACK_CLIPMASK_MASK:
        return new CSequenceClipMask_MaskTrack();
    case SEQ_TRACK_CLIPMASK_SUBJECT:
        return new CSequenceClipMask_SubjectTrack();
    case SEQ_TRACK_GROUP:
        return new CSequenceGroupTrack();
    case SEQ_TRACK_SPRITE_FRAMES:
        return new CSequenceSpriteFramesTrack();
    case SEQ_TRACK_INSTANCE:
        return new CSequenceInstanceTrack();
    default:
        return nullptr;
    }
}
