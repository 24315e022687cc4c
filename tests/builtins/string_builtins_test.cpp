// labels: string_builtins
// The string built-ins as scripts reach them: positions from 1, clamping past either end,
// empty needles, and texts whose lead bytes promise more than remains.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/builtins/string_builtins.h"
#include "tests/builtins/builtin_call.h"

namespace {

// Calls the string built-ins through the function table and compares what they return with tables
// of cases. The rows go through CallNum or CallText, which find a function by name and run its
// routine directly; single checks and expected errors use Num, Str and ErrorOf from the base
// fixture. The locale tests change LC_ALL in the environment of the whole process and both end
// with it at C.UTF-8. The last test depends on the ids of the functions being consecutive.
class StringBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        // Keeps the registration to one run even when the suite is set up again in the same
        // process.
        static bool registered = false;
        if (!registered) InitStringFunctions();
        registered = true;
    }
};

// One row of a table with numeric results. A Val can be made from a text or a number, so a row can
// mix both; expected is compared exactly, without a tolerance.
struct NumCase {
    const char* fn;
    std::vector<Val> args;
    double expected;
};

// Copies the RValues of the row into one contiguous array, because a routine takes its arguments
// as a count and a pointer. c.args still owns the Vals and outlives the call.
double CallNum(const NumCase& c)
{
    int id = -1;
    Code_Function_Find(c.fn, &id);
    std::vector<RValue> args;
    for (const Val& a : c.args) args.push_back(a.v);
    Val result;
    // The routine is called straight from the table, so g_pFunction is pointed at its entry by
    // hand first.
    g_pFunction = &the_functions[id];
    the_functions[id].f_routine(result.v, nullptr, nullptr, (int)args.size(), args.data());
    return result.v.val;
}

// Takes the same path as CallNum, but returns the text by value, so it outlives the local Val that
// holds the result.
std::string CallText(const char* fn, const std::vector<Val>& list)
{
    int id = -1;
    Code_Function_Find(fn, &id);
    std::vector<RValue> args;
    for (const Val& a : list) args.push_back(a.v);
    Val result;
    g_pFunction = &the_functions[id];
    the_functions[id].f_routine(result.v, nullptr, nullptr, (int)args.size(), args.data());
    return result.Text();
}

// One character in four UTF-8 bytes (U+1F600). It tells positions in characters from positions in
// bytes: with "ab" after it the length is 3 and the byte length 6.
const std::string kEmoji = "\xF0\x9F\x98\x80";

TEST_F(StringBuiltins, NumberResults)
{
    // A cut-off sequence still counts as one character, and its missing bytes read as zero bits:
    // "\xE2" carries the bits 2, shifted by 12 to 0x2000, and "\xC3" carries 3, shifted by 6 to
    // 0xC0. string_pos_ext looks after the start position, so "a" in "banana" from 2 skips the one
    // at 2 and answers 4, while string_last_pos_ext includes its start. Matches may overlap in
    // string_count: "aa" starts at three places in "aaaa".
    const NumCase cases[] = {
        {"string_length", {kEmoji + "ab"}, 3},
        {"string_byte_length", {kEmoji + "ab"}, 6},
        {"string_length", {"ab\xF0"}, 3},
        {"string_length", {""}, 0},
        {"ord", {kEmoji}, 0x1F600},
        {"ord", {""}, 0},
        {"ord", {"\xE2"}, 0x2000},
        {"string_ord_at", {"abc", 4}, -1},
        {"string_ord_at", {"abc", 0}, 'a'},
        {"string_ord_at", {"a\xC3", 2}, 0xC0},
        {"string_ord_at", {"a\xC3", 3}, -1},
        {"string_pos", {"", "abc"}, 0},
        {"string_pos", {"b", ""}, 0},
        {"string_pos", {"na", "banana"}, 3},
        {"string_pos", {"\xC3\xA9", "caf\xC3\xA9"}, 4},
        {"string_pos", {"x", "ab\xF0"}, 0},
        {"string_pos_ext", {"", "abc", 1}, 2},
        {"string_pos_ext", {"a", "banana", 2}, 4},
        {"string_pos_ext", {"a", "banana", -1}, 0},
        {"string_pos_ext", {"a", "banana", 50}, 0},
        {"string_last_pos", {"", "abc"}, 3},
        {"string_last_pos", {"a", "banana"}, 6},
        {"string_last_pos", {"z", "banana"}, 0},
        {"string_last_pos_ext", {"a", "banana", 5}, 4},
        {"string_last_pos_ext", {"a", "banana", 100}, 6},
        {"string_last_pos_ext", {"z", "banana", 5}, 0},
        {"string_last_pos_ext", {"b", "banana", 0}, 0},
        {"string_last_pos_ext", {"a", "banana", 0}, -1},
        {"string_last_pos_ext", {"bananas", "banana", 3}, 0},
        {"string_last_pos_ext", {"a", "banana", -2}, 0},
        {"string_count", {"aa", "aaaa"}, 3},
        {"string_count", {"", "abc"}, 3},
        {"string_count", {"a", ""}, 0},
        {"string_byte_at", {"abc", 0}, 'a'},
        {"string_byte_at", {"abc", 9}, 'c'},
        {"string_byte_at", {"", 1}, 0},
        {"string_byte_at", {"\xC3\xA9", 2}, 0xA9},
    };
    // c has to be a reference: &c - cases is then the index of the row, which tells apart the many
    // rows that share a function name.
    for (const auto& c : cases) EXPECT_EQ(CallNum(c), c.expected) << c.fn << " case " << (&c - cases);
}

