// labels: buffers
// Vertex buffers as scripts reach them, by name through the function table, over the recording GL
// stand-in: the builder's order, errors and growth, the packed colours, the fast forms, the
// conversions to buffers, and what submission hands the vertex batch.
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/data/buffer_builtins.h"
#include "runner/data/buffer_vertex.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/vertex_format.h"
#include "tests/data/buffer_test_util.h"
#include "tests/gfx/gl_fake.h"

namespace {

// Fixture for the vertex builder tests. Scripts' functions are reached by name, GL calls land in
// g_fake, and the console text is captured, so a test can check the bytes written, the errors, the
// warnings and the draws. The helpers build on each other: a format comes from Format, Vertices
// fills and ends a buffer of that format, BytesOf reads its bytes back and Draws lists the vertex
// counts sent to GL.
class VertexBuffers : public BufferTest {
protected:
    static void SetUpTestSuite()
    {
        // The function table outlives a test, so the functions are registered once per process,
        // even when the suite is set up again, as with gtest's repeat option.
        static bool registered = false;
        if (!registered) {
            InitBufferFunctions();
            InitBufferVertexFunctions();
        }
        registered = true;
    }
    void SetUp() override
    {
        BufferTest::SetUp();
        InstallFakeGL();
        g_UsingGL2 = 1;
        g_SupportVBOs = true;
        InitVertexBuilderResources();
        g_States.Reset();
        g_States.Force();
        // Flushing and then clearing the record leaves it empty, so no GL call made by this setup
        // shows up in what Draws reports.
        Graphics::Flush();
        g_fake.Clear();
        CaptureConsole();
    }
    void TearDown() override
    {
        // ColoursPackRedFirstAndTheFastFormsWriteTheSameBytes ends with the unchecked forms
        // installed. Putting the checked ones back here keeps the error tests independent of the
        // order in which tests run.
        Setup_VertexBufferFunctions(true);
        FreeAllBufferVertices();
        Graphics::Flush();
        VertexBatch_FreeStorage();
        DeleteVertexBuilderResources();
        DeleteShaderManagerResources();
        FreeTextureResources();
        g_States.Reset();
        // Formats go after the vertex buffers and the batch storage, so no buffer is left that was
        // built with a format already deleted.
        for (VertexFormat* f : m_formats) DeleteVertexFormat(f);
        g_UsingGL2 = -1;
        BufferTest::TearDown();
    }

    static std::string ErrorOf(const char* name, std::initializer_list<Val> args)
    {
        return ErrorFrom([&] { Call(name, args); });
    }

    // A format of (type, usage) elements.
    int Format(std::initializer_list<std::pair<int, int>> elements)
    {
        auto* f = new VertexFormat;
        // Each element gets its own attribute bit in the order given, so a Textured format uses 1
        // for the position, 2 for the colour and 4 for the texture coordinate.
        unsigned bit = 1;
        for (auto [type, usage] : elements) {
            f->Add(type, usage, bit);
            bit <<= 1;
        }
        CreateNativeVertexFormat(f);
        // Two things come out of here: the pointer from AddVertexFormat is kept for TearDown to
        // delete, while the caller gets the integer handle that vertex_begin takes.
        m_formats.push_back(AddVertexFormat(f));
        return f->handle;
    }
    int PositionColour() { return Format({{eVT_Float2, eVU_Position}, {eVT_Colour, eVU_Colour}}); }
    // 24 bytes a vertex: position 3d, colour, texture coordinate.
    int Textured() { return Format({{eVT_Float3, eVU_Position}, {eVT_Colour, eVU_Colour}, {eVT_Float2, eVU_TexCoord}}); }

    // The vertex bytes, read back as scripts read them: through a buffer made from the vertices.
    std::vector<uint8_t> BytesOf(int vb)
    {
        int b = int(Num("buffer_create_from_vertex_buffer", {Real(vb), Real(eBuffer_Format_Fixed), Real(1)}));
        IBuffer* buffer = GetIBuffer(b);
        // A conversion that gave no buffer reads back as no bytes. Callers assert the size before
        // they index into the result.
        if (!buffer) return {};
        // The bytes are copied out because the buffer is freed before returning.
        std::vector<uint8_t> bytes(buffer->data, buffer->data + buffer->size);
        FreeIBuffer(b);
        return bytes;
    }

