// labels: core
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "tests/core/core_test_util.h"

// Requests beyond what the machine has must fail softly under the sanitizers too.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// 2^60, the 1152921504606846976 that the expected failure messages spell out. The shift needs a
// 64-bit size_t.
constexpr size_t kHuge = size_t(1) << 60;

uint32_t Read32(const void* p)
{
    // Copied bytewise, so the address needs no alignment and no aliasing rule is broken.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Runs a test with the buckets on (0) or off (1); sanitizer builds start with them off.
class Memory : public ::testing::TestWithParam<bool> {
protected:
    // Read when the fixture is constructed, before SetUp changes the flag, so TearDown can put
    // back the value the process had.
    bool saved = bucketAllocatorDisabled;
    void SetUp() override
    {
        MemoryManager::Init();
        // Set after Init, so the test parameter has the last word on the flag.
        bucketAllocatorDisabled = GetParam();
    }
    void TearDown() override { bucketAllocatorDisabled = saved; }
    bool buckets() const { return !GetParam(); }
};

TEST_P(Memory, SmallBlocksAndTheirSizes)
{
    // Alloc answers null for zero bytes, unlike operator new, which has to give a block.
    EXPECT_EQ(MemoryManager::Alloc(0, __FILE__, __LINE__, true), nullptr);
    // The second column is the cell size, the smallest power of two from 8 up that holds the
    // request: 9 goes to 16 and 33 to 64. A request of 16384 has a bucket of its own.
    struct Case {
        size_t size;
        int bucket;
    } cases[] = {{1, 8}, {8, 8}, {9, 16}, {33, 64}, {500, 512}, {16384, 16384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* p = MemoryManager::Alloc(c.size, __FILE__, __LINE__, false);
        ASSERT_NE(p, nullptr);
        // Dirties the block so that the zero-filled request below cannot pass on memory that
        // happened to be zero.
        std::memset(p, 0xAB, c.size);
        MemoryManager::Free(p);
        // The cell freed last comes back first, zero-filled when asked.
        void* q = MemoryManager::Alloc(c.size, __FILE__, __LINE__, true);
        for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(static_cast<unsigned char*>(q)[i], 0);
        if (buckets()) {
            EXPECT_EQ(q, p);
            EXPECT_EQ(bucketSize(q), c.bucket);
            // IsAllocated is true for system blocks alone; a live bucket cell answers false, so it
            // is no test for whether a pointer is in use.
            EXPECT_FALSE(MemoryManager::IsAllocated(q));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % static_cast<uintptr_t>(c.bucket), 0u);
        } else {
            EXPECT_EQ(bucketSize(q), 0);
            EXPECT_TRUE(MemoryManager::IsAllocated(q));
        }
        MemoryManager::Free(q);
    }
}

TEST_P(Memory, LargeBlockHeaderAndStatistics)
{
    // Other blocks are alive in the process, so the counters are compared with their values at the
    // start.
    int64_t count = MemoryManager::m_StandardCount, size = MemoryManager::m_StandardSize;
    // 513 is one more than the 512-byte cell holds, so this is a system block with the buckets on
    // as well.
    void* p = MemoryManager::Alloc(513, __FILE__, __LINE__, true);
    ASSERT_NE(p, nullptr);
    const unsigned char* b = static_cast<const unsigned char*>(p);
    // The header starts 24 bytes before the block: the requested size, then two marker words.
    EXPECT_EQ(Read32(b - 24), 513u);
    EXPECT_EQ(Read32(b - 20), 0xDEADC0DEu);
    EXPECT_EQ(Read32(b - 16), 0xBAADB00Bu);
    EXPECT_TRUE(MemoryManager::IsAllocated(p));
    EXPECT_EQ(MemoryManager::GetSize(p), 513);
    EXPECT_EQ(MemoryManager::m_StandardCount, count + 1);
    EXPECT_EQ(MemoryManager::m_StandardSize, size + 513);
    MemoryManager::Free(p);
    EXPECT_EQ(MemoryManager::m_StandardCount, count);
    EXPECT_EQ(MemoryManager::m_StandardSize, size);
    MemoryManager::Free(nullptr);
    EXPECT_FALSE(MemoryManager::IsAllocated(nullptr));
}

TEST_P(Memory, AlignedBlocks)
{
    for (int alignment : {16, 64, 256, 4096}) {
        SCOPED_TRACE(alignment);
        int64_t count = MemoryManager::m_StandardCount;
        void* p = MemoryManager::AllocAligned(100, alignment, __FILE__, __LINE__, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(alignment), 0u);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(static_cast<unsigned char*>(p)[i], 0);
        MemoryManager::Free(p);
        // The request is padded by alignment - 1 so that an aligned address can be found inside
        // it. 100 + 255 = 355 still fits a bucket, while 100 + 4095 = 4195 becomes a system block.
        if (buckets() && 100 + alignment - 1 <= 512) {
            // The cell went back to its bucket: the same request gets it again.
            void* again = MemoryManager::AllocAligned(100, alignment, __FILE__, __LINE__, true);
            EXPECT_EQ(again, p);
            MemoryManager::Free(again);
        } else {
            EXPECT_EQ(MemoryManager::m_StandardCount, count);  // the whole underlying block went back
        }
    }
}

TEST_P(Memory, ReAlloc)
{
    char* p = static_cast<char*>(MemoryManager::Alloc(8, __FILE__, __LINE__, true));
    std::memcpy(p, "abcdefg", 8);
    if (buckets()) {
        // Same size, same block: callers may keep using the old pointer in this case.
        EXPECT_EQ(MemoryManager::ReAlloc(p, 8, __FILE__, __LINE__, false), p);
    }
    // Blocks move even when they shrink; the kept bytes come along.
    char* q = static_cast<char*>(MemoryManager::ReAlloc(p, 5, __FILE__, __LINE__, false));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    EXPECT_EQ(std::memcmp(q, "abcde", 5), 0);
    char* r = static_cast<char*>(MemoryManager::ReAlloc(q, 2000, __FILE__, __LINE__, false));
    EXPECT_EQ(std::memcmp(r, "abcde", 5), 0);
    // Starts at 8 and not at 5, which leaves open what bytes 5 to 7 hold: they lie past the kept
    // length but inside an 8-byte cell.
    for (int i = 8; i < 2000; ++i) ASSERT_EQ(r[i], 0);
    char* s = static_cast<char*>(MemoryManager::ReAlloc(r, 2000, __FILE__, __LINE__, false));
    EXPECT_EQ(s, r);
    // A size of 0 releases the block and gives null, so s is not freed again.
    EXPECT_EQ(MemoryManager::ReAlloc(s, 0, __FILE__, __LINE__, false), nullptr);
    void* fresh = MemoryManager::ReAlloc(nullptr, 10, __FILE__, __LINE__, false);
    ASSERT_NE(fresh, nullptr);
    void* grown = nullptr;
    MemoryManager::SetLength(&fresh, 20, __FILE__, __LINE__);
    grown = fresh;
    EXPECT_NE(grown, nullptr);
    MemoryManager::Free(grown);
    EXPECT_EQ(MemoryManager::ReAlloc(nullptr, 0, __FILE__, __LINE__, false), nullptr);
}

TEST_P(Memory, OperatorNewZeroFillsEveryForm)
{
    // The alignment is above the default for new, so `new Wide` goes through the aligned form of
    // the operator.
    struct alignas(64) Wide {
        unsigned char b[200];
    };
    // The first round frees its blocks filled with 0xFF, so the second is likely to get dirty
    // memory back and would show a form that skips the zero fill.
    for (int round = 0; round < 2; ++round) {
        auto* a = new unsigned char[300];
        auto* w = new Wide;
        auto* n = new (std::nothrow) unsigned char[40];
        EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
        for (int i = 0; i < 300; ++i) ASSERT_EQ(a[i], 0);
        for (int i = 0; i < 200; ++i) ASSERT_EQ(w->b[i], 0);
        for (int i = 0; i < 40; ++i) ASSERT_EQ(n[i], 0);
        std::memset(a, 0xFF, 300);
        std::memset(w->b, 0xFF, 200);
        std::memset(n, 0xFF, 40);
        delete[] a;
        delete w;
        delete[] n;
    }
    // Zero bytes still gives a distinct block.
    void* z1 = ::operator new(0);
    void* z2 = ::operator new(0);
    EXPECT_NE(z1, nullptr);
    EXPECT_NE(z1, z2);
    ::operator delete(z1);
    ::operator delete(z2);
}

TEST_P(Memory, APairIsTwoBlocksEachReleasedAsAnyOther)
{
    // The second case asks for zero bytes and still has to get a block, from the 8-byte bucket.
    // The third pairs a large block with a cell, so the halves go back by different routes.
    struct Case {
        size_t first, second;
        int firstBucket, secondBucket;  // 0: a large block
    } cases[] = {{32, 128, 32, 128}, {0, 9, 8, 16}, {600, 24, 0, 32}, {40000, 100000, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const int64_t inUse = MemoryManager::m_InUse;
        void* a = nullptr;
        void* b = nullptr;
        Memory_AllocPair(c.first, c.second, &a, &b);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Two blocks apart: each takes its whole size without touching the other.
        std::memset(a, 0x11, c.first);
        std::memset(b, 0x22, c.second);
        // For a first size of 0 there is no last byte, and the index would wrap round.
        if (c.first) {
            EXPECT_EQ(static_cast<unsigned char*>(a)[c.first - 1], 0x11);
        }
        EXPECT_EQ(static_cast<unsigned char*>(b)[0], 0x22);
        if (buckets()) {
            EXPECT_EQ(bucketSize(a), c.firstBucket);
            EXPECT_EQ(bucketSize(b), c.secondBucket);
        }
        // The halves are released through different functions on purpose, as either must take a
        // block from the pair.
        VXFree(a);
        ::operator delete(b);
        // A bucket's new page stays in use; large blocks are counted one by one.
        if (!buckets() || (c.firstBucket == 0 && c.secondBucket == 0)) {
            EXPECT_EQ(MemoryManager::m_InUse, inUse);
        }
    }
}

// A block is told apart by the page it lies in, and pages found once are remembered by address:
// cells of several pages of every bucket, with system blocks made between them (which the system
// may place right beside a page), must each answer their own size however often they are asked,
// and go back where they came from.
TEST_P(Memory, EveryBlockKeepsItsOwnKindAcrossManyPages)
{
    const size_t sizes[] = {8, 16, 40, 100, 200, 400, 16384, 600, 5000};
    std::vector<std::pair<void*, int>> blocks;  // the block and the cell size it must answer
    for (int round = 0; round < 3000; ++round) {
        const size_t size = sizes[size_t(round) % std::size(sizes)];
        void* p = MemoryManager::Alloc(size, __FILE__, __LINE__, false);
        ASSERT_NE(p, nullptr);
        int cell = 0;
        // The cell for 40 bytes: 39 has 58 leading zeros in 64 bits, so 1 << (64 - 58) = 64. Sizes
        // up to 8 are handled first, which also keeps 0 away from __builtin_clzll, where the
        // result is undefined.
        if (buckets() && (size <= 512 || size == 16384))
            cell = size == 16384 ? 16384 : size <= 8 ? 8 : 1 << (64 - __builtin_clzll(size - 1));
        blocks.push_back({p, cell});
    }
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [p, cell] : blocks) {
            ASSERT_EQ(bucketSize(p), cell) << "pass " << pass;
            ASSERT_EQ(MemoryManager::IsAllocated(p), cell == 0) << "pass " << pass;
        }
    const int64_t inUse = MemoryManager::m_InUse;
    int64_t large = 0;
    // There are nine sizes, an odd number, so taking each second block still mixes them all. The
    // size is read before the block is freed.
    for (size_t i = 1; i < blocks.size(); i += 2) {
        if (blocks[i].second == 0) large += MemoryManager::GetSize(blocks[i].first);
        MemoryManager::Free(blocks[i].first);
    }
    // Freeing cells leaves m_InUse as it is, since their pages stay with the buckets; the drop
    // comes from the system blocks alone.
    EXPECT_EQ(MemoryManager::m_InUse, inUse - large);
    for (size_t i = 0; i < blocks.size(); i += 2) MemoryManager::Free(blocks[i].first);
    if (buckets()) bucketCheck("many pages");
}

INSTANTIATE_TEST_SUITE_P(BucketsOnAndOff, Memory, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SystemBlocks" : "Buckets"; });

// Installs the runner's failure handler for one test.
class MemoryFailure : public ::testing::Test {
protected:
    MMErrorHandlerFn saved = g_MMErrorHandler;
    void SetUp() override { g_MMErrorHandler = MMErrorHandler; }
    void TearDown() override { g_MMErrorHandler = saved; }
};

TEST_F(MemoryFailure, MainThreadRaisesTheFailureAsAScriptError)
{
    // Volatile, so the compiler cannot see the size as a constant and warn about the call or drop
    // it.
    volatile size_t huge = kHuge;
    EXPECT_EQ(ErrorOf([&] { VXAlloc(huge); }),
              "Memory allocation failed: Attempting to allocate 1152921504606846976 bytes\n");
    {
        // The same failure has two outcomes on the main thread: a script error normally, and null
        // while errors are suppressed.
        SuppressErrors quiet;
        EXPECT_EQ(VXAlloc(huge), nullptr);
    }
    // A realloc that fails leaves the old block as it was.
    char* p = static_cast<char*>(VXAlloc(16));
    std::memcpy(p, "keep", 5);
    {
        SuppressErrors quiet;
        EXPECT_EQ(VXRealloc(p, huge), nullptr);
    }
    EXPECT_STREQ(p, "keep");
    VXFree(p);
}

TEST_F(MemoryFailure, OtherThreadsGetNullInsteadOfAnException)
{
    // Starts as a non-null marker, so the null checked at the end must have come from VXAlloc.
    void* result = reinterpret_cast<void*>(1);
    bool threw = false;
    std::thread worker([&] {
        try {
            volatile size_t huge = kHuge;
            // An exception that left the thread function would end the whole process through
            // std::terminate, so it is caught and reported by a flag.
            result = VXAlloc(huge);
        } catch (...) {
            threw = true;
        }
    });
    // The join comes before the reads below, which makes them free of races on two plain
    // variables.
    worker.join();
    EXPECT_FALSE(threw);
    EXPECT_EQ(result, nullptr);
}

TEST_F(MemoryFailure, APairThatCannotBeHadKeepsNeitherBlock)
{
    volatile size_t huge = kHuge;
    // Both orders matter: with the huge size second, the first block has already been made and has
    // to be given back.
    for (bool hugeFirst : {true, false}) {
        SCOPED_TRACE(hugeFirst);
        const int64_t inUse = MemoryManager::m_InUse;
        void* a = reinterpret_cast<void*>(1);
        void* b = reinterpret_cast<void*>(1);
        // 100000 bytes make a system block, which m_InUse counts one by one; a leaked cell might
        // not show there.
        const size_t first = hugeFirst ? huge : 100000, second = hugeFirst ? 100000 : huge;
        EXPECT_EQ(ErrorOf([&] { Memory_AllocPair(first, second, &a, &b); }),
                  "Memory allocation failed: Attempting to allocate 1152921504606846976 bytes\n");
        // Without a handler the pair must report the failure by std::bad_alloc. The handler is put
        // back at once because the next round expects the script error again.
        g_MMErrorHandler = nullptr;
        EXPECT_THROW(Memory_AllocPair(first, second, &a, &b), std::bad_alloc);
        g_MMErrorHandler = MMErrorHandler;
        // The block that could be had went back, and the caller's pointers were left alone.
        EXPECT_EQ(MemoryManager::m_InUse, inUse);
        EXPECT_EQ(a, reinterpret_cast<void*>(1));
        EXPECT_EQ(b, reinterpret_cast<void*>(1));
    }
}

TEST_F(MemoryFailure, OperatorNewFormsNeverAnswerNullToThrowingCallers)
{
    volatile size_t huge = kHuge;
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);  // the handler's error is not let through
    // With the handler installed, its script error passes through the throwing form; without it
    // the standard exception takes over.
    EXPECT_THROW((void)::operator new(huge), VXKVLException);
    g_MMErrorHandler = nullptr;
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    EXPECT_THROW((void)::operator new(huge, std::align_val_t(64)), std::bad_alloc);
}

}  // namespace

