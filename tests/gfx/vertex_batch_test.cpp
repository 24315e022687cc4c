// labels: gl
// The vertex batch on the recording fake: which requests share a draw, how strips are joined, how
// the storage grows, and which built-in program draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/gfx/gl/vertex_format.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/lights.h"
#include "runner/gfx/gl/transform.h"
#include "tests/gfx/gl_fake.h"

namespace {

std::string s_batchConsole;
void BatchSink(const char* text, bool) { s_batchConsole += text; }

// Textures that count as uploaded, so binding them makes no GL texture.
Texture Uploaded(uint32_t name)
{
    Texture t;
    t.glName = name;
    return t;
}
Texture s_texA = Uploaded(101), s_texB = Uploaded(102);

void Quad(void* texture, int format = kLayoutTexture)
{
    void* v = Graphics::AllocVerts(ePrim_TriangleList, texture, format, 6);
    std::memset(v, 0, size_t(6 * format));
}

class Batch : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakeGL();
        g_UsingGL2 = 1;
        g_pConsoleSink = BatchSink;
        g_fInhibitDefaultOutput = true;
        s_batchConsole.clear();
        InitVertexBuilderResources();
        g_States.Reset();
        g_States.Force();
        Graphics::Flush();
        g_fake.Clear();
    }
    void TearDown() override
    {
        Shader_Set(nullptr);
        FlushShader();
        VertexBatch_FreeStorage();
        DeleteVertexBuilderResources();
        Shader_FreeUserShaders();
        DeleteShaderManagerResources();
        FreeTextureResources();
        g_States.Reset();
        g_FogState = g_AlphaTestEnable = g_LightingEnable = false;
        g_LightFlags = 0;
        g_MaxUsedLights = 0;
        g_pConsoleSink = nullptr;
        g_fInhibitDefaultOutput = false;
        g_UsingGL2 = -1;
    }

    // Grows the storage well past what a test needs, so flushes come from the rules alone.
    void Warm()
    {
        Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutNormal, 4000);
        Graphics::Flush();
        Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutNormal, 4000);
        Graphics::Flush();
        g_fake.Clear();
    }

    std::vector<std::string> Draws() const
    {
        std::vector<std::string> d;
        for (const std::string& c : g_fake.calls)
            if (c.rfind("DrawArrays", 0) == 0) d.push_back(c);
        return d;
    }
};

TEST_F(Batch, MergeAndFlushRules)
{
    Warm();
    struct Case {
        const char* what;
        void (*between)();
        size_t draws;
    } cases[] = {
        {"nothing", [] {}, 1},
        {"blend mode", [] { g_States.SetRenderState(eRS_SrcBlend, 2); }, 2},
        {"blend set and set back",
         [] {
             g_States.SetRenderState(eRS_SrcBlend, 2);
             g_States.SetRenderState(eRS_SrcBlend, 5);
         },
         1},
        {"a quad of another texture", [] { Quad(&s_texB); }, 3},
        {"a quad of another layout", [] { Quad(&s_texA, kLayoutNormal); }, 3},
        {"pending shader", [] { Shader_SetM(VertexBatch_Program(g_SVS, 0)); }, 2},
    };
    for (const Case& c : cases) {
        g_fake.Clear();
        Quad(&s_texA);
        c.between();
        Quad(&s_texA);
        Graphics::Flush();
        EXPECT_EQ(Draws().size(), c.draws) << c.what;
        g_States.SetRenderState(eRS_SrcBlend, 5);
        Shader_SetM(-1);
        Graphics::Flush();
    }
}

