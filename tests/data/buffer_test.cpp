// labels: buffers
// The buffer object: element encodings, alignment, the three end-of-block behaviours, seeking,
// peek and poke, half floats, the fast buffer and the bounds near 2^31.
#include <cmath>
#include <cstring>
#include <limits>

#include "runner/core/conversions.h"
#include "tests/data/buffer_test_util.h"

namespace {

using Bytes8 = std::vector<uint8_t>;

// Numbers go in as doubles, so each write also tests the conversion to the element type. The codes
// seen in these tests are 0 for written, -1 for an unknown type, -2 for no room and -4 for a type
// the buffer does not take.
int WriteNum(IBuffer& b, int type, double d)
{
    RValue v = MakeReal(d);
    return b.Write(type, &v);
}

// Drops the return code, so use it only where the read is expected to succeed; the position moves
// on as with any read.
std::string ReadText(IBuffer& b, int type)
{
    Val out;
    b.Read(type, &out.v);
    return TextOf(&out.v);
}

// Reads into a fresh value, so nothing from an earlier read can pass for a result. The return code
// is stored only if the caller asks for it.
Val ReadOne(IBuffer& b, int type, int* rc = nullptr)
{
    Val out;
    int r = b.Read(type, &out.v);
    if (rc) *rc = r;
    return out;
}

// Values below 1 become 1 and values above 1024 are held at 1024; between them 600, for example,
// goes up to 1024 and not down to 512.
TEST_F(BufferTest, AlignmentRoundsUpToPowersOfTwoUpTo1024)
{
    const std::pair<int, int> cases[] = {{-5, 1},    {0, 1},     {1, 1},      {2, 2},      {3, 4},      {4, 4},
                                         {5, 8},     {9, 16},    {17, 32},    {33, 64},    {65, 128},   {129, 256},
                                         {257, 512}, {512, 512}, {513, 1024}, {600, 1024}, {5000, 1024}};
    for (auto [in, out] : cases) EXPECT_EQ(IBuffer::GetPOW2Alignment(in), out) << in;
    auto b = Make(16, eBuffer_Format_Fixed, 600);
    EXPECT_EQ(b->alignment, 1024);
    // The alignment applies to the address of the block itself, not only to offsets inside it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b->data) % 1024, 0u);
}

TEST_F(BufferTest, ElementsAreStoredLittleEndianAndReadBackAsTheirKinds)
{
    struct Case {
        int type;
        double in;
        // The exact bytes in memory, lowest first. 300 is 0x12C and a U8 keeps 0x2C, which reads
        // back as 44; 40000 is 0x9C40, which as an S16 is -25536; -2.7 is cut towards zero to -2.
        Bytes8 bytes;
        // U32 comes back as a 64-bit integer because 4294967295 does not fit a signed 32-bit one.
        // U64 uses the same kind, so eight 0xFF bytes read back as -1.
        uint32_t kind;
        double back;
    } cases[] = {
        {eBuffer_U8, 300, {0x2C}, VALUE_INT32, 44},
        {eBuffer_S8, -1, {0xFF}, VALUE_INT32, -1},
        {eBuffer_U16, -1, {0xFF, 0xFF}, VALUE_INT32, 65535},
        {eBuffer_S16, 40000, {0x40, 0x9C}, VALUE_INT32, -25536},
        {eBuffer_U32, 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}, VALUE_INT64, 4294967295.0},
        {eBuffer_S32, -2.7, {0xFE, 0xFF, 0xFF, 0xFF}, VALUE_INT32, -2},
        {eBuffer_F16, -2, {0x00, 0xC0}, VALUE_REAL, -2},
        {eBuffer_F32, 1.5, {0x00, 0x00, 0xC0, 0x3F}, VALUE_REAL, 1.5},
        {eBuffer_F64, 0.5, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}, VALUE_REAL, 0.5},
        {eBuffer_Bool, 0.7, {1}, VALUE_INT32, 1},
        {eBuffer_Bool, 0.2, {0}, VALUE_INT32, 0},
        {eBuffer_U64, -1, Bytes8(8, 0xFF), VALUE_INT64, -1},
    };
    for (const Case& c : cases) {
        auto b = Make(8, eBuffer_Format_Fixed, 1);
        ASSERT_EQ(WriteNum(*b, c.type, c.in), 0) << c.type;
        EXPECT_EQ(b->position, (int)c.bytes.size()) << c.type;
        EXPECT_EQ(b->usedSize, (int)c.bytes.size()) << c.type;
        EXPECT_EQ(Bytes(*b, 0, (int)c.bytes.size()), c.bytes) << c.type;
        // The write moved the position past the element; without the rewind the read would start
        // behind it.
        b->Seek(eBuffer_Seek_Start, 0);
        Val v = ReadOne(*b, c.type);
        EXPECT_EQ(KIND_RValue(&v.v), c.kind) << c.type;
        // Turns whichever kind was read into a double, so one column can serve all the types.
        EXPECT_EQ(REAL_RValue_Ex(&v.v), c.back) << c.type;
        EXPECT_EQ(IBuffer::SizeOf(c.type), (int)c.bytes.size()) << c.type;
    }
    // Type numbers with no fixed element size give 0, negative ones included.
    for (int t : {0, 11, 13, 14, -1}) EXPECT_EQ(IBuffer::SizeOf(t), 0) << t;
}

