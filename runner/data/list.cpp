/*
 * Keeps script values in one growing array. Slots below m_numb are the entries; the slots from
 * there up to m_capacity must also hold something FREE_RValue can take, because adding, copying
 * and destroying free them too. New values go in through Store, which passes the list and its
 * proxy along, while moving and sorting shift raw bytes and so leave ownership alone. Growth may
 * move the array, so a pointer from GetValue holds only until the next growth.
 */
#include "runner/data/list.h"

#include <cstring>

#include "runner/core/memory.h"
#include "runner/core/random.h"
#include "runner/core/stream.h"
#include "runner/data/compare.h"
#include "runner/data/ds_handles.h"
#include "runner/data/ds_values.h"
#include "runner/data/gc_proxy.h"

CDS_List::~CDS_List()
{
    Clear();
    // Slots beyond the count may still hold values left by a copy of another list.
    for (int i = 0; i < m_capacity; ++i) FREE_RValue(&m_pArray[i]);
    VXFree(m_pArray);
}

void CDS_List_Destroy(void* list) { delete static_cast<CDS_List*>(list); }

void CDS_List::Store(RValue* dest, const RValue* src) { DS_StoreCopy(m_pProxy, DS_TYPE_LIST, this, dest, src); }

void CDS_List::GrowTo(int capacity)
{
    if (capacity <= m_capacity) return;
    RValue* p = (RValue*)VXRealloc(m_pArray, sizeof(RValue) * (size_t)capacity);
    // Slots never used hold the real 0: all bytes zero.
    memset(p + m_capacity, 0, sizeof(RValue) * (size_t)(capacity - m_capacity));
    m_pArray = p;
    m_capacity = capacity;
}

RValue* CDS_List::GetValue(int position) const
{
    if (position < 0 || position >= m_numb) return nullptr;
    return &m_pArray[position];
}

void CDS_List::Add(const RValue* value)
{
    // The step is 16 until an eighth of the capacity is more: a full 136 grows by 17 to 153.
    // Larger lists thus reallocate less often.
    if (m_numb >= m_capacity) GrowTo(m_capacity <= 135 ? m_numb + 16 : m_numb + m_capacity / 8);
    FREE_RValue(&m_pArray[m_numb]);
    Store(&m_pArray[m_numb], value);
    ++m_numb;
}

void CDS_List::Insert(int position, const RValue* value)
{
    if (position < 0 || position > m_numb) return;
    if (m_numb >= m_capacity) GrowTo(m_numb + 16);
    // The slot at the count is about to be overwritten by the move.
    FREE_RValue(&m_pArray[m_numb]);
    memmove(&m_pArray[position + 1], &m_pArray[position], sizeof(RValue) * (size_t)(m_numb - position));
    // After the move this slot still has the bits of the entry now one place up. Clearing it keeps
    // that entry from having two owners.
    m_pArray[position] = MakeUndefined();
    Store(&m_pArray[position], value);
    ++m_numb;
}

void CDS_List::Replace(int position, const RValue* value)
{
    if (position < 0 || position >= m_numb) return;
    RValue old = m_pArray[position];
    m_pArray[position] = MakeUndefined();
    Store(&m_pArray[position], value);
    FREE_RValue(&old);
}

void CDS_List::Delete(int position)
{
    if (position < 0 || position >= m_numb) return;
    FREE_RValue(&m_pArray[position]);
    memmove(&m_pArray[position], &m_pArray[position + 1], sizeof(RValue) * (size_t)(m_numb - position - 1));
    // After a shift the last entry lives one slot lower, so its old slot is overwritten without
    // being freed; freeing it would release a value still in use.
    m_pArray[m_numb - 1] = MakeReal(0.0);
    --m_numb;
}

void CDS_List::Set(int position, const RValue* value, RValue* previous)
{
    if (position < 0) return;
    if (position >= m_numb) {
        int needed = position + 1;
        // With count and capacity 10, position 20 needs 21 slots but 26 are made; entries 10 to 19
        // then read as the real 0.
        if (needed > m_capacity) GrowTo(needed > m_numb + 16 ? needed : m_numb + 16);
        m_numb = needed;
    }
    RValue old = m_pArray[position];
    m_pArray[position] = MakeUndefined();
    Store(&m_pArray[position], value);
    // The former value passes to the caller, who must free it, without the marks it had as a list
    // entry.
    if (previous) {
        *previous = old;
        previous->kind &= ~DS_FLAGS;
    } else {
        FREE_RValue(&old);
    }
}

int CDS_List::Find(const RValue* value) const
{
    for (int i = 0; i < m_numb; ++i)
        if (VXCompareVal(&m_pArray[i], value, theprec, false) == 0) return i;
    return -1;
}