TEST_F(StringBuiltins, TextResults)
{
    // string_copy counts a position of 0 as 1, but string_delete then returns the text unchanged.
    // Only the low byte of some codes is used: 0x1E9 gives 0xE9, 0x15A gives 0x5A ('Z'), and -191
    // gives 65 ('A'). A low byte of 0, as in 256, ends the text at once and leaves "". In
    // string_hash_to_newline a # after a backslash stays, together with the backslash. A cut-off
    // character at the end is kept by string_copy but dropped by string_replace_all.
    const struct {
        const char* fn;
        std::vector<Val> args;
        std::string expected;
    } cases[] = {
        {"string_copy", {"hello", 2, 3}, "ell"},
        {"string_copy", {"hello", 0, 2}, "he"},
        {"string_copy", {"hello", 4, 10}, "lo"},
        {"string_copy", {"hello", 9, 1}, ""},
        {"string_copy", {"hello", 2, -3}, ""},
        {"string_copy", {"a" + kEmoji + "b", 2, 1}, kEmoji},
        {"string_copy", {"ab\xF0\x9F", 2, 5}, "b\xF0\x9F"},
        {"string_char_at", {"abc", 0}, "a"},
        {"string_char_at", {"abc", 4}, ""},
        {"string_char_at", {"x" + kEmoji, 2}, kEmoji},
        {"string_char_at", {"x\xF0", 2}, "\xF0"},
        {"string_delete", {"hello", 2, 100}, "h"},
        {"string_delete", {"hello", 0, 2}, "hello"},
        {"string_delete", {"hello", 6, 1}, "hello"},
        {"string_delete", {"h\xC3\xA9llo", 2, 1}, "hllo"},
        {"string_insert", {"X", "abc", 10}, "abcX"},
        {"string_insert", {"X", "abc", 1}, "Xabc"},
        {"string_insert", {"X", "abc", -4}, "Xabc"},
        {"string_insert", {"X", kEmoji + "b", 2}, kEmoji + "Xb"},
        {"string_replace", {"abcabc", "b", ""}, "acabc"},
        {"string_replace_all", {"aaa", "a", "bb"}, "bbbbbb"},
        {"string_replace_all", {"abc", "", "x"}, "abc"},
        {"string_replace_all", {"caf\xC3\xA9 caf\xC3\xA9", "\xC3\xA9", "e"}, "cafe cafe"},
        {"string_replace_all", {"ab\xF0", "b", "B"}, "aB"},
        {"string_repeat", {"ab", 3}, "ababab"},
        {"string_repeat", {"ab", 0}, ""},
        {"string_repeat", {"ab", -2}, ""},
        {"string_letters", {"a1-B2\xC3\xA9"}, "aB"},
        {"string_digits", {"a1-B2\xC3\xA9"}, "12"},
        {"string_lettersdigits", {"a1-B2\xC3\xA9"}, "a1B2"},
        {"string_hash_to_newline", {"a#b\\#c"}, "a\r\nb\\#c"},
        {"string_hash_to_newline", {""}, ""},
        {"string_hash_to_newline", {"\\a#"}, "\\a\r\n"},
        {"chr", {0x1F600}, kEmoji},
        {"chr", {0xE9}, "\xC3\xA9"},
        {"chr", {0}, ""},
        {"chr", {-191}, "A"},
        {"ansi_char", {0x1E9}, "\xE9"},
        {"ansi_char", {256}, ""},
        {"string_set_byte_at", {"abc", 2, 0x15A}, "aZc"},
    };
    for (const auto& c : cases) EXPECT_EQ(CallText(c.fn, c.args), c.expected) << c.fn << " case " << (&c - cases);
}

