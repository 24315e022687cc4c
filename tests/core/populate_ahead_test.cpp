// labels: core
#include <sys/mman.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "runner/core/memory.h"
#include "runner/core/populate_ahead.h"

namespace {

// Until the helper has finished every request made so far (it always does: no time limit here).
void UntilHelperIdle()
{
    while (Memory_PopulatesDone() < Memory_PopulateRequests()) std::this_thread::yield();
}

uint64_t Pattern(size_t n) { return 0x9E3779B97F4A7C15ull * (n + 1); }

// Backing pages ahead must never change what they hold: a live range filled with a pattern, asked
// for whole, from inside a page and ending inside one, reads the same after the helper is done.
TEST(PopulateAhead, LeavesLiveContentsAsTheyWere)
{
    constexpr size_t kBytes = 64 * 4096;
    void* map = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* words = static_cast<uint64_t*>(map);
    const size_t count = kBytes / 8;
    // Half the pages written before the request, the other half never touched.
    for (size_t n = 0; n < count / 2; ++n) words[n] = Pattern(n);
    struct Case {
        size_t from, bytes;
        bool queued;
    };
    const Case cases[] = {
        {0, kBytes, true},
        {100, 3 * 4096, true},  // inside the first page to inside the fourth: pages two and three
        {4096 + 8, 4096, false},  // no whole page inside
        {0, 0, false},
    };
    for (const Case& c : cases) {
        const size_t before = Memory_PopulateRequests();
        Memory_PopulateAhead(static_cast<char*>(map) + c.from, c.bytes);
        EXPECT_EQ(Memory_PopulateRequests() - before, c.queued ? 1u : 0u) << c.from << "+" << c.bytes;
    }
    UntilHelperIdle();
    size_t kept = 0, zero = 0;
    for (size_t n = 0; n < count / 2; ++n) kept += words[n] == Pattern(n);
    for (size_t n = count / 2; n < count; ++n) zero += words[n] == 0;
    EXPECT_EQ(kept, count / 2);
    EXPECT_EQ(zero, count - count / 2);
    munmap(map, kBytes);
}

// A long run of small allocations from one bucket crosses many windows and more than one page of
// the bucket: the helper is asked ahead of the run, and every cell keeps what was written to it.
TEST(PopulateAhead, ARunOfBucketCellsKeepsEveryCell)
{
    MemoryManager::Init();
    const bool saved = bucketAllocatorDisabled;
    bucketAllocatorDisabled = false;
    constexpr size_t kCells = 20000, kSize = 64;
    const size_t before = Memory_PopulateRequests();
    std::vector<uint64_t*> cells;
    for (size_t n = 0; n < kCells; ++n) {
        auto* c = static_cast<uint64_t*>(MemoryManager::Alloc(kSize, __FILE__, __LINE__, false));
        ASSERT_NE(c, nullptr);
        for (size_t w = 0; w < kSize / 8; ++w) c[w] = Pattern(n * 8 + w);
        cells.push_back(c);
    }
    EXPECT_GT(Memory_PopulateRequests(), before);
    UntilHelperIdle();
    size_t kept = 0;
    for (size_t n = 0; n < kCells; ++n) {
        bool same = true;
        for (size_t w = 0; w < kSize / 8; ++w) same = same && cells[n][w] == Pattern(n * 8 + w);
        kept += same;
    }
    EXPECT_EQ(kept, kCells);
    for (uint64_t* c : cells) MemoryManager::Free(c);
    bucketAllocatorDisabled = saved;
}

}  // namespace
