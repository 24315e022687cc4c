// labels: gl
// The render-state cache on the recording fake: what reaches GL, when, and how the dirty masks,
// the snapshot stack and the dump behave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/value_bytes.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/view_frame.h"
#include "tests/gfx/gl_fake.h"

namespace {

// Console text collects here, outside the fixture, because Sink is a free function with no fixture
// to write through. SetUp empties it before each test.
std::string s_console;
void Sink(const char* text, bool) { s_console += text; }

class States : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFakeGL();
        g_UsingGL2 = 1;
        g_RenderTargetActive = 1;
        // Flush picks its blend call by g_UsingGL2, so the flag is set before this manager is
        // flushed. Clearing the fake afterwards drops the calls of that first flush, and a test
        // then sees only what it caused itself.
        m = std::make_unique<RenderStateManager>();
        m->Flush();
        g_fake.Clear();
        s_console.clear();
        g_pConsoleSink = Sink;
        g_fInhibitDefaultOutput = true;
    }
    void TearDown() override
    {
        // The sink is a global that outlives the fixture, so it is taken out here to keep later
        // tests from writing into s_console.
        g_pConsoleSink = nullptr;
        g_fInhibitDefaultOutput = false;
        g_UsingGL2 = -1;
    }
    std::unique_ptr<RenderStateManager> m;
};

TEST_F(States, SetThenRestoreLeavesNothingDirtyAndNoCall)
{
    // A fresh manager holds 5 for SrcBlend and 16 for sampler 3's MaxAniso, so 2 then 5, and 4
    // then 16, both end on the value already applied.
    m->SetRenderState(eRS_SrcBlend, 2);
    EXPECT_NE(m->AnyDirty(), 0u);
    m->SetRenderState(eRS_SrcBlend, 5);
    m->SetSamplerState(3, eSS_MaxAniso, 4);
    m->SetSamplerState(3, eSS_MaxAniso, 16);
    EXPECT_EQ(m->RenderDirty(), 0u);
    EXPECT_EQ(m->SamplerDirty(0) | m->SamplerDirty(1), 0u);
    EXPECT_EQ(m->AnyDirty(), 0u);
    m->Flush();
    // The streamed calls[0] is evaluated only when the expectation fails, which means the list has
    // at least one entry.
    EXPECT_TRUE(g_fake.calls.empty()) << g_fake.calls[0];
}

TEST_F(States, SamplerBitsAcrossTheWordBoundary)
{
    // A sampler state's bit is sampler * 10 + state, spread over two 64-bit words. Sampler 6
    // straddles them: AddressV is 63, the last bit of word 0, and MipFilter is 64, bit 0 of word
    // 1. Sampler 7's MipEnable is 79, bit 15 of word 1.
    struct Case {
        int sampler;
        eSamplerState state;
        int word, bit;
    } cases[] = {
        {0, eSS_MaxMip, 0, 6},    {3, eSS_MaxAniso, 0, 38},  {6, eSS_AddressV, 0, 63},
        {6, eSS_MipFilter, 1, 0}, {7, eSS_MipEnable, 1, 15},
    };
    for (const Case& c : cases) {
        m->SetSamplerState(c.sampler, c.state, 7);
        EXPECT_EQ(m->SamplerDirty(c.word), uint64_t(1) << c.bit) << c.sampler << "/" << c.state;
        EXPECT_EQ(m->SamplerDirty(1 - c.word), 0u) << c.sampler << "/" << c.state;
        EXPECT_EQ(m->AnyDirty(), 1u);
        // Each case needs the flush: without it the earlier bits would still be set, and the next
        // exact comparison of the masks would fail.
        m->Flush();
        EXPECT_EQ(m->GetCurrentSamplerState(c.sampler, c.state), 7u);
    }
    // Taking one state back clears only its own bit; another pending change stays and applies.
    m->SetSamplerState(0, eSS_MaxMip, 1);
    // The loop left 7 applied here, so 9 marks the state dirty and 7 takes that back, while MaxMip
    // keeps bit 6.
    m->SetSamplerState(3, eSS_MaxAniso, 9);
    m->SetSamplerState(3, eSS_MaxAniso, 7);
    EXPECT_EQ(m->SamplerDirty(0), uint64_t(1) << 6);
    m->Flush();
    EXPECT_EQ(m->GetCurrentSamplerState(0, eSS_MaxMip), 1u);
    EXPECT_EQ(m->SamplerDirty(0), 0u);
    // Out of range is ignored and reads as 0.
    m->SetSamplerState(8, eSS_MagFilter, 3);
    // With ten states per sampler, an unchecked state 10 of sampler 0 would land on the first
    // state of sampler 1.
    m->SetSamplerState(0, eSamplerState(10), 3);
    EXPECT_EQ(m->AnyDirty(), 0u);
    EXPECT_EQ(m->GetSamplerState(8, eSS_MagFilter), 0u);
    EXPECT_EQ(m->GetRenderState(eRenderState(36)), 0u);
}