#include <cstdio>
#include <string>
#include <unistd.h>

#include "runner/core/memory_log.h"

namespace {

// A file that cannot be opened gives an empty string, which then fails the comparison in the test.
// Binary mode keeps the length bytes as they are.
std::string ReadFile(const std::string& path)
{
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[256];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

TEST(MemoryLog, NamesAreIndexedByFirstAppearanceAndRecordsFramed)
{
    // The process id keeps test processes that run at the same time from sharing a file.
    std::string path = "/tmp/vx_memlog_" + std::to_string(getpid()) + ".bin";
    std::remove(path.c_str());
    // The name table belongs to the process and may already hold names, so indexes are compared
    // with this start.
    int first = g_curStringIndex;
    memLogEvent("nothing without a writer %d", 1);
    CLogWriter writer(path.c_str(), 64);
    g_memWriter = &writer;
    logName("alpha");
    logName("alpha");  // known: no second record
    EXPECT_EQ(iffLogGetName("alpha"), first);
    EXPECT_EQ(iffLogGetName("beta"), -1);
    int index = -1;
    // Adding a name this way gives it an index but writes no record: beta does not appear in the
    // expected file.
    EXPECT_TRUE(iffLogAddName("beta", &index));
    EXPECT_EQ(index, first + 1);
    EXPECT_FALSE(iffLogAddName("beta", &index));
    memLogEvent("e%d", 7);
    // Flushed before the file is read, while the writer is still alive.
    writer.Flush();
    g_memWriter = nullptr;
    // A record is a four-letter tag, a 32-bit length with the low byte first, and the text without
    // a terminator. The total of 23 is passed because the bytes contain zeros. The literals are
    // split so that the a of "alpha" is not read as part of the \x00 before it.
    std::string expected(
        "NAME\x05\x00\x00\x00"
        "alpha"
        "EVNT\x02\x00\x00\x00"
        "e7",
        8 + 5 + 8 + 2);
    EXPECT_EQ(ReadFile(path), expected);
    std::remove(path.c_str());
}

}  // namespace