    // Picks the recorded calls that begin with DrawArrays and reads the number after the last
    // space, which is the vertex count. One submission split in two therefore gives two entries,
    // such as 16383 and 3617.
    std::vector<long> Draws() const
    {
        std::vector<long> counts;
        for (const std::string& c : g_fake.calls)
            if (c.rfind("DrawArrays", 0) == 0) counts.push_back(std::stol(c.substr(c.rfind(' ') + 1)));
        return counts;
    }

    // Builds and ends a buffer of count white vertices. The x of vertex i is i, so a test can tell
    // from the first float which vertex a copy began with. vertexSize only chooses the calls: 24
    // writes a 3d position, colour and texture coordinate, any other value a 2d position and
    // colour. It has to agree with the format, or the vertices are never completed.
    int Vertices(int format, int count, int vertexSize)
    {
        int vb = int(Num("vertex_create_buffer", {}));
        Call("vertex_begin", {Real(vb), Real(format)});
        for (int i = 0; i < count; ++i) {
            if (vertexSize == 24) Num("vertex_position_3d", {Real(vb), Real(i), Real(0), Real(0)});
            else Num("vertex_position", {Real(vb), Real(i), Real(0)});
            Num("vertex_colour", {Real(vb), Real(0xFFFFFF), Real(1)});
            if (vertexSize == 24) Num("vertex_texcoord", {Real(vb), Real(0), Real(0)});
        }
        Call("vertex_end", {Real(vb)});
        return vb;
    }

