// labels: buffers
// The buffer built-ins as scripts reach them: by name through the function table, with the
// handle table behind them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/data/buffer_builtins.h"
#include "runner/data/sandbox.h"
#include "tests/data/buffer_test_util.h"

namespace {

// Calls the buffer built-ins through the function table and checks their results, their error
// texts and the buffers behind the handles. An error can be seen in two ways: ErrorFrom gives the
// text of the one raised, or "" if there was none, while with g_fSuppressErrors set the call runs
// on and its result can be read. Tests that set the flag clear it again at once, since it is
// global. Several tests count on handles starting at 0, so each needs an empty handle table when
// it begins.
class BufferBuiltins : public BufferTest {
protected:
    static void SetUpTestSuite()
    {
        // The suite's set-up can run again in one process, as when tests are repeated; the flag
        // keeps the table from being filled twice.
        static bool registered = false;
        if (!registered) InitBufferFunctions();
        registered = true;
    }

    static std::string CallText(const char* name, std::initializer_list<Val> args)
    {
        Val r = Call(name, args);
        return TextOf(&r.v);
    }
    // Tells undefined from a real 0, which a look at the number alone would not.
    static uint32_t CallKind(const char* name, std::initializer_list<Val> args)
    {
        Val r = Call(name, args);
        return KIND_RValue(&r.v);
    }
    static std::string ErrorOf(const char* name, std::initializer_list<Val> args)
    {
        return ErrorFrom([&] { Call(name, args); });
    }
    // The defaults, growing and alignment 1, let a test write without regard to room or padding.
    static int Create(int size, int format = eBuffer_Format_Grow, int alignment = 1)
    {
        return (int)Num("buffer_create", {Real(size), Real(format), Real(alignment)});
    }
};

TEST_F(BufferBuiltins, RegisteredInTheirFixedOrder)
{
    // Rows stand in registration order; a built-in put in between shifts every later one and fails
    // from that row on.
    const struct {
        const char* name;
        int argc;
    } expected[] = {
        {"buffer_create", 3},
        {"buffer_delete", 1},
        {"buffer_write", 3},
        {"buffer_read", 2},
        {"buffer_poke", 4},
        {"buffer_peek", 3},
        {"buffer_seek", 3},
        {"buffer_save", 2},
        {"buffer_save_ext", 4},
        {"buffer_load", 1},
        {"buffer_load_ext", 3},
        {"buffer_load_partial", 5},
        {"buffer_save_async", 4},
        {"buffer_load_async", 4},
        {"buffer_async_group_begin", 1},
        {"buffer_async_group_end", 0},
        {"buffer_async_group_option", 2},
        {"buffer_copy", 5},
        {"buffer_exists", 1},
        {"buffer_get_type", 1},
        {"buffer_get_alignment", 1},
        {"buffer_fill", 5},
        {"buffer_get_size", 1},
        {"buffer_tell", 1},
        {"buffer_resize", 2},
        {"buffer_md5", 3},
        {"buffer_sha1", 3},
        {"buffer_crc32", 3},
        {"buffer_base64_encode", 3},
        {"buffer_base64_decode", 1},
        {"buffer_base64_decode_ext", 3},
        {"buffer_sizeof", 1},
        {"buffer_get_address", 1},
        {"buffer_get_surface", 3},
        {"buffer_set_surface", 3},
        {"buffer_set_used_size", 2},
        {"buffer_create_from_vertex_buffer", 3},
        {"buffer_create_from_vertex_buffer_ext", 5},
        {"buffer_copy_from_vertex_buffer", 5},
        {"buffer_compress", 3},
        {"buffer_decompress", 1},
    };
    // Ties the table to the loop bound below: a row added without changing both counts does not
    // compile.
    static_assert(sizeof expected / sizeof expected[0] == 41);
    int first = -1;
    ASSERT_TRUE(Code_Function_Find("buffer_create", &first));
    for (int i = 0; i < 41; ++i) {
        // Positions are relative to buffer_create, so functions registered earlier do not matter,
        // but the 41 must follow one another without a gap. Row 17, for example, must be
        // buffer_copy.
        EXPECT_STREQ(the_functions[first + i].f_name, expected[i].name);
        EXPECT_EQ(the_functions[first + i].f_argnumb, expected[i].argc) << expected[i].name;
    }
}

TEST_F(BufferBuiltins, HandlesReuseTheLowestSlotAndTheTableDoubles)
{
    EXPECT_EQ(Create(0), 0);
    int slots = 0;
    EXPECT_EQ(CountBuffers(&slots), 1);
    // The first buffer brings 32 slots. Handles 0 to 31 fill them, and the 33rd buffer gets handle
    // 32 and doubles the table to 64.
    EXPECT_EQ(slots, 32);
    for (int i = 1; i < 32; ++i) EXPECT_EQ(Create(4), i);
    EXPECT_EQ(Create(4), 32);
    CountBuffers(&slots);
    EXPECT_EQ(slots, 64);
    Call("buffer_delete", {Real(3)});
    EXPECT_FALSE(Call("buffer_exists", {Real(3)}).v.val);
    // The freed slot 3 is taken before the never used slot 33.
    EXPECT_EQ(Create(4), 3);
    // Deleting what does not exist is quiet.
    EXPECT_EQ(ErrorOf("buffer_delete", {Real(500)}), "");
    EXPECT_EQ(ErrorOf("buffer_delete", {Real(-1)}), "");
}

// A slot being filled by another thread is no buffer: lookups skip it and creation passes it.
TEST_F(BufferBuiltins, AReservedSlotIsNotTakenForALiveBuffer)
{
    // Reserves a slot without a buffer in it, the state between a handle being given out and its
    // buffer being placed.
    int reserved = AllocBuffer();
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(GetIBuffer(reserved), nullptr);
    EXPECT_FALSE(Call("buffer_exists", {Real(reserved)}).v.val);
    EXPECT_EQ(ErrorOf("buffer_get_size", {Real(reserved)}), "Illegal Buffer Index 0");
    EXPECT_EQ(ErrorOf("buffer_delete", {Real(reserved)}), "");
    // Slot 0 is still reserved, so the lowest free one is 1.
    EXPECT_EQ(Create(4), 1);
    Buffer_Standard* mine = new Buffer_Standard(8, eBuffer_Format_Fixed, 1);
    // From here the table holds the pointer and the same handle finds it; the test does not delete
    // it.
    PlaceIBuffer(reserved, mine);
    EXPECT_EQ(GetIBuffer(reserved), mine);
    EXPECT_EQ(Num("buffer_get_size", {Real(reserved)}), 8);
}

TEST_F(BufferBuiltins, CreateChecksItsArguments)
{
    // Each row has one bad argument and the exact message for it. Alignment is tried just outside
    // both ends of its range, at 0 and 1025.
    const struct {
        double size, format, alignment;
        const char* error;
    } cases[] = {
        {-1, 1, 1, "buffer_create: Illegal size -1"},
        {2147483647.0, 1, 1, "buffer_create: Illegal size 2147483647"},
        {16, 0, 0, "buffer_create: Illegal alignment size 0"},
        {16, 0, 1025, "buffer_create: Illegal alignment size 1025"},
        {16, 5, 1,
         "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
         "buffer_vbuffer"},
    };
    for (auto c : cases)
        EXPECT_EQ(ErrorOf("buffer_create", {Real(c.size), Real(c.format), Real(c.alignment)}), c.error);
    int slots = 0;
    // None of the refused calls left a slot taken.
    EXPECT_EQ(CountBuffers(&slots), 0);
    // With errors suppressed the refused call returns, and the script sees -1 in place of a
    // handle.
    g_fSuppressErrors = true;
    EXPECT_EQ(Num("buffer_create", {Real(16), Real(5), Real(1)}), -1);
    g_fSuppressErrors = false;

    // An alignment that is no power of two is accepted and raised: 600 becomes 1024.
    int b = Create(16, eBuffer_Format_Fixed, 600);
    EXPECT_EQ(Num("buffer_get_alignment", {Real(b)}), 1024);
    EXPECT_EQ(Num("buffer_get_type", {Real(b)}), eBuffer_Format_Fixed);
    int f = Create(4, eBuffer_Format_Fast, 1);
    // The fast format is a class of its own, not just another format number in the standard one.
    EXPECT_NE(dynamic_cast<Buffer_Fast*>(GetIBuffer(f)), nullptr);
}

TEST_F(BufferBuiltins, WriteReadPeekPokeAndSeek)
{
    // Alignment 4 pads between values: the U8 takes byte 0, the U32 moves up from 1 to 4 and fills
    // bytes 4 to 7, so the position ends at 8 and the fixed buffer is full.
    int b = Create(8, eBuffer_Format_Fixed, 4);
    EXPECT_EQ(Num("buffer_write", {Real(b), Real(eBuffer_U8), Real(7)}), 0);
    EXPECT_EQ(Num("buffer_write", {Real(b), Real(eBuffer_U32), Real(4294967295.0)}), 0);
    EXPECT_EQ(Num("buffer_tell", {Real(b)}), 8);
    EXPECT_EQ(Num("buffer_write", {Real(b), Real(eBuffer_U8), Real(1)}), -2);
    // A full buffer refuses before it looks at the type.
    EXPECT_EQ(Num("buffer_write", {Real(b), Real(99), Real(1)}), -2);
    EXPECT_EQ(Num("buffer_seek", {Real(b), Real(eBuffer_Seek_Start), Real(0)}), 0);
    EXPECT_EQ(Num("buffer_read", {Real(b), Real(eBuffer_U8)}), 7);
    // The value does not fit a signed 32-bit integer, so a U32 is read back as a 64-bit one.
    Val u = Call("buffer_read", {Real(b), Real(eBuffer_U32)});
    EXPECT_EQ(KIND_RValue(&u.v), VALUE_INT64);
    EXPECT_EQ(u.v.v64, 4294967295LL);

    // Reading past the end is reported and gives 0; peeking past it gives undefined quietly.
    EXPECT_EQ(ErrorOf("buffer_read", {Real(b), Real(eBuffer_U8)}),
              "Attempting to read from outside the buffer, returning 0");
    g_fSuppressErrors = true;
    EXPECT_EQ(Num("buffer_read", {Real(b), Real(eBuffer_U8)}), 0);
    g_fSuppressErrors = false;
    // Back to the start first: at the end the read would report the position and never show that
    // an unknown type is quiet.
    Call("buffer_seek", {Real(b), Real(eBuffer_Seek_Start), Real(0)});
    EXPECT_EQ(ErrorOf("buffer_read", {Real(b), Real(42)}), "");
    EXPECT_EQ(CallKind("buffer_peek", {Real(b), Real(8), Real(eBuffer_U8)}), VALUE_UNDEFINED);
    EXPECT_EQ(ErrorOf("buffer_peek", {Real(b), Real(8), Real(eBuffer_U8)}), "");

    // Poke and peek take the offset as given, with no alignment: at offset 1 the U16 covers bytes
    // 1 and 2, and the 7 in byte 0 survives.
    Call("buffer_poke", {Real(b), Real(1), Real(eBuffer_U16), Real(0x0302)});
    EXPECT_EQ(Num("buffer_peek", {Real(b), Real(1), Real(eBuffer_U16)}), 0x0302);
    EXPECT_EQ(Num("buffer_peek", {Real(b), Real(0), Real(eBuffer_U8)}), 7);

    // A fast buffer: bytes as reals, other types refused without an error.
    int f = Create(2, eBuffer_Format_Fast, 1);
    // A refused type gives -4, distinct from the -2 of a full buffer.
    EXPECT_EQ(Num("buffer_write", {Real(f), Real(eBuffer_U16), Real(1)}), -4);
    EXPECT_EQ(Num("buffer_write", {Real(f), Real(eBuffer_U8), Real(9)}), 0);
    Call("buffer_seek", {Real(f), Real(eBuffer_Seek_Start), Real(0)});
    Val r = Call("buffer_read", {Real(f), Real(eBuffer_U8)});
    EXPECT_EQ(KIND_RValue(&r.v), VALUE_REAL);
    EXPECT_EQ(r.v.val, 9);
    EXPECT_EQ(ErrorOf("buffer_read", {Real(f), Real(eBuffer_U16)}), "");

    // Direct entries.
    RValue v = MakeReal(5);
    // The read before left the position at 1 of 2, so one more byte fits.
    EXPECT_EQ(VXKVL_BUFFER_Write(f, eBuffer_U8, &v), 0);
    // Native callers get the same error as scripts for a handle that names nothing.
    EXPECT_EQ(ErrorFrom([&] { VXKVL_BUFFER_Write(77, eBuffer_U8, &v); }), "Illegal Buffer Index 77");
    const uint8_t bytes[2] = {1, 2};
    EXPECT_EQ(ErrorFrom([&] { Buffer_Write_Array(77, bytes, 2); }), "Illegal Buffer Index 77");
}

TEST_F(BufferBuiltins, BadHandlesReportAndLeaveThePreset)
{
    // Handle 9 names no buffer. Each row gives the kind and number the result must still hold when
    // the error is suppressed, which differ by built-in: buffer_read leaves 0 and buffer_tell -1,
    // while buffer_peek leaves undefined.
    const struct {
        const char* name;
        std::vector<double> args;
        uint32_t presetKind;
        double preset;
    } cases[] = {
        {"buffer_write", {9, 1, 1}, VALUE_REAL, -1},    {"buffer_read", {9, 1}, VALUE_REAL, 0},
        {"buffer_seek", {9, 0, 0}, VALUE_REAL, -1},     {"buffer_get_size", {9}, VALUE_REAL, -1},
        {"buffer_tell", {9}, VALUE_REAL, -1},           {"buffer_peek", {9, 0, 1}, VALUE_UNDEFINED, 0},
        {"buffer_md5", {9, 0, -1}, VALUE_UNDEFINED, 0}, {"buffer_fill", {9, 0, 1, 0, -1}, VALUE_UNDEFINED, 0},
        {"buffer_save", {9, 0}, VALUE_REAL, 0},
    };
    for (const auto& c : cases) {
        std::vector<Val> args;
        for (double d : c.args) args.push_back(Real(d));
        // Goes to the table directly because the argument count varies by row, while the Call
        // helpers take a fixed list.
        auto call = [&] {
            int id = -1;
            Code_Function_Find(c.name, &id);
            std::vector<RValue> raw;
            for (const Val& a : args) raw.push_back(a.v);
            Val result;
            g_pFunction = &the_functions[id];
            the_functions[id].f_routine(result.v, nullptr, nullptr, (int)raw.size(), raw.data());
            return result;
        };
        // The same call is made twice, once for its error text and once, suppressed, for the
        // result it leaves behind.
        EXPECT_EQ(ErrorFrom(call), "Illegal Buffer Index 9") << c.name;
        g_fSuppressErrors = true;
        Val r = call();
        g_fSuppressErrors = false;
        EXPECT_EQ(KIND_RValue(&r.v), c.presetKind) << c.name;
        // An undefined result has no number worth comparing, so its kind is enough.
        if (c.presetKind == VALUE_REAL) EXPECT_EQ(r.v.val, c.preset) << c.name;
    }
    // One good handle, so that each message below can only come from the other argument.
    int b = Create(4);
    EXPECT_EQ(ErrorOf("buffer_copy", {Real(9), Real(0), Real(1), Real(b), Real(0)}), "Illegal Source Buffer Index 9");
    EXPECT_EQ(ErrorOf("buffer_copy", {Real(b), Real(0), Real(1), Real(9), Real(0)}),
              "Illegal Destination Buffer Index 9");
    EXPECT_EQ(ErrorOf("buffer_copy", {Real(b), Real(0), Real(1), Real(b), Real(0)}),
              "Source and Destination buffers can't be the same");
    // The compression pair words its error differently and leaves out the handle's number.
    EXPECT_EQ(ErrorOf("buffer_compress", {Real(9), Real(0), Real(-1)}),
              "Error in buffer_compress(): Illegal Buffer Index");
    EXPECT_EQ(ErrorOf("buffer_decompress", {Real(9)}), "Error in buffer_decompress(): Illegal Buffer Index");
    // The buffer exists here, so it is the surface that gets reported.
    EXPECT_EQ(ErrorOf("buffer_get_surface", {Real(b), Real(0), Real(0)}), "surface does not exist 0");
    EXPECT_EQ(ErrorOf("buffer_set_surface", {Real(b), Real(3), Real(0)}), "surface does not exist 3");
}

TEST_F(BufferBuiltins, ExistsTypeAndAlignmentAcceptNumbersTextsAndBooleansQuietly)
{
    // The only buffer, so its handle is 0; that is why the text "0" and the boolean false both
    // find it. The wrap format and alignment 8 differ from the helper's defaults, so a default
    // answer would not pass.
    int b = Create(4, eBuffer_Format_Wrap, 8);
    // An array holds no number to take as a handle; it must count as no buffer without raising an
    // error.
    Val arr;
    arr.v.pRefArray = ARRAY_RefAlloc();
    arr.v.kind = VALUE_ARRAY;
    const struct {
        Val arg;
        bool exists;
    } cases[] = {
        {Real(b), true},      {I32(b), true},   {I64(b), true}, {Str("0"), true}, {Bool(false), true},
        {Str("zero"), false}, {Real(1), false}, {arr, false},   {Undef(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf("buffer_exists", {c.arg}), "");
        EXPECT_EQ(Call("buffer_exists", {c.arg}).v.val != 0, c.exists) << KindName(&c.arg.v);
        // For an argument that names no buffer, type and alignment answer -1 where most other
        // built-ins raise an error.
        EXPECT_EQ(Num("buffer_get_type", {c.arg}), c.exists ? eBuffer_Format_Wrap : -1);
        EXPECT_EQ(Num("buffer_get_alignment", {c.arg}), c.exists ? 8 : -1);
    }
}

TEST_F(BufferBuiltins, UsedSizeOnlyRisesAndResizeKeepsBytes)
{
    int b = Create(16, eBuffer_Format_Fixed, 1);
    // Ten bytes written into sixteen put the used size at 10. Asking for 0 then changes nothing,
    // and asking for 20 stops at the buffer's size, 16.
    for (int i = 0; i < 10; ++i) Call("buffer_write", {Real(b), Real(eBuffer_U8), Real(i)});
    IBuffer* buf = GetIBuffer(b);
    Call("buffer_set_used_size", {Real(b), Real(0)});
    EXPECT_EQ(buf->usedSize, 10);
    Call("buffer_set_used_size", {Real(b), Real(20)});
    EXPECT_EQ(buf->usedSize, 16);
    EXPECT_EQ(ErrorOf("buffer_set_used_size", {Real(b), Real(-2)}), "Illegal size passed to buffer_set_used_size -2");
    // Shrinking keeps the front: bytes 0 to 3 remain, and byte 3 still holds the 3 written there.
    Call("buffer_resize", {Real(b), Real(4)});
    EXPECT_EQ(Num("buffer_get_size", {Real(b)}), 4);
    EXPECT_EQ(Num("buffer_peek", {Real(b), Real(3), Real(eBuffer_U8)}), 3);
    EXPECT_EQ(ErrorOf("buffer_resize", {Real(b), Real(-1)}), "Illegal size passed to buffer_resize -1");
    EXPECT_EQ(Num("buffer_sizeof", {Real(eBuffer_F64)}), 8);
    // The address is that of the live bytes, not of a copy. It is compared with the data pointer
    // as it stands after the resize, as a resize may move the bytes.
    Val addr = Call("buffer_get_address", {Real(b)});
    EXPECT_EQ(KIND_RValue(&addr.v), VALUE_PTR);
    EXPECT_EQ(addr.v.ptr, buf->data);
}

TEST_F(BufferBuiltins, DeleteIsRefusedWhileInUse)
{
    int b = Create(4);
    // Set by hand here; a pending background load raises the same count. The refused delete must
    // leave the buffer in place, and it goes once the count is 0 again.
    GetIBuffer(b)->inUseCount = 1;
    EXPECT_EQ(ErrorOf("buffer_delete", {Real(b)}), "Cannot delete buffer, it's in use by 1 others");
    EXPECT_NE(GetIBuffer(b), nullptr);
    GetIBuffer(b)->inUseCount = 0;
    Call("buffer_delete", {Real(b)});
    EXPECT_EQ(GetIBuffer(b), nullptr);
}

TEST_F(BufferBuiltins, ChecksumsBase64AndCompressionThroughTheTable)
{
    int b = Create(0);
    Val abc = Str("abc");
    // Text is written without a closing zero, so the buffer holds exactly the three bytes that the
    // digests and the base64 text are taken over.
    Call("buffer_write", {Real(b), Real(eBuffer_Text), abc});
    EXPECT_EQ(CallText("buffer_md5", {Real(b), Real(0), Real(3)}), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CallText("buffer_sha1", {Real(b), Real(0), Real(3)}), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // This checksum has its top bit set, so a result passed through a signed 32-bit integer would
    // come out negative and fail.
    EXPECT_EQ(Num("buffer_crc32", {Real(b), Real(0), Real(3)}), (double)0xcadbbe3du);
    Val text = Call("buffer_base64_encode", {Real(b), Real(0), Real(-1)});
    EXPECT_EQ(TextOf(&text.v), "YWJj");

    // Decoding makes a new growing buffer and answers its handle.
    int d = (int)Num("buffer_base64_decode", {text});
    ASSERT_GE(d, 0);
    EXPECT_EQ(CallText("buffer_peek", {Real(d), Real(0), Real(eBuffer_Text)}), "abc");
    EXPECT_EQ(Num("buffer_get_type", {Real(d)}), eBuffer_Format_Grow);
    int slots = 0;
    int before = CountBuffers(&slots);
    EXPECT_EQ(Num("buffer_base64_decode", {Str("")}), -1);
    // The refused empty text must not leave a slot taken either.
    EXPECT_EQ(CountBuffers(&slots), before);
    // Decodes into an existing buffer at an offset: "eHk=" is "xy", which lands on bytes 1 and 2
    // and turns "abc" into "axy".
    Call("buffer_base64_decode_ext", {Real(d), Str("eHk="), Real(1)});
    EXPECT_EQ(CallText("buffer_peek", {Real(d), Real(0), Real(eBuffer_Text)}), "axy");

    int packed = (int)Num("buffer_compress", {Real(b), Real(0), Real(-1)});
    ASSERT_GE(packed, 0);
    int unpacked = (int)Num("buffer_decompress", {Real(packed)});
    ASSERT_GE(unpacked, 0);
    // The unpacked buffer is exactly as long as the data, with no room left over from unpacking.
    EXPECT_EQ(Num("buffer_get_size", {Real(unpacked)}), 3);
    EXPECT_EQ(CallText("buffer_peek", {Real(unpacked), Real(0), Real(eBuffer_Text)}), "abc");
    // It has room for 8 bytes, but nothing was written, so there is nothing to compress and no
    // buffer is made.
    int empty = Create(8);
    EXPECT_EQ(Num("buffer_compress", {Real(empty), Real(0), Real(-1)}), -1);
    CaptureConsole();
    // The plain bytes "abc" are no compressed stream: the answer is -1 and no error is raised. The
    // console is captured first so that any message stays out of the test's output.
    EXPECT_EQ(Num("buffer_decompress", {Real(b)}), -1);

    // A fast source gives a fast buffer holding a copy of the bytes.
    int f = Create(3, eBuffer_Format_Fast);
    for (int i = 0; i < 3; ++i) Call("buffer_write", {Real(f), Real(eBuffer_U8), Real('a' + i)});
    int fp = (int)Num("buffer_compress", {Real(f), Real(0), Real(-1)});
    EXPECT_EQ(Num("buffer_get_type", {Real(fp)}), eBuffer_Format_Fast);
    int fu = (int)Num("buffer_decompress", {Real(fp)});
    EXPECT_EQ(Num("buffer_peek", {Real(fu), Real(2), Real(eBuffer_U8)}), 'c');

    // Copy and fill through the table.
    int c = Create(6, eBuffer_Format_Fixed);
    // Takes "bc" from offset 1 of the source and puts it at 4, the last two bytes of the fixed
    // six. The fill then covers bytes 0 to 2 only, which leaves byte 3 at 0 between the two.
    Call("buffer_copy", {Real(b), Real(1), Real(2), Real(c), Real(4)});
    EXPECT_EQ(CallText("buffer_peek", {Real(c), Real(4), Real(eBuffer_Text)}), "bc");
    Call("buffer_fill", {Real(c), Real(0), Real(eBuffer_U8), Real(1), Real(3)});
    EXPECT_EQ(Bytes(*GetIBuffer(c)), (std::vector<uint8_t>{1, 1, 1, 0, 'b', 'c'}));
}

TEST_F(BufferBuiltins, LoadOfAMissingFileSaysSoAndLeavesNoBuffer)
{
    // Captured before the call, because a missing file is reported on the console and not raised
    // as an error.
    CaptureConsole();
    EXPECT_EQ(Num("buffer_load", {Str("/nonexistent/none.bin")}), -1);
    EXPECT_EQ(Console(), "ERROR!!! :: Failed to open file: /nonexistent/none.bin for buffer_load()\n");
    int slots = 0;
    EXPECT_EQ(CountBuffers(&slots), 0);

    // The sandbox reads only the save area and the game's files; here /tmp is the save area.
    Files_SetFolders("", "", "/tmp");
    // An array and not a literal, since mkstemp writes the chosen name over the X's.
    char tmpl[] = "/tmp/vx_buffer_load_XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "hello", 5), 5);
    close(fd);
    int b = (int)Num("buffer_load", {Str(tmpl)});
    ASSERT_GE(b, 0);
    EXPECT_EQ(Num("buffer_get_size", {Real(b)}), 5);
    // The file has no closing zero; reading a string stops at the end of the buffer instead.
    EXPECT_EQ(CallText("buffer_read", {Real(b), Real(eBuffer_String)}), "hello");
    // Two bytes from file offset 3, "lo", go to the front of the buffer, and the rest stays:
    // "hello" becomes "lollo".
    Call("buffer_load_partial", {Real(b), Str(tmpl), Real(3), Real(2), Real(0)});
    EXPECT_EQ(CallText("buffer_peek", {Real(b), Real(0), Real(eBuffer_Text)}), "lollo");
    unlink(tmpl);
    // The folders are global, so they are cleared for the tests that follow.
    Files_SetFolders("", "", "");
}

// A part of a file is read as that part: a 4 GiB file (sparse, so it costs no disk), which a whole
// read refuses, gives its first bytes and those at 1 GiB; an offset past the end still takes the
// last byte;
// a pipe (which a plain open would wait on for a writer) and a folder give nothing.
TEST_F(BufferBuiltins, APartialLoadReadsOnlyItsPartAndOnlyFromARegularFile)
{
    char dir[] = "/tmp/vx_buffer_part_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    Files_SetFolders("", "", dir);
    const std::string root = dir;
    // Needs the 64-bit type: 4 << 30 is 4294967296, more than a 32-bit int can hold.
    const long long big = 4LL << 30;
    {
        const int fd = open((root + "/big.bin").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, "head", 4, 0), 4);
        ASSERT_EQ(pwrite(fd, "mid!", 4, 1LL << 30), 4);
        // Sets the length without writing; all but the two marks stays a hole.
        ASSERT_EQ(ftruncate(fd, big), 0);
        close(fd);
    }
    {
        const int fd = open((root + "/small.txt").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "hello", 5), 5);
        close(fd);
    }
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((root + "/folder").c_str(), 0755), 0);
    // Offsets and sizes are doubles, as scripts pass them. Offset 10 in the five-byte "hello" is
    // drawn back to 4, so asking for two bytes gives just "o".
    const struct {
        const char* file;
        double offset, size;
        const char* bytes;  // what the empty grow buffer then holds
    } cases[] = {
        {"big.bin", 0, 4, "head"}, {"big.bin", double(1 << 30), 4, "mid!"},
        {"small.txt", 10, 2, "o"}, {"small.txt", 1, 3, "ell"},
        {"pipe", 0, 4, ""},        {"folder", 0, 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " from " + std::to_string(c.offset));
        // A new empty buffer for each case: its size afterwards is just what the load put in, and
        // it stays 0 for the pipe and the folder.
        const int b = Create(0);
        Call("buffer_load_partial",
             {Real(b), Str((root + "/" + c.file).c_str()), Real(c.offset), Real(c.size), Real(0)});
        const IBuffer* buffer = GetIBuffer(b);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->data), size_t(buffer->size)), c.bytes);
        Call("buffer_delete", {Real(b)});
    }
    // Removes the whole tree, as the folder holds a pipe and a subfolder besides the files.
    std::system(("rm -rf '" + root + "'").c_str());
    Files_SetFolders("", "", "");
}

}  // namespace