// The attribute arrays stay on from one batch to the next of the same layout; a batch switches
// off only what the last one had and it lacks (an array left on would be read through a pointer
// the batch no longer sets), the scene's end switches off the rest, and a new context starts
// with none noted on.
TEST_F(Batch, AttributeArraysChangeOnlyWithTheLayout)
{
    const auto arrays = [] {
        std::vector<std::string> a;
        for (const std::string& c : g_fake.calls)
            if (c.find("VertexAttribArray") != std::string::npos) a.push_back(c);
        return a;
    };
    // The fake's programs take position, normal, colour and texture coordinates at 0 to 3.
    struct Step {
        const char* what;
        void (*draw)();
        std::vector<std::string> calls;
    } steps[] = {
        {"first textured batch", [] { Quad(&s_texA); },
         {"EnableVertexAttribArray 0", "EnableVertexAttribArray 2", "EnableVertexAttribArray 3"}},
        {"textured again, another texture", [] { Quad(&s_texB); }, {}},
        {"coloured", [] { Quad(nullptr, kLayoutColour); }, {"DisableVertexAttribArray 3"}},
        {"with normals", [] { Quad(nullptr, kLayoutNormal); },
         {"EnableVertexAttribArray 1", "EnableVertexAttribArray 3"}},
        {"the scene's end", [] { VertexBatch_ArraysOff(); },
         {"DisableVertexAttribArray 0", "DisableVertexAttribArray 1", "DisableVertexAttribArray 2",
          "DisableVertexAttribArray 3"}},
        {"textured after the end", [] { Quad(&s_texA); },
         {"EnableVertexAttribArray 0", "EnableVertexAttribArray 2", "EnableVertexAttribArray 3"}},
        {"a new context", [] { InstallFakeGL(); Quad(&s_texA); },
         {"EnableVertexAttribArray 0", "EnableVertexAttribArray 2", "EnableVertexAttribArray 3"}},
    };
    for (const Step& step : steps) {
        g_fake.Clear();
        step.draw();
        Graphics::Flush();
        EXPECT_EQ(arrays(), step.calls) << step.what;
    }
}

// Arrays are pointed again only where they move: a run of batches from the batch storage points
// them once; a draw from a buffer object, the scene's end and a new context each leave the next
// batch to point them all again, so that none reads through what another pointed.
TEST_F(Batch, ArrayPointersChangeOnlyWhereTheyMove)
{
    Warm();
    const auto pointers = [] {
        int n = 0;
        for (const std::string& c : g_fake.calls) n += c == "VertexAttribPointer";
        return n;
    };
    static VertexBuffer s_vb;
    const bool vbos = g_SupportVBOs;
    g_SupportVBOs = true;
    s_vb.Init(kLayoutTexture, 6, 0);
    struct Step {
        const char* what;
        void (*draw)();
        int pointed;
    } steps[] = {
        {"first textured batch", [] { Quad(&s_texA); }, 3},
        {"textured again, another texture", [] { Quad(&s_texB); }, 0},
        {"coloured: another stride", [] { Quad(nullptr, kLayoutColour); }, 2},
        {"textured again: the coordinates' array stayed", [] { Quad(&s_texA); }, 2},
        {"textured after the scene's end",
         [] {
             VertexBatch_ArraysOff();
             Quad(&s_texA);
         },
         3},
        {"textured in a new context",
         [] {
             InstallFakeGL();
             Quad(&s_texA);
         },
         3},
        {"from a buffer object",
         [] { Graphics::DrawArrayFromVB(ePrim_TriangleList, 6, 0, kLayoutTexture, &s_texA, &s_vb); }, 3},
        {"textured after the buffer object", [] { Quad(&s_texA); }, 3},
        {"the same buffer object twice",
         [] {
             Graphics::DrawArrayFromVB(ePrim_TriangleList, 6, 0, kLayoutTexture, &s_texA, &s_vb);
             Graphics::DrawArrayFromVB(ePrim_TriangleList, 6, 0, kLayoutTexture, &s_texA, &s_vb);
         },
         6},
    };
    for (const Step& step : steps) {
        g_fake.Clear();
        step.draw();
        Graphics::Flush();
        EXPECT_EQ(pointers(), step.pointed) << step.what;
    }
    g_SupportVBOs = vbos;
}

TEST_F(Batch, LineStripsAndFansAreNeverMerged)
{
    Warm();
    for (ePrimType prim : {ePrim_LineStrip, ePrim_TriangleFan}) {
        g_fake.Clear();
        for (int i = 0; i < 3; ++i) std::memset(Graphics::AllocVerts(prim, &s_texA, kLayoutColour, 4), 0, 4 * 16);
        Graphics::Flush();
        EXPECT_EQ(Draws().size(), 3u) << prim;
    }
}

