// labels: core
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/core/value_ops.h"
#include "tests/core/core_test_util.h"

namespace {

TEST(Strings, HolderIsSharedAndFreedWithTheLastValue)
{
    // Long enough that the text is a large block even while the buckets are in use.
    std::string text(600, 'q');
    // The baseline that the block count must return to once both values are freed.
    int64_t blocksBefore = MemoryManager::m_StandardCount;
    RValue a = MakeUndefined(), b = MakeUndefined();
    VXCreateString(&a, text.c_str());
    RefString* holder = a.pRefString;
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->m_length, 600);
    // The text is copied, so the holder does not depend on the caller's buffer.
    EXPECT_NE(holder->m_text, text.c_str());
    int64_t withText = MemoryManager::m_StandardCount;
    EXPECT_GT(withText, blocksBefore);
    COPY_RValue(&b, &a);
    EXPECT_EQ(b.pRefString, holder);
    EXPECT_EQ(holder->count(), 2);
    FREE_RValue(&a);
    EXPECT_EQ(a.kind, VALUE_UNDEFINED);
    // Reading the holder is still valid here because b refers to it. After b is freed the pointer
    // dangles, so the last check looks at the block count instead.
    EXPECT_EQ(holder->count(), 1);
    EXPECT_EQ(MemoryManager::m_StandardCount, withText);  // the text is still held by b
    EXPECT_EQ(std::string(VXStringText(&b)), text);
    FREE_RValue(&b);
    EXPECT_EQ(MemoryManager::m_StandardCount, blocksBefore);
}

TEST(Strings, MakingValuesStrings)
{
    RValue v = MakeReal(1);
    // Set beforehand to show that creating a string from text clears the flags, whereas
    // VXSetString below leaves ERV_Writable in place.
    v.flags = ERV_Default;
    VXCreateString(&v, static_cast<const char*>(nullptr));
    EXPECT_EQ(v.kind, VALUE_STRING);
    EXPECT_EQ(v.flags, 0u);
    // Null text still yields a holder, with a null m_text and length 0, so code that reads m_text
    // must allow for null.
    ASSERT_NE(v.pRefString, nullptr);
    EXPECT_EQ(v.pRefString->m_text, nullptr);
    EXPECT_EQ(v.pRefString->m_length, 0);
    // A value made a string from its own text keeps that text.
    VXCreateString(&v, "self");
    VXCreateString(&v, VXStringText(&v));
    EXPECT_STREQ(VXStringText(&v), "self");

    RValue w = MakeUndefined();
    w.flags = ERV_Writable;
    VXSetString(&w, v.pRefString);
    EXPECT_EQ(w.flags, static_cast<uint32_t>(ERV_Writable));
    EXPECT_EQ(v.pRefString->count(), 2);
    // Sharing the holder the value already has must not free it first.
    VXCreateString(&w, w.pRefString);
    EXPECT_STREQ(VXStringText(&w), "self");
    // Sharing the same holder again must balance out: one reference gained, one dropped, leaving v
    // and w with 2.
    EXPECT_EQ(v.pRefString->count(), 2);
    FREE_RValue(&w);
    FREE_RValue(&v);
}

TEST(Strings, CStringUtilities)
{
    EXPECT_EQ(VXstrnlen("abcdef", 3), 3);
    EXPECT_EQ(VXstrnlen("ab", 10), 2);
    // Two nulls give null, while two empty strings give an allocated empty string, as the last
    // table row shows. Joined results are released with VXFree, and duplicates from VXStrDup with
    // VXStrFree.
    EXPECT_EQ(VXKVL_AddString(nullptr, nullptr), nullptr);
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {{"ab", "cd", "abcd"}, {nullptr, "cd", "cd"}, {"ab", nullptr, "ab"}, {"", "", ""}};
    for (const Case& c : cases) {
        char* r = VXKVL_AddString(c.a, c.b);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r, c.joined);
        VXFree(r);
    }
    char* d = VXStrDup("dup");
    EXPECT_STREQ(d, "dup");
    VXStrFree(d);
    EXPECT_EQ(VXStrDup(nullptr), nullptr);
}

TEST(Strings, Builder)
{
    VXStrBuilder b{};
    b.ensureSpace(10);
    EXPECT_EQ(b.m_capacity, 15);
    // The real is appended with two decimals as "1.50" and the integer as "3", with no separator,
    // which makes "1.503" and a length of 5.
    b << VXRValue(1.5) << VXRValue::Int32(3);
    EXPECT_STREQ(b.c_str(), "1.503");
    EXPECT_EQ(b.m_length, 5);
    EXPECT_EQ(ErrorOf([&] { b << VXRValue::Undefined(); }), "unable to add undefined to a string");
    {
        // Suppression lasts until the block closes. The refused append then raises nothing and
        // must leave the text unchanged.
        SuppressErrors quiet;
        b << VXRValue::Undefined();
    }
    EXPECT_STREQ(b.c_str(), "1.503");
    std::string big(100, 'z');
    b << VXRValue(big.c_str());
    // 5 + 100 characters exceed the capacity of 15, so the buffer has to grow and keep its first
    // five.
    EXPECT_EQ(std::string(b.c_str()), "1.503" + big);
    // Strictly greater, because the terminator needs a byte beyond the length.
    EXPECT_GT(b.m_capacity, b.m_length);
    // The test releases the buffer by hand.
    VXFree(b.m_buffer);
}

TEST(Strings, NurseryResetReusesTheBlock)
{
    NurseryReset();
    char* a = NurseryAlloc(10);
    std::strcpy(a, "first");
    NurseryReset();
    char* b = NurseryAlloc(10);
    // The same address comes back, so "first" may be overwritten: a nursery pointer must not be
    // used after a reset.
    EXPECT_EQ(a, b);
    // Growth keeps what was handed out; after the reset one block serves the whole frame.
    char* keep = NurseryAlloc(8);
    std::strcpy(keep, "kept");
    for (int i = 0; i < 50; ++i) NurseryAlloc(1000);
    EXPECT_STREQ(keep, "kept");
    NurseryReset();
    char* start = NurseryAlloc(1);
    for (int i = 0; i < 50; ++i) NurseryAlloc(1000);
    // The base still equals the first address handed out, so another 50 allocations of 1000 bytes
    // fitted without moving to a new block.
    EXPECT_EQ(g_pStringNursery, start);
    NurseryReset();
}

}  // namespace
