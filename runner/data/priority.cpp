/*
 * Keeps values and their priorities in two parallel arrays, where index i of both is one entry.
 * Nothing is sorted: Find and Extreme scan the live entries, and RemoveAt fills a gap with the
 * last entry. Slots between the count and the capacity still hold valid values, so cleanup and
 * marking run over the capacity while queries stop at the count. Stored copies go through the
 * current proxy, which is why Assign sets that up before it copies.
 */
#include "runner/data/priority.h"

#include <cstring>

#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/data/compare.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_values.h"
#include "runner/data/gc_proxy.h"

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority_Destroy(void* queue) { delete static_cast<CDS_Priority*>(queue); }

void CDS_Priority::Store(RValue* dest, const RValue* src) { DS_StoreCopy(m_pProxy, DS_TYPE_PRIORITY, this, dest, src); }

bool CDS_Priority::ReplaceValueAt(int i, const RValue* value)
{
    if (i < 0 || i >= m_count) return false;
    RValue* slot = &m_pValues[i];
    // The old value is kept aside and freed last, after the new one is stored, so anything the two
    // share is not released too early.
    RValue old = *slot;
    *slot = MakeUndefined();
    Store(slot, value);
    FREE_RValue(&old);
    return true;
}

// The capacity must not be below the present one, since the size of the part to clear is the
// difference between them.
void CDS_Priority::Grow(int capacity)
{
    // Both arrays grow together; new slots hold the real 0 (all bytes zero).
    size_t bytes = sizeof(RValue) * (size_t)capacity;
    m_pValues = (RValue*)VXRealloc(m_pValues, bytes);
    memset(m_pValues + m_valueCapacity, 0, sizeof(RValue) * (size_t)(capacity - m_valueCapacity));
    m_pPriorities = (RValue*)VXRealloc(m_pPriorities, bytes);
    memset(m_pPriorities + m_priorityCapacity, 0, sizeof(RValue) * (size_t)(capacity - m_priorityCapacity));
    m_valueCapacity = m_priorityCapacity = capacity;
}

void CDS_Priority::Add(const RValue* value, const RValue* priority)
{
    // Room is added 16 entries at a time: the first Add makes 16 slots and the 17th entry raises
    // that to 32.
    if (m_count >= m_valueCapacity) Grow(m_count + 16);
    // A spare slot may still own something, for instance after Assign, which copies the source's
    // spare slots too.
    FREE_RValue(&m_pValues[m_count]);
    FREE_RValue(&m_pPriorities[m_count]);
    Store(&m_pValues[m_count], value);
    Store(&m_pPriorities[m_count], priority);
    ++m_count;
}

int CDS_Priority::Find(const RValue* value) const
{
    for (int i = 0; i < m_count; ++i)
        if (VXCompareVal(&m_pValues[i], value, theprec, false) == 0) return i;
    return -1;
}

void CDS_Priority::Change(const RValue* value, const RValue* priority)
{
    int i = Find(value);
    if (i < 0) return;
    RValue old = m_pPriorities[i];
    m_pPriorities[i] = MakeUndefined();
    Store(&m_pPriorities[i], priority);
    FREE_RValue(&old);
}

// With out given, the value is moved to it without a copy and the caller must free it; otherwise
// it is freed here. An index out of range changes nothing and leaves out untouched.
void CDS_Priority::RemoveAt(int i, RValue* out)
{
    if (i < 0 || i >= m_count) return;
    if (out) *out = m_pValues[i];
    else FREE_RValue(&m_pValues[i]);
    FREE_RValue(&m_pPriorities[i]);
    int last = m_count - 1;
    if (i != last) {
        // The entry is moved bit by bit, so both slots briefly own the same data until the last
        // one is reset. Storage order changes too: removing index 0 of A, B, C leaves C, B.
        m_pValues[i] = m_pValues[last];
        m_pPriorities[i] = m_pPriorities[last];
    }
    // The last slot's contents have moved (or were handed out): it holds nothing now.
    m_pValues[last] = MakeUndefined();
    m_pPriorities[last] = MakeUndefined();
    --m_count;
}

