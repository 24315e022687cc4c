// labels: core tsan
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runner/core/mutex.h"

namespace {

// Whether another thread can take the lock right now (and gives it back if it could).
bool OtherThreadCanTake(Mutex& m)
{
    bool took = false;
    std::thread([&] {
        took = m.TryLock();
        if (took) m.Unlock();
    }).join();
    return took;
}

// The lock is recursive for its holder: held once per Lock or successful TryLock, free for other
// threads only after as many unlocks; an unlock by another thread leaves it held.
TEST(Mutex, HeldUntilEveryLockOfItsHolderIsUndone)
{
    Mutex m("test");
    EXPECT_STREQ(m.GetName(), "test");
    EXPECT_TRUE(OtherThreadCanTake(m));
    m.Lock();
    EXPECT_TRUE(m.TryLock());
    m.Lock();
    EXPECT_FALSE(OtherThreadCanTake(m));
    m.Unlock();
    m.Unlock();
    EXPECT_FALSE(OtherThreadCanTake(m));
    m.Unlock();
    EXPECT_TRUE(OtherThreadCanTake(m));
    // Taken by another thread, it is not this thread's to take again.
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        m.Lock();
        held = true;
        while (!release) std::this_thread::yield();
        m.Unlock();
    });
    while (!held) std::this_thread::yield();
    EXPECT_FALSE(m.TryLock());
    m.Unlock();  // not this thread's hold: it stays
    EXPECT_FALSE(m.TryLock());
    release = true;
    holder.join();
    EXPECT_TRUE(m.TryLock());
    m.Unlock();
}

// Threads that wait for the lock sleep and are woken: no update made under it is lost, however
// the threads interleave, nested or not.
TEST(Mutex, ExcludesEveryOtherThreadUnderContention)
{
    static constinit Mutex m("contended");
    constexpr int kThreads = 4, kRounds = 20000;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                MutexGuard outer(m);
                if ((i + t) % 3 == 0) {
                    MutexGuard inner(m);
                    ++counter;
                } else {
                    const long seen = counter;
                    if (i % 64 == 0) std::this_thread::yield();  // held across a switch now and then
                    counter = seen + 1;
                }
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(counter, long(kThreads) * kRounds);
    EXPECT_TRUE(OtherThreadCanTake(m));
}

}  // namespace
