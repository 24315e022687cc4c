// The script array object: a growable vector of values owned by the collector.
// Its count decides copy-on-write only; it never frees the array.
#pragma once

#include <cstdint>

#include "runner/core/object_base.h"

constexpr uint32_t ARRAY_FLAG_IMMUTABLE = 1;

struct RefDynamicArrayOfRValue : public VXObjectBase {
    int32_t m_refCount;
    int32_t m_flags;
    RValue* m_pArray;
    int64_t m_owner;
    int32_t m_length;

    RefDynamicArrayOfRValue();
    ~RefDynamicArrayOfRValue() override;

    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void Free(bool keepMap) override;
    void ThreadFree(bool keepMap, GCContext* ctx) override;

    // Sets the length, growing or shrinking the storage; new elements are the real 0. A length
    // the memory cannot hold raises the runner's error and, when errors are suppressed,
    // answers false with the array as it was.
    bool Resize(int length);
};
