/*
 * Lets a test run steer the runner through environment variables, which one function reads in a
 * single pass. Mac_Startup calls it after the command line and before the modules start. Apart
 * from the date, which needs an accepted clock, the settings do not depend on each other. A value
 * that does not parse or is out of range is skipped without a message.
 */
#include "runner/run/process/test_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "runner/core/gc.h"
#include "runner/core/random.h"
#include "runner/core/strings.h"
#include "runner/core/timing.h"
#include "runner/net/platform_services.h"
#include "runner/platform/shell.h"
#include "runner/platform/touch_test_script.h"
#include "runner/run/game_file/run_console.h"

namespace {

// A whole number from the variable, or false when it is unset or not one.
bool Number(const char* name, long long* out)
{
    const char* text = std::getenv(name);
    if (!text || !*text) return false;
    char* end = nullptr;
    long long n = std::strtoll(text, &end, 10);
    // Anything left after the number refuses the whole value: "12x" stops at the x and returns
    // false, with *out untouched.
    if (*end) return false;
    *out = n;
    return true;
}

// A local date and time "YYYY-MM-DD hh:mm:ss" in seconds since the epoch, or false.
bool LocalDate(const char* text, long long* out)
{
    std::tm t{};
    char tail = 0;
    // The last %c is there to fail. Six conversions mean the text ended with the seconds;
    // "2024-03-05 10:20:30Z" yields seven and is refused.
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d%c", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec,
                    &tail) != 6)
        return false;
    // tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2. The -1 below
    // leaves it to mktime whether daylight saving applies on that date.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&t);
    if (seconds == std::time_t(-1)) return false;
    *out = static_cast<long long>(seconds);
    return true;
}

}  // namespace

void TestHooks_FromEnvironment()
{
    long long n = 0;
    if (Number("VX_TEST_CLOCK", &n) && n > 0 && n <= 10000000) {
        Timing_SetFixedFrame(n);
        Run_ReleaseOutput("Test clock: %lld microseconds a frame\n", n);
        const char* date = std::getenv("VX_TEST_DATE");
        if (date && LocalDate(date, &n)) {
            Timing_SetFixedDate(n);
            Run_ReleaseOutput("Test date: %s\n", date);
        }
    }
    if (Number("VX_TEST_SEED", &n)) {
        g_bRandomPinned = true;
        // The cast keeps the low 32 bits, so -1 seeds with 4294967295.
        g_nRandomPinnedSeed = static_cast<uint32_t>(n);
        InitRandom(g_nRandomPinnedSeed);
    }
    if (Number("VX_TEST_COLLECT", &n) && n == 1) g_fDoGC = true;
    if (Number("VX_TEST_LOSE_CONTEXT", &n) && n > 0 && n <= 1000000) {
        Shell_LoseContextBeforeFrame(int(n));
        Run_ReleaseOutput("Test context loss: before frame %lld\n", n);
    }
    if (const char* touch = std::getenv("VX_TEST_TOUCH")) {
        TouchTestScript_Start(touch);
        Run_ReleaseOutput("Test touches: %s\n", touch);
    }
    // "index:text": script index, run with the text from outside the game step, as a platform
    // service's thread would queue it.
    if (const char* cb = std::getenv("VX_TEST_CALLBACK")) {
        char* end = nullptr;
        long index = std::strtol(cb, &end, 10);
        // "3:hi" runs script 3 with "hi", and "3:" passes an empty text. A missing number, a
        // missing colon or a negative index drops the request.
        if (end != cb && *end == ':' && index >= 0) {
            RValue text = MakeUndefined();
            VXCreateString(&text, end + 1);
            KVLCallback(int(index), 1, &text);
            FREE_RValue(&text);
            Run_ReleaseOutput("Test callback: script %ld\n", index);
        }
    }
}
