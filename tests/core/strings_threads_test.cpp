// labels: core tsan
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

namespace {

// The collector's free thread drops string references while the main thread copies and drops
// others: counts must neither be lost nor free the text early.
TEST(StringsThreads, CountsSurviveConcurrentCopiesAndReleases)
{
    RValue origin = MakeUndefined();
    VXCreateString(&origin, "shared text");
    RefString* holder = origin.pRefString;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&origin] {
            for (int i = 0; i < kRounds; ++i) {
                RValue copy;
                COPY_RValue(&copy, &origin);
                if (VXStringText(&copy)[0] != 's') ADD_FAILURE();
                FREE_RValue(&copy);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(holder->count(), 1);
    EXPECT_STREQ(VXStringText(&origin), "shared text");
    FREE_RValue(&origin);
}

// Values handed to another thread, each released there: the last release frees the text once.
TEST(StringsThreads, LastReleaseOnAnotherThreadFreesOnce)
{
    for (int round = 0; round < 200; ++round) {
        RValue a = MakeUndefined();
        VXCreateString(&a, "handed over");
        RValue b;
        COPY_RValue(&b, &a);
        std::thread other([&b] { FREE_RValue(&b); });
        FREE_RValue(&a);
        other.join();
        EXPECT_EQ(a.kind, VALUE_UNDEFINED);
        EXPECT_EQ(b.kind, VALUE_UNDEFINED);
    }
}

}  // namespace
