// labels: script
#include "runner/script/integer_conv.h"
#include "runner/script/text_grammar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// NaN compares unequal to everything, itself included, so EXPECT_EQ could never confirm an
// expected NaN. The branch is chosen by the wanted value.
void ExpectSame(double got, double want, const char* what)
{
    if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << what << " gave " << got;
    else EXPECT_EQ(got, want) << what;
}

// One conversion and its result. isInt64 tells which of the two value columns counts; the other
// holds a filler 0 that is not compared.
struct NumberCase {
    const char* text;
    double real;
    bool isInt64;
    int64_t i64;
};

TEST(TextGrammar, ToNumberTable)
{
    // The hex rows pin the border between the two results: 0x7fffffff = 2147483647 still comes
    // back as a real, while 0x80000000, one higher, comes back as a 64-bit integer.
    const NumberCase cases[] = {
        {"", 0, false, 0},
        {"   \t\n", 0, false, 0},
        {" 0x1A ", 26, false, 0},
        {"0X1a", 26, false, 0},
        {"0x", kNaN, false, 0},
        {"0xg", kNaN, false, 0},
        {"1X5", kNaN, false, 0},
        {"0x100000000", 0, true, 4294967296LL},
        {"0x7fffffff", 2147483647.0, false, 0},
        {"0x80000000", 0, true, 2147483648LL},
        {"0x1z", kNaN, false, 0},
        {"+Infinity", kInf, false, 0},
        {"Infinity", kInf, false, 0},
        {"-Infinity", -kInf, false, 0},
        {"infinity", kNaN, false, 0},
        {"-inf", -kInf, false, 0},
        {"12abc", kNaN, false, 0},
        {"12", 12, false, 0},
        {" 3.5 ", 3.5, false, 0},
        {".5", 0.5, false, 0},
        {"-2e3", -2000, false, 0},
        {"+", kNaN, false, 0},
        {"abc", kNaN, false, 0},
        {"\xC2\xA0"
         "7"
         "\xE2\x80\xA8",
         7, false, 0},  // no-break space and line separator
        {"\xEF\xBB\xBF"
         "8",
         8, false, 0},  // byte-order mark is a format character
        {"\xE3\x80\x80"
         "9",
         9, false, 0},  // ideographic space
        {"1\xE2\x80\x8B", 1, false, 0},  // zero-width space (format)
        {"1\xC3\xA9", kNaN, false, 0},  // a letter after the number
    };
    for (const NumberCase& c : cases) {
        // No row expects -12345, so an output that the function leaves unwritten shows up as a
        // mismatch.
        double r = -12345;
        int64_t i = -12345;
        bool isInt64 = JS_TextToNumber(c.text, false, &r, &i);
        EXPECT_EQ(isInt64, c.isInt64) << c.text;
        if (c.isInt64) EXPECT_EQ(i, c.i64) << c.text;
        else ExpectSame(r, c.real, c.text);
    }
}

TEST(TextGrammar, HexAsInt64WhenAsked)
{
    double r = 0;
    int64_t i = 0;
    // With the flag set even a small hex value such as 16 is delivered as a 64-bit integer instead
    // of a real.
    EXPECT_TRUE(JS_TextToNumber("0x10", true, &r, &i));
    EXPECT_EQ(i, 16);
    // Sixteen digits and more wrap in the 64-bit accumulator.
    EXPECT_FALSE(JS_TextToNumber("0x10000000000000005", false, &r, &i));
    EXPECT_EQ(r, 5.0);
}

struct ParseIntCase {
    const char* text;
    int radix;
    double want;
};

TEST(TextGrammar, ParseIntTable)
{
    // Radix 0 lets the text decide: "0x" selects 16, and "08" is plain decimal 8. With radix 8 the
    // "0x10" row stops at the x and gives 0, and a radix of 1 or 37 gives NaN. Results wrap to 32
    // bits: 4294967297 is 2^32 + 1 and becomes 1, 2147483648 becomes -2^31.
    const ParseIntCase cases[] = {
        {"  -0x1F", 0, -31},  {"08", 0, 8},
        {"z", 36, 35},        {"Z", 36, 35},
        {"ff", 16, 255},      {"0xff", 16, 255},
        {"0x10", 8, 0},       {"12", 37, kNaN},
        {"12", 1, kNaN},      {"", 0, kNaN},
        {"-", 0, kNaN},       {"+42abc", 0, 42},
        {"\v5", 0, kNaN},  // vertical tab is not skipped here
        {"4294967297", 0, 1}, {"2147483648", 0, -2147483648.0},
        {"101", 2, 5},
    };
    for (const ParseIntCase& c : cases) ExpectSame(JS_ParseIntText(c.text, c.radix), c.want, c.text);
}