// Strip vertices numbered by their x, so the joined batch can be read back.
void Strip(int first, int count)
{
    auto* v = static_cast<SVertex*>(Graphics::AllocVerts(ePrim_TriangleStrip, nullptr, kLayoutColour, count));
    for (int i = 0; i < count; ++i) v[i] = SVertex{float(first + i), 0, 0, 0};
}

std::vector<int> BatchXs(int n)
{
    std::vector<int> xs;
    for (int i = 0; i < n; ++i) xs.push_back(int(reinterpret_cast<SVertex*>(SrcVerts)[i].x));
    return xs;
}

TEST_F(Batch, StripJoins)
{
    Warm();
    struct Case {
        int firstCount;
        int secondAt;
        std::vector<int> xs;  // vertices drawn, by the x they were written with
    } cases[] = {
        // Even first strip: the old last and the new first vertex repeat once each.
        {4, 6, {0, 1, 2, 3, 3, 10, 10, 11, 12, 13}},
        // Odd first strip: one more repeat keeps the new strip's winding.
        {3, 6, {0, 1, 2, 2, 10, 10, 10, 11, 12, 13}},
    };
    for (const Case& c : cases) {
        g_fake.Clear();
        Strip(0, c.firstCount);
        auto* second = static_cast<SVertex*>(Graphics::AllocVerts(ePrim_TriangleStrip, nullptr, kLayoutColour, 4));
        EXPECT_EQ(second - reinterpret_cast<SVertex*>(SrcVerts), c.secondAt);
        for (int i = 0; i < 4; ++i) second[i] = SVertex{float(10 + i), 0, 0, 0};
        Graphics::Flush();
        EXPECT_EQ(Draws(), (std::vector<std::string>{"DrawArrays 5 0 " + std::to_string(c.xs.size())}));
        EXPECT_EQ(BatchXs(int(c.xs.size())), c.xs) << c.firstCount;
    }
}

TEST_F(Batch, StorageGrowsToTheBatchThatOverflowedIt)
{
    Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutTexture, 6);
    EXPECT_EQ(g_sizeSrcVerts, 256);  // 6 x 24 bytes, to a power of two
    Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutTexture, 6);
    // Twelve vertices overflowed ten: the first six were drawn and room for twelve was made.
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(g_sizeSrcVerts, 512);
    EXPECT_EQ(g_CurrentVertexCount, 6);
    Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutTexture, 6);
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(g_CurrentVertexCount, 12);
}

// The fault mended: a run of equal requests kept meeting the three-vertex margin at the same
// count, so the storage never grew and every frame flushed every few quads.
TEST_F(Batch, EqualRequestsGrowTheStorageUntilAFrameIsOneDraw)
{
    for (int frame = 0; frame < 3; ++frame) {
        g_fake.Clear();
        for (int i = 0; i < 200; ++i) Quad(&s_texA);
        Graphics::Flush();
    }
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_GE(g_maxSrcVerts, 1203);
}

TEST_F(Batch, VariantChoice)
{
    struct Case {
        int format;
        bool fog, alpha, lighting;
        int lights;
        int* set;
        int variant;
    } cases[] = {
        {kLayoutColour, false, false, false, 0, g_SVS, 0},
        {kLayoutColour, true, true, false, 0, g_SVS, 3},
        {kLayoutTexture, false, true, false, 0, g_SV, 2},
        {kLayoutTexture, true, false, true, 3, g_SV, 1},  // lighting needs a normal
        {kLayoutNormal, true, false, false, 0, g_SVN, 1},
        {kLayoutNormal, false, false, true, 0, g_SVN_Lit, 0},
        {kLayoutNormal, false, false, true, 2, g_SVN_Lit, 4},
        {kLayoutNormal, true, true, true, 3, g_SVN_Lit, 11},
        {kLayoutNormal, false, false, true, 5, g_SVN_Lit, 12},
        {kLayoutNormal, false, true, true, 8, g_SVN_Lit, 14},
    };
    for (const Case& c : cases) {
        g_FogState = c.fog;
        g_AlphaTestEnable = c.alpha;
        g_LightingEnable = c.lighting;
        g_MaxUsedLights = c.lights;
        GLSLShader* s = StartShaderBlock(c.format);
        EndShaderBlock();
        EXPECT_EQ(s, Shader_Get(c.set[c.variant]))
            << c.format << " fog " << c.fog << " alpha " << c.alpha << " lights " << c.lights;
    }
    // No built-in program takes a handle that names no format, nor an unknown layout.
    EXPECT_EQ(StartShaderBlock(kVertexFormatFlag | 5), nullptr);
    EXPECT_EQ(StartShaderBlock(20), nullptr);
}

