// The object table: every collectable script object has an index here. The collector's mark
// bitmap is indexed by it, each generation records the range of indices it occupies, and the
// sweep walks the table by index. Indices are recycled through a stack of free indices; while a
// collection examines [g_GCrangestart, g_GCrangeend) new objects get indices outside it, so an
// object created during marking is never swept by that collection.
#pragma once

#include <cstdint>

class VXObjectBase;

template <class T>
class VXSlot {
public:
    T** m_objects = nullptr;  // null entries are free
    int32_t m_size = 0;
    int32_t m_used = 0;
    int32_t m_searchHint = 0;  // the index most recently handed out
    int32_t* m_freeIndices = nullptr;
    int32_t m_freeCount = 0;

    explicit VXSlot(int initialSize);
    ~VXSlot();
    VXSlot(const VXSlot&) = delete;
    VXSlot& operator=(const VXSlot&) = delete;

    int allocSlot(T* obj);
    // Room for `more` objects besides those held, taken at once before a run of allocations, so
    // the table is not copied at each growth on the way.
    void Reserve(int more);
    // Callers release an index only when it is not -1.
    void releaseSlot(int index);
    T* Get(int index) const { return (index >= 0 && index < m_size) ? m_objects[index] : nullptr; }
};

extern template class VXSlot<VXObjectBase>;

extern VXSlot<VXObjectBase> g_slotObjects;
