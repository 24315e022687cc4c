#pragma once
// The common base of every sequence-side script object (sequences, tracks, keyframe stores,
// keyframes, key data, evaluation nodes and animation curves), and the change counter that tells
// caches when to rebuild.
//
// An object records the counter value of its last change; owners fold the newest change of their
// children into their own (UpdateDirtiness) without taking a number from the counter, so a
// consumer keeps the change index it last saw and asks IsDirty with it.
#include <cstdint>

#include "runner/core/object_base.h"

// The change counter: starts at 1, never goes back.
extern int32_t g_CurrSeqObjChangeIndex;
inline int32_t GetCurrSeqObjChangeIndex() { return g_CurrSeqObjChangeIndex; }
inline int32_t GetNextSeqObjChangeIndex() { return g_CurrSeqObjChangeIndex++; }

class CSequenceBaseClass : public VXObjectBase {
public:
    int32_t m_changeIndex;
    int32_t m_dirtinessCheckIndex;

    CSequenceBaseClass();
    ~CSequenceBaseClass() override;
    CSequenceBaseClass(const CSequenceBaseClass&) = delete;
    CSequenceBaseClass& operator=(const CSequenceBaseClass&) = delete;

    void Free(bool keepMap) override;
    void ThreadFree(bool keepMap, GCContext* ctx) override;

    // Raises the change index to the newest change of the children; nothing in the base.
    virtual void UpdateDirtiness() {}
    // Whether the object (or, after folding, one of its children) changed after `since`.
    virtual bool IsDirty(int since);
    virtual void SignalChange() { m_changeIndex = GetNextSeqObjChangeIndex(); }
};

// With the collector on, objects live while reachable and destructors free only their own memory;
// with it off, owners delete what they own.
bool Sequence_CollectorOn();

// The collector's write barrier for a reference one sequence object stores in another.
void Sequence_NoteReference(VXObjectBase* container, VXObjectBase* stored);
