// labels: core
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value_ops.h"
#include "tests/core/core_test_util.h"

namespace {

// Names the built-in in the readers' messages for the tests of this file.
class Readers : public ::testing::Test {
protected:
    // Stands in as the running built-in: the readers take its name for their messages, and report
    // argument index 0 as "argument 1".
    RFunction fn{};
    RFunction* saved = nullptr;
    void SetUp() override
    {
        std::strcpy(fn.f_name, "test_fn");
        saved = g_pFunction;
        g_pFunction = &fn;
    }
    void TearDown() override
    {
        g_pFunction = saved;
        // VXGetString keeps converted texts in the nursery, so pointers it returned in a test are
        // not to be used after this.
        NurseryReset();
    }
};

VXRValue S(const char* t) { return VXRValue(t); }

// A double's text with every digit it needs to read back as itself.
std::string ExactText(double d)
{
    char text[40];
    // Seventeen significant digits identify any double. The longest such text has 24 characters
    // and fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

TEST_F(Readers, Int32Table)
{
    // An empty error means that the value is checked instead. Text is read up to the first
    // character that is no digit, so "12ab" is 12, but a leading minus or space is refused. Reals
    // are cut to 64 bits and the low half is kept: 4294967297 is 2^32 + 1 and gives 1.
    struct Case {
        VXRValue v;
        int32_t expected;
        const char* error;
    } cases[] = {
        {S("12ab"), 12, ""},
        {S("-5"), 0, "test_fn argument 1 incorrect type (string) expecting a Number (VXGI32)"},
        {S(" 5"), 0, "test_fn argument 1 incorrect type (string) expecting a Number (VXGI32)"},
        {VXRValue(2.9), 2, ""},
        {VXRValue(-2.9), -2, ""},
        {VXRValue(4294967296.0), 0, ""},
        {VXRValue(4294967297.0), 1, ""},
        {VXRValue(1e300), 0, ""},  // beyond 64 bits: the integer minimum, whose low half is 0
        {VXRValue(NAN), 0, ""},
        {VXRValue(0x100000007LL), 7, ""},
        {VXRValue::Bool(true), 1, ""},
        {VXRValue::Undefined(), 0, "test_fn argument 1 incorrect type (undefined) expecting a Number (VXGI32)"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.error);
        int32_t got = -99;
        EXPECT_EQ(ErrorOf([&] { got = VXGetInt32(&c.v, 0); }), c.error);
        // When an error is raised the assignment never happens and `got` still holds -99, so the
        // value is compared only for the rows without one.
        if (!*c.error) {
            EXPECT_EQ(got, c.expected);
        }
    }
    SuppressErrors quiet;
    VXRValue u = VXRValue::Undefined();
    // With errors suppressed the reader returns 0 for a value it cannot read.
    EXPECT_EQ(VXGetInt32(&u, 0), 0);
}

// A real read as an integer at the edges of 32 and 64 bits: the largest value that fits truncates
// to itself, the first that does not gives the integer minimum (the value conversions), or the
// low 32 bits of its 64-bit truncation (the argument readers).
TEST_F(Readers, IntegerReadsAtTheEdgesOfTheirWidths)
{
    const double two31 = 2147483648.0, two63 = 9223372036854775808.0;
    // Doubles just below 2^63 are 1024 apart, so this is 2^63 - 1024, the largest double that fits
    // in 64 bits.
    const double below63 = std::nextafter(two63, 0.0);
    struct Case {
        double value;
        // The two part ways outside 32 bits. For 2^32 - 1 the conversion gives INT32_MIN and the
        // reader the low half, which is -1. For -2^31 - 1 the low half is 0x7FFFFFFF, so the
        // reader gives INT32_MAX.
        int32_t int32, getInt32;  // INT32_RValue, VXGetInt32
        // Negative reals down to -2^31 wrap, so -2^31 + 1 gives 0x80000001; anything lower stops
        // at 0x80000000. Positive ones keep the low half of their 64-bit truncation, and 2^63
        // gives 0.
        uint32_t getUint32;
        // 2^63 is the first value that does not fit and gives INT64_MIN, the same result as -2^63,
        // which does fit.
        int64_t int64;  // INT64_RValue and VXGetInt64 alike
    } cases[] = {
        {two31 - 1, INT32_MAX, INT32_MAX, 0x7FFFFFFFu, 2147483647LL},
        {two31 - 0.5, INT32_MAX, INT32_MAX, 0x7FFFFFFFu, 2147483647LL},
        {two31, INT32_MIN, INT32_MIN, 0x80000000u, 2147483648LL},
        {two31 * 2 - 1, INT32_MIN, -1, 0xFFFFFFFFu, 4294967295LL},
        {-two31 + 1, -INT32_MAX, -INT32_MAX, 0x80000001u, -2147483647LL},
        {-two31, INT32_MIN, INT32_MIN, 0x80000000u, -2147483648LL},
        {-two31 - 0.5, INT32_MIN, INT32_MIN, 0x80000000u, -2147483648LL},
        {-two31 - 1, INT32_MIN, INT32_MAX, 0x80000000u, -2147483649LL},
        {below63, INT32_MIN, -1024, 0xFFFFFC00u, 9223372036854774784LL},
        {two63, INT32_MIN, 0, 0, INT64_MIN},
        {-two63, INT32_MIN, 0, 0x80000000u, INT64_MIN},
        {std::nextafter(-two63, 0.0), INT32_MIN, 1024, 0x80000000u, -9223372036854774784LL},
        {std::nextafter(-two63, -1e300), INT32_MIN, 0, 0x80000000u, INT64_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ExactText(c.value));
        VXRValue v = VXRValue(c.value);
        EXPECT_EQ(INT32_RValue(&v), c.int32);
        EXPECT_EQ(VXGetInt32(&v, 0), c.getInt32);
        EXPECT_EQ(VXGetUint32(&v, 0), c.getUint32);
        EXPECT_EQ(INT64_RValue(&v), c.int64);
        EXPECT_EQ(VXGetInt64(&v, 0), c.int64);
    }
}

TEST_F(Readers, OtherNumberReaders)
{
    VXRValue minus = S("-5");
    // The float reader accepts a leading minus in text; the real reader, like the 32-bit one,
    // refuses it.
    EXPECT_FLOAT_EQ(VXGetFloat(&minus, 0), -5.0f);
    EXPECT_EQ(ErrorOf([&] { VXGetReal(&minus, 0); }),
              "test_fn argument 1 incorrect type (string) expecting a Number (VXGR)");
    VXRValue digits = S("2.5x");
    EXPECT_DOUBLE_EQ(VXGetReal(&digits, 0), 2.5);

    VXRValue neg = VXRValue(-1.0);
    EXPECT_EQ(VXGetUint32(&neg, 0), 0xFFFFFFFFu);
    VXRValue big = VXRValue(4294967295.0);
    EXPECT_EQ(VXGetUint32(&big, 0), 0xFFFFFFFFu);
    VXRValue hugeNeg = VXRValue(-1e12);
    // A negative real far out of range stops at 0x80000000, where -1 above wraps to 0xFFFFFFFF.
    EXPECT_EQ(VXGetUint32(&hugeNeg, 0), 0x80000000u);

    VXRValue longText = S("9007199254740993");
    // This is 2^53 + 1, which no double can hold, so the right answer shows that the text is read
    // as an integer and not by way of a real.
    EXPECT_EQ(VXGetInt64(&longText, 0), 9007199254740993LL);
    VXRValue leadingZero = S("012"), hex = S("0x7fffffffffffffff"), frac = S("2.75");
    EXPECT_EQ(VXGetInt64(&leadingZero, 0), 12);  // decimal, not octal
    EXPECT_EQ(VXGetInt64(&hex, 0), 0x7fffffffffffffffLL);
    EXPECT_EQ(VXGetInt64(&frac, 0), 2);
    VXRValue i32 = VXRValue::Int32(-3);
    EXPECT_EQ(VXGetInt64(&i32, 0), -3);
    VXRValue arr;
    arr.kind = VALUE_ARRAY;
    arr.pRefArray = nullptr;
    EXPECT_EQ(ErrorOf([&] { VXGetInt64(&arr, 0); }), "test_fn argument 1 incorrect type (array) expecting a Number");
    // Set back to undefined before arr goes out of scope, so that it no longer claims to hold an
    // array.
    arr.kind = VALUE_UNDEFINED;
}

TEST_F(Readers, BoolPointerAndStringReaders)
{
    VXRValue t = S("true");
    // The argument reader refuses the word, although BOOL_RValue accepts it (see NumericViews).
    EXPECT_EQ(ErrorOf([&] { VXGetBool(&t, 0); }),
              "test_fn argument 1 incorrect type (string) expecting a Boolean (VXGB)");
    VXRValue half = VXRValue(0.5), more = VXRValue(0.6), u = VXRValue::Undefined(), i = VXRValue::Int32(1);
    EXPECT_FALSE(VXGetBool(&half, 0));
    EXPECT_TRUE(VXGetBool(&more, 0));
    // Undefined is read as false without an error, unlike in the number readers.
    EXPECT_FALSE(VXGetBool(&u, 0));
    EXPECT_TRUE(VXGetBool(&i, 0));

    VXRValue p;
    p.kind = VALUE_PTR;
    p.ptr = &p;
    EXPECT_EQ(VXGetPtr(&p, 0), &p);
    EXPECT_EQ(VXGetPtrOrInt(&i, 0), 1);
    VXRValue r = VXRValue(2.0);
    EXPECT_EQ(ErrorOf([&] { VXGetPtr(&r, 0); }), "test_fn argument 1 incorrect type (number) expecting a Pointer");
    SuppressErrors quiet;
    // The fallback of this reader is -1 and not the 0 of VXGetInt32.
    EXPECT_EQ(VXGetPtrOrInt(&t, 0), -1);
}

TEST_F(Readers, StringReaderTextsOfNumbers)
{
    struct Case {
        VXRValue v;
        const char* text;
    } cases[] = {
        {VXRValue(3.0), "3"},        {VXRValue(0.126), "0.13"}, {VXRValue(-7LL), "-7"},
        {VXRValue::Bool(true), "1"}, {S("abc"), "abc"},         {VXRValue::Int32(42), "42"},
    };
    // A whole real prints without decimals and any other with two, so 0.126 becomes 0.13.
    for (Case& c : cases) EXPECT_STREQ(VXGetString(&c.v, 0), c.text);
    // A string value without a text behind it reads as the empty string and raises nothing.
    RValue none;
    none.kind = VALUE_STRING;
    none.flags = 0;
    none.pRefString = nullptr;
    EXPECT_STREQ(VXGetString(&none, 0), "");
    VXRValue u = VXRValue::Undefined();
    EXPECT_EQ(ErrorOf([&] { VXGetString(&u, 0); }),
              "test_fn argument 1 incorrect type (undefined) expecting a String (VXGS)");
}

TEST_F(Readers, NurseryTextsSurviveGrowthUntilReset)
{
    // Many converted arguments in one call: the first text must stay valid while the nursery
    // grows for the later ones.
    VXRValue first = VXRValue(123456.0);
    // The returned pointer leads into the nursery and stays valid until NurseryReset, which runs
    // in TearDown.
    const char* kept = VXGetString(&first, 0);
    std::string copies[400];
    const char* texts[400];
    for (int i = 0; i < 400; ++i) {
        // The value is gone at the end of each pass, so the text kept in texts[i] must not depend
        // on it.
        VXRValue v = VXRValue::Int32(i);
        texts[i] = VXGetString(&v, 0);
        copies[i] = std::to_string(i);
    }
    EXPECT_STREQ(kept, "123456");
    for (int i = 0; i < 400; ++i) ASSERT_EQ(copies[i], texts[i]);
}

// These conversions know nothing of a running built-in, so their messages name the kind they
// wanted but no function or argument.
TEST(NumericViews, Table)
{
    VXRValue arr;
    arr.kind = VALUE_ARRAY;
    arr.pRefArray = nullptr;
    VXRValue ptr;
    ptr.kind = VALUE_PTR;
    ptr.v64 = 0x1234;
    VXRValue unset;
    VXRValue undef = VXRValue::Undefined();
    VXRValue vec3;
    vec3.kind = VALUE_VEC3;
    // Messages are compared whole, and their wording is not uniform: the 64-bit conversion says
    // "INT64" for an array but "I64" for an unset value. The type 4 in two of them is the number
    // of the vec3 kind.
    struct Case {
        const char* name;
        std::function<void()> f;
        const char* error;
    } cases[] = {
        {"real of array", [&] { REAL_RValue_Ex(&arr); }, "REAL argument is array"},
        {"real of undefined", [&] { REAL_RValue_Ex(&undef); }, "REAL argument is undefined"},
        {"real of unset", [&] { REAL_RValue_Ex(&unset); }, "REAL argument is unset"},
        {"real of vec3", [&] { REAL_RValue_Ex(&vec3); }, "REAL argument incorrect type 4"},
        {"real of letters",
         [&] {
             VXRValue s("abc");
             REAL_RValue_Ex(&s);
         },
         "unable to convert string \"abc\" to number"},
        {"i32 of array", [&] { INT32_RValue(&arr); }, "I32 argument is array"},
        {"i32 of undefined", [&] { INT32_RValue(&undef); }, "I32 argument is undefined"},
        {"i32 of letters",
         [&] {
             VXRValue s("q");
             INT32_RValue(&s);
         },
         "unable to convert string \"q\" to integer"},
        {"i64 of array", [&] { INT64_RValue(&arr); }, "INT64 argument is array"},
        {"i64 of unset", [&] { INT64_RValue(&unset); }, "I64 argument is unset"},
        {"i64 of letters",
         [&] {
             VXRValue s("q");
             INT64_RValue(&s);
         },
         "unable to convert string \"q\" to int64"},
        {"bool of ptr", [&] { BOOL_RValue(&ptr); }, "bool argument is ptr"},
        {"bool of array", [&] { BOOL_RValue(&arr); }, "bool argument is array"},
        {"bool of letters",
         [&] {
             VXRValue s("maybe");
             BOOL_RValue(&s);
         },
         "unable to convert string \"maybe\" to bool"},
        {"ptr of undefined", [&] { PTR_RValue(&undef); }, "PTR argument is undefined"},
        {"ptr of vec3", [&] { PTR_RValue(&vec3); }, "PTR argument incorrect type 4"},
        {"hash of unset", [&] { HASH_RValue(&unset); }, "HASH argument is unset"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.f), c.error);
    }
    arr.kind = VALUE_UNDEFINED;

    // Text is read as far as it makes a number, so "7.5xyz" is 7.5 as a real and 7 as an integer.
    // "TRUE" shows that case is ignored, and text read as a pointer is hexadecimal: "ff" is 255.
    VXRValue s7("7.5xyz"), t("TRUE"), f("0.7"), hex("ff");
    EXPECT_DOUBLE_EQ(REAL_RValue_Ex(&s7), 7.5);
    EXPECT_EQ(INT32_RValue(&s7), 7);
    EXPECT_TRUE(BOOL_RValue(&t));
    EXPECT_TRUE(BOOL_RValue(&f));
    EXPECT_EQ(PTR_RValue(&hex), 255);
    EXPECT_EQ(REAL_RValue_Ex(&ptr), double(0x1234));
    EXPECT_FALSE(BOOL_RValue(&undef));
    VXRValue huge(3e9), nan(NAN);
    // Values out of range and NaN both give the minimum of the target type, so that result alone
    // does not tell them from a real minimum.
    EXPECT_EQ(INT32_RValue(&huge), INT32_MIN);
    EXPECT_EQ(INT32_RValue(&nan), INT32_MIN);
    EXPECT_EQ(INT64_RValue(&nan), INT64_MIN);
    RValue none;
    none.kind = VALUE_STRING;
    none.pRefString = nullptr;
    // A string value without a text counts as 0 and false here, with no error.
    EXPECT_EQ(REAL_RValue_Ex(&none), 0.0);
    EXPECT_FALSE(BOOL_RValue(&none));
}

TEST(NumericViews, Hash)
{
    VXRValue undef = VXRValue::Undefined(), r(-3.7), text("123456789"), empty("");
    // Undefined has the fixed hash 1. A real is truncated toward zero, so -3.7 hashes as -3, and a
    // text hashes to its CRC register without the final inversion, which for the empty text is the
    // starting value.
    EXPECT_EQ(HASH_RValue(&undef), 1u);
    EXPECT_EQ(HASH_RValue(&r), static_cast<uint32_t>(-3));
    EXPECT_EQ(HASH_RValue(&text), ~0xCBF43926u);
    EXPECT_EQ(HASH_RValue(&empty), 0xFFFFFFFFu);
}

std::string TextOf(const RValue& v)
{
    // The buffer starts small and grows as needed. The text is copied into the returned string
    // before the buffer goes away.
    VXTextBuffer b(16);
    b.append(&v);
    return b.c_str();
}

TEST(ValueText, Table)
{
    VXRValue ptrNull;
    ptrNull.kind = VALUE_PTR;
    ptrNull.ptr = nullptr;
    VXRValue objNull;
    objNull.kind = VALUE_OBJECT;
    objNull.pObj = nullptr;
    VXRValue arrNull;
    arrNull.kind = VALUE_ARRAY;
    arrNull.pRefArray = nullptr;
    VXRValue nul;
    nul.kind = VALUE_NULL;
    struct Case {
        // Reals print with two decimals, or none when whole, but 1e20 is whole and still gets
        // ".00". A null object reads "null", while a null array gives the warning text, quotes
        // included.
        RValue v;
        const char* text;
    } cases[] = {
        {VXRValue(3.0), "3"},
        {VXRValue(0.126), "0.13"},
        {VXRValue(0.125), "0.12"},  // an exact tie: the platform's printing rounds to even
        {VXRValue(-0.0), "0"},
        {VXRValue(1e20), "100000000000000000000.00"},
        {VXRValue(NAN), "NaN"},
        {VXRValue(-INFINITY), "-inf"},
        {VXRValue(INFINITY), "inf"},
        {VXRValue(-2.5), "-2.50"},
        {MakeInt32(-12), "-12"},
        {MakeInt64(1LL << 40), "1099511627776"},
        {MakeBool(true), "1"},
        {MakeBool(false), "0"},
        {MakeUndefined(), "undefined"},
        {ptrNull, "null"},
        {objNull, "null"},
        {arrNull, "\"Warning: recursive array found\""},
        {nul, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(c.v), c.text);
    arrNull.kind = VALUE_UNDEFINED;
    objNull.kind = VALUE_UNDEFINED;
    EXPECT_EQ(ErrorOf([] { TextOf(MakeUnset()); }), "STRING argument is unset");
    // The nesting count is back at 0 after all these conversions, the one that raised an error
    // included; a count left over would carry into later ones.
    EXPECT_EQ(g_stringCountStackPointer, 0);
}

TEST(ValueText, BufferGrowsThroughTheMemoryManager)
{
    std::string longText(1000, 'x');
    VXRValue s(longText.c_str());
    VXTextBuffer b(16);
    b.append(&s);
    b.append(&s);
    EXPECT_EQ(b.length(), 2000);
    // Two texts of 1000 characters and the terminator.
    EXPECT_GE(b.capacity(), 2001);
    EXPECT_EQ(std::string(b.c_str()), longText + longText);
}

TEST(ValueText, VisitedSetStaysSorted)
{
    int objs[30];
    // Only the addresses matter. They are added from the highest down, so each new one belongs in
    // front of those already there, and simply appending would leave the list in reverse.
    for (int i = 29; i >= 0; --i) STRING_AddVisited(&objs[i]);
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(STRING_HasBeenVisited(&objs[i]));
    // Strictly rising addresses also mean that no entry is there twice.
    for (int i = 1; i < g_stringVisitedCurrent; ++i)
        EXPECT_LT(reinterpret_cast<uintptr_t>(g_stringVisitedList[i - 1]),
                  reinterpret_cast<uintptr_t>(g_stringVisitedList[i]));
    // The list is global, so the test takes out all it put in and checks that nothing is left.
    for (int i = 0; i < 30; ++i) STRING_RemoveVisited(&objs[i]);
    EXPECT_EQ(g_stringVisitedCurrent, 0);
    EXPECT_FALSE(STRING_HasBeenVisited(&objs[0]));
}

// A real is true only above one half, by every reader that turns one into a truth value: one
// half itself is false, the next double above it true; a text of a number reads as that number.
TEST(Truth, ARealIsTrueOnlyAboveOneHalf)
{
    const double below = std::nextafter(0.5, 0.0), above = std::nextafter(0.5, 1.0);
    struct Case {
        double value;
        bool truth;
    } cases[] = {{below, false}, {0.5, false}, {above, true}, {0, false}, {1, true}, {-1, false}, {-0.6, false}};
    for (const Case& c : cases) {
        // With fewer digits the double just above one half would print as 0.5 and read back as
        // false.
        const std::string exact = ExactText(c.value);
        const char* text = exact.c_str();
        SCOPED_TRACE(text);
        VXRValue real = VXRValue(c.value);
        EXPECT_EQ(BOOL_RValue(&real), c.truth);
        EXPECT_EQ(VXGetBool(&real, 0), c.truth);
        // Starts as the opposite of the expected answer, so the comparison fails unless the parser
        // writes its result.
        bool parsed = !c.truth;
        EXPECT_TRUE(tryParseBool(text, parsed));
        EXPECT_EQ(parsed, c.truth);
        VXRValue asText = VXRValue(text);
        EXPECT_EQ(BOOL_RValue(&asText), c.truth);
        bool failed = true;
        EXPECT_EQ(ConvertStringToBool(text, true, &failed), c.truth);
        EXPECT_FALSE(failed);
    }
}

// An integer of either width is true from 1 up: 0 and below are false.
TEST(Truth, AnIntegerIsTrueFromOneUp)
{
    // INT64_MAX catches a reader that looks at the low 32 bits alone: those are all ones, read as
    // -1, and would give false.
    const struct {
        long long value;
        bool truth;
    } integers[] = {{-1, false}, {0, false}, {1, true}, {INT64_MIN, false}, {INT64_MAX, true},
                    {INT32_MIN, false}, {INT32_MAX, true}};
    for (const auto& c : integers) {
        SCOPED_TRACE(std::to_string(c.value));
        VXRValue wide = VXRValue(c.value);
        // Makes sure that the constructor kept the 64-bit kind; otherwise the checks below would
        // test the narrow one twice.
        ASSERT_EQ(KIND_RValue(&wide), uint32_t(VALUE_INT64));
        EXPECT_EQ(BOOL_RValue(&wide), c.truth);
        EXPECT_EQ(VXGetBool(&wide, 0), c.truth);
        // Values that do not fit in 32 bits have no narrow form to test.
        if (c.value < INT32_MIN || c.value > INT32_MAX) continue;
        VXRValue narrow = VXRValue::Int32(int32_t(c.value));
        EXPECT_EQ(BOOL_RValue(&narrow), c.truth);
        EXPECT_EQ(VXGetBool(&narrow, 0), c.truth);
    }
}

TEST(Parsers, Table)
{
    bool b = true;
    EXPECT_TRUE(tryParseBool("FALSE", b));
    EXPECT_FALSE(b);
    b = true;
    // A failed parse returns false and leaves the caller's variable as it was, here true.
    EXPECT_FALSE(tryParseBool("", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(tryParseBool("0.7", b));
    EXPECT_TRUE(b);
    int i = 0;
    // 4294967297 is 2^32 + 1. The parse succeeds and keeps the low 32 bits, so an oversized number
    // is not reported as a failure.
    EXPECT_TRUE(tryParseInt32("4294967297", i));
    EXPECT_EQ(i, 1);
    long long ll = 0;
    EXPECT_FALSE(tryParseInt64("x1", ll));
    double d = 0;
    // The exponent is read and the letter after it ignored; "x1" above fails because nothing at
    // its start is a number.
    EXPECT_TRUE(tryParseDouble("1.5e3z", d));
    EXPECT_DOUBLE_EQ(d, 1500);
    bool failed = false;
    EXPECT_EQ(ConvertStringToInt64("12", true, &failed), 12);
    EXPECT_FALSE(failed);
    // The second argument chooses how failure is told: true raises the error, and then a null flag
    // pointer is accepted; false stays silent and sets only the flag.
    EXPECT_EQ(ErrorOf([] { ConvertStringToDouble("z", true, nullptr); }), "unable to convert string \"z\" to float");
    EXPECT_EQ(ErrorOf([] { ConvertStringToBool("z", true, nullptr); }), "unable to convert string \"z\" to bool");
    ConvertStringToInt64("z", false, &failed);
    EXPECT_TRUE(failed);
    char text[40];
    // The sign is kept in base 16 too: the digits are those of 255 with a minus in front, not a
    // two's complement pattern.
    EXPECT_STREQ(vxitoa(-255, text, 16), "-ff");
}

TEST(KindNames, Table)
{
    // The order is that of the kind numbers, since the loop uses the index as the kind. Numbers
    // without a name, such as 40, give "unknown", and so does the unset kind.
    const char* names[] = {"number", "string", "array", "ptr",      "vec3", "undefined", "struct",  "int32",
                           "vec4",   "vec44",  "int64", "accessor", "null", "bool",      "iterator"};
    for (uint32_t k = 0; k < 15; ++k) EXPECT_STREQ(KindName(k), names[k]);
    EXPECT_STREQ(KindName(VALUE_UNSET), "unknown");
    EXPECT_STREQ(KindName(40u), "unknown");
    EXPECT_STREQ(KindName(0x80000000u | VALUE_INT32), "int32");  // marks in the high bits are not the kind
}

}  // namespace
