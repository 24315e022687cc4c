// labels: primitives
// User vertex formats through their built-ins: handles, offsets and native descriptions, the
// messages of misuse, the registry and its lookup cache on delete, and byte swapping.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/gfx/gfx_builtins.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/vertex_format.h"

namespace {

// Runs the vertex format built-ins the way a script call would: by name, with real arguments,
// taking a raised error back as text. The tests share one process-wide registry of formats and one
// format under construction, so a format is built strictly as begin, adds, end, and each test
// leaves both empty for the next. Handles from Make are then looked up to inspect the layout, the
// cache, the vertex batch or the byte swapping.
class VertexFormats : public ::testing::Test {
protected:
    // Runs once for the whole suite, while the finalising in TearDown runs after each test, so the
    // built-ins must still be found by name after a finalise.
    static void SetUpTestSuite() { InitVertexFormats(); }
    void TearDown() override
    {
        // A test that stops between begin and end leaves a format open, and the next test's begin
        // would then fail with "still creating another one".
        VertexFormat_AbandonOpen();
        FINALIZE_VertexFormats();
    }

    // Calls the built-in of that name; the message of the error it raises, or "".
    std::string Call(const char* name, std::vector<double> argv = {}, double* out = nullptr)
    {
        int id = -1;
        // A missing name comes back as text, so the caller's comparison fails with a readable
        // message and the table is never indexed with -1.
        if (!Code_Function_Find(name, &id)) return std::string("no built-in ") + name;
        std::vector<RValue> args;
        for (double d : argv) args.push_back(MakeReal(d));
        RValue result = MakeUndefined();
        try {
            the_functions[id].f_routine(result, nullptr, nullptr, int(args.size()), args.data());
        } catch (const VXKVLException& e) {
            return e.what();
        }
        // Written only on success: after an error the caller's variable keeps its initial value.
        if (out) *out = result.val;
        return "";
    }

    // Builds one format from argument-less add built-ins and returns its handle, or -1 if the end
    // call fails. It uses EXPECT because gtest's ASSERT macros need a function returning void.
    int Make(const std::vector<const char*>& adds)
    {
        EXPECT_EQ(Call("vertex_format_begin"), "");
        for (const char* a : adds) EXPECT_EQ(Call(a), "") << a;
        double handle = -1;
        EXPECT_EQ(Call("vertex_format_end", {}, &handle), "");
        return int(handle);
    }
};

TEST_F(VertexFormats, ElementsGetOffsetsUsageIndexesAndNativeTypes)
{
    // Both spellings, texcoord and textcoord, must add the same kind of element.
    int first = Make({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_texcoord",
                      "vertex_format_add_textcoord"});
    int second = Make({"vertex_format_add_position"});
    EXPECT_EQ(first & kVertexFormatFlag, kVertexFormatFlag);
    EXPECT_EQ(second, first + 1);
    const VertexFormat* f = GetVertexFormat(first);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->byteSize, 32);
    struct Want {
        int offset, glType, components;
        bool normalised;
        int usageIndex;
    };
    // Each offset is the sum of the sizes before it: three floats take 12 bytes, the colour 4,
    // each texture coordinate 8, giving 0, 12, 16, 24 and a total of 32. The usage index counts
    // earlier elements of the same usage, so only the second texture coordinate gets 1.
    const Want want[] = {{0, GL_FLOAT, 3, false, 0},
                         {12, GL_UNSIGNED_BYTE, 4, true, 0},
                         {16, GL_FLOAT, 2, false, 0},
                         {24, GL_FLOAT, 2, false, 1}};
    ASSERT_EQ(f->count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f->elements[i].offset, want[i].offset) << i;
        EXPECT_EQ(f->native[i].glType, want[i].glType) << i;
        EXPECT_EQ(f->native[i].components, want[i].components) << i;
        EXPECT_EQ(f->native[i].normalised, want[i].normalised) << i;
        EXPECT_EQ(f->native[i].usageIndex, want[i].usageIndex) << i;
        EXPECT_EQ(f->elements[i].bit, 1u << i) << i;
    }
    // One bit per usage, not per element: the two texture coordinates share a bit, so four
    // elements set three.
    EXPECT_EQ(f->usageMask, (1u << 1) | (1u << 2) | (1u << 4));
}

