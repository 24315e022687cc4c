// labels: core tsan
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "runner/core/memory.h"

namespace {

// Worker threads (audio, networking, the collector's free thread) allocate and free alongside
// the main thread; each thread's blocks must stay intact and go back cleanly.
TEST(MemoryThreads, ConcurrentAllocAndFreeAcrossSizes)
{
    bool saved = bucketAllocatorDisabled;
    MemoryManager::Init();
    bucketAllocatorDisabled = false;  // the buckets are the shared state under test
    constexpr int kThreads = 4;
    constexpr int kRounds = 3000;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            const size_t sizes[] = {8, 24, 100, 500, 700, 16384, 3000};
            void* held[7] = {};
            for (int i = 0; i < kRounds; ++i) {
                size_t k = static_cast<size_t>(i) % 7;
                if (held[k]) {
                    unsigned char* p = static_cast<unsigned char*>(held[k]);
                    if (p[0] != static_cast<unsigned char>(t) || p[sizes[k] - 1] != static_cast<unsigned char>(t))
                        failures[t]++;
                    VXFree(p);
                }
                unsigned char* p = static_cast<unsigned char*>(VXAlloc(sizes[k]));
                std::memset(p, t, sizes[k]);
                held[k] = p;
            }
            for (void* p : held) VXFree(p);
        });
    }
    for (std::thread& th : threads) th.join();
    bucketAllocatorDisabled = saved;
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
    bucketCheck("threads");
}

}  // namespace