// Every built-in that takes a position, on "abc" at 0, 1, its length (3) and one past (4): a
// position below 1 counts as 1, the last character answers, one past it is the end.
TEST_F(StringBuiltins, PositionsAtTheFirstAndLastCharacterAndOnePast)
{
    // Past the end the readers differ: at 4 string_ord_at answers -1, while string_byte_at falls
    // back to the last byte, 'c'. For string_last_pos_ext the start bounds where a match begins,
    // not where it ends: "bc" is found from 2 although it runs on to 3, and from 1 it is not
    // found.
    const NumCase numbers[] = {
        {"string_ord_at", {"abc", 1}, 'a'},  {"string_ord_at", {"abc", 3}, 'c'},
        {"string_ord_at", {"abc", 4}, -1},   {"string_byte_at", {"abc", 1}, 'a'},
        {"string_byte_at", {"abc", 3}, 'c'}, {"string_byte_at", {"abc", 4}, 'c'},
        {"string_byte_at", {"abc", -1}, 'a'}, {"string_pos_ext", {"c", "abc", 2}, 3},
        {"string_pos_ext", {"c", "abc", 3}, 0}, {"string_pos_ext", {"a", "abc", 0}, 1},
        {"string_last_pos_ext", {"c", "abc", 3}, 3}, {"string_last_pos_ext", {"c", "abc", 2}, 0},
        {"string_last_pos_ext", {"bc", "abc", 2}, 2}, {"string_last_pos_ext", {"bc", "abc", 1}, 0},
        {"string_last_pos_ext", {"abc", "abc", 1}, 1}, {"string_last_pos_ext", {"abc", "abc", 9}, 1},
        {"string_last_pos_ext", {"c", "abc", 4}, 3}, {"string_last_pos_ext", {"abcd", "abc", 9}, 0},
    };
    for (const auto& c : numbers) EXPECT_EQ(CallNum(c), c.expected) << c.fn << " case " << (&c - numbers);
    // string_insert puts the new text before the character at the position, so 3 gives "abXc" and
    // 4, one past the last character, appends. The emoji row of string_delete shows that the count
    // is in characters: 2 removes five bytes.
    const struct {
        const char* fn;
        std::vector<Val> args;
        std::string expected;
    } texts[] = {
        {"string_char_at", {"abc", 1}, "a"},
        {"string_char_at", {"abc", 3}, "c"},
        {"string_char_at", {"abc", -1}, "a"},
        {"string_copy", {"abc", 1, 3}, "abc"},
        {"string_copy", {"abc", 1, 4}, "abc"},
        {"string_copy", {"abc", 3, 1}, "c"},
        {"string_copy", {"abc", 4, 1}, ""},
        {"string_copy", {"abc", -1, 1}, "a"},
        {"string_delete", {"abc", 1, 1}, "bc"},
        {"string_delete", {"abc", 3, 1}, "ab"},
        {"string_delete", {"abc", 4, 1}, "abc"},
        {"string_delete", {"abc", 2, 2}, "a"},  // the count is the rest
        {"string_delete", {"abc", 2, 3}, "a"},  // one more is cut to it
        {"string_delete", {"abc", 1, 0}, "abc"},
        {"string_delete", {"a" + kEmoji + "c", 2, 2}, "a"},
        {"string_insert", {"X", "abc", 0}, "Xabc"},
        {"string_insert", {"X", "abc", 2}, "aXbc"},
        {"string_insert", {"X", "abc", 3}, "abXc"},
        {"string_insert", {"X", "abc", 4}, "abcX"},
        {"string_insert", {"X", "abc", 5}, "abcX"},
        {"string_set_byte_at", {"abc", 1, 'Z'}, "Zbc"},
        {"string_set_byte_at", {"abc", 3, 'Z'}, "abZ"},
    };
    for (const auto& c : texts) EXPECT_EQ(CallText(c.fn, c.args), c.expected) << c.fn << " case " << (&c - texts);
}