    std::vector<VertexFormat*> m_formats;
};

TEST_F(VertexBuffers, RegisteredInTheirFixedOrder)
{
    const char* names[] = {"vertex_create_buffer", "vertex_create_buffer_ext", "vertex_delete_buffer",
                           "vertex_begin", "vertex_end", "vertex_position", "vertex_position_3d", "vertex_colour",
                           "vertex_color", "vertex_argb", "vertex_texcoord", "vertex_normal", "vertex_float1",
                           "vertex_float2", "vertex_float3", "vertex_float4", "vertex_ubyte4", "vertex_submit",
                           "vertex_freeze", "vertex_get_number", "vertex_get_buffer_size",
                           "vertex_create_buffer_from_buffer", "vertex_create_buffer_from_buffer_ext"};
    // The counts include the vertex buffer or format handle, so vertex_position is 3: the handle,
    // x and y.
    const int argc[] = {0, 1, 1, 2, 1, 3, 4, 3, 3, 2, 3, 4, 2, 3, 4, 5, 5, 3, 1, 1, 1, 2, 4};
    int first = -1;
    // An assertion rather than an expectation: with first still -1 the loop below would index
    // before the table.
    ASSERT_TRUE(Code_Function_Find("vertex_create_buffer", &first));
    // Walks consecutive slots from the first name, so a function inserted, dropped or moved within
    // the group fails here even if it can still be found by name.
    for (int i = 0; i < 23; ++i) {
        EXPECT_STREQ(the_functions[first + i].f_name, names[i]);
        EXPECT_EQ(the_functions[first + i].f_argnumb, argc[i]) << names[i];
    }
}

TEST_F(VertexBuffers, TheBuilderFindsElementsByUsageAndRefusesMisuse)
{
    // 12 bytes a vertex: two floats, then the colour word. The sizes and offsets checked below
    // rest on this.
    const int pc = PositionColour();
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::vector<double>>> writes;  // the handle goes first
        const char* end;  // the error of vertex_end, "" for none
        const char* error;  // the error of the last write, "" for none
        int vertices;
        int warnings;
    } cases[] = {
        {"in order", {{"vertex_position", {1, 2}}, {"vertex_colour", {0xFF, 1}}}, "", "", 1, 0},
        {"colour first", {{"vertex_colour", {0xFF, 1}}, {"vertex_position", {1, 2}}}, "", "", 1, 1},
        {"position twice",
         {{"vertex_position", {1, 2}}, {"vertex_position", {3, 4}}},
         "Must finish writing vertex before end.",
         "VERTEX BUILDER: element already written, must write the whole vertex first\n\n",
         0,
         0},
        {"only the position", {{"vertex_position", {1, 2}}}, "Must finish writing vertex before end.", "", 0, 0},
        {"a type the format lacks",
         {{"vertex_normal", {0, 0, 1}}},
         "",
         "VERTEX BUILDER: Vertex format does not contain selected type.\n\n",
         0,
         0},
    };
    // A refused write leaves the builder as it was. In "position twice" the second position is
    // refused, the first vertex still lacks its colour, and so vertex_end fails too and the count
    // stays 0. In "a type the format lacks" nothing was begun, so vertex_end succeeds on an empty
    // buffer.
    for (const Case& c : cases) {
        // The text is emptied for each case, since the warnings are counted over all of it.
        Console().clear();
        int vb = int(Num("vertex_create_buffer", {}));
        Call("vertex_begin", {Real(vb), Real(pc)});
        std::string error;
        for (const auto& [name, values] : c.writes) {
            std::vector<Val> args = {Real(vb)};
            for (double v : values) args.push_back(Real(v));
            int id = -1;
            // The number of arguments differs from case to case, which Call's initializer list
            // cannot express, so the routine is looked up and called through the table directly.
            Code_Function_Find(name, &id);
            std::vector<RValue> raw;
            for (Val& a : args) raw.push_back(a.v);
            Val result;
            // error is overwritten by each write, so only the last one is compared. An earlier
            // write that fails would show only through vertex_end or the vertex count.
            error = ErrorFrom([&] { the_functions[id].f_routine(result.v, nullptr, nullptr, int(raw.size()), raw.data()); });
        }
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(ErrorOf("vertex_end", {Real(vb)}), c.end) << c.what;
        EXPECT_EQ(Num("vertex_get_number", {Real(vb)}), c.vertices) << c.what;
        // The first search wants the full vertex_colour text; the later ones take any warning
        // after it. The position that follows the early colour must therefore stay quiet for the
        // count to be 1.
        size_t warnings = 0;
        for (size_t at = Console().find("warning - vertex_colour - vertex buffer is being filled out of order");
             at != std::string::npos; at = Console().find("warning - ", at + 1))
            ++warnings;
        EXPECT_EQ(int(warnings), c.warnings) << c.what << ": " << Console();
        if (c.vertices == 1) {
            // Position (1, 2) then the colour word, whatever order they came in.
            std::vector<uint8_t> bytes = BytesOf(vb);
            ASSERT_EQ(bytes.size(), 12u) << c.what;
            float xy[2];
            std::memcpy(xy, bytes.data(), 8);
            EXPECT_EQ(xy[0], 1.0f);
            EXPECT_EQ(xy[1], 2.0f);
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()), (std::vector<uint8_t>{0xFF, 0, 0, 0xFF}));
        }
    }
    EXPECT_EQ(ErrorOf("vertex_position", {Real(99), Real(0), Real(0)}),
              "VERTEX BUILDER: Illegal vertex buffer specified.");
    // Created but never begun. Writing to it and submitting it must both be refused, each with its
    // own message.
    int idle = int(Num("vertex_create_buffer", {}));
    EXPECT_EQ(ErrorOf("vertex_position", {Real(idle), Real(0), Real(0)}),
              "VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    EXPECT_EQ(ErrorOf("vertex_begin", {Real(idle), Real(12345)}), "Illegal vertex format specified");
    EXPECT_EQ(ErrorOf("vertex_delete_buffer", {Real(99)}), "vertex_delete_buffer: Invalid vertex buffer specified");
    EXPECT_EQ(ErrorOf("vertex_submit", {Real(idle), Real(4), Real(-1)}),
              "vertex_submit: Must finish with vertex_end() before submitting.");
}