TEST_F(BufferTest, HalfFloatEncodingRoundsAndReadsBackExactly)
{
    const struct {
        double in;
        // 65504 is the largest finite half, and 65520, midway to the next step, rounds up to
        // infinity. 0.1 is 1.6 * 2^-4: the exponent field is 11 and the fraction 0.6 * 1024 =
        // 614.4 rounds to 0x266, which gives 0x2e66. Below 2^-14 values count in steps of 2^-24,
        // so 3 * 2^-16 is 768 steps, 0x0300.
        uint16_t bits;
    } encode[] = {
        {65520.0, 0x7c00},
        {65504.0, 0x7bff},
        {100000.0, 0x7c00},
        {1e-15, 0x0000},
        {-2.0, 0xc000},
        {1.0, 0x3c00},
        {0.1, 0x2e66},
        {-0.0, 0x8000},
        {std::ldexp(1.0, -24), 0x0001},
        {std::ldexp(1.0, -14), 0x0400},
        {std::ldexp(3.0, -16), 0x0300},
        {INFINITY, 0x7c00},
        {-INFINITY, 0xfc00},
        {NAN, 0x7e00},
    };
    for (auto c : encode) EXPECT_EQ(half_from_float((float)c.in), c.bits) << c.in;

    const struct {
        uint16_t bits;
        // 0x3555 has exponent field 13 and fraction 341, so it is (1 + 341/1024) / 4 =
        // 0.333251953125. 0x03ff is the largest value below the normal range, 1023 steps of 2^-24.
        double out;
    } decode[] = {
        {0x0001, std::ldexp(1.0, -24)},
        {0x03ff, 1023 * std::ldexp(1.0, -24)},
        {0x0400, std::ldexp(1.0, -14)},
        {0x3c00, 1.0},
        {0xc000, -2.0},
        {0x7bff, 65504.0},
        {0x3555, 0.333251953125},
        {0x7c00, INFINITY},
        {0xfc00, -INFINITY},
    };
    for (auto c : decode) EXPECT_EQ((double)half_to_float(c.bits), c.out) << std::hex << c.bits;
    // NaN never compares equal, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(half_to_float(0x7e00)));
    EXPECT_EQ(half_to_float(0x8000), 0.0f);
    // -0.0 == 0.0 holds, so the comparison above cannot see the sign; it has to be checked
    // separately.
    EXPECT_TRUE(std::signbit(half_to_float(0x8000)));
}

TEST_F(BufferTest, GrowBufferDoublesAndItsUsedSizeIsWhatWasWritten)
{
    auto b = Make(0, eBuffer_Format_Grow, 1);
    // The size after each 4-byte write. The third write needs 12 bytes and doubles 8 to 16, the
    // fifth needs 20 and gets 32, and the ninth needs 36 and gets 64.
    const int sizes[] = {4, 8, 16, 16, 32, 32, 32, 32, 64};
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(WriteNum(*b, eBuffer_U32, i), 0);
        EXPECT_EQ(b->size, sizes[i]) << i;
        EXPECT_EQ(b->usedSize, 4 * (i + 1)) << i;
    }
    b->Seek(eBuffer_Seek_Start, 0);
    // A U32 is read back as a 64-bit integer, so the value is in v64 and not in v32.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(ReadOne(*b, eBuffer_U32).v.v64, i);
}