// A number is converted before the built-in works on it. The second check copies just two
// characters, so it does not depend on how many decimals the conversion writes.
TEST_F(StringBuiltins, NumbersArePassedAsTheirText)
{
    EXPECT_EQ(Num("string_length", {12345}), 5);
    EXPECT_EQ(Str("string_copy", {3.5, 1, 2}), "3.");
}

// Unlike string_byte_at, this built-in does not clamp: positions 0 and 4 on "abc" raise the same
// error.
TEST_F(StringBuiltins, SetByteAtPastEitherEndRaisesAndKeepsTheText)
{
    EXPECT_EQ(ErrorOf("string_set_byte_at", {"abc", 4, 65}), "string_set_byte_at : index beyond end of string");
    EXPECT_EQ(ErrorOf("string_set_byte_at", {"abc", 0, 65}), "string_set_byte_at : index beyond end of string");
    // The flag is global and must go back to false, or it would stay on for later tests. EXPECT_EQ
    // carries on after a mismatch, so the reset is reached either way.
    g_fSuppressErrors = true;
    EXPECT_EQ(Str("string_set_byte_at", {"abc", 4, 65}), "abc");
    g_fSuppressErrors = false;
}

// A repeat count is taken whole: 2^31 is refused, not cut to its low bits (which made it 0 and
// the result ""); at the bound a one-byte text is past the string bound and an empty one empty.
TEST_F(StringBuiltins, RepeatCountsPastThe32BitRangeAreRefused)
{
    // count is a double because 2147483648 and the values beyond it do not fit in an int. The
    // first two rows share the largest 32-bit count and differ only in the text, which separates
    // the limit on the count from the limit on the length of the result.
    const struct {
        const char* text;
        double count;
        const char* error;  // the start of the error, "" for none
    } cases[] = {
        {"", 2147483647.0, ""},
        {"x", 2147483647.0, "string_repeat: a string of 2147483647 bytes is longer than"},
        {"x", 2147483648.0, "string_repeat: a count of 2147483648 is outside the 32-bit range"},
        {"", 2147483648.0, "string_repeat: a count of 2147483648 is outside the 32-bit range"},
        {"x", -2147483649.0, "string_repeat: a count of -2147483649 is outside the 32-bit range"},
        {"x", 1e18, "string_repeat: a count of 1000000000000000000 is outside the 32-bit range"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf("string_repeat", {c.text, c.count});
        // Compares only as many characters as the row gives, which leaves the rest of the message
        // free to change.
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error) << c.text << " x " << c.count;
        if (!*c.error) EXPECT_EQ(Str("string_repeat", {c.text, c.count}), "");
        else EXPECT_NE(error, "");
    }
}

// A position that is no number raises the reader's error and leaves no copy of the text behind
// (the leak checker sees one otherwise).
TEST_F(StringBuiltins, ABadPositionLeavesNothingBehind)
{
    EXPECT_NE(ErrorOf("string_delete", {"hello", "two", 1}), "");
    EXPECT_NE(ErrorOf("string_delete", {"hello", 2, "one"}), "");
    // A valid call after the two failed ones must still give the normal result.
    EXPECT_EQ(Str("string_delete", {"hello", 2, 1}), "hllo");
}

