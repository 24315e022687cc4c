#include <cstring>

#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/data/compare.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_values.h"
#include "runner/data/gc_proxy.h"
#include "runner/data/stack.h"

CDS_Queue::~CDS_Queue()
{
    Clear();
    VXFree(m_pArray);
}

void CDS_Queue_Destroy(void* queue) { delete static_cast<CDS_Queue*>(queue); }

void CDS_Queue::Store(RValue* dest, const RValue* src) { DS_StoreCopy(m_pProxy, DS_TYPE_QUEUE, this, dest, src); }

bool CDS_Queue::ReplaceFromHead(int i, const RValue* value)
{
    if (i < 0 || i >= m_tail - m_head) return false;
    RValue* slot = &m_pArray[m_head + i];
    RValue old = *slot;
    *slot = MakeUndefined();
    Store(slot, value);
    FREE_RValue(&old);
    return true;
}

void CDS_Queue::Grow(int capacity)
{
    if (capacity <= m_capacity) return;
    if (capacity > m_allocated) {
        m_pArray = (RValue*)VXRealloc(m_pArray, sizeof(RValue) * (size_t)capacity);
        m_allocated = capacity;
    }
    // New slots hold the real 0; a cleared array's slots were left undefined and hold nothing.
    memset(m_pArray + m_capacity, 0, sizeof(RValue) * (size_t)(capacity - m_capacity));
    m_capacity = capacity;
}

void CDS_Queue::Enqueue(const RValue* value)
{
    if (m_tail >= m_capacity) Grow(m_tail + 16);
    FREE_RValue(&m_pArray[m_tail]);
    Store(&m_pArray[m_tail], value);
    ++m_tail;
}

bool CDS_Queue::Dequeue(RValue* out)
{
    FREE_RValue(out);
    if (m_head == m_tail) return false;
    int h = m_head;
    COPY_RValue(out, &m_pArray[h]);
    m_head = h + 1;
    if (h >= 16 && h >= m_tail / 2) {
        // The live entries move down to slot 0; the slots they came from keep their contents
        // (the whole slot array is marked and written), so each moved value gains a copy.
        int n = m_tail - (h + 1);
        for (int i = 0; i < n; ++i) {
            RValue old = m_pArray[i];
            m_pArray[i] = MakeUndefined();
            Store(&m_pArray[i], &m_pArray[h + 1 + i]);
            FREE_RValue(&old);
        }
        m_tail = n;
        m_head = 0;
    }
    return true;
}

void CDS_Queue::ReleaseSlots()
{
    for (int i = 0; i < m_capacity; ++i) FREE_RValue(&m_pArray[i]);
}

void CDS_Queue::Clear()
{
    ReleaseSlots();
    m_head = m_tail = 0;
    m_capacity = 0;
    DS_ProxyDetach(m_pProxy);
}

void CDS_Queue::Assign(const CDS_Queue* source)
{
    if (source == this) return;
    Clear();
    if (source->m_pProxy) DS_ProxyEnsure(m_pProxy, DS_TYPE_QUEUE, this);
    Grow(source->m_capacity);
    DS_StoreCopies(m_pProxy, DS_TYPE_QUEUE, this, m_pArray, source->m_pArray, source->m_capacity);
    m_tail = source->m_tail;
    m_head = source->m_head;
}

char* CDS_Queue::WriteToString() const
{
    CStream s(0);
    s.WriteInteger(203);
    s.WriteInteger(m_tail);
    s.WriteInteger(m_head);
    s.WriteInteger(m_capacity);
    WriteValues(&s, m_pArray, m_capacity);
    return DS_StreamText(&s);
}

bool CDS_Queue::ReadFromString(const char* text, bool legacy)
{
    if (!text) return false;
    CStream s(0);
    s.ConvertFromString(text);
    const int mode = DS_ReadMode(&s, 200, legacy);
    if (mode < 0) return false;
    Clear();
    int32_t tail = s.ReadInteger();
    int32_t head = s.ReadInteger();
    int32_t slots = s.ReadInteger();
    // The slot count is bounded by the bytes left (each value takes at least its kind word,
    // the legacy form 16 bytes), and head and tail must lie inside the slots: a text that says
    // otherwise would make later dequeues read outside the array.
    int64_t least = mode == DS_READ_LEGACY ? 16 : 4;
    if (slots < 0 || (int64_t)slots > s.Remaining() / least) return false;
    if (head < 0 || head > tail || tail > slots) return false;
    Grow(slots);
    RValue v = MakeUndefined();
    for (int32_t i = 0; i < slots; ++i) {
        if (!ReadValue(&v, &s, mode)) {
            Clear();
            return false;
        }
        m_pArray[i] = MakeUndefined();
        Store(&m_pArray[i], &v);
        FREE_RValue(&v);
    }
    m_tail = tail;
    m_head = head;
    return true;
}

void CDS_Queue::MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount)
{
    for (int i = 0; i < m_capacity; ++i) DS_MarkValue(&m_pArray[i], bitmap, bitCount);
}