TEST_F(VertexBuffers, CapacityGrowsByHalfAndAVertexAtAVertexStart)
{
    const int tex = Textured();
    // The requested 10 is below the smallest capacity, so the buffer starts at 256 bytes, room for
    // ten vertices of 24 bytes and 16 bytes over.
    int vb = int(Num("vertex_create_buffer_ext", {Real(10)}));
    EXPECT_EQ(Num("vertex_get_buffer_size", {Real(vb)}), 256);
    Call("vertex_begin", {Real(vb), Real(tex)});
    std::vector<double> sizes;
    for (int i = 0; i < 20; ++i) {
        Num("vertex_position_3d", {Real(vb), Real(i), Real(0), Real(0)});
        // Read right after the position, the first element of a vertex, because that is the write
        // that makes room for the whole vertex. The colour and texture coordinate then always fit.
        sizes.push_back(Num("vertex_get_buffer_size", {Real(vb)}));
        Num("vertex_colour", {Real(vb), Real(0), Real(1)});
        Num("vertex_texcoord", {Real(vb), Real(0), Real(0)});
    }
    EXPECT_EQ(sizes[9], 256);
    // Ten vertices take 240 bytes and the 11th would end at 264, past 256. The new size is 256 +
    // 128 + 24 = 408.
    EXPECT_EQ(sizes[10], 408);  // the 11th vertex
    EXPECT_EQ(sizes[16], 408);
    // 408 bytes hold exactly 17 vertices, so the 18th grows the buffer again, to 408 + 204 + 24 =
    // 636.
    EXPECT_EQ(sizes[17], 636);  // the 18th
    EXPECT_EQ(Num("vertex_get_number", {Real(vb)}), 20);
    // A negative size is accepted and still gives a valid handle.
    EXPECT_EQ(Num("vertex_create_buffer_ext", {Real(-5)}) >= 0, true);
}

TEST_F(VertexBuffers, ColoursPackRedFirstAndTheFastFormsWriteTheSameBytes)
{
    const int pc = PositionColour();
    // The script's colour has red in its lowest byte, so 0x0000FF is stored as FF 00 00. Alpha is
    // limited to 0..1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and is stored as 127.
    // vertex_argb takes alpha in the top byte and red next, so 0x80FF0000 is stored as FF 00 00
    // 80.
    struct Case {
        const char* what;
        const char* writer;
        std::vector<double> args;
        std::vector<uint8_t> colour;
    } cases[] = {
        {"half alpha", "vertex_colour", {0x0000FF, 0.5}, {0xFF, 0, 0, 127}},
        {"alpha above one", "vertex_colour", {0x00FF00, 2}, {0, 0xFF, 0, 255}},
        {"negative alpha", "vertex_colour", {0xFF0000, -1}, {0, 0, 0xFF, 0}},
        {"argb", "vertex_argb", {double(0x80FF0000u)}, {0xFF, 0, 0, 0x80}},
    };
    for (bool checked : {true, false}) {
        // Switches what the script names lead to. It comes before the lookups below, so both
        // rounds run the same cases and must give the same bytes.
        Setup_VertexBufferFunctions(checked);
        for (const Case& c : cases) {
            int vb = int(Num("vertex_create_buffer", {}));
            Call("vertex_begin", {Real(vb), Real(pc)});
            Call("vertex_position", {Real(vb), Real(3), Real(4)});
            std::vector<Val> args = {Real(vb)};
            for (double v : c.args) args.push_back(Real(v));
            int id = -1;
            Code_Function_Find(c.writer, &id);
            std::vector<RValue> raw;
            for (Val& a : args) raw.push_back(a.v);
            Val result;
            the_functions[id].f_routine(result.v, nullptr, nullptr, int(raw.size()), raw.data());
            Call("vertex_end", {Real(vb)});
            std::vector<uint8_t> bytes = BytesOf(vb);
            ASSERT_EQ(bytes.size(), 12u) << c.what << " checked " << checked;
            // The position takes bytes 0 to 7 of the vertex, so the colour starts at 8.
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.end()), c.colour)
                << c.what << " checked " << checked;
        }
    }
    // The compiled code's direct entries are the fast forms.
    int vb = int(Num("vertex_create_buffer_ext", {Real(0)}));
    VXKVL_vertex_begin(vb, pc);
    for (int i = 0; i < 100; ++i) {
        VXKVL_vertex_position(vb, float(i), 1.5f);
        VXKVL_vertex_argb(vb, 0xFF102030u);
    }
    VXKVL_vertex_end(vb);
    EXPECT_EQ(Num("vertex_get_number", {Real(vb)}), 100);
    std::vector<uint8_t> bytes = BytesOf(vb);
    ASSERT_EQ(bytes.size(), 1200u);
    float x;
    // Vertex 99 starts at byte 99 * 12 = 1188. A growth that lost or moved data would show in this
    // last vertex, whose colour is at 1196.
    std::memcpy(&x, &bytes[99 * 12], 4);
    EXPECT_EQ(x, 99.0f);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1196, bytes.end()), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF}));
    // Unchecked writes to a buffer that is not being built do nothing.
    VXKVL_vertex_position(vb, 1, 1);
    VXKVL_vertex_position(12345, 1, 1);
    // The count still stands at 100 after a write to an ended buffer and one to a handle that was
    // never made.
    EXPECT_EQ(Num("vertex_get_number", {Real(vb)}), 100);
}

