#pragma once
// The memory manager: size buckets for small blocks, headed system blocks for the rest.
// Every block of the engine comes from here, tagged with the caller's source file and line.
#include <cstddef>
#include <cstdint>

class Mutex;

// Receives allocation failures; the runner installs one that raises a script error.
typedef void (*MMErrorHandlerFn)(const char* text, bool fatal);
extern MMErrorHandlerFn g_MMErrorHandler;
extern Mutex g_MemoryMutex;
extern int g_FrameCounter;
// When set every request goes to headed system blocks (forced on in sanitizer builds, so that
// the sanitizers see each block).
extern bool bucketAllocatorDisabled;
extern bool bucketsShouldInit;

class MemoryManager {
public:
    static int64_t m_Total;
    static int64_t m_InUse;
    static int64_t m_StandardCount;
    static int64_t m_StandardSize;

    static void Init();
    static void Quit() {}
    static void CheckMemory() {}
    static void DisplayMemoryError() {}
    static void memLogPushContext(const char*) {}
    static void memLogPopContext() {}
    static void logLocation(const char*, int) {}
    static void printPageInfo(...) {}
    static int GetStackTrace() { return 0; }

    static void* Alloc(size_t size, const char* file, int line, bool zero);
    static void* _Alloc(size_t size, const char* file, int line, bool zero);
    static void* AllocAligned(size_t size, int alignment, const char* file, int line, bool zero);
    static void* ReAlloc(void* p, size_t size, const char* file, int line, bool flag);
    static void SetLength(void** pp, size_t size, const char* file, int line);
    static void Free(const void* p);
    static bool IsAllocated(const void* p);
    static int GetSize(const void* p);
    static void DumpMemory(void (*callback)(void* user, const char* key, int64_t value), void* user);
};

void Memory_Tick();

// Bucket layer (also used by the statistics and the debugger link).
void* bucketAlloc(size_t size, bool zero);
bool bucketFree(const void* p);
int bucketSize(const void* p);
int64_t bucketFreeSize();
void bucketCheck(const char* tag);

// The handler the runner installs at start-up: a script error on the main thread, a console
// report elsewhere.
void MMErrorHandler(const char* text, bool fatal);

// Allocation entry points of the runtime. The defaults pick up the caller's file and line.
void* VXAlloc(size_t n, const char* file = __builtin_FILE(), int line = __builtin_LINE());
void* VXRealloc(void* p, size_t n, const char* file = __builtin_FILE(), int line = __builtin_LINE());
void VXFree(const void* p);
char* VXStrDup(const char* s, const char* file = __builtin_FILE(), int line = __builtin_LINE());
void VXStrFree(const char* s);

// Holds the memory manager's lock across many releases (it is recursive): a
// thread freeing thousands of blocks takes it once per batch instead of
// trading it with the main thread block by block.
class MemoryBatchLock {
public:
    MemoryBatchLock();
    ~MemoryBatchLock();
    MemoryBatchLock(const MemoryBatchLock&) = delete;
    MemoryBatchLock& operator=(const MemoryBatchLock&) = delete;
};

// Two blocks, not zeroed, in one pass through the lock, each released as any other block (VXFree
// or delete): an object made together with its first table takes the lock once, not once a
// block, and zeroes them itself, where their sizes are known. Throws std::bad_alloc when either
// cannot be had, having released the other.
void Memory_AllocPair(size_t first, size_t second, void** a, void** b);
// `n` such pairs in one pass, into as[0..n) and bs[0..n); on failure none is kept.
void Memory_AllocPairs(size_t first, size_t second, int n, void** as, void** bs);

// Tagged forms of operator new; every form zero-fills.
void* operator new(size_t size, const char* file, int line);
void* operator new[](size_t size, const char* file, int line);
void operator delete(void* p, const char* file, int line) noexcept;
void operator delete[](void* p, const char* file, int line) noexcept;