TEST_F(VertexFormats, MisuseIsReportedAndChangesNothing)
{
    EXPECT_EQ(Call("vertex_format_end"), "vertex_format_end(): Can't end format, you haven't started one yet.");
    EXPECT_EQ(Call("vertex_format_add_normal"), "vertex_format_add_normal(): haven't started a new format.");
    // Either spelling of colour reports itself under the "colour" name.
    EXPECT_EQ(Call("vertex_format_add_color"), "vertex_format_add_colour(): haven't started a new format.");
    EXPECT_EQ(Call("vertex_format_add_custom", {2, 4}), "vertex_format_add_custom(): haven't started a new format.");
    EXPECT_EQ(Call("vertex_format_begin", {1}), "vertex_format_begin(): Illegal argument count");
    EXPECT_EQ(Call("vertex_format_begin"), "");
    EXPECT_EQ(Call("vertex_format_begin"),
              "vertex_format_begin(): Can't start a new format, still creating another one.");
    // The refused begin left the first format open, and refused custom adds leave no element
    // behind, as the final count shows.
    EXPECT_EQ(Call("vertex_format_add_custom", {7, 1}), "vertex_format_add_custom(): illegal types");
    EXPECT_EQ(Call("vertex_format_add_custom", {2, 15}), "vertex_format_add_custom(): illegal usage");
    EXPECT_EQ(Call("vertex_format_add_custom", {2, 5}), "");  // a texture coordinate
    // Starts at 1 because the custom element is already number 0; these 31 bring the format to 32.
    for (int i = 1; i < 32; ++i) ASSERT_EQ(Call("vertex_format_add_normal"), "") << i;
    EXPECT_EQ(Call("vertex_format_add_normal"), "vertex_format_add_normal(): Too many elements");
    // The custom add does not count: past the 32nd element it adds with bit 0.
    EXPECT_EQ(Call("vertex_format_add_custom", {1, 9}), "");
    double handle = 0;
    EXPECT_EQ(Call("vertex_format_end", {}, &handle), "");
    const VertexFormat* f = GetVertexFormat(int(handle));
    ASSERT_NE(f, nullptr);
    // One custom, 31 normals and one more custom; the refused normal is not among them.
    EXPECT_EQ(f->count, 33);
    // The custom usage argument 5 is stored as usage 4, the value a texture coordinate has.
    EXPECT_EQ(f->elements[0].usage, 4);
    // A 32-bit mask has no bit for element 32, so it gets none.
    EXPECT_EQ(f->elements[32].bit, 0u);
    EXPECT_EQ(f->elements[32].usage, 9);
}

TEST_F(VertexFormats, DeleteUnregistersAndClearsTheLookupCache)
{
    int a = Make({"vertex_format_add_position"});
    int b = Make({"vertex_format_add_normal"});
    ASSERT_NE(GetVertexFormat(a), nullptr);
    // The lookup just made leaves its format in the cache, which is what the delete has to clear.
    EXPECT_EQ(VertexFormat_Cached(), GetVertexFormat(a));
    int before = VertexFormat_Count();
    EXPECT_EQ(Call("vertex_format_delete", {double(a)}), "");
    EXPECT_EQ(VertexFormat_Count(), before - 1);
    // Checked before any further lookup, which could itself change the cache.
    EXPECT_EQ(VertexFormat_Cached(), nullptr);
    EXPECT_EQ(GetVertexFormat(a), nullptr);
    EXPECT_FALSE(VertexFormatExists(a));
    EXPECT_TRUE(VertexFormatExists(b));
    // A handle that names nothing is ignored.
    EXPECT_EQ(Call("vertex_format_delete", {double(a)}), "");
    EXPECT_EQ(Call("vertex_format_delete", {12345}), "");
    EXPECT_EQ(VertexFormat_Count(), before - 1);
}

TEST_F(VertexFormats, DeletingAFormatDrawsTheBatchThatUsesItFirst)
{
    int h = Make({"vertex_format_add_position", "vertex_format_add_colour"});
    // Queues three vertices laid out by this format without drawing them, so the batch depends on
    // it when it is deleted.
    ASSERT_NE(Graphics::AllocVerts(ePrim_TriangleList, nullptr, h, 3), nullptr);
    EXPECT_EQ(g_CurrentVertexCount, 3);
    EXPECT_EQ(Call("vertex_format_delete", {double(h)}), "");
    EXPECT_EQ(g_CurrentVertexCount, 0) << "queued vertices would be read with a freed layout";
    VertexBatch_FreeStorage();
}

TEST_F(VertexFormats, EndianSwapReversesEveryWordWithinTheBuffer)
{
    int h = Make({"vertex_format_add_position", "vertex_format_add_colour"});  // 12 bytes
    const VertexFormat* f = GetVertexFormat(h);
    ASSERT_NE(f, nullptr);
    // Each byte holds its own index, so after a swap its value tells where it came from.
    auto fill = [](std::vector<unsigned char>& b) {
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i);
    };
    std::vector<unsigned char> buf(36);
    fill(buf);
    // Two vertices from byte 12 of a 36-byte buffer cover bytes 12 to 35. Each four-byte word is
    // reversed, floats and colour alike: 12, 13, 14, 15 becomes 15, 14, 13, 12, and the first
    // vertex stays as it was.
    f->EndianSwapBuffer(buf.data(), 2, 12, 36, false);
    EXPECT_EQ(buf[12], 15);
    EXPECT_EQ(buf[15], 12);
    EXPECT_EQ(buf[35], 32);
    EXPECT_EQ(buf[0], 0);

    // Without wrap a run past the end is cut to the vertices that fit.
    fill(buf);
    // Ten vertices are asked for, but from byte 24 only one of 12 bytes fits.
    f->EndianSwapBuffer(buf.data(), 10, 24, 36, false);
    EXPECT_EQ(buf[24], 27);
    EXPECT_EQ(buf[0], 0);
    // With wrap it goes round: the second vertex starts again at byte 0.
    fill(buf);
    f->EndianSwapBuffer(buf.data(), 2, 24, 36, true);
    EXPECT_EQ(buf[24], 27);
    EXPECT_EQ(buf[0], 3);
    // The middle vertex, bytes 12 to 23, lies outside the wrapped run of two.
    EXPECT_EQ(buf[12], 12);
    // An offset past the end swaps nothing and reads nothing.
    fill(buf);
    f->EndianSwapBuffer(buf.data(), 3, 40, 36, false);
    for (size_t i = 0; i < buf.size(); ++i) EXPECT_EQ(buf[i], i);
    // A null buffer must be tolerated; returning at all is the check.
    f->EndianSwapBuffer(nullptr, 3, 0, 36, false);
}

}  // namespace
