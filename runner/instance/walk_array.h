// The arrays the walks keep (list copies, the motion pass's record): every entry is written before
// any walk reads it, so the blocks need none of the zero fill operator new gives every block, nor
// the one a resize gives new entries; for a room of many instances both came to more than the
// copy itself.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "runner/core/memory.h"

template <class T>
struct SWalkArrayAllocator {
    using value_type = T;

    SWalkArrayAllocator() = default;
    template <class U>
    SWalkArrayAllocator(const SWalkArrayAllocator<U>&)
    {
    }

    T* allocate(size_t n)
    {
        void* p = MemoryManager::_Alloc(n * sizeof(T), __FILE__, __LINE__, false);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { MemoryManager::Free(p); }

    // An entry made without a value is left as it is (resize), to be written.
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }

    template <class U>
    bool operator==(const SWalkArrayAllocator<U>&) const
    {
        return true;
    }
};

template <class T>
using WalkArray = std::vector<T, SWalkArrayAllocator<T>>;
