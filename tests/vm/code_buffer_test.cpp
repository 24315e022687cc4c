// labels: vm
// links: vx_interp vx_gamedata_writer
// Code buffers: the handlers the pre-decoding picks, instruction numbers and operands, arrays
// shared by buffers over the same code, and line numbers from line tables with "#line" markers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/memory.h"
#include "runner/interp/vm_buffer.h"
#include "runner/interp/vm_fast.h"
#include "runner/interp/vm_handlers.h"
#include "runner/interp/vm_lines.h"
#include "tools/gamedata/bytecode_asm.h"

namespace {

// The length is passed in bytes, so two words give 8. The caller deletes the buffer.
VMBuffer* Buffer(const std::vector<uint32_t>& words)
{
    return new VMBuffer(reinterpret_cast<const uint8_t*>(words.data()), int(words.size() * 4), true);
}

TEST(CodeBuffer, PreDecodingPicksTheSpecialisedHandlers)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        VMHandler handler;
    };
    // In each first word the top byte is the operation, the next byte holds two type nibbles (0
    // double, 2 int, 5 value, 6 string), and for variables the low half names the scope: 0xffff
    // self, 0xfffe other, 0xfff9 local. The operand counts too: a store into self with 0xa0000001
    // gets the special handler, with 0x20000001 the general DoPop.
    const Case cases[] = {
        {"store of a value into a local", {0x4555fff9u, 0xa0000001u}, DoPopLocalVariable},
        {"store of a value into self", {0x4555ffffu, 0xa0000001u}, DoPopSelfVariable},
        {"store of a value into self with an index", {0x4555ffffu, 0x20000001u}, DoPop},
        {"store of a value into other", {0x4555fffeu, 0xa0000001u}, DoPop},
        {"read of self", {0x4005ffffu, 0xa0000001u}, DoPushSelfVariable},
        {"reference read of self", {0x4005ffffu, 0xb0000001u}, DoPush},
        {"double constant", {0x40000000u, 0, 0}, DoPushConstant8},
        {"int constant", {0x40020000u, 7}, DoPushConstant4},
        {"string constant", {0x40060000u, 0}, DoPush},
        {"add of two values", {0x0c550000u}, DoAddReals},
        {"add of a double to a value", {0x0c500000u}, DoAddReals},
        {"add of two ints", {0x0c220000u}, DoAdd},
        {"standard-conforming add", {0x0c550100u}, DoAdd},
        {"comparison of a double with a value", {0x15500100u}, DoCompareReals},
        {"standard-conforming comparison", {0x15550700u}, DoSet},
        {"negation of a value", {0x11050000u}, DoNegReal},
        {"int to variable", {0x07520000u}, DoConvIntToVariable},
        {"int to variable with bits 8-11 set", {0x07520100u}, DoConv},
        {"script call", {0x59020000u, 100004}, DoCallKVL},
        {"script call at the top of the range", {0x59020000u, 500000}, DoCallKVL},
        {"script call by argument", {0x59020000u, 499999}, DoCall},
        {"extension call", {0x59020000u, 500001}, DoCall},
        {"built-in call", {0x59020000u, 3}, DoCallLibrary},
        {"negative id", {0x59020000u, uint32_t(-1)}, DoCallLibrary},
        {"call of a value", {0x19050000u}, DoCall},
        {"break word", {0xff0ffffeu}, DoPopNull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VMBuffer* b = Buffer(c.words);
        b->convertBuffer();
        EXPECT_TRUE(b->m_valid);
        // Only the first instruction is compared; the words after it are its operand.
        EXPECT_EQ(b->m_pConvertedBuffer[0], c.handler);
        delete b;
    }
}

TEST(CodeBuffer, InstructionNumbersSkipOperands)
{
    // push.d (8-byte operand), a word with the operand bit and type 9 (none), push.i, exit.
    VMBuffer* b = Buffer({0x40000000u, 1, 2, 0x40090000u, 0x40020000u, 7, 0x1d000000u});
    b->convertBuffer();
    ASSERT_TRUE(b->m_valid);
    // One entry per code word, with -1 for operand words, so a position inside an operand is no
    // instruction. Seven words need eight entries: the last stands for the end of the code and
    // holds the instruction count, 4.
    const int32_t expected[] = {0, -1, -1, 1, 2, -1, 3, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b->m_pJumpBuffer[i], expected[i]) << i;
    delete b;
    // An empty buffer: one empty handler slot, one index entry.
    VMBuffer empty(nullptr, 0, true);
    empty.convertBuffer();
    EXPECT_TRUE(empty.m_valid);
    // The slot exists even without code, so reading index 0 is valid and gives null as the end.
    EXPECT_EQ(empty.m_pConvertedBuffer[0], nullptr);
    EXPECT_EQ(empty.m_pJumpBuffer[0], 0);
}

