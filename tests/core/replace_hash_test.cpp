// labels: core
// The older generation's "#" line breaks: a table of texts as written and as rewritten in place
// with their code point counts, the newer generation's texts kept, and bytes that are no UTF-8
// never growing the text.
#include "runner/core/replace_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReplaceHash, HashesBecomeLineFeedsAndEscapedHashesStay)
{
    struct Row {
        const char *in, *out;
        int count;
    } rows[] = {
        {"a#b", "a\nb", 3}, {"a\\#b", "a#b", 3}, {"##", "\n\n", 2},  {"\\\\#", "\\#", 2},
        {"\\##", "#\n", 2}, {"x\\", "x\\", 2},   {"é#ü", "é\nü", 3}, {"", "", 0},
    };
    for (const Row& r : rows) {
        std::string text = r.in;
        EXPECT_EQ(String_Replace_Hash(text.data(), false), r.count) << r.in;
        EXPECT_STREQ(text.c_str(), r.out) << r.in;
    }
}

TEST(ReplaceHash, NewerGenerationKeepsTheTextAndNullIsZero)
{
    std::string text = "é#\\#";
    EXPECT_EQ(String_Replace_Hash(text.data(), true), 4);
    EXPECT_EQ(text, "é#\\#");
    EXPECT_EQ(String_Replace_Hash(nullptr, false), 0);
    // Bytes that are no UTF-8 (a lone continuation byte, lead bytes cut short) never make the
    // text longer, whatever they are read as.
    for (const char* bytes : {"\x80#\xC3", "\xF0\x80", "a\xE2\x82", "\xC3\\#"}) {
        std::string odd = bytes;
        const size_t before = odd.size();
        String_Replace_Hash(odd.data(), false);
        EXPECT_LE(std::string(odd.c_str()).size(), before) << bytes;
    }
}

}  // namespace