TEST_F(VertexBuffers, SubmissionSplitsListsTheBatchCannotHoldAndDrawsNoLongStrip)
{
    const int tex = Textured();
    // 20000 vertices are more than one batch takes, 30 fit easily.
    int big = Vertices(tex, 20000, 24);
    int small = Vertices(tex, 30, 24);
    // A list can be cut between primitives. 16384 is not a multiple of 3, so triangles are cut at
    // 16383, which is 5461 whole triangles, leaving 3617. Points can be cut anywhere and use the
    // full 16384. A strip or fan shares vertices across any cut, so one that is too long is
    // expected to draw nothing.
    struct Case {
        const char* what;
        int vb, prim;
        std::vector<long> draws;
    } cases[] = {
        {"a list the batch holds", small, ePrim_TriangleList, {30}},
        {"a long triangle list", big, ePrim_TriangleList, {16383, 3617}},
        {"a long point list", big, ePrim_PointList, {16384, 3616}},
        {"a long triangle strip", big, ePrim_TriangleStrip, {}},
        {"a long fan", big, ePrim_TriangleFan, {}},
    };
    for (const Case& c : cases) {
        g_fake.Clear();
        Num("vertex_submit", {Real(c.vb), Real(c.prim), Real(-1)});
        // Submitted vertices wait in the batch, and the draws are recorded only once it is
        // flushed.
        Graphics::Flush();
        EXPECT_EQ(Draws(), c.draws) << c.what;
    }
    EXPECT_EQ(ErrorOf("vertex_submit", {Real(small), Real(7), Real(-1)}), "vertex_submit: Primitive type error.");
}

// Follows one buffer through its life after freezing: draw, the refused uses, loss of the copy and
// deletion. The steps share that buffer, so their order matters.
TEST_F(VertexBuffers, FrozenBuffersDrawFromTheirCopyAndRefuseWhatNeedsTheirBytes)
{
    const int tex = Textured();
    int vb = Vertices(tex, 6, 24);
    Num("vertex_freeze", {Real(vb)});
    EXPECT_EQ(ErrorOf("vertex_freeze", {Real(vb)}), "vertex_freeze: Illegal vertex buffer specified.");
    EXPECT_EQ(ErrorOf("vertex_submit", {Real(vb), Real(ePrim_TriangleFan), Real(-1)}),
              "vertex_submit: Primitive type error.");
    g_fake.Clear();
    Num("vertex_submit", {Real(vb), Real(ePrim_TriangleList), Real(-1)});
    // No flush is needed here, unlike for an unfrozen buffer: the frozen copy is drawn at once,
    // outside the batch.
    EXPECT_EQ(Draws(), std::vector<long>{6});
    // The vertex count is kept after freezing, though the bytes can no longer be converted.
    EXPECT_EQ(Num("vertex_get_number", {Real(vb)}), 6);
    EXPECT_EQ(ErrorOf("vertex_begin", {Real(vb), Real(tex)}), "Illegal vertex buffer specified");
    EXPECT_EQ(ErrorOf("buffer_create_from_vertex_buffer", {Real(vb), Real(1), Real(1)}),
              "buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer.");
    // Graphics going away drops the copy; what was frozen draws nothing, and deleting still works.
    InvalidateFrozenVBs();
    // Clears the earlier draw of 6, which would otherwise be found by the check that nothing is
    // drawn.
    g_fake.Clear();
    Num("vertex_submit", {Real(vb), Real(ePrim_TriangleList), Real(-1)});
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(ErrorOf("vertex_delete_buffer", {Real(vb)}), "");
    int building = int(Num("vertex_create_buffer", {}));
    Call("vertex_begin", {Real(building), Real(tex)});
    EXPECT_EQ(ErrorOf("vertex_freeze", {Real(building)}), "vertex_freeze: must end the vertex builder first");
}