TEST(CodeBuffer, BuffersOverOneCodeShareTheArraysOfTheOneThatBuiltThem)
{
    // Both buffers below point at these same words, since sharing goes by the address of the code.
    // The vector must stay alive and unresized while they are in use.
    std::vector<uint32_t> words = {0x40020000u, 7, 0x1d000000u};
    VMBuffer first(reinterpret_cast<const uint8_t*>(words.data()), 12, false);
    // On the heap, so that the borrower can be destroyed while the builder is still in scope.
    auto* second = new VMBuffer(reinterpret_cast<const uint8_t*>(words.data()), 12, false);
    first.convertBuffer();
    second->convertBuffer();
    // The pointers are compared, not the contents: two separate decodings would hold equal
    // handlers and still fail here.
    EXPECT_EQ(second->m_pConvertedBuffer, first.m_pConvertedBuffer);
    EXPECT_EQ(second->m_pJumpBuffer, first.m_pJumpBuffer);
    // Freeing the borrower leaves the builder's arrays alone.
    delete second;
    ASSERT_NE(first.m_pConvertedBuffer, nullptr);
    // Handlers are indexed by instruction number, not by word: exit is word 2 but instruction 1.
    EXPECT_EQ(first.m_pConvertedBuffer[1], DoExit);
    // Once the builder frees them, a new buffer at that address decodes afresh.
    first.freeBuffer();
    VMBuffer third(reinterpret_cast<const uint8_t*>(words.data()), 12, false);
    third.convertBuffer();
    // If the freed arrays could still be found under this address, the third buffer would read
    // released memory.
    EXPECT_EQ(third.m_pConvertedBuffer[0], DoPushConstant4);
}

TEST(CodeBuffer, WriteBufferGrowsAndKeepsWhatWasWritten)
{
    // Four bytes hold only the first word, so the double after it already forces the buffer to
    // grow.
    VMWriteBuffer w(4);
    w.Add(1, 0x40000000u);
    w.AddVal(2.5);
    w.AddVal(int64_t(-2));
    w.AddVal(true);
    // 4 bytes for the word, 8 for the double, 8 for the 64-bit integer and 4 for the bool, which
    // is written as a full word.
    ASSERT_EQ(w.m_pos, 24);
    EXPECT_GE(w.m_size, 24);
    uint32_t got[6];
    // Copied out because the double starts at byte 4, where reading it in place could be
    // misaligned.
    std::memcpy(got, w.m_pBuffer, sizeof got);
    double d;
    std::memcpy(&d, &got[1], 8);
    EXPECT_EQ(got[0], 0x40000000u);
    EXPECT_EQ(d, 2.5);
    // The low half of -2 comes first, then the high half with all its bits set.
    EXPECT_EQ(got[3], 0xfffffffeu);
    EXPECT_EQ(got[4], 0xffffffffu);
    EXPECT_EQ(got[5], 1u);
}

// A line table of {code offset, source position} pairs.
VMBuffer* Lines(const std::vector<int32_t>& pairs)
{
    // Each pair takes 8 bytes and is read back as one VMDebugInfo. The caller deletes the table.
    return new VMBuffer(reinterpret_cast<const uint8_t*>(pairs.data()), int(pairs.size() * 4), true);
}

TEST(CodeBuffer, LineNumbersFollowLineFeedsAndLineMarkers)
{
    struct Case {
        const char* text;
        int position;
        int line;
        const char* file;
    };
    const Case cases[] = {
        {"a\nb", 0, 1, nullptr},
        {"a\nb", 1, 2, nullptr},  // the line feed itself starts the next line
        {"a\nb", 2, 2, nullptr},
        {"one\nX#line file: 40\nthree", 0, 1, nullptr},
        {"one\nX#line file: 40\nthree", 5, 40, "file"},
        {"one\nX#line file: 40\nthree", 20, 41, "file"},
        {"\xc3\xa9\n\xc3\xa9z", 2, 2, nullptr},  // characters, not bytes
        {"a\nX#line f:\nb", 3, 0, "f"},  // a marker without a number
        {"ab", 9, -1, nullptr},  // past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const VMDebugInfo pair{0, c.position};
        // Reset for each case, so a name left from an earlier row cannot pass for this one's. A
        // name handed back belongs to the caller, who releases it with VXFree.
        char* file = nullptr;
        EXPECT_EQ(VM::DebugLineNumber(&pair, c.text, &file), c.line);
        if (c.file) {
            ASSERT_NE(file, nullptr);
            EXPECT_STREQ(file, c.file);
        } else {
            EXPECT_EQ(file, nullptr);
        }
        VXFree(file);
    }
    EXPECT_EQ(VM::DebugLineNumber(nullptr, "a", nullptr), -1);

    VMBuffer* table = Lines({0, 0, 8, 4, 20, 6});
    // The entry in force is the last one at or before the offset: 12 lies between 8 and 20, so the
    // entry at 8 answers with position 4.
    EXPECT_EQ(VM::DebugInfo(table, 12)->sourcePos, 4);
    EXPECT_EQ(VM::DebugInfo(table, 20)->sourcePos, 6);
    EXPECT_EQ(VM::DebugInfo(table, 4)->sourcePos, 0);
    delete table;
    // The table begins at offset 8, so offset 4 comes before its first entry and has no position
    // at all.
    VMBuffer* late = Lines({8, 1});
    EXPECT_EQ(VM::DebugInfo(late, 4), nullptr);
    delete late;
    EXPECT_EQ(VM::DebugInfo(nullptr, 0), nullptr);
    // "first" and its line feed fill positions 0 to 5, so 6 is the first character of the second
    // line.
    const VMDebugInfo last{0, 6};
    EXPECT_STREQ(VM::DebugLine(&last, "first\nlast"), "last");
    EXPECT_STREQ(VM::DebugLine(nullptr, "x"), "<unknown source line>");
}

}  // namespace