TEST_F(BufferTest, FixedBufferAlignsAndRefusesWhatDoesNotFit)
{
    auto b = Make(8, eBuffer_Format_Fixed, 4);
    EXPECT_EQ(WriteNum(*b, eBuffer_U8, 7), 0);
    // The position is 1 after the first byte and is rounded up to 4, so bytes 1 to 3 stay as
    // padding. The number fills offsets 4 to 7 and the block is full.
    EXPECT_EQ(WriteNum(*b, eBuffer_U32, 0x01020304), 0);
    EXPECT_EQ(Bytes(*b), (Bytes8{7, 0, 0, 0, 4, 3, 2, 1}));
    EXPECT_EQ(b->position, 8);
    EXPECT_EQ(WriteNum(*b, eBuffer_U8, 9), -2);
    EXPECT_EQ(Bytes(*b), (Bytes8{7, 0, 0, 0, 4, 3, 2, 1}));

    // An element that starts inside but runs past the end is refused whole.
    auto c = Make(6, eBuffer_Format_Fixed, 1);
    c->Seek(eBuffer_Seek_Start, 4);
    // The element would end at 4 + 4 = 8 in a block of 6. No part of it is written and the used
    // size does not move.
    EXPECT_EQ(WriteNum(*c, eBuffer_U32, 1), -2);
    EXPECT_EQ(c->usedSize, 0);
    // An unknown type has its own code, so callers can tell it from a full buffer.
    EXPECT_EQ(WriteNum(*c, 99, 1), -1);
}

TEST_F(BufferTest, WrapBufferCarriesTheStreamOffsetAcrossTheEnd)
{
    auto b = Make(6, eBuffer_Format_Wrap, 4);
    EXPECT_EQ(WriteNum(*b, eBuffer_U32, 0x11111111), 0);
    // The second number takes offsets 4 and 5 and then 0 and 1, so its bytes 0x33 and 0x44
    // overwrite the start of the first.
    EXPECT_EQ(WriteNum(*b, eBuffer_U32, 0x44332211), 0);
    EXPECT_EQ(Bytes(*b), (Bytes8{0x33, 0x44, 0x11, 0x11, 0x11, 0x22}));
    EXPECT_EQ(b->position, 2);
    // The stream is at offset 8, which is block offset 2 after one round of 6 bytes. Only the
    // round's remainder by the alignment is carried, 6 mod 4 = 2. Position plus carry is 4, which
    // is aligned, so the next write stays at 2; without the carry it would be moved up to 4.
    EXPECT_EQ(b->wrapOffset, 2);
    EXPECT_EQ(b->usedSize, 6);
    // The next aligned write is at stream offset 8, block offset 2.
    EXPECT_EQ(WriteNum(*b, eBuffer_U8, 0xAB), 0);
    EXPECT_EQ(b->data[2], 0xAB);

    // Reading follows the same path round the end.
    b->Seek(eBuffer_Seek_Start, 4);
    // The value 0x2211 also shows that seeking from the start drops the carried offset. With a
    // carry of 2 still in place, position 4 would count as 6, be rounded up to 8, and the read
    // would begin at block offset 0.
    EXPECT_EQ(ReadOne(*b, eBuffer_U16).v.v32, 0x2211);
    auto w = Make(6, eBuffer_Format_Wrap, 1);
    w->Seek(eBuffer_Seek_Start, 4);
    WriteNum(*w, eBuffer_U32, 0x04030201);
    EXPECT_EQ(Bytes(*w), (Bytes8{3, 4, 0, 0, 1, 2}));
    w->Seek(eBuffer_Seek_Start, 4);
    EXPECT_EQ(ReadOne(*w, eBuffer_U32).v.v64, 0x04030201);
    EXPECT_EQ(w->position, 2);

    // A block of size 0 has no room at all.
    auto z = Make(0, eBuffer_Format_Wrap, 4);
    EXPECT_EQ(WriteNum(*z, eBuffer_U32, 1), -2);
    int rc = 0;
    EXPECT_EQ(ReadOne(*z, eBuffer_U32, &rc).v.val, -3);
    EXPECT_EQ(rc, -1);
    // A wrap block takes its position modulo its size, which would be a division by zero here, so
    // the answer has to be a plain 0.
    EXPECT_EQ(z->Seek(eBuffer_Seek_Relative, -5), 0);
}

