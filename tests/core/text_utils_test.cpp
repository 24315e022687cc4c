// labels: core
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/text_utils.h"

namespace {

// Negative numbers are a minus sign and the magnitude in whatever base, not two's complement: -10
// in base 2 is "-1010". Bases 1 and 37 give empty text. INT_MIN is the edge case, as its magnitude
// 2147483648 does not fit in an int.
TEST(TextUtils, ItoaTable)
{
    struct Case {
        int value;
        int base;
        const char* text;
    } cases[] = {
        {255, 16, "ff"},
        {-10, 2, "-1010"},
        {5, 1, ""},
        {5, 37, ""},
        {0, 10, "0"},
        {INT_MIN, 10, "-2147483648"},
        {INT_MAX, 36, "zik0zj"},
        {INT_MIN, 2, "-10000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        // INT_MIN in base 2 needs 33 characters and a terminator, which 40 bytes can hold. The
        // "junk" shows that a refused base really empties the buffer.
        char buf[40] = "junk";
        EXPECT_STREQ(_itoa(c.value, buf, c.base), c.text) << c.value << " base " << c.base;
    }
}

TEST(TextUtils, CaseConversionTouchesAsciiLettersOnly)
{
    // A writable array, because both calls convert in place; the second starts from the first
    // one's result.
    char text[] = "aZ\xc3\xa9-q1";
    EXPECT_STREQ(strupr(text), "AZ\xc3\xa9-Q1");
    EXPECT_STREQ(strlwr(text), "az\xc3\xa9-q1");
}

TEST(TextUtils, SixteenBitRoundTrip)
{
    uint16_t* wide = ASCIIToUnicode("Hi!");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[0], 'H');
    EXPECT_EQ(wide[2], '!');
    EXPECT_EQ(wide[3], 0);
    char* back = UnicodeToASCII(wide);
    EXPECT_STREQ(back, "Hi!");
    // Both conversions return allocated memory that the caller must free.
    VXFree(wide);
    VXFree(back);
    EXPECT_FALSE(IsBigEndian());
}

std::string g_sunk;
void Sink(const char* text, bool) { g_sunk += text; }

TEST(Consoles, StartUpConsoleDiscardsAndTheRunnerConsolePrints)
{
    ConsoleSinkFn saved = g_pConsoleSink;
    g_pConsoleSink = Sink;
    g_sunk.clear();
    init_csol->Output("dropped %d\n", 1);
    EXPECT_EQ(g_sunk, "");
    EXPECT_EQ(dbg_csol, rel_csol);
    dbg_csol->Output("shown %d\n", 2);
    EXPECT_EQ(g_sunk, "shown 2\n");
    // Compared as a difference, since the counter is global and may not start at zero.
    int before = g_totalSpineErrors;
    ReportSpineError("bad bone");
    EXPECT_EQ(g_totalSpineErrors, before + 1);
    EXPECT_STREQ(g_lastSpineError, "bad bone");
    EXPECT_EQ(g_sunk, "shown 2\nSpine Error:bad bone\n");
    // Put back so that later output does not go on landing in g_sunk.
    g_pConsoleSink = saved;
}

}  // namespace
