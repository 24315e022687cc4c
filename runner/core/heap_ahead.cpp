#include "runner/core/heap_ahead.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kPage = 4096;
// A little under the map threshold: the allocator's own header and rounding must not take the
// block over it.
constexpr size_t kMost = kHeapMapThreshold - kHugePage;

size_t s_expected = 0;

}  // namespace

void HeapAhead_Expect(size_t bytes) { s_expected = bytes < kMost ? bytes : kMost; }

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
void HeapAhead_BackWhile(bool (*)(void*), void*) { s_expected = 0; }
#else
void HeapAhead_BackWhile(bool (*idle)(void* ctx), void* ctx)
{
    const size_t bytes = s_expected;
    s_expected = 0;
    if (bytes == 0 || !idle(ctx)) return;
    // At the start no freed block is this large: it is carved from the heap's top, fresh memory
    // from the system, and freed it joins the top again, which the next blocks are carved from.
    char* block = static_cast<char*>(std::malloc(bytes));
    if (!block) return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t end = start + bytes;
    const uintptr_t hugeFrom = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    const uintptr_t hugeTo = end & ~uintptr_t(kHugePage - 1);
    // One fault and one zeroing for each huge page, where small pages would take 512 faults; a
    // kernel that refuses the advice leaves small pages, touched one by one.
    if (hugeTo > hugeFrom) madvise(reinterpret_cast<void*>(hugeFrom), hugeTo - hugeFrom, MADV_HUGEPAGE);
    for (uintptr_t at = start; at < end && idle(ctx);) {
        const uintptr_t to = std::min(end, (at + kHugePage) & ~uintptr_t(kHugePage - 1));
        // Within the block only: the page it starts in may hold the allocator's header before it.
        for (uintptr_t page = at; page < to; page = (page + kPage) & ~uintptr_t(kPage - 1))
            *reinterpret_cast<volatile char*>(page) = 0;
        at = to;
    }
    std::free(block);
}
#endif