TEST_F(BufferTest, ReadsOutsideAndUnknownTypesFail)
{
    auto b = Make(4, eBuffer_Format_Fixed, 1);
    b->Seek(eBuffer_Seek_Start, 2);
    int rc = 0;
    // The 4 bytes from offset 2 end at 6, past the block. A read out of range stores -3 in the
    // result besides returning -1.
    Val v = ReadOne(*b, eBuffer_U32, &rc);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(v.v.val, -3);
    b->Seek(eBuffer_Seek_Start, 0);
    v = ReadOne(*b, 42, &rc);
    // Same return code as a read out of range; only the stored value, a real 0 and not -3, tells
    // the two apart.
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(KIND_RValue(&v.v), VALUE_REAL);
    EXPECT_EQ(v.v.val, 0);
}

TEST_F(BufferTest, TextsWithAndWithoutTerminator)
{
    auto b = Make(16, eBuffer_Format_Fixed, 1);
    Val abc = Str("abc");
    ASSERT_EQ(b->Write(eBuffer_String, &abc.v), 0);
    // A String takes its terminator along and uses 4 bytes for "abc"; a Text uses 3 and brings the
    // position to 7.
    EXPECT_EQ(b->position, 4);
    ASSERT_EQ(b->Write(eBuffer_Text, &abc.v), 0);
    EXPECT_EQ(b->position, 7);
    Val x = Str("xy");
    b->Write(eBuffer_String, &x.v);
    b->Seek(eBuffer_Seek_Start, 0);
    EXPECT_EQ(ReadText(*b, eBuffer_String), "abc");
    EXPECT_EQ(b->position, 4);
    // The unterminated text runs on into what follows.
    EXPECT_EQ(ReadText(*b, eBuffer_Text), "abcxy");
    EXPECT_EQ(b->position, 10);

    // A text that runs to the end steps past it.
    auto c = Make(3, eBuffer_Format_Fixed, 1);
    c->Write(eBuffer_Text, &abc.v);
    c->Seek(eBuffer_Seek_Start, 0);
    EXPECT_EQ(ReadText(*c, eBuffer_String), "abc");
    // The step over the terminator is taken even if there is none, so a position one past the size
    // is a normal state after reading a text.
    EXPECT_EQ(c->position, 4);

    // The string helpers; a null text is the marker byte 4.
    auto d = Make(0, eBuffer_Format_Grow, 1);
    EXPECT_EQ(d->Write("hello"), 0);
    EXPECT_EQ(d->Write(static_cast<const char*>(nullptr)), 0);
    d->Seek(eBuffer_Seek_Start, 0);
    char* t = d->ReadString();
    EXPECT_STREQ(t, "hello");
    // ReadString returns a block that the caller has to free with VXFree; at the end of the data
    // it returns null.
    VXFree(t);
    t = d->ReadString();
    EXPECT_STREQ(t, "\x04");
    VXFree(t);
    EXPECT_EQ(d->ReadString(), nullptr);
}