TEST(TextGrammar, ParseFloatTable)
{
    // Parsing stops at the first character that cannot continue the number, so "xyz" is ignored.
    // Overflow gives NaN and underflow gives 0. The last argument is only the label for a failure.
    ExpectSame(JS_ParseFloatText(" 3.5e2xyz"), 350, "3.5e2xyz");
    ExpectSame(JS_ParseFloatText("abc"), kNaN, "abc");
    ExpectSame(JS_ParseFloatText("1e999"), kNaN, "1e999");
    ExpectSame(JS_ParseFloatText("1e-999"), 0, "1e-999");
    ExpectSame(JS_ParseFloatText("\n\t-2.25"), -2.25, "-2.25");
}

TEST(TextGrammar, IntegerConversions)
{
    // The fraction is cut toward zero first, then the value is reduced modulo 2^32 or 2^16:
    // 65537.9 becomes 65537 and then 1, and -1.5 becomes -1 and then 65535. Infinity turns into 0
    // in the fixed widths but survives JS_DoubleToInteger.
    struct C {
        double in, i32, u32, u16, integer;
    } cases[] = {
        {2147483648.0, -2147483648.0, 2147483648.0, 0, 2147483648.0},
        {4294967295.0, -1, 4294967295.0, 65535, 4294967295.0},
        {-1.5, -1, 4294967295.0, 65535, -1},
        {1e300, 0, 0, 0, 1e300},
        {kNaN, 0, 0, 0, 0},
        {-kInf, 0, 0, 0, -kInf},
        {65537.9, 65537, 65537, 1, 65537},
        {-2.5, -2, 4294967294.0, 65534, -2},
    };
    for (const C& c : cases) {
        EXPECT_EQ(JS_DoubleToInt32(c.in), c.i32) << c.in;
        EXPECT_EQ(JS_DoubleToUint32(c.in), c.u32) << c.in;
        EXPECT_EQ(JS_DoubleToUint16(c.in), c.u16) << c.in;
        EXPECT_EQ(JS_DoubleToInteger(c.in), c.integer) << c.in;
    }
}

TEST(TextGrammar, RelationalOrderOfTexts)
{
    EXPECT_TRUE(JS_TextLess("ab", "abc"));
    EXPECT_FALSE(JS_TextLess("abc", "ab"));
    EXPECT_FALSE(JS_TextLess("b", "a"));
    EXPECT_FALSE(JS_TextLess("a", "a"));
    EXPECT_TRUE(JS_TextLess("a", "b"));
    EXPECT_TRUE(JS_TextLess("", "a"));
    // By code point: U+00E9 (two bytes) sorts before U+4E00 (three bytes).
    EXPECT_TRUE(JS_TextLess("\xC3\xA9", "\xE4\xB8\x80"));
}

// A lead byte that promises more bytes than remain before the NUL must not read past it.
TEST(TextGrammar, TruncatedUtf8StopsAtTerminator)
{
    // 0xE4 announces three bytes, but only two stand before the NUL. The "xy" behind it is there
    // to be hit by a walk that steps over the terminator.
    const char cut[] = {'a', char(0xE4), char(0xB8), 0, 'x', 'y', 0};
    CCodepointIterator_UTF8 it(cut);
    EXPECT_EQ(it.GetNext(), uint32_t('a'));
    // What the cut character decodes to is left open; only the place where the walk stops is
    // checked.
    it.GetNext();
    EXPECT_TRUE(it.AtEnd());
    EXPECT_EQ(it.GetNext(), 0u);
    // Index 3 is the NUL itself, so the GetNext at the end returned 0 without moving on.
    EXPECT_EQ(it.Position(), 3u);
    EXPECT_FALSE(JS_TextLess(cut, "a"));
    double r;
    int64_t i;
    JS_TextToNumber("\xF0", false, &r, &i);
    EXPECT_TRUE(std::isnan(r));
}

}  // namespace