TEST_F(VertexBuffers, ConversionsCopyWholeVerticesWithinRange)
{
    const int pc = PositionColour();
    int vb = Vertices(pc, 8, 12);
    int empty = int(Num("vertex_create_buffer", {}));
    // A count that runs past the end is cut to what is there: from vertex 5 of 8, a count of 10
    // gives 3 vertices, 36 bytes. A count of 0 or a start at the vertex count, 8, is an error
    // instead. A bytes value of -1 means that no buffer is made.
    struct Case {
        const char* what;
        int vb, start, count;
        const char* error;
        int bytes;
    } cases[] = {
        {"past the end", vb, 5, 10, "", 36},
        {"inside", vb, 1, 2, "", 24},
        {"no vertices", vb, 0, 0, "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid.", -1},
        {"start out of range", vb, 8, 1, "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range.", -1},
        {"empty", empty, 0, 1, "buffer_create_from_vertex_buffer_ext: Can't create buffer from empty vertex buffer.", -1},
        {"missing", 999, 0, 1, "buffer_create_from_vertex_buffer_ext: Specified vertex buffer doesn't exist.", -1},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a refused conversion leads to no buffer, which the size check below
        // turns into the expected -1.
        double handle = -1;
        std::string error = ErrorFrom([&] {
            handle = Num("buffer_create_from_vertex_buffer_ext",
                         {Real(c.vb), Real(eBuffer_Format_Fixed), Real(1), Real(c.start), Real(c.count)});
        });
        EXPECT_EQ(error, c.error) << c.what;
        IBuffer* b = GetIBuffer(int(handle));
        EXPECT_EQ(b ? b->size : -1, c.bytes) << c.what;
        if (b && c.start == 5) {
            float x;
            std::memcpy(&x, b->data, 4);
            // x equals the vertex index, so 5 shows that the copy began at the start vertex and
            // not at the front.
            EXPECT_EQ(x, 5.0f);
        }
    }
    // A vertex buffer from a buffer's bytes and back, and copied into a buffer at an offset.
    int src = int(Num("buffer_create_from_vertex_buffer", {Real(vb), Real(eBuffer_Format_Grow), Real(1)}));
    int back = int(Num("vertex_create_buffer_from_buffer", {Real(src), Real(pc)}));
    // The count is worked out from the size: 96 bytes at 12 a vertex are 8 vertices. Capacity is
    // the 256 minimum, not the 96 bytes used.
    EXPECT_EQ(Num("vertex_get_number", {Real(back)}), 8);
    EXPECT_EQ(Num("vertex_get_buffer_size", {Real(back)}), 256);
    // The offset is in bytes but the count is in vertices: 12 skips one vertex, so this holds
    // vertices 1 and 2 and its first x is 1.
    int some = int(Num("vertex_create_buffer_from_buffer_ext", {Real(src), Real(pc), Real(12), Real(2)}));
    EXPECT_EQ(Num("vertex_get_number", {Real(some)}), 2);
    std::vector<uint8_t> bytes = BytesOf(some);
    ASSERT_EQ(bytes.size(), 24u);
    float x;
    std::memcpy(&x, bytes.data(), 4);
    EXPECT_EQ(x, 1.0f);
    int dest = int(Num("buffer_create", {Real(0), Real(eBuffer_Format_Grow), Real(1)}));
    // Only vertices 6 and 7 exist from the start asked for, so 5 is cut to 2, 24 bytes. The empty
    // growing buffer stretches to hold them after the 4 bytes left in front.
    Call("buffer_copy_from_vertex_buffer", {Real(vb), Real(6), Real(5), Real(dest), Real(4)});
    EXPECT_EQ(GetIBuffer(dest)->size, 4 + 24);
    std::memcpy(&x, GetIBuffer(dest)->data + 4, 4);
    EXPECT_EQ(x, 6.0f);
}

}  // namespace