TEST_F(BufferTest, SeekTable)
{
    struct Case {
        // From the end, a positive offset goes backwards: 4 from the end of 10 is 6, while -4 is
        // held at the end. In a wrap block 3 + 25 = 28 gives 8, and 3 - 24 = -21 gives 9 and not a
        // negative remainder.
        int format, size, start, origin, offset, expected;
    } cases[] = {
        {eBuffer_Format_Fixed, 10, 3, eBuffer_Seek_Start, -4, 0},
        {eBuffer_Format_Fixed, 10, 3, eBuffer_Seek_Start, 50, 50},
        {eBuffer_Format_Fixed, 10, 3, eBuffer_Seek_Relative, -5, 0},
        {eBuffer_Format_Fixed, 10, 3, eBuffer_Seek_Relative, 4, 7},
        {eBuffer_Format_Fixed, 10, 3, eBuffer_Seek_End, 4, 6},
        {eBuffer_Format_Fixed, 10, 3, eBuffer_Seek_End, 40, 0},
        {eBuffer_Format_Fixed, 10, 3, eBuffer_Seek_End, -4, 10},
        {eBuffer_Format_Fixed, 10, 3, 7, 4, 3},
        {eBuffer_Format_Wrap, 10, 0, eBuffer_Seek_Relative, -1, 9},
        {eBuffer_Format_Wrap, 10, 3, eBuffer_Seek_Relative, 25, 8},
        {eBuffer_Format_Wrap, 10, 3, eBuffer_Seek_Relative, -24, 9},
    };
    for (const Case& c : cases) {
        auto b = Make(c.size, c.format, 1);
        // The start is set directly so that a row depends on one Seek call only.
        b->position = c.start;
        EXPECT_EQ(b->Seek(c.origin, c.offset), c.expected) << c.format << " " << c.origin << " " << c.offset;
        EXPECT_EQ(b->position, c.expected);
    }
    // Going back across the start of a wrap block moves the carried offset.
    auto w = Make(6, eBuffer_Format_Wrap, 4);
    w->Seek(eBuffer_Seek_Relative, -1);
    EXPECT_EQ(w->position, 5);
    // One step back from 0 is stream offset -1, which is block offset 5 in the round before. The
    // carry moves by -6, which modulo 4 is 2.
    EXPECT_EQ(w->wrapOffset, 2);
}

TEST_F(BufferTest, PeekAndPokeLeaveThePositionAndNeverGrow)
{
    auto b = Make(4, eBuffer_Format_Grow, 4);
    RValue v = MakeReal(0x0102);
    // The offset is used as given: alignment 4 does not move the write from 1 to 4. The used size
    // becomes the end of the written bytes, 1 + 2 = 3.
    b->Poke(1, eBuffer_U16, &v);
    EXPECT_EQ(Bytes(*b), (Bytes8{0, 2, 1, 0}));
    EXPECT_EQ(b->position, 0);
    EXPECT_EQ(b->usedSize, 3);
    b->Poke(3, eBuffer_U16, &v);  // past the end of a grow buffer: nothing
    EXPECT_EQ(b->size, 4);
    EXPECT_EQ(Bytes(*b), (Bytes8{0, 2, 1, 0}));

    Val out;
    b->Peek(1, eBuffer_U16, &out.v);
    EXPECT_EQ(out.v.v32, 0x0102);
    // A refused peek writes no result, so the 77 must survive both an element that runs past the
    // end and a negative offset.
    Val preset(MakeReal(77));
    b->Peek(3, eBuffer_U16, &preset.v);
    EXPECT_EQ(preset.v.val, 77);
    b->Peek(-1, eBuffer_U8, &preset.v);
    EXPECT_EQ(preset.v.val, 77);

    // A wrap buffer takes the offset round and writes across the end.
    auto w = Make(4, eBuffer_Format_Wrap, 1);
    v = MakeReal(0x04030201);
    // Offset 7 in a block of 4 is 3, so the lowest byte goes to offset 3 and the others to 0, 1
    // and 2. After going round the end the whole block counts as used.
    w->Poke(7, eBuffer_U32, &v);
    EXPECT_EQ(Bytes(*w), (Bytes8{2, 3, 4, 1}));
    EXPECT_EQ(w->usedSize, 4);
    w->Peek(3, eBuffer_U32, &out.v);
    EXPECT_EQ(out.v.v64, 0x04030201);
}

