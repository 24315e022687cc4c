#include "runner/core/memory.h"
#include "runner/core/memory_new.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runner/core/bucket.h"
#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/mutex.h"
#include "runner/core/populate_ahead.h"
#include "runner/core/threads.h"
#include "runner/core/value_pool.h"

namespace {
constexpr uint32_t MAGIC_A = 0xDEADC0DE;
constexpr uint32_t MAGIC_B = 0xBAADB00B;
constexpr uint32_t ALIGN_MAGIC = 0x1234ABCD;
constexpr uint32_t ALIGN_FLAG = 0x80000000u;
constexpr size_t HEADER = 32;
constexpr const char* FAIL_TEXT = "Memory allocation failed: Attempting to allocate %llu bytes\n";

struct PagePair {
    void* start;
    void* end;
};

PagePair* g_pages = nullptr;
int g_bucketNumPages = 0;
int pagedata_size = 0;
bool g_bucketsInitialised = false;

constinit CBucket<8, 131072, true> g_bucket8;
constinit CBucket<16, 262144, true> g_bucket16;
constinit CBucket<32, 262144, true> g_bucket32;
constinit CBucket<64, 524288, true> g_bucket64;
constinit CBucket<128, 524288, true> g_bucket128;
constinit CBucket<256, 1048576, true> g_bucket256;
constinit CBucket<512, 2097152, true> g_bucket512;
constinit CBucket<16384, 262144, true> g_bucket16384;

CBucketBase* const g_buckets[] = {&g_bucket8,   &g_bucket16,  &g_bucket32,  &g_bucket64,
                                  &g_bucket128, &g_bucket256, &g_bucket512, &g_bucket16384};

uint32_t read32(const void* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void write32(void* p, uint32_t v) { std::memcpy(p, &v, 4); }

const unsigned char* bytes(const void* p) { return static_cast<const unsigned char*>(p); }

bool isLargeBlock(const void* p) { return read32(bytes(p) - 20) == MAGIC_A && read32(bytes(p) - 16) == MAGIC_B; }

// The block an aligned answer points back to, or null when p carries no valid marker.
const void* alignedBase(const void* p)
{
    uint32_t marker = read32(bytes(p) - 4);
    if (!(marker & ALIGN_FLAG) || read32(bytes(p) - 8) != ALIGN_MAGIC) return nullptr;
    const void* base = bytes(p) - (marker & ~ALIGN_FLAG);
    return isLargeBlock(base) ? base : nullptr;
}

void* largeAlloc(size_t size)
{
    if (size > SIZE_MAX - HEADER) return nullptr;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(size + HEADER));
    if (!block) return nullptr;
    std::memset(block, 0, HEADER);
    write32(block + 8, static_cast<uint32_t>(size));
    write32(block + 12, MAGIC_A);
    write32(block + 16, MAGIC_B);
    MemoryManager::m_Total += static_cast<int64_t>(size);
    MemoryManager::m_InUse += static_cast<int64_t>(size);
    MemoryManager::m_StandardCount++;
    MemoryManager::m_StandardSize += static_cast<int64_t>(size);
    return block + HEADER;
}

void largeFree(const void* p)
{
    int64_t size = read32(bytes(p) - 24);
    MemoryManager::m_InUse -= size;
    MemoryManager::m_StandardCount--;
    MemoryManager::m_StandardSize -= size;
    // Wipe the magic so that a second release of the same block is not taken for a live one.
    unsigned char* block = const_cast<unsigned char*>(bytes(p)) - HEADER;
    write32(block + 12, 0);
    write32(block + 16, 0);
    std::free(block);
}

void reportFailure(size_t size)
{
    if (!g_MMErrorHandler) return;
    MemoryManager::DumpMemory(nullptr, nullptr);
    char text[1024];
    std::snprintf(text, sizeof text, FAIL_TEXT, static_cast<unsigned long long>(size));
    g_MMErrorHandler(text, true);
}

// The forms of operator new that may not throw a script error through their callers.
void reportFailureNoThrow(size_t size) noexcept
{
    try {
        reportFailure(size);
    } catch (...) {
    }
}

void* newBlock(size_t size)
{
    if (size == 0) size = 1;  // operator new must answer a distinct block even for 0 bytes
    void* p = MemoryManager::_Alloc(size, __FILE__, __LINE__, false);
    if (!p) {
        reportFailure(size);
        throw std::bad_alloc();  // callers of a throwing new never test for null
    }
    std::memset(p, 0, size);
    return p;
}

void* newBlockNoThrow(size_t size) noexcept
{
    if (size == 0) size = 1;
    void* p = MemoryManager::_Alloc(size, __FILE__, __LINE__, false);
    if (!p) {
        reportFailureNoThrow(size);
        return nullptr;
    }
    std::memset(p, 0, size);
    return p;
}

void* newAligned(size_t size, std::align_val_t al)
{
    if (size == 0) size = 1;
    void* p = MemoryManager::AllocAligned(size, static_cast<int>(al), __FILE__, __LINE__, true);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

// The blocks of the global operator new (runner/core/memory_new.cpp).
void* Memory_NewBlock(size_t size) { return newBlock(size); }
void* Memory_NewBlockNoThrow(size_t size) noexcept { return newBlockNoThrow(size); }
void* Memory_NewAligned(size_t size, std::align_val_t al) { return newAligned(size, al); }

MMErrorHandlerFn g_MMErrorHandler = nullptr;
constinit Mutex g_MemoryMutex("MemoryManagerMutex");
int g_FrameCounter = 0;
#if defined(VX_BUCKET_ALLOCATOR_DISABLED)
bool bucketAllocatorDisabled = true;
#else
bool bucketAllocatorDisabled = false;
#endif
bool bucketsShouldInit = false;

int64_t MemoryManager::m_Total = 0;
int64_t MemoryManager::m_InUse = 0;
int64_t MemoryManager::m_StandardCount = 0;
int64_t MemoryManager::m_StandardSize = 0;

// ---- buckets --------------------------------------------------------------------------------

void CBucketBase::Init()
{
    m_pages = nullptr;
    m_freeCells = nullptr;
    m_cellsInUse = 0;
    m_cellsFree = 0;
    m_carveNext = m_carveEnd = 0;
}

bool CBucketBase::Contains(const void* p) const
{
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    for (void* page = m_pages; page; page = *static_cast<void**>(page)) {
        uintptr_t first = firstCell(page);
        uintptr_t end = first + static_cast<uintptr_t>(cellsPerPage()) * m_cell;
        if (a >= first && a < end && (a - first) % m_cell == 0) return true;
    }
    return false;
}

bool CBucketBase::Check()
{
    for (void* cell = m_freeCells; cell; cell = *static_cast<void**>(cell))
        if (!Contains(cell)) return false;
    return true;
}

bool CBucketBase::Free(void* p)
{
    if (!m_registered && !Contains(p)) return false;
    *static_cast<void**>(p) = m_freeCells;
    m_freeCells = p;
    m_cellsFree++;
    m_cellsInUse--;
    return true;
}

bool CBucketBase::addPage()
{
    size_t alloc = pageAllocation();
    unsigned char* page;
    if (m_registered) page = static_cast<unsigned char*>(MemoryManager::_Alloc(alloc, __FILE__, __LINE__, false));
    else page = static_cast<unsigned char*>(::operator new(alloc, std::nothrow));
    if (!page) return false;
    // An unregistered page could not be told from a large block when its cells are freed.
    if (m_registered && !addPageToGlobalPageList(page, page + alloc - 1)) {
        MemoryManager::Free(page);
        return false;
    }
    std::memset(page, 0, 16);
    const bool first = m_pages == nullptr;
    *reinterpret_cast<void**>(page) = m_pages;
    m_pages = page;
    if (m_registered) *reinterpret_cast<CBucketBase**>(page + 8) = this;
    // Neither filled nor linked here: touching a whole page up front costs its every memory page
    // at once (a page of value cells is a megabyte) however few cells are ever used.
    const int n = cellsPerPage();
    m_carveNext = firstCell(page);
    m_carveEnd = m_carveNext + static_cast<uintptr_t>(n) * m_cell;
    m_cellsFree += n;
    // A bucket on its second page is in a run of allocations: its start is backed ahead too.
    if (!first) populateAhead(m_carveNext, 2);
    return true;
}

// The carving runs ahead of its use a window at a time, never further than two windows past the
// next cell, so a bucket that stops growing holds little more backed memory than it uses, and a
// bucket that never fills its first window never starts the helper.
void CBucketBase::populateAhead(uintptr_t from, int windows)
{
    if (!m_registered || from >= m_carveEnd) return;
    const uintptr_t end = std::min(m_carveEnd, from + static_cast<uintptr_t>(windows) * kPopulateWindow);
    Memory_PopulateAhead(reinterpret_cast<void*>(from), static_cast<size_t>(end - from));
}

void* CBucketBase::AllocCell(bool zero)
{
    void* cell;
    if (m_freeCells) {
        cell = m_freeCells;
        m_freeCells = *static_cast<void**>(cell);
    } else {
        if (m_carveNext == m_carveEnd && !addPage()) return nullptr;
        cell = reinterpret_cast<void*>(m_carveNext);
        m_carveNext += m_cell;
        // Into the next window: the one after it is backed while this one is used.
        if ((m_carveNext & (kPopulateWindow - 1)) < m_cell)
            populateAhead((m_carveNext & ~(kPopulateWindow - 1)) + kPopulateWindow, 1);
    }
    m_cellsFree--;
    m_cellsInUse++;
    if (zero) std::memset(cell, 0, m_cell);
    return cell;
}

bool addPageToGlobalPageList(void* start, void* end)
{
    if (g_bucketNumPages == pagedata_size) {
        int grown = pagedata_size < 16 ? 16 : pagedata_size + pagedata_size / 2;
        PagePair* p = static_cast<PagePair*>(std::realloc(g_pages, sizeof(PagePair) * grown));
        if (!p) return false;
        g_pages = p;
        pagedata_size = grown;
    }
    int i = 0;
    while (i < g_bucketNumPages && g_pages[i].start && g_pages[i].start <= start) ++i;
    std::memmove(g_pages + i + 1, g_pages + i, sizeof(PagePair) * (g_bucketNumPages - i));
    g_pages[i] = {start, end};
    g_bucketNumPages++;
    return true;
}

namespace {

// Pages found before, by the 64 KB granule of an address: nearly every release of a frame lands in
// a few pages, where the search below costs about 90 instructions. Pages are never released, so a
// page once found keeps its range and its bucket; read and written under the manager's lock.
struct PageHint {
    uintptr_t start = 1, end = 0;  // an empty range until filled
    CBucketBase* bucket = nullptr;
};
PageHint g_pageHints[64];

PageHint& HintFor(uintptr_t a) { return g_pageHints[(a >> 16) & 63]; }

}  // namespace

CBucketBase* globalPageListFindAddr(const void* p)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (const PageHint& h = HintFor(a); a >= h.start && a <= h.end) return h.bucket;
    if (g_bucketNumPages == 0) return nullptr;
    // The pairs read as one sorted array of addresses: p lies in a page exactly when the first
    // address not below it is a page end.
    void* const* addrs = reinterpret_cast<void* const*>(g_pages);
    void* const* last = addrs + 2 * g_bucketNumPages;
    void* const* it = std::lower_bound(addrs, last, p, [](void* a, const void* b) {
        return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
    });
    if (it == last || ((it - addrs) & 1) == 0) return nullptr;
    CBucketBase* bucket = *reinterpret_cast<CBucketBase* const*>(static_cast<unsigned char*>(*(it - 1)) + 8);
    // The page's first address is its own header, never a cell: the search answers null there.
    HintFor(a) = {reinterpret_cast<uintptr_t>(*(it - 1)) + 1, reinterpret_cast<uintptr_t>(*it), bucket};
    return bucket;
}

void* bucketAlloc(size_t size, bool zero)
{
    if (bucketAllocatorDisabled) return nullptr;
    if (!g_bucketsInitialised) {
        if (!bucketsShouldInit) return nullptr;
        if (!g_pages) {
            g_pages = static_cast<PagePair*>(std::malloc(sizeof(PagePair) * 16));
            if (!g_pages) return nullptr;
            pagedata_size = 16;
        }
        for (CBucketBase* b : g_buckets) b->Init();
        g_bucketsInitialised = true;
    }
    if (size > 512 && size != 16384) return nullptr;
    // Smallest power-of-two cell from 8 to 512 that holds size; exactly 16384 has its own.
    CBucketBase* bucket = &g_bucket16384;
    if (size <= 512)
        bucket = g_buckets[size <= 8 ? 0 : (64 - __builtin_clzll(static_cast<unsigned long long>(size - 1))) - 3];
    void* cell = bucket->AllocCell(zero);
    if (!cell) reportFailure(bucket->PageAllocation());
    return cell;
}

bool bucketFree(const void* p)
{
    MutexGuard lock(g_MemoryMutex);
    CBucketBase* b = globalPageListFindAddr(p);
    return b ? b->Free(const_cast<void*>(p)) : false;
}

int bucketSize(const void* p)
{
    MutexGuard lock(g_MemoryMutex);
    CBucketBase* b = globalPageListFindAddr(p);
    return b ? b->GetSize() : 0;
}

int64_t bucketFreeSize()
{
    MutexGuard lock(g_MemoryMutex);
    int64_t total = 0;
    for (CBucketBase* b : g_buckets) total += static_cast<int64_t>(b->m_cellsFree) * b->GetSize();
    return total;
}

void bucketCheck(const char* tag)
{
    MutexGuard lock(g_MemoryMutex);
    for (CBucketBase* b : g_buckets) {
        if (!b->Check()) {
            dbg_csol->Output("bucketCheck(%s): free cell outside the pages of bucket %d\n", tag ? tag : "",
                             b->GetSize());
            std::abort();
        }
    }
}

// ---- the manager ----------------------------------------------------------------------------

void MemoryManager::Init() { bucketsShouldInit = true; }

void* MemoryManager::_Alloc(size_t size, const char*, int, bool zero)
{
    MutexGuard lock(g_MemoryMutex);
    void* p = bucketAlloc(size, zero);
    if (!p) p = largeAlloc(size);
    return p;
}

void* MemoryManager::Alloc(size_t size, const char* file, int line, bool zero)
{
    if (size == 0) return nullptr;
    void* p = _Alloc(size, file, line, false);
    if (!p) {
        reportFailure(size);
        return nullptr;
    }
    if (zero) std::memset(p, 0, size);
    return p;
}

void* MemoryManager::AllocAligned(size_t size, int alignment, const char* file, int line, bool zero)
{
    if (size == 0) return nullptr;
    if (alignment < 1 || (alignment & (alignment - 1)) != 0) return nullptr;
    size_t extra = static_cast<size_t>(alignment) - 1;
    if (size > SIZE_MAX - HEADER - extra) return nullptr;
    unsigned char* c = static_cast<unsigned char*>(_Alloc(size + extra, file, line, false));
    if (!c) {
        reportFailure(size + extra);
        return nullptr;
    }
    uintptr_t a = (reinterpret_cast<uintptr_t>(c) + extra) & ~static_cast<uintptr_t>(extra);
    unsigned char* answer = reinterpret_cast<unsigned char*>(a);
    if (answer != c) {
        MutexGuard lock(g_MemoryMutex);
        std::memset(c, 0, static_cast<size_t>(answer - c));
        write32(answer - 4, static_cast<uint32_t>(answer - c) | ALIGN_FLAG);
        write32(answer - 8, ALIGN_MAGIC);
    }
    if (zero) std::memset(answer, 0, size);
    return answer;
}

void MemoryManager::Free(const void* p)
{
    if (!p) return;
    MutexGuard lock(g_MemoryMutex);
    if (CBucketBase* b = globalPageListFindAddr(p)) {
        b->Free(const_cast<void*>(p));
        return;
    }
    if (isLargeBlock(p)) {
        largeFree(p);
        return;
    }
    if (const void* base = alignedBase(p)) {
        // The marker would otherwise survive in memory the system may hand out again.
        write32(const_cast<unsigned char*>(bytes(p)) - 8, 0);
        largeFree(base);
        return;
    }
    std::free(const_cast<void*>(p));
}

bool MemoryManager::IsAllocated(const void* p)
{
    if (!p) return false;
    MutexGuard lock(g_MemoryMutex);
    if (globalPageListFindAddr(p)) return false;
    return isLargeBlock(p) || alignedBase(p) != nullptr;
}

int MemoryManager::GetSize(const void* p)
{
    if (!p) return 0;
    MutexGuard lock(g_MemoryMutex);
    return static_cast<int>(read32(bytes(p) - 24) & 0x7FFFFFFF);
}

void* MemoryManager::ReAlloc(void* p, size_t size, const char* file, int line, bool)
{
    if (!p) {
        if (size == 0) return nullptr;
        void* n = _Alloc(size, file, line, false);
        if (!n) {
            reportFailure(size);
            return nullptr;
        }
        std::memset(n, 0, size);
        return n;
    }
    size_t oldSize;
    {
        MutexGuard lock(g_MemoryMutex);
        if (CBucketBase* b = globalPageListFindAddr(p)) {
            oldSize = static_cast<size_t>(b->GetSize());
        } else if (isLargeBlock(p)) {
            oldSize = read32(bytes(p) - 24);
        } else if (const void* base = alignedBase(p)) {
            oldSize = read32(bytes(base) - 24) - static_cast<size_t>(bytes(p) - bytes(base));
        } else {
            dbg_csol->Output("Why are we reallocing a block that we didn't alloc?!\n");
            std::abort();
        }
    }
    if (size == oldSize) return p;
    if (size == 0) {
        Free(p);
        return nullptr;
    }
    void* n = _Alloc(size, file, line, false);
    if (!n) {
        reportFailure(size);
        return nullptr;
    }
    std::memcpy(n, p, std::min(size, oldSize));
    if (size > oldSize) std::memset(static_cast<char*>(n) + oldSize, 0, size - oldSize);
    Free(p);
    return n;
}

void MemoryManager::SetLength(void** pp, size_t size, const char* file, int line)
{
    *pp = ReAlloc(*pp, size, file, line, false);
}

void MemoryManager::DumpMemory(void (*callback)(void*, const char*, int64_t), void* user)
{
    MutexGuard lock(g_MemoryMutex);
    struct mallinfo2 mi = mallinfo2();
    // Bytes the process's allocator has handed out, less what sits unused in the buckets and
    // the value pool.
    int64_t used = static_cast<int64_t>(mi.uordblks + mi.hblkhd) - bucketFreeSize() - GetRValueFreeSize();
    if (callback) callback(user, "totalUsed", used);
    rel_csol->Output("Total memory used = %lld(0x%08llx) bytes\n", static_cast<long long>(used),
                     static_cast<unsigned long long>(used));
}

void Memory_Tick() { g_FrameCounter++; }

// Raises allocation failures as script errors on the main thread only: other threads (the
// collector's free thread, audio, networking) have no script frame to catch them, so there the
// failure is reported and the request answers null.
void MMErrorHandler(const char* text, bool fatal)
{
    if (Thread_IsMainThread()) VXError("%s", text);
    else rel_csol->Output("%s", text);
}

// ---- entry points of the runtime ------------------------------------------------------------

void* VXAlloc(size_t n, const char* file, int line) { return MemoryManager::Alloc(n, file, line, true); }

void* VXRealloc(void* p, size_t n, const char* file, int line)
{
    return MemoryManager::ReAlloc(p, n, file, line, false);
}

void VXFree(const void* p) { MemoryManager::Free(p); }

void Memory_AllocPairs(size_t first, size_t second, int n, void** as, void** bs)
{
    int made = 0;
    size_t failed = 0;
    {
        MutexGuard lock(g_MemoryMutex);
        auto take = [](size_t size) -> void* {
            if (size == 0) size = 1;
            void* p = bucketAlloc(size, false);
            return p ? p : largeAlloc(size);
        };
        for (; made < n; ++made) {
            as[made] = take(first);
            bs[made] = as[made] ? take(second) : nullptr;
            if (!bs[made]) {
                failed = as[made] ? second : first;
                MemoryManager::Free(as[made]);
                break;
            }
        }
        if (made < n)
            for (int i = 0; i < made; ++i) {
                MemoryManager::Free(as[i]);
                MemoryManager::Free(bs[i]);
            }
    }
    if (made < n) {
        reportFailure(failed);
        throw std::bad_alloc();
    }
}

void Memory_AllocPair(size_t first, size_t second, void** a, void** b)
{
    void* one;
    void* two;
    Memory_AllocPairs(first, second, 1, &one, &two);
    *a = one;
    *b = two;
}

MemoryBatchLock::MemoryBatchLock() { g_MemoryMutex.Lock(); }
MemoryBatchLock::~MemoryBatchLock() { g_MemoryMutex.Unlock(); }

char* VXStrDup(const char* s, const char* file, int line)
{
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(MemoryManager::Alloc(n, "string copy", line, false));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

void VXStrFree(const char* s) { MemoryManager::Free(s); }
