// labels: net platform
// The achievement cache file and its retry machine, queued script callbacks and the one-step
// pause event.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/strings.h"
#include "runner/net/achievement_cache.h"
#include "runner/net/platform_services.h"
#include "runner/platform/shell.h"
#include "tests/data/files_fixture.h"

namespace {

// Relative to the fixture's save directory, which the tests put in front.
const char kFile[] = "playerachievementcache.dat";

// Builds one record of the cache file by hand, so the tests do not lean on the code that writes
// it: a 4-byte kind, the name with its closing zero, and a 4-byte value, both numbers lowest byte
// first. Record(1, "hi", 77) is 4 + 3 + 4 = 11 bytes, the value stored as 4D 00 00 00.
std::string Record(uint32_t kind, const std::string& name, uint32_t value)
{
    std::string r;
    for (int i = 0; i < 4; ++i) r += char(kind >> (8 * i));
    r += name;
    r += '\0';
    for (int i = 0; i < 4; ++i) r += char(value >> (8 * i));
    return r;
}

// The bit pattern of a float, copied rather than converted: 50.0f gives 0x42480000, which a record
// stores as 00 00 48 42.
uint32_t FloatBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Walks the list from its head, so the result shows the order as well as the contents.
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (SAchivementCache* e = g_pAchievementCache_First; e; e = e->next) names.push_back(e->name);
    return names;
}

// The cache list and its posting state are globals, so they are reset on both sides of every test.
// The online system is switched off afterwards because some tests switch it on.
class AchievementCacheFile : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        AchievementCache_Reset();
    }
    void TearDown() override
    {
        AchievementCache_Reset();
        Set_AchievementSystem(false);
        FilesFixture::TearDown();
    }
};

TEST_F(AchievementCacheFile, TwoRecordsLoadInOrderAndAreWrittenBackByteForByte)
{
    std::string bytes = Record(2, "a", FloatBits(50.0f)) + Record(1, "b", 1200);
    // Checks the helper itself against literal bytes. The explicit length of 20 is needed because
    // the text contains zeros; 1200 is 0x4B0, hence B0 04 00 00.
    ASSERT_EQ(bytes, std::string("\x02\0\0\0a\0\0\0\x48\x42\x01\0\0\0b\0\xB0\x04\0\0", 20));
    Put(save + kFile, bytes);
    UpdateCache();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(g_pAchievementCache_First->kind, 2);
    EXPECT_EQ(g_pAchievementCache_Last->value, 1200u);
    EXPECT_FALSE(g_CacheDirty);
    EXPECT_EQ(Slurp(save + kFile), bytes);
}

TEST_F(AchievementCacheFile, LoadingStopsAtTheLimitAndAtACutRecord)
{
    // Each tail is an incomplete record after whole ones: the whole ones must load and the cut one
    // must leave nothing behind. In the first case the load ends one record past the limit, so the
    // last name is "s" followed by the limit itself.
    struct Case {
        const char* what;
        int records;
        std::string tail;
        int expected;
    } cases[] = {
        {"2100 records", 2100, "", kAchievementCacheLimit + 1},
        {"a name without its end", 3, std::string("\x01\0\0\0abc", 7), 3},
        {"a value cut short", 3, std::string("\x01\0\0\0z\0\x01\x02", 8), 3},
        {"a kind cut short", 1, std::string("\x01\0", 2), 1},
    };
    for (const Case& c : cases) {
        AchievementCache_Reset();
        std::string bytes;
        for (int i = 0; i < c.records; ++i) bytes += Record(1, "s" + std::to_string(i), uint32_t(i));
        Put(save + kFile, bytes + c.tail);
        UpdateCache();
        EXPECT_EQ(g_CacheCount, c.expected) << c.what;
        // back() needs a list that is not empty; every case expects at least one record.
        EXPECT_EQ(Names().back(), "s" + std::to_string(c.expected - 1)) << c.what;
    }
}

TEST_F(AchievementCacheFile, AnEmptyListLeavesTheFileAndALaterAddWritesIt)
{
    UpdateCache();
    EXPECT_EQ(g_CacheCount, 0);
    EXPECT_FALSE(Exists(save + kFile));
    int32_t score = 77;
    // Unlike AddAchievementCacheBlock followed by an update, this one call both adds the record
    // and writes the file.
    CacheAchievement(CACHE_SCORE, "hi", &score);
    EXPECT_EQ(Slurp(save + kFile), Record(1, "hi", 77));
}

