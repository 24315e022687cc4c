#pragma once
// The script priority queue: pairs kept unsorted in insertion order, scanned on every query.
#include <cstdint>

#include "runner/core/value.h"

class DS_GCProxy;

class CDS_Priority {
public:
    CDS_Priority() = default;
    ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    int Size() const { return m_count; }
    const RValue* ValueAt(int i) const { return (i >= 0 && i < m_count) ? &m_pValues[i] : nullptr; }
    const RValue* PriorityAt(int i) const { return (i >= 0 && i < m_count) ? &m_pPriorities[i] : nullptr; }
    // The value of entry i in storage order, replaced; its priority stays (false when none).
    bool ReplaceValueAt(int i, const RValue* value);

    void Add(const RValue* value, const RValue* priority);
    // The first entry whose value equals; nothing when none does.
    void Change(const RValue* value, const RValue* priority);
    // Index of the first entry whose value equals, or -1.
    int Find(const RValue* value) const;
    void Delete(const RValue* value);
    // Index of the entry of least (greatest) priority, the earliest on ties; -1 when empty.
    int Min() const;
    int Max() const;
    // Removes entry i, handing its value to out; the last entry takes its slot.
    void RemoveAt(int i, RValue* out);
    void Clear();
    void Assign(const CDS_Priority* source);

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    void MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount);

    DS_GCProxy* m_pProxy = nullptr;

private:
    void Store(RValue* dest, const RValue* src);
    void Grow(int capacity);
    int Extreme(int sign) const;

    int32_t m_count = 0;
    RValue* m_pValues = nullptr;
    int32_t m_valueCapacity = 0;
    RValue* m_pPriorities = nullptr;
    int32_t m_priorityCapacity = 0;
};

void CDS_Priority_Destroy(void* queue);
