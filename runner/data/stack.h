#pragma once
// The script stack (last in, first out) and queue (first in, first out). The queue keeps its
// dequeued slots ahead of the head and compacts only once the head has passed half the tail,
// so a steady stream of values costs no move per dequeue.
#include <cstdint>

#include "runner/core/value.h"

class DS_GCProxy;

class CDS_Stack {
public:
    CDS_Stack() = default;
    ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    int Size() const { return m_count; }
    int Capacity() const { return m_capacity; }
    void Push(const RValue* value);
    // Moves the top entry into out (released first); false when the stack is empty.
    bool Pop(RValue* out);
    // The top entry, or null when empty.
    const RValue* Top() const { return m_count > 0 ? &m_pArray[m_count - 1] : nullptr; }
    // The element `depth` places below the top, or null; and its replacement (false when none).
    const RValue* FromTop(int depth) const
    {
        return depth >= 0 && depth < m_count ? &m_pArray[m_count - 1 - depth] : nullptr;
    }
    bool ReplaceFromTop(int depth, const RValue* value);
    // Pops into a slot the stack keeps until the next push or clear, for compiled code that
    // takes a reference; null when empty.
    const RValue* PopKept();
    void Clear();
    void Assign(const CDS_Stack* source);

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    void MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount);

    DS_GCProxy* m_pProxy = nullptr;

private:
    void Store(RValue* dest, const RValue* src);
    void FreeArray();

    int32_t m_count = 0;
    int32_t m_capacity = 0;
    RValue* m_pArray = nullptr;
    RValue m_popped = MakeUndefined();
};

class CDS_Queue {
public:
    CDS_Queue() = default;
    ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    int Size() const { return m_tail - m_head; }
    int Head() const { return m_head; }
    int Tail() const { return m_tail; }
    int Capacity() const { return m_capacity; }
    // Slot access below the capacity, for tests of what dequeued slots hold.
    const RValue* Slot(int i) const { return (i >= 0 && i < m_capacity) ? &m_pArray[i] : nullptr; }

    void Enqueue(const RValue* value);
    // A copy of the head entry into out (released first); false when empty.
    bool Dequeue(RValue* out);
    const RValue* HeadEntry() const { return m_tail > m_head ? &m_pArray[m_head] : nullptr; }
    const RValue* TailEntry() const { return m_tail > m_head ? &m_pArray[m_tail - 1] : nullptr; }
    // The entry `i` places from the head, replaced (false when there is none).
    bool ReplaceFromHead(int i, const RValue* value);
    void Clear();
    void Assign(const CDS_Queue* source);

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);

    void MarkOnlyChildren4GC(uint32_t* bitmap, int bitCount);

    DS_GCProxy* m_pProxy = nullptr;

private:
    void Store(RValue* dest, const RValue* src);
    void Grow(int capacity);
    void ReleaseSlots();

    int32_t m_tail = 0;
    int32_t m_head = 0;
    int32_t m_capacity = 0;
    RValue* m_pArray = nullptr;
    // Slots the array holds values for; clearing keeps the array but sets the capacity to 0.
    int32_t m_allocated = 0;
};

void CDS_Stack_Destroy(void* stack);
void CDS_Queue_Destroy(void* queue);
