/*
 * Keeps script values in an array that grows on demand, the newest at index m_count - 1. Slots
 * from m_count up to m_capacity hold zero bytes or undefined, so pushing and freeing can release
 * them without asking whether they were used. Values are copied in through Store, which passes the
 * proxy along, and moved out by Pop. Loading from text replaces the whole content.
 */
#include <cstring>

#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/data/compare.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_values.h"
#include "runner/data/gc_proxy.h"
#include "runner/data/stack.h"

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack_Destroy(void* stack) { delete static_cast<CDS_Stack*>(stack); }

void CDS_Stack::Store(RValue* dest, const RValue* src) { DS_StoreCopy(m_pProxy, DS_TYPE_STACK, this, dest, src); }

bool CDS_Stack::ReplaceFromTop(int depth, const RValue* value)
{
    if (depth < 0 || depth >= m_count) return false;
    RValue* slot = &m_pArray[m_count - 1 - depth];
    // Held until the new value is stored, so a value reachable only through the old one is still
    // alive while it is copied.
    RValue old = *slot;
    *slot = MakeUndefined();
    Store(slot, value);
    FREE_RValue(&old);
    return true;
}

void CDS_Stack::FreeArray()
{
    for (int i = 0; i < m_capacity; ++i) FREE_RValue(&m_pArray[i]);
    VXFree(m_pArray);
    m_pArray = nullptr;
    m_capacity = 0;
    m_count = 0;
}

void CDS_Stack::Push(const RValue* value)
{
    FREE_RValue(&m_popped);
    if (m_count >= m_capacity) {
        // Room for 16 more: an empty stack gets 16 slots, one loaded with 5 entries grows to 21.
        int cap = m_count + 16;
        m_pArray = (RValue*)VXRealloc(m_pArray, sizeof(RValue) * (size_t)cap);
        // The added slots come with arbitrary bytes, which the release below would otherwise read
        // as a value.
        memset(m_pArray + m_capacity, 0, sizeof(RValue) * (size_t)(cap - m_capacity));
        m_capacity = cap;
    }
    FREE_RValue(&m_pArray[m_count]);
    Store(&m_pArray[m_count], value);
    ++m_count;
}

bool CDS_Stack::Pop(RValue* out)
{
    FREE_RValue(out);
    if (m_count == 0) return false;
    --m_count;
    *out = m_pArray[m_count];
    // The entry moved without a copy; blanking its slot leaves out as the one owner.
    m_pArray[m_count] = MakeUndefined();
    return true;
}

const RValue* CDS_Stack::PopKept()
{
    // The kept value stays marked through the proxy, which exists whenever it is collectable.
    if (!Pop(&m_popped)) return nullptr;
    return &m_popped;
}

void CDS_Stack::Clear()
{
    FreeArray();
    FREE_RValue(&m_popped);
    DS_ProxyDetach(m_pProxy);
}

void CDS_Stack::Assign(const CDS_Stack* source)
{
    if (source == this) return;
    Clear();
    if (source->m_pProxy) DS_ProxyEnsure(m_pProxy, DS_TYPE_STACK, this);
    if (source->m_capacity > 0) {
        m_pArray = (RValue*)VXAlloc(sizeof(RValue) * (size_t)source->m_capacity);
        // Spare slots are copied too, since later pushes and FreeArray release slots up to the
        // capacity.
        DS_StoreCopies(m_pProxy, DS_TYPE_STACK, this, m_pArray, source->m_pArray, source->m_capacity);
    }
    m_capacity = source->m_capacity;
    m_count = source->m_count;
}

char* CDS_Stack::WriteToString() const
{
    CStream s(0);
    s.WriteInteger(103);
    s.WriteInteger(m_count);
    WriteValues(&s, m_pArray, m_count);
    return DS_StreamText(&s);
}

bool CDS_Stack::ReadFromString(const char* text, bool legacy)
{
    if (!text) return false;
    CStream s(0);
    s.ConvertFromString(text);
    const int mode = DS_ReadMode(&s, 100, legacy);
    if (mode < 0) return false;
    // Text refused above leaves the stack as it was; a failure from here on leaves it empty.
    Clear();
    int32_t count = s.ReadInteger();
    // A count the remaining bytes cannot hold (a value takes at least its kind word, the legacy
    // form 16 bytes) marks a damaged or hostile text: nothing is allocated for it.
    int64_t least = mode == DS_READ_LEGACY ? 16 : 4;
    // With 40 bytes left, a count of 10 passes, or 2 in the legacy form.
    if (count < 0 || (int64_t)count > s.Remaining() / least) return false;
    if (count == 0) return true;
    m_pArray = (RValue*)VXAlloc(sizeof(RValue) * (size_t)count);
    // Each slot needs a value before the first read, because a failed read makes Clear release
    // them all.
    for (int i = 0; i < count; ++i) m_pArray[i] = MakeUndefined();
    m_capacity = count;
    RValue v = MakeUndefined();
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadValue(&v, &s, mode)) {
            Clear();
            return false;
        }
        Store(&m_pArray[i], &v);
        FREE_RValue(&v);
        m_count = i + 1;
    }
    return true;
}

void CDS_Stack::MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount)
{
    for (int i = 0; i < m_count; ++i) DS_MarkValue(&m_pArray[i], bitmap, bitCount);
    // Lies outside the array, so the loop above does not reach it.
    DS_MarkValue(&m_popped, bitmap, bitCount);
}