TEST_F(StringBuiltins, CaseFollowsTheUserLocaleWithoutTouchingTheProcessLocale)
{
    // setenv changes the environment only; the process locale moves only through setlocale. That
    // is why the last check, which passes nullptr to query without setting, can still expect "C".
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(Str("string_upper", {"abc \xC3\xA9z"}), "ABC \xC3\x89Z");
    EXPECT_EQ(Str("string_lower", {"ABC \xC3\x89Z"}), "abc \xC3\xA9z");
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
}

// The locale is kept between calls, so a setting changed between them must still be the one used.
TEST_F(StringBuiltins, CaseFollowsAUserLocaleChangedBetweenCalls)
{
    // C.UTF-8 comes back between the other settings, so a locale kept from an earlier call would
    // show as a wrong result. Under "C" only ASCII letters change, and the two bytes of the
    // accented letter stay as they are.
    const struct {
        const char* setting;
        const char* upper;  // of "abc \xC3\xA9z"
    } cases[] = {
        {"C.UTF-8", "ABC \xC3\x89Z"}, {"C", "ABC \xC3\xA9Z"},
        {"C.UTF-8", "ABC \xC3\x89Z"}, {"no_such_locale.UTF-8", nullptr},  // none made: the thread's own, as it was
        {"C.UTF-8", "ABC \xC3\x89Z"},
    };
    for (const auto& c : cases) {
        setenv("LC_ALL", c.setting, 1);
        // Without a locale made from the setting, only ASCII letters have a result to rely on, so
        // that row is checked with plain "abc".
        if (c.upper) EXPECT_EQ(Str("string_upper", {"abc \xC3\xA9z"}), c.upper) << c.setting;
        else EXPECT_EQ(Str("string_upper", {"abc"}), "ABC") << c.setting;
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
}

// This entry takes a plain C string instead of RValues. Positions start at 1 here too, so 2 reads
// 'b', and a null text answers 0.
TEST_F(StringBuiltins, ByteAtEntryForCompiledCode)
{
    EXPECT_EQ(VXKVL_StringByteAt("abc", 2), 'b');
    EXPECT_EQ(VXKVL_StringByteAt(nullptr, 1), 0);
}

}  // namespace

namespace {

// Fixes the order of registration as well as the argument counts. A function registered between
// two of these shifts the ids after it and fails their rows, so the table has to change together
// with the order in InitStringFunctions.
TEST_F(StringBuiltins, RegisteredInOrderWithTheirCounts)
{
    const struct {
        const char* name;
        int argc;
    } expected[] = {
        {"chr", 1},
        {"ansi_char", 1},
        {"ord", 1},
        {"string_length", 1},
        {"string_pos", 2},
        {"string_pos_ext", 3},
        {"string_last_pos", 2},
        {"string_last_pos_ext", 3},
        {"string_copy", 3},
        {"string_char_at", 2},
        {"string_ord_at", 2},
        {"string_byte_length", 1},
        {"string_byte_at", 2},
        {"string_set_byte_at", 3},
        {"string_delete", 3},
        {"string_insert", 3},
        {"string_lower", 1},
        {"string_upper", 1},
        {"string_repeat", 2},
        {"string_letters", 1},
        {"string_digits", 1},
        {"string_lettersdigits", 1},
        {"string_replace", 3},
        {"string_replace_all", 3},
        {"string_count", 2},
        {"string_hash_to_newline", 1},
    };
    // Ids are checked relative to that of "chr", so functions registered before it do not matter.
    // string_copy, at index 8, must have the id first + 8.
    int first = -1;
    ASSERT_TRUE(Code_Function_Find("chr", &first));
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(expected[i].name, &id)) << expected[i].name;
        EXPECT_EQ(id, first + (int)i) << expected[i].name;
        EXPECT_EQ(the_functions[id].f_argnumb, expected[i].argc) << expected[i].name;
    }
}

}  // namespace
