// The global operator new and delete: every block of the program comes from the memory manager.
// Kept apart from memory.cpp because an executable must define them itself: where the runner's
// modules are shared libraries, a definition inside one would lose to the sanitizer runtime's,
// which the dynamic linker finds first (see vx_module's EXECUTABLE_SOURCES).
#include <cstddef>
#include <new>

#include "runner/core/memory.h"
#include "runner/core/memory_new.h"

void* operator new(size_t size) { return Memory_NewBlock(size); }
void* operator new[](size_t size) { return Memory_NewBlock(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Memory_NewBlockNoThrow(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Memory_NewBlockNoThrow(size); }
void* operator new(size_t size, std::align_val_t al) { return Memory_NewAligned(size, al); }
void* operator new[](size_t size, std::align_val_t al) { return Memory_NewAligned(size, al); }
void* operator new(size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    try {
        return Memory_NewAligned(size, al);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, std::align_val_t al, const std::nothrow_t& nt) noexcept
{
    return operator new(size, al, nt);
}
void* operator new(size_t size, const char*, int) { return Memory_NewBlock(size); }
void* operator new[](size_t size, const char*, int) { return Memory_NewBlock(size); }

void operator delete(void* p) noexcept { MemoryManager::Free(p); }
void operator delete[](void* p) noexcept { MemoryManager::Free(p); }
void operator delete(void* p, size_t) noexcept { MemoryManager::Free(p); }
void operator delete[](void* p, size_t) noexcept { MemoryManager::Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { MemoryManager::Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { MemoryManager::Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { MemoryManager::Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { MemoryManager::Free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { MemoryManager::Free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { MemoryManager::Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { MemoryManager::Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { MemoryManager::Free(p); }
void operator delete(void* p, const char*, int) noexcept { MemoryManager::Free(p); }
void operator delete[](void* p, const char*, int) noexcept { MemoryManager::Free(p); }