TEST_F(AchievementCacheFile, AFailedPostGoesToTheBackAndTheNextStartsSixHundredAndTwoStepsLater)
{
    Set_AchievementSystem(true);
    for (const char* n : {"first", "second", "third"}) {
        int32_t v = 1;
        AddAchievementCacheBlock(CACHE_SCORE, n, &v);
    }
    // The first update takes the head of the list and starts posting it; the record stays listed
    // until a result is reported.
    UpdateAchievementCache();
    ASSERT_EQ(g_ComsState, COMS_POSTING);
    EXPECT_STREQ(g_pComsAchievement->name, "first");
    UpdateAchievementCache();  // no report yet: it waits
    EXPECT_EQ(g_ComsState, COMS_POSTING);

    // Plays the part of the service's answer. The report only sets the state; the next update acts
    // on it, moving the record and rewriting the file.
    Threaded_UpdateComsState(COMS_FAILED);
    UpdateAchievementCache();
    EXPECT_EQ(Names(), (std::vector<std::string>{"second", "third", "first"}));
    EXPECT_EQ(g_CacheCount, 3);
    EXPECT_EQ(g_ComsState, COMS_WAITING);
    EXPECT_EQ(g_pComsAchievement, nullptr);
    EXPECT_EQ(Slurp(save + kFile), Record(1, "second", 1) + Record(1, "third", 1) + Record(1, "first", 1));

    int steps = 0;
    // The bound of 1000 ends the loop if the retry never comes. The count includes the update that
    // starts the new post.
    while (g_ComsState != COMS_POSTING && steps < 1000) {
        UpdateAchievementCache();
        ++steps;
    }
    EXPECT_EQ(steps, kAchievementRetrySteps + 2);
    EXPECT_STREQ(g_pComsAchievement->name, "second");

    // A success removes the posted record and goes back to idle with no wait, and the next record
    // is not started in the same update.
    Threaded_UpdateComsState(COMS_POSTED);
    UpdateAchievementCache();
    EXPECT_EQ(Names(), (std::vector<std::string>{"third", "first"}));
    EXPECT_EQ(g_ComsState, COMS_IDLE);
}

// A kind that cannot be posted must not block the records behind it, but dropping it costs the
// same wait as a failed post, so "ok" is still unposted here.
TEST_F(AchievementCacheFile, AnUnknownKindAtTheHeadIsDroppedWithAWait)
{
    Set_AchievementSystem(true);
    int32_t v = 5;
    AddAchievementCacheBlock(9, "odd", &v);
    AddAchievementCacheBlock(CACHE_SCORE, "ok", &v);
    UpdateAchievementCache();
    EXPECT_EQ(Names(), std::vector<std::string>{"ok"});
    EXPECT_EQ(g_ComsState, COMS_WAITING);
    EXPECT_EQ(g_SleepCount, kAchievementRetrySteps);
}

// The record is kept, not dropped, while there is nowhere to send it.
TEST_F(AchievementCacheFile, WithoutAnOnlineSystemNothingIsPosted)
{
    int32_t v = 5;
    AddAchievementCacheBlock(CACHE_SCORE, "ok", &v);
    for (int i = 0; i < 5; ++i) UpdateAchievementCache();
    EXPECT_EQ(g_ComsState, COMS_IDLE);
    EXPECT_EQ(g_CacheCount, 1);
}

// One script call as the hook saw it. Arguments are kept as text, strings in quotes and numbers as
// whole numbers, so that 'x' and 7 fit in one list and cannot be confused.
struct Ran {
    int script;
    std::vector<std::string> args;
};
std::vector<Ran> s_ran;

// Stands in for running a script: it notes the index and arguments in s_ran, which is global
// because the hook has no other place to leave them.
bool RecordRun(int index, int argc, RValue* args, RValue*)
{
    Ran r{index, {}};
    for (int i = 0; i < argc; ++i) {
        const char* t = VXStringText(&args[i]);
        r.args.push_back(t ? std::string("'") + t + "'" : std::to_string(int(args[i].val)));
    }
    s_ran.push_back(r);
    // A script of the pass may queue another callback; it runs in the same pass.
    if (index == 8) KVLCallback(9, 0, nullptr);
    return true;
}

class Callbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_ran.clear();
        g_PlatformServiceHooks.performScript = RecordRun;
    }
    void TearDown() override
    {
        // Drains the queue while the recording hook is still in place, so a callback left by one
        // test cannot run in the next.
        ProcessKVLCallbacks();
        g_PlatformServiceHooks = SPlatformServiceHooks();
    }
};

TEST_F(Callbacks, RunInQueueOrderWithTheirArgumentsAndEmptyTheQueue)
{
    RValue args[2] = {MakeUndefined(), MakeReal(7)};
    VXCreateString(&args[0], "x");
    KVLCallback(3, 2, args);
    FREE_RValue(&args[0]);  // the queue holds its own copy
    KVLCallback(5, 0, nullptr);
    KVLCallback(8, 0, nullptr);
    ProcessKVLCallbacks();
    // Three were queued here and the fourth, script 9, was queued by script 8 during the pass.
    ASSERT_EQ(s_ran.size(), 4u);
    EXPECT_EQ(s_ran[0].script, 3);
    EXPECT_EQ(s_ran[0].args, (std::vector<std::string>{"'x'", "7"}));
    EXPECT_EQ(s_ran[1].script, 5);
    EXPECT_EQ(s_ran[2].script, 8);
    EXPECT_EQ(s_ran[3].script, 9);
    ProcessKVLCallbacks();
    EXPECT_EQ(s_ran.size(), 4u);
}

// Works on two flags: the system sets g_OSPauseEventRaised, and the step update turns it into
// g_OSPauseEvent, which lasts one step.
class PauseEvent : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_OSPauseEventRaised = g_OSPauseEvent = false;
        old = g_pConsoleSink;
        g_pConsoleSink = [](const char* text, bool) { s_console += text; };
        s_console.clear();
    }
    void TearDown() override
    {
        g_pConsoleSink = old;
        g_OSPauseEventRaised = g_OSPauseEvent = false;
    }
    ConsoleSinkFn old = nullptr;
    // Static because the sink is a plain function pointer, so the lambda in SetUp can capture
    // nothing.
    static std::string s_console;
};
std::string PauseEvent::s_console;

TEST_F(PauseEvent, IsReportedForExactlyTheStepAfterTheRaise)
{
    g_OSPauseEventRaised = true;
    UpdateVexoFunctions();
    EXPECT_TRUE(g_OSPauseEvent);
    EXPECT_NE(s_console.find("Pause event has been registered for this frame\n"), std::string::npos);
    s_console.clear();
    UpdateVexoFunctions();
    EXPECT_FALSE(g_OSPauseEvent);
    EXPECT_EQ(s_console, "Pause event has been unregistered\n");
    UpdateVexoFunctions();
    EXPECT_FALSE(g_OSPauseEvent);

    // Lost and regained between two steps: nothing to report.
    g_OSPauseEventRaised = true;
    g_OSPauseEventRaised = false;
    UpdateVexoFunctions();
    EXPECT_FALSE(g_OSPauseEvent);
}

TEST_F(PauseEvent, AResumeFromTheSystemLiftsTheRunnersPauseUnlessADebuggerHoldsIt)
{
    // Static so that the hooks below, lambdas without captures, can reach them.
    static bool paused, held;
    g_PlatformServiceHooks.clearRunPaused = [] { paused = false; };
    g_PlatformServiceHooks.debuggerHoldsPause = [] { return held; };
    for (bool debugger : {false, true}) {
        paused = true;
        held = debugger;
        RaiseOSPauseEvent_Metro(true);
        EXPECT_TRUE(g_OSPauseEventRaised);
        RaiseOSPauseEvent_Metro(false);
        EXPECT_FALSE(g_OSPauseEventRaised || g_OSPauseEvent);
        // Without a debugger the resume clears the pause; with one holding it, the pause stays, so
        // the result equals the loop's flag.
        EXPECT_EQ(paused, debugger);
    }
    // This fixture's TearDown does not touch the hooks, so they are put back here.
    g_PlatformServiceHooks = SPlatformServiceHooks();
}

}  // namespace