// Start-up compiles no built-in program: each is built the first time a batch needs it, once.
TEST_F(Batch, BuiltInProgramsAreCompiledOnFirstUse)
{
    EXPECT_EQ(g_fake.Count("CreateProgram"), 0u);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(g_SVS[v], -1) << v;
    for (int round = 0; round < 2; ++round) {
        GLSLShader* s = StartShaderBlock(kLayoutColour);
        EndShaderBlock();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s, Shader_Get(g_SVS[0]));
    }
    EXPECT_EQ(g_fake.Count("CreateProgram"), 1u);
    EXPECT_EQ(g_SVS[1], -1);
    EXPECT_EQ(VertexBatch_Program(g_SVS, 4), -1);
    EXPECT_EQ(VertexBatch_Program(nullptr, 0), -1);
}

TEST_F(Batch, MatricesUploadOnlyWhenChanged)
{
    GLSLShader* s = StartShaderBlock(kLayoutTexture);
    EndShaderBlock();
    int stamp = s->matrixSetStamp;
    g_fake.Clear();
    StartShaderBlock(kLayoutTexture);
    EndShaderBlock();
    EXPECT_EQ(g_fake.Count("UniformMatrix4fv"), 0u);
    ++g_MatrixSetID;
    StartShaderBlock(kLayoutTexture);
    EndShaderBlock();
    EXPECT_EQ(g_fake.Count("UniformMatrix4fv"), 1u);
    EXPECT_EQ(s->matrixSetStamp, stamp + 1);
}

TEST_F(Batch, LightSlotsFillUpToTheProgramsCount)
{
    g_LightingEnable = true;
    g_MaxUsedLights = 3;
    g_LightFlags = 0x0B;  // lights 0, 1 and 3 on, all directional
    for (int i = 0; i < 4; ++i) {
        g_LightTypes[i] = 0;
        g_LightPos[i][0] = float(i + 1);
        g_LightRange[i] = 0;
        for (int k = 0; k < 4; ++k) g_LightColour[i][k] = 0.5f;
    }
    GLSLShader* s = StartShaderBlock(kLayoutNormal);
    EndShaderBlock();
    ASSERT_EQ(s, Shader_Get(g_SVN_Lit[8]));
    // Ambient, then the directional vectors: three lights, then (0, 1, 0, 1) in the fourth slot.
    ASSERT_GE(g_fake.uniform4.size(), 3u);
    const std::vector<float>& dir = g_fake.uniform4[1];
    ASSERT_EQ(dir.size(), 16u);
    EXPECT_EQ(dir[0], 1.0f);
    EXPECT_EQ(dir[4], 2.0f);
    EXPECT_EQ(dir[8], 4.0f);
    EXPECT_EQ(std::vector<float>(dir.begin() + 12, dir.end()), (std::vector<float>{0, 1, 0, 1}));
    const std::vector<float>& colour = g_fake.uniform4[2];
    EXPECT_EQ(std::vector<float>(colour.begin() + 12, colour.end()), (std::vector<float>{0, 0, 0, 0}));
    for (int i = 0; i < 4; ++i) g_LightPos[i][0] = 0;
}

TEST_F(Batch, FogOfNoRangeGivesAReciprocalOfOne)
{
    g_FogState = true;
    g_FogStart = g_FogEnd = 5.0f;
    GLSLShader* s = StartShaderBlock(kLayoutTexture);
    EndShaderBlock();
    bool seen = false;
    for (auto& [loc, v] : g_fake.uniform1f)
        if (loc == s->u_RcpFogRange) {
            EXPECT_EQ(v, 1.0f);
            seen = true;
        }
    EXPECT_TRUE(seen);
    g_FogStart = 0;
    g_FogEnd = 1;
}