TEST_F(BufferTest, FastBufferHoldsBytesOnly)
{
    auto b = Make(2, eBuffer_Format_Fast, 8);
    EXPECT_EQ(WriteNum(*b, eBuffer_U16, 1), -4);
    EXPECT_EQ(WriteNum(*b, eBuffer_U8, 5), 0);
    // The second byte fits although alignment 8 was asked for: elements in a fast buffer are
    // packed without padding.
    EXPECT_EQ(WriteNum(*b, eBuffer_U8, 6), 0);
    EXPECT_EQ(WriteNum(*b, eBuffer_U8, 7), -2);
    EXPECT_EQ(b->usedSize, 2);
    b->Seek(eBuffer_Seek_Start, 0);
    Val v = ReadOne(*b, eBuffer_U8);
    // The same type comes back from the other formats as a 32-bit integer.
    EXPECT_EQ(KIND_RValue(&v.v), VALUE_REAL);
    EXPECT_EQ(v.v.val, 5);
    int rc = 0;
    ReadOne(*b, eBuffer_S8, &rc);
    EXPECT_EQ(rc, -4);
    Val p(MakeReal(9));
    b->Peek(1, eBuffer_U8, &p.v);
    EXPECT_EQ(p.v.val, 6);
    b->Peek(2, eBuffer_U8, &p.v);
    // A fast buffer overwrites the result with 0 when the offset is outside, where the other
    // formats leave it alone.
    EXPECT_EQ(p.v.val, 0);
    // WriteArray is the base's: no growth, refused past the end.
    const uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(b->WriteArray(eBuffer_U8, bytes, 3), -2);
}

