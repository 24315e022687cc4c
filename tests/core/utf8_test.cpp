// labels: string_builtins
// The code-point rule on well-formed and malformed text. Every text sits in a heap block of
// exactly its own size, so a walk that steps over the terminator is caught by the sanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "runner/core/memory.h"
#include "runner/core/utf8.h"
#include "runner/core/utf8_text.h"

namespace {

// The copy takes size() + 1 bytes, so the terminator is the last byte of the block.
std::unique_ptr<char[]> Exact(const std::string& bytes)
{
    std::unique_ptr<char[]> p(new char[bytes.size() + 1]);
    memcpy(p.get(), bytes.c_str(), bytes.size() + 1);
    return p;
}

TEST(Utf8, LengthsAndCodePointsIncludingTruncatedLeads)
{
    // The expected values follow from masking and shifting without validation. The stray 0x80
    // before 'a' gives (0x80 & 0x1F) << 6 | (0x61 & 0x3F) = 0x21, and 0xE2 0x82 at the end gives 2
    // << 12 | 2 << 6 = 0x2080, the missing byte counting as zero. Some literals are split because
    // a hex escape would swallow a following 'a' or 'b' as more digits.
    const struct {
        const char* name;
        std::string text;
        int length;
        uint32_t first;
    } cases[] = {
        {"ascii", "abc", 3, 'a'},
        {"two-byte", "\xC3\xA9x", 2, 0xE9},
        {"three-byte", "\xE2\x82\xAC", 1, 0x20AC},
        {"four-byte and ascii",
         "\xF0\x9F\x98\x80"
         "ab",
         3, 0x1F600},
        {"stray continuation as two-byte lead",
         "\x80"
         "a",
         1, 0x21},
        {"0xF8 as three-byte lead", "\xF8\x80\x80", 1, 0x8000},
        // Leads that promise more bytes than remain: the character ends at the terminator.
        {"four-byte lead alone", "\xF0", 1, 0},
        {"four-byte lead, one byte left", "a\xF0\x9F", 2, 'a'},
        {"three-byte lead at end", "\xE2\x82", 1, 0x2080},
        {"two-byte lead at end", "ab\xC3", 3, 'a'},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        auto text = Exact(c.text);
        EXPECT_EQ(utf8_strlen(text.get()), c.length) << c.name;
        EXPECT_EQ(utf8_get_char(text.get()), c.first) << c.name;
        // Extracting exactly length characters must end on the terminator, neither short of it nor
        // past it.
        const char* cursor = text.get();
        for (int i = 0; i < c.length; ++i) utf8_extract_char(&cursor);
        EXPECT_EQ(*cursor, 0) << c.name;
        EXPECT_EQ(cursor, text.get() + c.text.size()) << c.name;
        EXPECT_EQ(*utf8_skip(text.get(), 100), 0) << c.name;
    }
}

TEST(Utf8, EncodesEachSizeAndDecodesItBack)
{
    // After 0x24 these are the edges of the encoded sizes: 0x7F is the last one-byte point and
    // 0x80 the first two-byte one, and so on up to 0x10FFFF.
    const uint32_t points[] = {0x24, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF};
    const int sizes[] = {1, 1, 2, 2, 3, 3, 4, 4};
    for (size_t i = 0; i < sizeof points / sizeof points[0]; ++i) {
        char buffer[8] = {};
        char* cursor = buffer;
        utf8_add_char(&cursor, points[i]);
        EXPECT_EQ(cursor - buffer, sizes[i]) << std::hex << points[i];
        EXPECT_EQ(utf8_char_size(points[i]), sizes[i]);
        EXPECT_EQ(utf8_get_char(buffer), points[i]);
    }
}

TEST(Utf8, ComparesAndSearchesByCodePoint)
{
    const struct {
        const char *a, *b;
        // n counts characters, so "abc" and "abd" are equal for n = 2. The result is the
        // difference of the first unequal code points, not just a sign: 0xE9 - 0x65 = 132.
        int n, strcmp, strncmp;
    } cases[] = {
        {"abc", "abc", 3, 0, 0},      {"abc", "abd", 2, 'c' - 'd', 0},
        {"ab", "abc", 5, -'c', -'c'}, {"\xC3\xA9", "e", 1, 0xE9 - 'e', 0xE9 - 'e'},
        {"x", "y", 0, 'x' - 'y', 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8_strcmp(c.a, c.b), c.strcmp) << c.a << " " << c.b;
        EXPECT_EQ(utf8_strncmp(c.a, c.b, c.n), c.strncmp) << c.a << " " << c.b;
    }
    EXPECT_EQ(utf8_stricmp("HeLLo", "hello"), 0);
    // Case is ignored only when deciding whether characters match; the result uses them as given,
    // 65 - 98 = -33 rather than -1.
    EXPECT_EQ(utf8_stricmp("A", "b"), 'A' - 'b');

    const char* s = "a/b\\c/d";
    EXPECT_EQ(utf8_strrchr(s, '/', '\\'), s + 5);
    EXPECT_EQ(utf8_strrchr("abc", '/', '\\'), nullptr);
    const char* t = "\xC3\xA9t\xC3\xA9";
    // The result is a byte address: the first character takes two bytes, so the match is at t + 2.
    EXPECT_EQ(utf8_strstr(t, "t\xC3\xA9"), t + 2);
    const char* abc = "abc";
    EXPECT_EQ(utf8_strstr(abc, ""), abc);
    // An empty needle matches at the start of non-empty text but is not found in empty text.
    EXPECT_EQ(utf8_strstr("", ""), nullptr);
    EXPECT_EQ(utf8_strstr("abc", "x"), nullptr);
    // A truncated character at the end of the needle still only matches up to the terminator.
    auto cut = Exact("ab\xF0");
    EXPECT_EQ(utf8_strstr(cut.get(), "x"), nullptr);
}

TEST(Utf8Text, CopyDeleteReplacePosAndAscii)
{
    char* out = nullptr;
    // Start and count are in characters and the start is zero-based, so 1, 3 takes the two-byte
    // character and both l's. A start past the end gives an empty string.
    String_Copy(&out, "h\xC3\xA9llo", 1, 3);
    EXPECT_STREQ(out, "\xC3\xA9ll");
    String_Copy(&out, "hello", 9, 1);
    EXPECT_STREQ(out, "");
    String_Add(&out, "tail");
    EXPECT_STREQ(out, "tail");
    VXFree(out);

    char* text = VXStrDup("h\xC3\xA9llo");
    // Positions here count from 1, unlike String_Copy: 2, 2 removes the second and third
    // characters. Position 0 changes nothing.
    Delete(&text, 2, 2);
    EXPECT_STREQ(text, "hlo");
    Delete(&text, 0, 1);
    EXPECT_STREQ(text, "hlo");
    VXFree(text);

    out = nullptr;
    // The last argument chooses between the first match and all of them. An empty search text
    // yields an unchanged copy.
    StringReplace(&out, "abcabc", "b", "", false);
    EXPECT_STREQ(out, "acabc");
    StringReplace(&out, "aaa", "a", "bb", true);
    EXPECT_STREQ(out, "bbbbbb");
    StringReplace(&out, "abc", "", "x", true);
    EXPECT_STREQ(out, "abc");
    VXFree(out);

    EXPECT_EQ(StringPos("n", "banana"), 2);
    EXPECT_EQ(StringPos("", "banana"), -1);
    EXPECT_EQ(StringPos("z", "banana"), -1);

    char* ascii = UTF8ToASCII("a\xC3\xA9z");
    EXPECT_STREQ(ascii, "az");
    VXFree(ascii);
    // Characters outside ASCII are dropped, not replaced, and empty input gives null rather than
    // an empty string.
    EXPECT_EQ(UTF8ToASCII(""), nullptr);
}

}  // namespace