TEST_F(States, SnapshotStackLimits)
{
    // Each level stores its own number in AlphaRef, so a later restore shows which level it came
    // from.
    for (int i = 1; i <= 31; ++i) {
        m->SetRenderState(eRS_AlphaRef, uint32_t(i));
        m->SaveStates();
    }
    EXPECT_EQ(m->StackDepth(), 31);
    EXPECT_TRUE(s_console.empty());
    m->SetRenderState(eRS_AlphaRef, 32);
    // The 32nd save is refused: it prints the message, stores nothing and leaves the depth at 31.
    m->SaveStates();
    EXPECT_EQ(s_console, "GPU state stack has run out of space\n");
    EXPECT_EQ(m->StackDepth(), 31);
    m->SetRenderState(eRS_AlphaRef, 99);
    m->RestoreStates();
    // The restore yields 31, the last value that was stored; neither the refused 32 nor the
    // unsaved 99 survives.
    EXPECT_EQ(m->GetRenderState(eRS_AlphaRef), 31u);
    EXPECT_EQ(m->StackDepth(), 30);
}

TEST_F(States, PopWithNothingPushedZeroesEveryState)
{
    m->RestoreStates();
    EXPECT_EQ(s_console, "Attempting to drop below bottom of GPU state stack\n");
    EXPECT_EQ(m->StackDepth(), 0);
    // Zero differs from the reset values, SrcBlend's 5 for one, so this tells a zeroed manager
    // from one that went back to its defaults.
    for (int i = 0; i < eRS_MAX; ++i) EXPECT_EQ(m->GetRenderState(eRenderState(i)), 0u) << i;
    for (int s = 0; s < kSamplerCount; ++s)
        for (int k = 0; k < eSS_MAX; ++k) EXPECT_EQ(m->GetSamplerState(s, eSamplerState(k)), 0u);
}

// Collects the words a dump writes.
class WordBuffer : public IValueBytes {
public:
    int Write(int type, RValue* v) override
    {
        EXPECT_EQ(type, eBuffer_U32);
        words.push_back(uint32_t(v->val));
        return 0;
    }
    int Read(int, RValue*) override { return 1; }
    int64_t BytesLeft() const override { return 0; }
    std::vector<uint32_t> words;
};

TEST_F(States, DumpOfAResetManager)
{
    WordBuffer b;
    // The result equals the number of words written, and their order is fixed, so a state added,
    // moved or given another default changes the list below.
    EXPECT_EQ(m->WriteStatesToBuffer(&b), 35);
    const std::vector<uint32_t> expected = {0, 3, 2, 1, 0, 5,          6,          0,          4, 0, 5, 1,
                                            0, 0, 0, 1, 0, 0x3F800000, 0,          0,          0, 0, 3, 15,
                                            0, 1, 1, 1, 8, 0,          0xFFFFFFFF, 0xFFFFFFFF, 0, 5, 6};
    EXPECT_EQ(b.words, expected);
}

TEST_F(States, CodesTranslateToGL)
{
    // Codes 1 to 8 are the valid comparisons; 0 and 9, just outside, fall back to GL_ALWAYS.
    struct Cmp {
        int code, gl;
    } cmps[] = {{1, GL_NEVER}, {4, GL_LEQUAL}, {7, GL_GEQUAL}, {8, GL_ALWAYS}, {0, GL_ALWAYS}, {9, GL_ALWAYS}};
    for (const Cmp& c : cmps) EXPECT_EQ(ConvertComparison(c.code), c.gl) << c.code;
    struct Blend {
        int code, colour, alpha;
    } blends[] = {{0, GL_ZERO, GL_ZERO},
                  {1, GL_ZERO, GL_ZERO},
                  {3, GL_SRC_COLOR, GL_SRC_ALPHA},
                  {10, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_DST_ALPHA},
                  {11, GL_SRC_ALPHA_SATURATE, GL_SRC_ALPHA_SATURATE},
                  {12, GL_ZERO, GL_ZERO}};
    for (const Blend& b : blends) {
        // Starting from 0 proves that ConvertBlend itself writes the -1. The alpha variant is
        // given a null pointer, so it has to accept one.
        int second = 0;
        EXPECT_EQ(ConvertBlend(b.code, &second), b.colour) << b.code;
        EXPECT_EQ(second, -1);
        EXPECT_EQ(ConvertBlendAlpha(b.code, nullptr), b.alpha) << b.code;
    }
    EXPECT_EQ(ConvertStencilOp(9), GL_KEEP);
    EXPECT_EQ(ConvertStencilOp(7), GL_INCR);
    EXPECT_EQ(ConvertFogMode(1), float(GL_LINEAR));
    EXPECT_EQ(ConvertFogMode(0), 0.0f);
}