TEST_F(Batch, BadVertexFormatIsSizedAsOneByteAndDrawsNothing)
{
    Graphics::AllocVerts(ePrim_TriangleList, nullptr, kVertexFormatFlag | 3, 12);
    EXPECT_EQ(s_batchConsole, "Invalid vertex format: 0x1000003\n");
    EXPECT_EQ(g_LastVertexSize, 1);
    Graphics::Flush();
    EXPECT_TRUE(Draws().empty());
}

// The fault mended: a program that fails to compile or link is never put in the table or used.
TEST_F(Batch, FailedBuildsLeaveNoProgram)
{
    struct Case {
        bool compile, link;
        const char* printed;
    } cases[] = {{false, true, "Error compiling shader:\n"}, {true, false, "Error linking program:\n"}};
    for (const Case& c : cases) {
        g_fake.compileOk = c.compile;
        g_fake.linkOk = c.link;
        s_batchConsole.clear();
        int before = g_ShaderCount;
        char* error = nullptr;
        EXPECT_EQ(Shader_Add("vs", "ps", &error, 0, nullptr), -1);
        EXPECT_EQ(g_ShaderCount, before);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(std::string(error), g_fake.log);
        EXPECT_EQ(s_batchConsole.rfind(c.printed, 0), 0u) << s_batchConsole;
        VXStrFree(error);

        // A user record that fails keeps its index and error; selecting it draws with the built-ins.
        const char* sources[8] = {nullptr, nullptr, "vs", "ps"};
        const void* extra[6] = {};
        const uint32_t lengths[4] = {};
        Shader* s = AddShader("sh_bad", 0, sources, extra, lengths, 0, nullptr);
        EXPECT_FALSE(Shader_Load(s));
        EXPECT_EQ(s->program, -1);
        g_fake.compileOk = g_fake.linkOk = GL_TRUE;
        Shader_Set(s);
        FlushShader();
        g_fake.Clear();
        Quad(&s_texA);
        Graphics::Flush();
        EXPECT_EQ(Draws().size(), 1u);
        EXPECT_EQ(g_fake.Count("UseProgram 4294967295"), 0u);
        EXPECT_EQ(g_ActiveUserShaderM, -1);
        Shader_Set(nullptr);
        FlushShader();
    }
}

// Headless, before any context: drawing and shader selection go through without touching GL,
// and the states wait to be applied.
TEST_F(Batch, NothingReachesGLWithoutAContext)
{
    GL_ClearFunctions();
    g_UsingGL2 = -1;
    const char* sources[8] = {nullptr, nullptr, "vs", "ps"};
    const void* extra[6] = {};
    const uint32_t lengths[4] = {};
    Shader* s = AddShader("sh_later", 0, sources, extra, lengths, 0, nullptr);
    EXPECT_FALSE(Shader_Load(s));
    EXPECT_EQ(s->error, nullptr);
    g_States.SetRenderState(eRS_SrcBlend, 2);
    Quad(&s_texA);
    Quad(&s_texB);
    Graphics::Flush();
    Shader_Set(s);
    FlushShader();
    Shader_Set_Texture(1, &s_texA);
    EXPECT_NE(g_States.AnyDirty(), 0u);
    InstallFakeGL();
    g_UsingGL2 = 1;
}

TEST_F(Batch, CommitBindsThePendingProgramOnce)
{
    // Built on first use, which binds it: the count starts from no program bound.
    int slot = VertexBatch_Program(g_SV, 0);
    BindShader(0);
    g_fake.Clear();
    Shader_SetM(slot);
    EXPECT_TRUE(g_ShaderDirtyM);
    Graphics::Flush();
    EXPECT_EQ(g_ActiveUserShaderM, slot);
    EXPECT_EQ(g_fake.Count("UseProgram"), 1u);
    Graphics::Flush();
    EXPECT_EQ(g_fake.Count("UseProgram"), 1u);
    // Back to no user program: nothing is unbound, the batch picks its own.
    Shader_SetM(-1);
    Graphics::Flush();
    EXPECT_EQ(g_ActiveUserShaderM, -1);
    EXPECT_EQ(g_fake.Count("UseProgram"), 1u);
    // A slot naming no program never becomes active.
    Shader_SetM(9999);
    Graphics::Flush();
    EXPECT_EQ(g_ActiveUserShaderM, -1);
}

}  // namespace
