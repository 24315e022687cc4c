/*
 * Builds a sequence object, keeps its list of top-level tracks, and takes it apart again. The
 * constructor makes the two event stores, and AddTrack links tracks between m_firstTrack and
 * m_lastTrack. Mark4GC and the destructor both walk that list backwards through m_prev, so the
 * back links must stay whole. Which side frees the stores and tracks depends on
 * g_fGarbageCollection.
 */
#include "runner/sequence/sequence.h"

#include <initializer_list>

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/value.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_prototypes.h"
#include "runner/sequence/sequence_track.h"

CSequence::CSequence()
    : m_messageEventKeyframes(new CKeyFrameStore<CMessageEventKey*>()),
      m_momentKeyframes(new CKeyFrameStore<CMomentEventKey*>())
{
    // The base constructor has already set OBJKIND_STRUCT, so the kind has to be overwritten here.
    m_objectKind = OBJKIND_SEQUENCE;
    DeterminePotentialRoot(this, m_messageEventKeyframes);
    DeterminePotentialRoot(this, m_momentKeyframes);
    Sequence_ApplyPrototype(this, &g_pSequencePrototype, "Sequence", "SequencePrototype");
    // Scripts store the sequence's event methods here; -1 until one is given.
    for (const char* name : {"event_create", "event_destroy", "event_clean_up", "event_step", "event_step_begin",
                             "event_step_end", "event_async_system", "event_broadcast_message"})
        if (RValue* v = FindOrAllocValue(name)) *v = MakeReal(-1);
}

// With the collector off the sequence owns its stores and its top-level tracks (each track its
// own sub-tracks).
CSequence::~CSequence()
{
    if (!g_fGarbageCollection) {
        delete m_messageEventKeyframes;
        delete m_momentKeyframes;
        CSequenceBaseTrack* t = m_lastTrack;
        while (t) {
            CSequenceBaseTrack* prev = t->m_prev;
            delete t;
            t = prev;
        }
    }
    m_messageEventKeyframes = nullptr;
    m_momentKeyframes = nullptr;
    m_lastTrack = m_firstTrack = nullptr;
    // The name is plain heap text that the collector does not track, so it is freed in both modes.
    if (m_name) VXStrFree(m_name);
}

bool CSequence::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    if (m_messageEventKeyframes) AddGCRefObj(m_messageEventKeyframes, false);
    if (m_momentKeyframes) AddGCRefObj(m_momentKeyframes, false);
    for (CSequenceBaseTrack* t = m_lastTrack; t; t = t->m_prev) AddGCRefObj(t, false);
    return true;
}

// Clears the manager slot and its count before the object goes, so the manager keeps no dangling
// pointer. Free runs this first; ThreadFree does not.
void CSequence::PreFree()
{
    CSequenceManager& m = g_SequenceManager;
    for (int i = 0; i < m.m_maxSequences; ++i) {
        if (m.m_sequences[i] != this) continue;
        m.m_sequences[i] = nullptr;
        --m.m_numSequences;
        break;
    }
    VXObjectBase::PreFree();
}

// The old text is freed before the copy is made, so name must not be the sequence's own m_name.
// Null leaves the sequence unnamed.
void CSequence::SetName(const char* name)
{
    if (m_name) VXStrFree(m_name);
    m_name = name ? VXStrDup(name) : nullptr;
}

// Overwrites the track's parent and links, so the track must not be in another list. Adding B
// after A gives A.next = B, B.prev = A and m_lastTrack = B.
void CSequence::AddTrack(CSequenceBaseTrack* track)
{
    if (!track) return;
    track->m_parent = nullptr;
    track->m_next = nullptr;
    track->m_prev = m_lastTrack;
    if (m_lastTrack) m_lastTrack->m_next = track;
    else m_firstTrack = track;
    m_lastTrack = track;
    DeterminePotentialRoot(this, track);
    if (track->m_prev) DeterminePotentialRoot(track, track->m_prev);
}
