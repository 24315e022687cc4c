#pragma once
// The heap a game's start will take, backed while the main thread would only wait for the GL
// driver's load: the load, the context, the frame buffers and the first room then take pages
// already there instead of faulting each in on the road to the first step.
#include <cstddef>

// Blocks this large and larger are mapped apart by the allocator (runner/run/process/shell_runner.cpp
// sets it so), and a mapped block goes back to the system when freed: heap backed ahead is kept
// below it.
constexpr size_t kHeapMapThreshold = size_t(32) << 20;

// What the start is expected to take of the heap, said once the game file has been read.
void HeapAhead_Expect(size_t bytes);

// Backs the expected heap a huge page at a time for as long as idle(ctx) says the thread has
// nothing better to do, then hands it back to the allocator, which keeps it at the heap's top for
// the blocks asked for next. Does nothing where the allocator would not hand that memory out
// again (the sanitizers' own allocators).
void HeapAhead_BackWhile(bool (*idle)(void* ctx), void* ctx);