TEST_F(States, CullFollowsTheTarget)
{
    struct Case {
        int target, mode;
        std::vector<std::string> calls;
    } cases[] = {
        {1, 1, {"Enable 2884", "FrontFace 2305"}},  // counter-clockwise to the window
        {-1, 1, {"Enable 2884", "FrontFace 2304"}}, {1, 2, {"Enable 2884", "FrontFace 2304"}},
        {-1, 2, {"Enable 2884", "FrontFace 2305"}}, {1, 0, {"Disable 2884"}},
    };
    for (const Case& c : cases) {
        g_RenderTargetActive = c.target;
        g_fake.Clear();
        // This static call reaches GL with no Flush. The second case repeats mode 1 with the
        // target flipped and still expects calls, so an unchanged mode must not be filtered out:
        // the winding depends on g_RenderTargetActive as well.
        Graphics::SetRenderState(eRS_CullMode, uint32_t(c.mode));
        EXPECT_EQ(g_fake.calls, c.calls) << c.target << " " << c.mode;
    }
}

TEST_F(States, SeparateAlphaBlendOnlyWithShaders)
{
    // One changed factor sends all four: the defaults 5 and 6 become 770 and 771, and code 2
    // becomes 1 (GL_ONE) for source alpha.
    m->SetRenderState(eRS_SrcBlendAlpha, 2);
    m->Flush();
    EXPECT_EQ(g_fake.calls, (std::vector<std::string>{"BlendFuncSeparate 770 771 1 771"}));
    g_UsingGL2 = 0;
    g_fake.Clear();
    // Without shaders the alpha factor is left out, and two dirty blend states still make a single
    // BlendFunc.
    m->SetRenderState(eRS_DestBlendAlpha, 2);
    m->SetRenderState(eRS_SrcBlend, 2);
    m->Flush();
    EXPECT_EQ(g_fake.calls, (std::vector<std::string>{"BlendFunc 1 771"}));
}

TEST_F(States, FlushSendsOnlyWhatChangedInIndexOrder)
{
    // ZFunc is set first on purpose: the expected calls have the depth test enabled (2929) before
    // DepthFunc, so the order of setting does not matter.
    m->SetRenderState(eRS_ZFunc, 8);
    m->SetRenderState(eRS_ZEnable, 1);
    // Fog makes no GL call here. The flush puts it in g_FogCol, with red taken from the low byte
    // and alpha set to 1.
    m->SetRenderState(eRS_FogColor, 0x0000FF);
    m->Flush();
    EXPECT_EQ(g_fake.calls, (std::vector<std::string>{"Enable 2929", "DepthFunc 519"}));
    EXPECT_TRUE(g_ZEnable);
    EXPECT_EQ(g_FogCol[0], 1.0f);
    EXPECT_EQ(g_FogCol[3], 1.0f);
    g_fake.Clear();
    m->Flush();
    EXPECT_TRUE(g_fake.calls.empty());
}

// A step's start sends every cached state again, but only once something has been written since
// it last did: all the GL work that sets states past the cache writes, so a run of frames that
// draws nothing leaves GL holding what the cache says.
TEST(StatesAtAStep, SentAgainOnlyAfterAWrite)
{
    InstallFakeGL();
    g_UsingGL2 = 1;
    struct Case {
        const char* what;
        int writes;  // framebuffer writes since the last step
        bool sent;
    };
    // The rows run in order on state kept between steps, so each result depends on the rows before
    // it, and reordering them changes what is expected.
    const Case cases[] = {
        {"the first step", 0, true},
        {"after a frame that drew nothing", 0, false},
        {"after another such frame", 0, false},
        {"after a frame that drew once", 1, true},
        {"after a frame that drew many times", 5, true},
        {"after a frame that drew nothing again", 0, false},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.writes; ++i) GL_NoteFramebufferWrite();
        g_fake.Clear();
        GLFrame_RestoreStates();
        EXPECT_EQ(g_fake.Count("Enable") + g_fake.Count("Disable") > 0, c.sent) << c.what;
    }
    // No fixture cleans up after this test, so it puts back the value States::TearDown leaves.
    g_UsingGL2 = -1;
}

}  // namespace
