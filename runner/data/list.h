#pragma once
// The script list: an ordered, growable sequence of values; entries may be marked as naming a
// nested map or list.
#include <cstdint>

#include "runner/core/value.h"

class DS_GCProxy;

class CDS_List {
public:
    CDS_List() = default;
    ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    int Size() const { return m_numb; }
    int Capacity() const { return m_capacity; }
    // The entry at a position, or null outside 0 to count - 1.
    RValue* GetValue(int position) const;
    // Slot access below the capacity, for tests of what vacated slots hold.
    const RValue* Slot(int i) const { return (i >= 0 && i < m_capacity) ? &m_pArray[i] : nullptr; }

    void Add(const RValue* value);
    void Insert(int position, const RValue* value);
    void Replace(int position, const RValue* value);
    void Delete(int position);
    // position >= 0; extends the count when needed. previous (when given) receives the slot's
    // former content.
    void Set(int position, const RValue* value, RValue* previous = nullptr);
    int Find(const RValue* value) const;
    void Sort(bool ascending);
    void Shuffle();
    void Clear();
    void Assign(const CDS_List* source);

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    void MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount);

    uint32_t m_stamp = 0;
    DS_GCProxy* m_pProxy = nullptr;

private:
    void GrowTo(int capacity);
    void Store(RValue* dest, const RValue* src);

    int32_t m_numb = 0;
    int32_t m_capacity = 0;
    RValue* m_pArray = nullptr;
};

void CDS_List_Destroy(void* list);

// The generator shuffles draw from: a number from 0 to |n| - 1. Start-up points it at the
// runner's seeded generator, so that a fixed seed reproduces a shuffle.
extern int (*g_DsRandom)(int n);
