// The memory manager's small blocks against the system allocator.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runner/core/memory.h"

namespace {

// Measures allocating 256 blocks of one size and then freeing them in the same order, with the
// system version repeating the pattern for comparison. One item is an allocation with its free.
// The large-block case instead frees each block before asking for the next.
void BM_ManagerSmallBlocks(benchmark::State& state)
{
    MemoryManager::Init();
    size_t size = static_cast<size_t>(state.range(0));
    std::vector<void*> held(256);
    for (auto _ : state) {
        for (void*& p : held) p = MemoryManager::Alloc(size, __FILE__, __LINE__, false);
        for (void* p : held) MemoryManager::Free(p);
    }
    state.SetItemsProcessed(state.iterations() * 256);
    // Shows beside the result whether the bucket allocator was switched off.
    state.SetLabel(bucketAllocatorDisabled ? "buckets off" : "buckets");
}
BENCHMARK(BM_ManagerSmallBlocks)->Arg(8)->Arg(64)->Arg(500);

void BM_SystemSmallBlocks(benchmark::State& state)
{
    size_t size = static_cast<size_t>(state.range(0));
    std::vector<void*> held(256);
    for (auto _ : state) {
        for (void*& p : held) {
            p = std::malloc(size);
            // Keeps the compiler from removing a malloc and free pair whose memory is never used.
            benchmark::DoNotOptimize(p);
        }
        for (void* p : held) std::free(p);
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_SystemSmallBlocks)->Arg(8)->Arg(64)->Arg(500);

void BM_ManagerLargeBlocks(benchmark::State& state)
{
    for (auto _ : state) {
        void* p = MemoryManager::Alloc(4096, __FILE__, __LINE__, false);
        benchmark::DoNotOptimize(p);
        MemoryManager::Free(p);
    }
}
BENCHMARK(BM_ManagerLargeBlocks);

}  // namespace
