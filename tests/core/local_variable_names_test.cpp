// labels: core
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/variable_names.h"

namespace {

// Builds small chunks of function and local names in memory and hands them to
// Code_Variable_Read_Local_Names, which must either fill the global table or refuse the chunk and
// leave that table in place. Numbers are stored as 32 bits, low byte first. A name field holds the
// offset of its text from the start of the buffer, and 0 means no name; the filler bytes in front
// keep real offsets above 0. Fields are therefore written as 0 first and patched once the text has
// been appended.
struct Data {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(8, 0xEE);  // stand-in for earlier chunks
    size_t Put32(uint32_t v)
    {
        size_t at = bytes.size();
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return at;
    }
    void Patch32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }
    uint32_t PutText(const char* s)
    {
        size_t at = bytes.size();
        bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
        return static_cast<uint32_t>(at);
    }
};

// Two functions: "fn_a" with locals "x" and an unnamed one, then an unnamed function with none.
Data Sample(size_t* chunkAt, size_t* nameFieldAt)
{
    // Offsets in the result: function count at 8; for the first function the local count at 12 and
    // its name at 16; two words for each local from 20, the second being the name, so x has its
    // name field at 24; the empty function at 36 and 40. The texts follow, "fn_a" at 44 and "x" at
    // 49, 51 bytes in total.
    Data d;
    *chunkAt = d.Put32(2);
    d.Put32(2);
    *nameFieldAt = d.Put32(0);
    d.Put32(0);
    size_t xField = d.Put32(0);
    d.Put32(0);
    d.Put32(0);
    d.Put32(0);
    d.Put32(0);
    d.Patch32(*nameFieldAt, d.PutText("fn_a"));
    d.Patch32(xField, d.PutText("x"));
    return d;
}

}  // namespace

TEST(LocalVariableNames, ReadsFunctionsAndTheirLocals)
{
    size_t chunk, nameField;
    Data d = Sample(&chunk, &nameField);
    ASSERT_TRUE(Code_Variable_Read_Local_Names(d.bytes.data() + chunk, d.bytes.data(), d.bytes.size()));
    ASSERT_EQ(g_numFunctionsForLocalVars, 2);
    const SLocalVariableNames& f0 = g_localVariableNamesForFunctions[0];
    EXPECT_STREQ(f0.m_functionName, "fn_a");
    ASSERT_EQ(f0.m_count, 2);
    EXPECT_STREQ(f0.m_names[0], "x");
    EXPECT_EQ(f0.m_names[1], nullptr);
    EXPECT_EQ(g_localVariableNamesForFunctions[1].m_functionName, nullptr);
    EXPECT_EQ(g_localVariableNamesForFunctions[1].m_count, 0);
}

TEST(LocalVariableNames, DamagedChunksAreRefusedAndTheOldTableKept)
{
    size_t chunk, nameField;
    const Data good = Sample(&chunk, &nameField);
    ASSERT_TRUE(Code_Variable_Read_Local_Names(good.bytes.data() + chunk, good.bytes.data(), good.bytes.size()));
    // The address is kept, so a refused read that swapped in an equal copy of the table would fail
    // too.
    SLocalVariableNames* kept = g_localVariableNamesForFunctions;

    struct Case {
        const char* what;
        void (*damage)(Data&, size_t chunk, size_t nameField);
    } cases[] = {
        {"huge function count", [](Data& d, size_t c, size_t) { d.Patch32(c, 0x7FFFFFFF); }},
        {"huge local count", [](Data& d, size_t c, size_t) { d.Patch32(c + 4, 0x10000000); }},
        {"name past the end",
         [](Data& d, size_t, size_t n) { d.Patch32(n, static_cast<uint32_t>(d.bytes.size() + 5)); }},
        {"name without terminator",
         [](Data& d, size_t, size_t n) {
             // The last byte, at offset 50, is the terminator of "x". With a letter there, a name
             // that starts on it runs into the end of the data.
             d.bytes.back() = 'z';
             d.Patch32(n, static_cast<uint32_t>(d.bytes.size() - 1));
         }},
        {"truncated", [](Data& d, size_t c, size_t) { d.bytes.resize(c + 20); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so one kind of damage does not carry over into the next. The
        // truncated one keeps 28 bytes, while the first name still points to 44.
        Data d = good;
        c.damage(d, chunk, nameField);
        EXPECT_FALSE(Code_Variable_Read_Local_Names(d.bytes.data() + chunk, d.bytes.data(), d.bytes.size())) << c.what;
        EXPECT_EQ(g_localVariableNamesForFunctions, kept) << c.what;
        EXPECT_EQ(g_numFunctionsForLocalVars, 2) << c.what;
    }
    EXPECT_FALSE(Code_Variable_Read_Local_Names(good.bytes.data(), good.bytes.data() + 4, 2));  // data before base
}
