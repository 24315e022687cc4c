// labels: ds tsan
// Threads that build asynchronous results create maps while the main thread does: no two may
// receive the same slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "runner/core/checksum.h"
#include "runner/core/function_table.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/ds_handles.h"
#include "runner/data/map.h"

namespace {

// Four threads create 200 maps each through the routine registered for ds_map_create, and the
// collected handles are then sorted to show that they are distinct and without gaps. Registration
// comes before the threads start, and the final free after all have joined.
TEST(DsHandlesThreads, ConcurrentCreationGivesDistinctHandles)
{
    InitFastCRC();
    InitDataStructuresFunctions();
    int id = -1;
    ASSERT_TRUE(Code_Function_Find("ds_map_create", &id));
    TRoutine create = the_functions[id].f_routine;

    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::vector<int>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. Each thread appends only to
        // its own got[t], so that needs no lock.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                RValue result = MakeUndefined();
                create(result, nullptr, nullptr, 0, nullptr);
                got[t].push_back((int)result.val);
                if (i % 3 == 0) {
                    DS_AutoMutex lock;
                    static_cast<CDS_Map*>(DS_TableGet(themaps, (int)result.val))->Size();
                }
            }
        });
    }
    for (std::thread& th : threads) th.join();

    std::vector<int> all;
    for (auto& v : got) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.front(), 0);
    // 800 distinct handles running from 0 to 799 leave no gap.
    EXPECT_EQ(all.back(), kThreads * kEach - 1);
    FreeAllDataStructures();
}

}  // namespace