// A missing value gives -1 from Find, which RemoveAt ignores.
void CDS_Priority::Delete(const RValue* value) { RemoveAt(Find(value), nullptr); }

int CDS_Priority::Extreme(int sign) const
{
    if (m_count == 0) return -1;
    int best = 0;
    // The sign turns one search into two, and the strict test keeps the earlier entry on ties. For
    // priorities 5, 2, 2 and sign -1, index 1 replaces 0 because -1 times a negative result is
    // positive; index 2 compares equal and does not.
    for (int i = 1; i < m_count; ++i)
        if (sign * VXCompareVal(&m_pPriorities[i], &m_pPriorities[best], theprec, false) > 0) best = i;
    return best;
}

int CDS_Priority::Min() const { return Extreme(-1); }
int CDS_Priority::Max() const { return Extreme(1); }

void CDS_Priority::Clear()
{
    // Running to the capacity also releases values a failed ReadFromString had stored before the
    // count was set.
    for (int i = 0; i < m_valueCapacity; ++i) FREE_RValue(&m_pValues[i]);
    for (int i = 0; i < m_priorityCapacity; ++i) FREE_RValue(&m_pPriorities[i]);
    VXFree(m_pValues);
    VXFree(m_pPriorities);
    m_pValues = m_pPriorities = nullptr;
    m_valueCapacity = m_priorityCapacity = 0;
    m_count = 0;
    DS_ProxyDetach(m_pProxy);
}

void CDS_Priority::Assign(const CDS_Priority* source)
{
    if (source == this) return;
    Clear();
    if (source->m_pProxy) DS_ProxyEnsure(m_pProxy, DS_TYPE_PRIORITY, this);
    Grow(source->m_valueCapacity);
    DS_StoreCopies(m_pProxy, DS_TYPE_PRIORITY, this, m_pValues, source->m_pValues, source->m_valueCapacity);
    DS_StoreCopies(m_pProxy, DS_TYPE_PRIORITY, this, m_pPriorities, source->m_pPriorities, source->m_valueCapacity);
    m_count = source->m_count;
}

char* CDS_Priority::WriteToString() const
{
    CStream s(0);
    s.WriteInteger(503);
    s.WriteInteger(m_count);
    // Priorities come before values, and the two passes in ReadFromString rely on that order.
    WriteValues(&s, m_pPriorities, m_count);
    WriteValues(&s, m_pValues, m_count);
    return DS_StreamText(&s);
}

bool CDS_Priority::ReadFromString(const char* text, bool legacy)
{
    if (!text) return false;
    CStream s(0);
    s.ConvertFromString(text);
    const int mode = DS_ReadMode(&s, 500, legacy);
    if (mode < 0) return false;
    // A null text or unknown header returns before this point and keeps the old contents; any
    // later failure leaves the queue empty.
    Clear();
    int32_t count = s.ReadInteger();
    // Each entry is two values of at least a kind word each (the legacy form 16 bytes each).
    int64_t least = mode == DS_READ_LEGACY ? 32 : 8;
    // With 100 bytes left, the legacy form allows 100 / 32 = 3 entries at most. The check comes
    // before Grow, so a damaged count cannot ask for a huge block.
    if (count < 0 || (int64_t)count > s.Remaining() / least) return false;
    if (count == 0) return true;
    Grow(count);
    RValue v = MakeUndefined();
    for (int pass = 0; pass < 2; ++pass) {
        RValue* dest = pass == 0 ? m_pPriorities : m_pValues;
        for (int32_t i = 0; i < count; ++i) {
            if (!ReadValue(&v, &s, mode)) {
                Clear();
                return false;
            }
            dest[i] = MakeUndefined();
            Store(&dest[i], &v);
            FREE_RValue(&v);
        }
    }
    // The count is set only once both passes are complete, so no entry is visible with just its
    // priority read.
    m_count = count;
    return true;
}

void CDS_Priority::MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount)
{
    // Spare slots are marked as well, because they can still hold references.
    for (int i = 0; i < m_valueCapacity; ++i) DS_MarkValue(&m_pValues[i], bitmap, bitCount);
    for (int i = 0; i < m_priorityCapacity; ++i) DS_MarkValue(&m_pPriorities[i], bitmap, bitCount);
}
