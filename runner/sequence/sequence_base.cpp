/*
 * Registers each sequence-side object with the collector, frees it by one of two paths, and tells
 * whether it has changed. Free runs PreFree before the variables go, while ThreadFree skips it and
 * passes its context on.
 */
#include "runner/sequence/sequence_base.h"

#include "runner/core/gc.h"
#include "runner/core/object_table.h"
#include "runner/core/value.h"

int32_t g_CurrSeqObjChangeIndex = 1;

bool Sequence_CollectorOn() { return g_fGarbageCollection; }

CSequenceBaseClass::CSequenceBaseClass() : VXObjectBase(0, VALUE_UNSET)
{
    GCRegisterNewObject(this);
    m_objectKind = OBJKIND_STRUCT;
    m_changeIndex = m_dirtinessCheckIndex = GetNextSeqObjChangeIndex();
}

// The sweep gives the table index back before it frees; an owner deleting outright does it here.
CSequenceBaseClass::~CSequenceBaseClass()
{
    if (m_tableIndex != -1) g_slotObjects.releaseSlot(m_tableIndex);
    m_tableIndex = -1;
}

void CSequenceBaseClass::Free(bool keepMap)
{
    PreFree();
    VXObjectBase::FreeVars(this, keepMap, nullptr);
    delete this;
}

void CSequenceBaseClass::ThreadFree(bool keepMap, GCContext* ctx)
{
    VXObjectBase::FreeVars(this, keepMap, ctx);
    delete this;
}

// Folds the children at most once per counter value, since the check index then equals the
// counter. The comparison is strict: with change index 5, IsDirty(5) is false and IsDirty(4) is
// true.
bool CSequenceBaseClass::IsDirty(int since)
{
    if (m_dirtinessCheckIndex < g_CurrSeqObjChangeIndex) {
        UpdateDirtiness();
        m_dirtinessCheckIndex = g_CurrSeqObjChangeIndex;
    }
    return m_changeIndex > since;
}

void Sequence_NoteReference(VXObjectBase* container, VXObjectBase* stored)
{
    DeterminePotentialRoot(container, stored);
}