TEST_F(BufferTest, RawAccessTable)
{
    const uint8_t src[5] = {1, 2, 3, 4, 5};
    struct Case {
        const char* what;
        int format, size, start, count;
        // Counts what was written and may be less than asked for: a fixed block of 4 takes 2 bytes
        // from position 2. The grow row ends at exactly 1 + 5 = 6 bytes and is not doubled.
        int written;
        Bytes8 bytes;
        int position;
    } cases[] = {
        {"grow resizes exactly", eBuffer_Format_Grow, 2, 1, 5, 5, {0, 1, 2, 3, 4, 5}, 6},
        {"fixed cuts at the end", eBuffer_Format_Fixed, 4, 2, 5, 2, {0, 0, 1, 2}, 4},
        {"fixed past the end", eBuffer_Format_Fixed, 4, 4, 5, 0, {0, 0, 0, 0}, 4},
        {"wrap goes round", eBuffer_Format_Wrap, 4, 3, 5, 5, {2, 3, 4, 5}, 0},
    };
    for (const Case& c : cases) {
        auto b = Make(c.size, c.format, 1);
        b->position = c.start;
        EXPECT_EQ(b->Write(src, 1, c.count), c.written) << c.what;
        EXPECT_EQ(Bytes(*b), c.bytes) << c.what;
        EXPECT_EQ(b->position, c.position) << c.what;
    }
    auto w = Make(4, eBuffer_Format_Wrap, 1);
    w->Write(src, 1, 4);
    w->position = 2;
    uint8_t out[6] = {};
    // The result counts bytes, 2 * 3 = 6, and not elements. From position 2 the read goes round
    // the end and stops at 8 mod 4 = 0.
    EXPECT_EQ(w->Read(out, 2, 3), 6);
    EXPECT_EQ(Bytes8(out, out + 6), (Bytes8{3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(w->position, 0);

    auto g = Make(0, eBuffer_Format_Grow, 1);
    // Arrays are taken as U8 only; even S8, which has the same size, is refused.
    EXPECT_EQ(g->WriteArray(eBuffer_S8, src, 5), -4);
    EXPECT_EQ(g->WriteArray(eBuffer_U8, src, 5), 0);
    EXPECT_EQ(g->size, 5);
    EXPECT_EQ(g->WriteArray(eBuffer_U8, src, 1), 0);
    // Doubling 0 would not hold 5 bytes, so the first write got exactly what it needed. This one
    // needs 6 and doubles 5 to 10.
    EXPECT_EQ(g->size, 10);
    EXPECT_EQ(g->usedSize, 6);
}

TEST_F(BufferTest, ResizeKeepsBytesAndResetsAPositionPastTheEnd)
{
    auto b = Make(8, eBuffer_Format_Wrap, 4);
    for (int i = 0; i < 8; ++i) b->data[i] = (uint8_t)(i + 1);
    b->position = 6;
    b->wrapOffset = 2;
    b->usedSize = 8;
    // Position 6 lies outside the new size, so it goes back to 0 together with the carried offset,
    // and the used size is cut to 4.
    ASSERT_TRUE(b->Resize(4));
    EXPECT_EQ(Bytes(*b), (Bytes8{1, 2, 3, 4}));
    EXPECT_EQ(b->position, 0);
    EXPECT_EQ(b->wrapOffset, 0);
    EXPECT_EQ(b->usedSize, 4);
    ASSERT_TRUE(b->Resize(6));
    // Bytes cut off by the shrink do not come back; the new room is zero.
    EXPECT_EQ(Bytes(*b), (Bytes8{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b->data) % 4, 0u);
}

// Offsets and positions near 2^31: their sums must not wrap round into the block.
TEST_F(BufferTest, BoundsNearTwoToTheThirtyFirstStayOutsideTheBlock)
{
    // Chosen around the element sizes: INT32_MAX - 7 + 8 and INT32_MAX - 3 + 4 are the first sums
    // that no longer fit in an int. A wrapped sum is negative and would pass a simple test against
    // the size.
    const int big[] = {INT32_MAX, INT32_MAX - 1, INT32_MAX - 3, INT32_MAX - 7};
    for (int off : big) {
        for (int format : {eBuffer_Format_Fixed, eBuffer_Format_Grow, eBuffer_Format_VBuffer}) {
            auto b = Make(16, format, 8);
            RValue v = MakeReal(-1);
            // As a U64, -1 is eight 0xFF bytes, so a stray write would show up in the zeroed
            // block.
            b->Poke(off, eBuffer_U64, &v);
            b->Poke(off, eBuffer_U32, &v);
            Val s = Str("abcdef");
            b->Poke(off, eBuffer_String, &s.v);
            EXPECT_EQ(Bytes(*b), Bytes8(16, 0)) << off;
            EXPECT_EQ(b->usedSize, 0) << off;
            Val p(MakeReal(5));
            b->Peek(off, eBuffer_F64, &p.v);
            EXPECT_EQ(p.v.val, 5) << off;

            // Seeking from the start has no upper bound; the write after it must fail.
            b->Seek(eBuffer_Seek_Start, off);
            g_fSuppressErrors = true;
            EXPECT_EQ(WriteNum(*b, eBuffer_U64, 1), -2) << off;
            EXPECT_EQ(b->WriteArray(eBuffer_U8, reinterpret_cast<const uint8_t*>("xyz"), 3), -2) << off;
            g_fSuppressErrors = false;
            EXPECT_EQ(b->size, 16) << off;
            EXPECT_EQ(Bytes(*b), Bytes8(16, 0)) << off;
            // Rounding such a position up to the alignment of 8 could overflow too, and a negative
            // position would pass later bounds tests.
            EXPECT_GE(b->position, 0) << off;
        }
    }
}

TEST_F(BufferTest, GrowthPastTheCapIsAnError)
{
    auto b = Make(16, eBuffer_Format_Grow, 1);
    b->Seek(eBuffer_Seek_Start, INT32_MAX - 2);
    std::string e = ErrorFrom([&] { WriteNum(*b, eBuffer_U32, 1); });
    // The size needed is 2147483645 + 4, which exceeds INT32_MAX, so the message reports it held
    // at 2147483647. The cap is 1024 bytes below that.
    EXPECT_EQ(e, "Buffer size 2147483647 is outside 0 to 2147482623 bytes");
    EXPECT_EQ(b->size, 16);
    EXPECT_EQ(b->usedSize, 0);

    EXPECT_NE(ErrorFrom([&] { b->Resize(-1); }), "");
    EXPECT_NE(ErrorFrom([&] { b->Resize(INT32_MAX); }), "");
    g_fSuppressErrors = true;
    // The same call raised an error two lines up; with errors suppressed the failure is only seen
    // in the return value, so callers have to check it.
    EXPECT_FALSE(b->Resize(INT32_MAX));
    uint8_t bytes[4] = {};
    b->Seek(eBuffer_Seek_Start, INT32_MAX - 1);
    // The raw write reports 0 bytes written, where an element write in this state returns -2.
    EXPECT_EQ(b->Write(bytes, 1, 4), 0);
    g_fSuppressErrors = false;
    EXPECT_EQ(b->size, 16);
}

}  // namespace
