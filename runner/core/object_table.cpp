#include "runner/core/object_table.h"

#include <algorithm>
#include <cstring>

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_base.h"

template <class T>
VXSlot<T>::VXSlot(int initialSize)
{
    m_size = initialSize;
    m_objects = static_cast<T**>(VXAlloc(sizeof(T*) * static_cast<size_t>(initialSize)));
    std::memset(m_objects, 0, sizeof(T*) * static_cast<size_t>(initialSize));
    m_info = static_cast<uint8_t*>(VXAlloc(static_cast<size_t>(initialSize)));
    std::memset(m_info, 0, static_cast<size_t>(initialSize));
    m_freeIndices = static_cast<int32_t*>(VXAlloc(sizeof(int32_t) * static_cast<size_t>(initialSize)));
    // Smallest index on top, so the first objects receive 0, 1, 2 ...
    for (int i = 0; i < initialSize; ++i) m_freeIndices[i] = initialSize - 1 - i;
    m_freeCount = initialSize;
}

template <class T>
VXSlot<T>::~VXSlot()
{
    VXFree(m_objects);
    VXFree(m_info);
    VXFree(m_freeIndices);
    m_objects = nullptr;
    m_info = nullptr;
    m_freeIndices = nullptr;
    m_size = m_used = m_freeCount = m_searchHint = 0;
}

template <class T>
int VXSlot<T>::allocSlot(T* obj)
{
    const int rangeStart = g_GCreservedstart;
    const int rangeEnd = g_GCreservedend;
    const int excl = std::max(0, rangeEnd - rangeStart);
    if (m_used >= m_size - excl) {
        // The reserved range lies within the table: growing by it again as well would compound at
        // every compaction that finds the table full, however few objects it holds.
        const int newSize = std::max(m_size * 3 / 2, m_used + excl + 1);
        m_objects = static_cast<T**>(VXRealloc(m_objects, sizeof(T*) * static_cast<size_t>(newSize)));
        std::memset(m_objects + m_size, 0, sizeof(T*) * static_cast<size_t>(newSize - m_size));
        m_info = static_cast<uint8_t*>(VXRealloc(m_info, static_cast<size_t>(newSize)));
        std::memset(m_info + m_size, 0, static_cast<size_t>(newSize - m_size));
        m_freeIndices = static_cast<int32_t*>(VXRealloc(m_freeIndices, sizeof(int32_t) * static_cast<size_t>(newSize)));
        for (int i = newSize - 1; i >= m_size; --i) m_freeIndices[m_freeCount++] = i;
        m_size = newSize;
    }
    auto inRange = [&](int i) { return i >= rangeStart && i < rangeEnd; };
    int result = -1;
    while (m_freeCount > 0) {
        int i = m_freeIndices[--m_freeCount];
        if (!inRange(i) && m_objects[i] == nullptr) {
            result = i;
            break;
        }
    }
    if (result < 0) {
        for (int i = m_searchHint, end = std::min(rangeStart, m_size); i < end; ++i)
            if (m_objects[i] == nullptr) {
                result = i;
                break;
            }
    }
    if (result < 0) {
        for (int i = std::max(m_searchHint, rangeEnd); i < m_size; ++i)
            if (m_objects[i] == nullptr) {
                result = i;
                break;
            }
        for (int i = 0; result < 0 && i < rangeStart && i < m_size; ++i)
            if (m_objects[i] == nullptr) result = i;
    }
    if (result < 0) {
        for (int i = rangeEnd, end = std::min(m_searchHint, m_size); i < end; ++i)
            if (m_objects[i] == nullptr) {
                result = i;
                break;
            }
    }
    m_objects[result] = obj;
    m_info[result] = 0;
    m_searchHint = result;
    ++m_used;
    ++m_allocated;
    return result;
}

template <class T>
void VXSlot<T>::Reserve(int more)
{
    const int excl = std::max(0, g_GCreservedend - g_GCreservedstart);
    if (more <= 0 || m_used + more < m_size - excl) return;
    const int newSize = std::max(m_used + more + excl + 1, m_size * 3 / 2);
    const int added = newSize - m_size;
    m_objects = static_cast<T**>(VXRealloc(m_objects, sizeof(T*) * static_cast<size_t>(newSize)));
    std::memset(m_objects + m_size, 0, sizeof(T*) * static_cast<size_t>(added));
    m_info = static_cast<uint8_t*>(VXRealloc(m_info, static_cast<size_t>(newSize)));
    std::memset(m_info + m_size, 0, static_cast<size_t>(added));
    m_freeIndices = static_cast<int32_t*>(VXRealloc(m_freeIndices, sizeof(int32_t) * static_cast<size_t>(newSize)));
    // The new indices go beneath the free ones already on the stack, smallest nearest the top: the
    // free ones are still handed out first, and the new ones after them in ascending order.
    std::memmove(m_freeIndices + added, m_freeIndices, sizeof(int32_t) * static_cast<size_t>(m_freeCount));
    for (int k = 0; k < added; ++k) m_freeIndices[k] = newSize - 1 - k;
    m_freeCount += added;
    m_size = newSize;
}

template <class T>
void VXSlot<T>::releaseSlot(int index)
{
    // Objects freed after the table itself (static destruction at exit) have nothing to release.
    if (index < 0 || index >= m_size) return;
    m_objects[index] = nullptr;
    m_info[index] = 0;
    // The stack has room for every index, so a push never overflows unless an index is released
    // twice; refuse that rather than write past the storage.
    if (m_freeCount < m_size) m_freeIndices[m_freeCount++] = index;
    m_searchHint = std::min(m_searchHint, index);
    --m_used;
}

template class VXSlot<VXObjectBase>;

VXSlot<VXObjectBase> g_slotObjects(128);
