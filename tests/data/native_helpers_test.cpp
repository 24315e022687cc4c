// labels: ds grids tsan
// The helpers native code builds script results with: add semantics, return values, the
// nested flag, queue pairs, and producers on other threads filling maps while scripts read.
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "runner/data/ds_native.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "tests/data/ds_call.h"

namespace {

// Builds maps, lists and queues with the native helpers and mostly checks them through the script
// built-ins, which DsCall and DsNum run by name, so both sides must agree on handles and stored
// kinds. The global g_fSuppressErrors decides whether a bad handle throws or the call returns, and
// it is off at the start of each test. The last test adds several producer threads that share one
// map with the main thread.
class NativeHelpers : public ::testing::Test {
protected:
    // String keys are hashed by CRC, so the CRC setup runs before a test can fill a map.
    void SetUp() override
    {
        InitFastCRC();
        DsRegisterOnce();
        g_fSuppressErrors = false;
    }
    // Frees whatever a test left alive, and clears the flag again in case the test ended while it
    // was set.
    void TearDown() override
    {
        FreeAllDataStructures();
        g_fSuppressErrors = false;
    }
};

// Gives the null text argument the type const char*, which a bare nullptr does not have.
const char* const kNoText = nullptr;

TEST_F(NativeHelpers, CreateDsMapKeepsTheFirstOfARepeatedKey)
{
    // The count is followed by that many groups of key, number and text; the text is stored when
    // it is not null, otherwise the number. Three groups leave two entries here because "k"
    // repeats, and its first value 1.0 stays.
    int m = CreateDsMap(3, "k", 1.0, kNoText, "k", 0.0, "text", "name", 0.0, "vx");
    EXPECT_EQ(DsNum("ds_map_size", {Real(m)}), 2);
    Val v = DsCall("ds_map_find_value", {Real(m), Str("k")});
    EXPECT_EQ(v.v.kind, VALUE_REAL);
    EXPECT_EQ(v.v.val, 1);
    EXPECT_EQ(TextOf(DsCall("ds_map_find_value", {Real(m), Str("name")}).get()), "vx");
}

TEST_F(NativeHelpers, AddToDsMapAnswersWhetherTheMapWasThere)
{
    int m = CreateDsMap(0);
    const struct {
        int handle;
        const char* key;
        int expected;
    } cases[] = {{m, "a", 1}, {m, "a", 1}, {m, nullptr, 0}, {m + 1, "a", 0}, {-1, "a", 0}, {1 << 30, "a", 0}};
    // The answer tells whether the map and key were usable, not whether something was added: the
    // second "a" still gives 1, while a null key or an unknown handle gives 0.
    for (const auto& c : cases) EXPECT_EQ(AddToDsMap(c.handle, c.key, 5.0), c.expected) << c.handle;
    EXPECT_EQ(AddToDsMap(m, "a", "later"), 1) << "an existing key keeps its value";
    EXPECT_EQ(DsNum("ds_map_find_value", {Real(m), Str("a")}), 5);
    EXPECT_EQ(AddBoolToDsMap(m, "flag", true), 1);
    EXPECT_EQ(DsCall("ds_map_find_value", {Real(m), Str("flag")}).v.kind, VALUE_BOOL);
    DsCall("ds_map_destroy", {Real(m)});
    EXPECT_EQ(AddToDsMap(m, "b", 1.0), 0) << "a destroyed map";
    EXPECT_EQ(GetDsMap(m), nullptr);

    int n = CreateDsMap(0);
    EXPECT_TRUE(F_DsMapAdd_Internal(n, "i64", (int64_t)1 << 40, false));
    // Here false also means that the key already existed, unlike AddToDsMap, which answers 1 in
    // that case.
    EXPECT_FALSE(F_DsMapAdd_Internal(n, "i64", 2.0));
    EXPECT_TRUE(F_DsMapAdd_Internal(n, 3.0, "three"));
    EXPECT_FALSE(F_DsMapAdd_Internal(n, 3.0, 4.0));
    EXPECT_FALSE(F_DsMapAdd_Internal(n + 7, "x", 1.0));
    EXPECT_EQ(DsCall("ds_map_find_value", {Real(n), Str("i64")}).v.v64, (int64_t)1 << 40);
    // The key was added as the real 3.0 and is found with an int32 3, since equal numbers match
    // across kinds.
    EXPECT_EQ(TextOf(DsCall("ds_map_find_value", {Real(n), I32(3)}).get()), "three");
}

TEST_F(NativeHelpers, MainThreadHelpersGoThroughTheBuiltIns)
{
    int m = dsMapCreate();
    int l = dsListCreate();
    dsMapAddInt(m, "int", 4);
    dsMapAddString(m, "s", "str");
    dsMapAddInt64(m, "big", 1LL << 50);
    dsMapAddPtr(m, "p", &m);
    dsMapAddList(m, "list", l);
    EXPECT_EQ(DsNum("ds_map_size", {Real(m)}), 5);
    EXPECT_EQ(DsCall("ds_map_is_list", {Real(m), Str("list")}).v.val, 1);
    EXPECT_EQ(DsCall("ds_map_find_value", {Real(m), Str("p")}).v.ptr, &m);

    dsListAddDouble(l, 2.5);
    dsListAddString(l, "x");
    // The map already holds this list, so the two now refer to each other by handle.
    dsListAddMap(l, m);
    EXPECT_EQ(dsListGetSize(l), 3);
    EXPECT_EQ(DsCall("ds_list_is_map", {Real(l), Real(2)}).v.val, 1) << "the new last entry names a map";
    EXPECT_EQ(DsNum("ds_list_find_value", {Real(l), Real(2)}), m) << "the script sees the plain handle";
    EXPECT_STREQ(dsListGetValueString(l, 1), "x");
    // Entry 0 is the real 2.5, and the text getter answers null for it instead of converting.
    EXPECT_EQ(dsListGetValueString(l, 0), nullptr);
    EXPECT_EQ(dsListGetValueDouble(l, 0), 2.5);
    EXPECT_EQ(DsErrorOf("ds_list_size", {Real(l + 3)}), "Data structure with index does not exist.");
    EXPECT_THROW(dsListAddInt(l + 3, 1), VXKVLException);
    g_fSuppressErrors = true;
    // With errors suppressed the same bad handle gives size 0 instead of an exception.
    EXPECT_EQ(dsListGetSize(l + 3), 0);
    g_fSuppressErrors = false;
    dsMapClear(m);
    EXPECT_EQ(DsNum("ds_map_size", {Real(m)}), 0);
    DestroyDsList(l);
    EXPECT_THROW(DestroyDsMap(m + 4), VXKVLException);
}

TEST_F(NativeHelpers, QueuePairsTakeTheTextOrPointerWhenGiven)
{
    int q = DsQueueCreate();
    // The count is in pairs of number and text, and each pair queues one value: 1.0 for the null
    // text, then "s" in place of 0.0.
    DsQueueEnqueue(q, 2, 1.0, kNoText, 0.0, "s");
    int target = 0;
    // The casts make both arguments plain void pointers; as with text, a null one lets the number
    // 7.0 through.
    DsQueueEnqueuePtr(q, 2, 7.0, (void*)nullptr, 0.0, (void*)&target);
    EXPECT_EQ(DsQueueSize(q), 4);
    Val v;
    DsQueueDequeue(q, &v.v);
    EXPECT_EQ(v.v.kind, VALUE_REAL);
    EXPECT_EQ(v.v.val, 1);
    DsQueueDequeue(q, &v.v);
    EXPECT_EQ(TextOf(v.get()), "s");
    DsQueueDequeue(q, &v.v);
    EXPECT_EQ(v.v.val, 7);
    DsQueueDequeue(q, &v.v);
    EXPECT_EQ(v.v.kind, VALUE_PTR);
    EXPECT_EQ(v.v.ptr, &target);
    DsQueueEnqueue(q, 1, 3.0, kNoText);
    DsQueueClear(q);
    EXPECT_EQ(DsQueueSize(q), 0);
    // A negative handle is ignored without a word.
    DsQueueEnqueue(-1, 1, 1.0, kNoText);
    DsQueueDequeue(-1, &v.v);
    DsQueueClear(-1);
    EXPECT_EQ(DsQueueSize(-1), 0);
}

TEST_F(NativeHelpers, ProducersOnOtherThreadsFillMapsWhileScriptsRead)
{
    int shared = dsMapCreate();
    constexpr int kThreads = 4;
    constexpr int kEach = 150;
    // Sized before the threads start, so each thread appends only to its own inner vector and
    // needs no lock for it.
    std::vector<std::vector<int>> made(kThreads);
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing t; the rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                made[t].push_back(CreateDsMap(2, "id", (double)i, kNoText, "key", 0.0, key.c_str()));
                AddToDsMap(shared, key.c_str(), (double)i);
                // Real keys run from t * 150 to t * 150 + 149, so no two threads share one and
                // each round adds exactly two entries to the shared map.
                F_DsMapAdd_Internal(shared, (double)(t * kEach + i), key.c_str());
                if (CDS_Map* m = GetDsMap(made[t].back())) {
                    // Working on the map through its raw pointer bypasses the helpers, so the
                    // mutex is held during the access.
                    DS_AutoMutex lock;
                    m->Size();
                }
            }
            running--;
        });
    }
    // The main thread walks the shared map as a script would while it grows.
    while (running > 0) {
        Val first = DsCall("ds_map_find_first", {Real(shared)});
        DsCall("ds_map_size", {Real(shared)});
        // The first key may be a number, or there may be none yet, so only a string key is looked
        // up.
        if (first.v.kind == VALUE_STRING) DsCall("ds_map_find_value", {Real(shared), first});
    }
    // The loop above ends when the counter reaches 0, but only the join makes it certain that the
    // threads have finished before made is read.
    for (std::thread& th : threads) th.join();

    // 4 threads * 150 rounds * 2 keys = 1200 entries; a lost insertion would lower the count.
    EXPECT_EQ(DsNum("ds_map_size", {Real(shared)}), kThreads * kEach * 2);
    std::vector<int> all;
    for (auto& v : made) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    // Sorting puts equal handles side by side, so one pass over the 600 handles finds a repeat.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "no two maps share a handle";
    EXPECT_EQ(DsNum("ds_map_find_value", {Real(made[2][17]), Str("id")}), 17);
}

}  // namespace
