// The object table: every collectable script object has an index here. The collector's mark
// bitmap is indexed by it, each generation records the range of indices it occupies, and the
// sweep walks the table by index. Indices are recycled through a stack of free indices; while a
// collection examines [g_GCrangestart, g_GCrangeend) new objects get indices outside it, so an
// object created during marking is never swept by that collection.
#pragma once

#include <cstdint>

class VXObjectBase;

// What the sweep may know of an index without reading its object (VXSlot::m_info): the object
// is plain (a base object or an array, no weak references, in no root map), so freeing it needs
// nothing of the main thread but its table index, and its generation is kSlotGenMask's bits. An
// entry without the plain bit tells nothing: the sweep reads the object. Whatever could make an
// object need more (a root entry, a weak reference) clears the bit first.
constexpr uint8_t kSlotPlain = 0x80;
constexpr uint8_t kSlotGenMask = 0x07;

template <class T>
class VXSlot {
public:
    T** m_objects = nullptr;  // null entries are free
    uint8_t* m_info = nullptr;  // one byte per entry, see kSlotPlain
    int32_t m_size = 0;
    int32_t m_used = 0;
    int32_t m_searchHint = 0;  // the index most recently handed out
    int32_t* m_freeIndices = nullptr;
    int32_t m_freeCount = 0;
    // Indices handed out since the start: the collector pays its work in proportion to it.
    int64_t m_allocated = 0;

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
    // The object at index is plain, of generation gen; or no longer known to be (index may be -1).
    void NotePlain(int index, int gen)
    {
        if (index >= 0 && index < m_size) m_info[index] = static_cast<uint8_t>(kSlotPlain | (gen & kSlotGenMask));
    }
    void ForgetPlain(int index)
    {
        if (index >= 0 && index < m_size) m_info[index] = 0;
    }
};

extern template class VXSlot<VXObjectBase>;

extern VXSlot<VXObjectBase> g_slotObjects;
