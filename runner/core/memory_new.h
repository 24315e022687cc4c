#pragma once
// The memory manager's blocks behind the global operator new (runner/core/memory_new.cpp).
#include <cstddef>
#include <new>

// Zeroed; throws std::bad_alloc (after the manager's failure report) when none is left.
void* Memory_NewBlock(size_t size);
// Zeroed; null when none is left.
void* Memory_NewBlockNoThrow(size_t size) noexcept;
void* Memory_NewAligned(size_t size, std::align_val_t al);
