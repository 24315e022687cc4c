// labels: core
// An array asked to grow past what the memory can hold: the runner's error, the array as it was,
// no memory touched. The address space of the test process is narrowed for the growth, so the
// allocation fails for real.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <cstdio>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "tests/core/core_test_util.h"
#include "tests/core/gc_fixture.h"

namespace {

// Narrows the address space to what the process maps now plus `headroom` for one scope.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t headroom)
    {
        getrlimit(RLIMIT_AS, &m_saved);
        unsigned long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        rlimit narrow = m_saved;
        narrow.rlim_cur = rlim_t(pages) * 4096 + headroom;
        m_ok = pages > 0 && setrlimit(RLIMIT_AS, &narrow) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_saved); }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    bool m_ok = false;
};

class ArrayGrowth : public GCWorld {};

TEST_F(ArrayGrowth, PastWhatMemoryHoldsRaisesTheErrorAndKeepsTheArray)
{
    RValue v = MakeUndefined();
    v.kind = VALUE_ARRAY;
    v.pRefArray = ARRAY_RefAlloc();
    ASSERT_NE(ARRAY_LVAL_RValue(&v, 3), nullptr);
    *ARRAY_LVAL_RValue(&v, 3) = MakeReal(7);
    RefDynamicArrayOfRValue* a = v.pRefArray;
    std::string error;
    {
        AddressSpaceLimit limit(size_t(256) << 20);
        ASSERT_TRUE(limit.ok());
        // 100,000,000 entries take 1.6 GB.
        error = ErrorOf([&] { ARRAY_LVAL_RValue(&v, 99999999); });
        SuppressErrors quiet;
        EXPECT_EQ(ARRAY_LVAL_RValue(&v, 99999999), nullptr);
        RValue x = MakeReal(1);
        SET_RValue_Array(&v, &x, nullptr, 99999999);
    }
    EXPECT_EQ(error, "Memory allocation failed: an array cannot grow to 100000000 entries (1600000000 bytes)");
    EXPECT_EQ(v.pRefArray, a);
    EXPECT_EQ(Array_GetLength(a), 4);
    EXPECT_EQ(Array_GetEntry(a, 3)->val, 7);
    // The largest index has no length to grow to.
    EXPECT_EQ(ErrorOf([&] { ARRAY_LVAL_RValue(&v, INT_MAX); }), "an array cannot have 2147483647 entries");
    EXPECT_EQ(Array_GetLength(a), 4);
    FREE_RValue(&v);
}

}  // namespace