namespace {

// Merge sort: the comparison is not a total order across kinds, and a merge never steps
// outside its runs whatever the comparison answers.
void MergeSort(RValue* a, RValue* tmp, int n, int sign)
{
    for (int width = 1; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            int mid = lo + width < n ? lo + width : n;
            int hi = lo + 2 * width < n ? lo + 2 * width : n;
            int i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // Only a strictly smaller right entry goes first, so equal entries keep their
                // order, in descending sorts too.
                if (sign * VXCompareVal(&a[j], &a[i], theprec, false) < 0) tmp[k++] = a[j++];
                else tmp[k++] = a[i++];
            }
            while (i < mid) tmp[k++] = a[i++];
            while (j < hi) tmp[k++] = a[j++];
        }
        memcpy(a, tmp, sizeof(RValue) * (size_t)n);
    }
}

}  // namespace

void CDS_List::Sort(bool ascending)
{
    if (m_numb < 2) return;
    size_t bytes = sizeof(RValue) * (size_t)m_numb;
    RValue* tmp = (RValue*)VXAlloc(bytes);
    RValue* backup = (RValue*)VXAlloc(bytes);
    memcpy(backup, m_pArray, bytes);
    try {
        MergeSort(m_pArray, tmp, m_numb, ascending ? 1 : -1);
    } catch (...) {
        // A comparison that raised leaves every entry exactly once, as before the sort.
        memcpy(m_pArray, backup, bytes);
        VXFree(tmp);
        VXFree(backup);
        throw;
    }
    VXFree(tmp);
    VXFree(backup);
}

namespace {
// Until start-up installs the runner's seeded generator, a fixed LCG keeps shuffles usable.
// Shuffles draw from the runner's one generator, so a seeded run shuffles the same way again.
int SharedRandom(int n) { return static_cast<int>(VXRandom(static_cast<int32_t>(n))); }
}  // namespace

int (*g_DsRandom)(int n) = SharedRandom;

void CDS_List::Shuffle()
{
    int n = m_numb;
    if (n < 1) return;
    // Three entries take 24 swaps and 48 draws. Changing the number or order of draws changes what
    // a fixed seed gives.
    for (int s = 0; s < 8 * n; ++s) {
        int i = g_DsRandom(n);
        int j = g_DsRandom(n);
        RValue t = m_pArray[i];
        m_pArray[i] = m_pArray[j];
        m_pArray[j] = t;
    }
}

void CDS_List::Clear()
{
    // The array is kept and only the count drops, so Add later frees these slots again;
    // FREE_RValue must leave a slot that bears that.
    for (int i = 0; i < m_numb; ++i) FREE_RValue(&m_pArray[i]);
    m_numb = 0;
    DS_ProxyDetach(m_pProxy);
}

void CDS_List::Assign(const CDS_List* source)
{
    if (source == this) return;
    for (int i = 0; i < m_capacity; ++i) FREE_RValue(&m_pArray[i]);
    VXFree(m_pArray);
    m_pArray = nullptr;
    m_capacity = 0;
    m_numb = 0;
    if (source->m_pProxy) DS_ProxyEnsure(m_pProxy, DS_TYPE_LIST, this);
    GrowTo(source->m_capacity);
    DS_StoreCopies(m_pProxy, DS_TYPE_LIST, this, m_pArray, source->m_pArray, source->m_capacity);
    m_numb = source->m_numb;
}

char* CDS_List::WriteToString() const
{
    CStream s(0);
    s.WriteInteger(303);
    s.WriteInteger(m_numb);
    WriteValues(&s, m_pArray, m_numb);
    return DS_StreamText(&s);
}

bool CDS_List::ReadFromString(const char* text, bool legacy)
{
    if (!text) return false;
    CStream s(0);
    s.ConvertFromString(text);
    const int mode = DS_ReadMode(&s, 300, legacy);
    if (mode < 0) return false;
    // Up to here a failure leaves the list as it was; from here on it leaves an empty one.
    Clear();
    int32_t count = s.ReadInteger();
    // A value takes at least its kind word (the legacy form a kind, a double and a length).
    int64_t least = mode == DS_READ_LEGACY ? 16 : 4;
    // Checked before any slots are allocated, so a false count cannot ask for more than the data
    // could hold: 40 bytes left allow 10 entries, or 2 in the legacy form.
    if (count < 0 || (int64_t)count > s.Remaining() / least) return false;
    for (int i = 0; i < m_capacity; ++i) FREE_RValue(&m_pArray[i]);
    VXFree(m_pArray);
    m_pArray = nullptr;
    m_capacity = 0;
    GrowTo(count);
    for (int32_t i = 0; i < count; ++i) {
        RValue v = MakeUndefined();
        if (!ReadValue(&v, &s, mode)) {
            Clear();
            return false;
        }
        m_pArray[i] = MakeUndefined();
        Store(&m_pArray[i], &v);
        FREE_RValue(&v);
        m_numb = i + 1;
    }
    return true;
}

void CDS_List::MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount)
{
    for (int i = 0; i < m_numb; ++i) DS_MarkValue(&m_pArray[i], bitmap, bitCount);
}
