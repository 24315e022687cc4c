// labels: gfx_frame gl
// links: EGL
// The device layer: quad corner colours, the version and extension tests of the probe, the named
// state setters as pending states, and bringing graphics up through the shell's interface on a
// real offscreen context.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/core/memory.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/gl_context.h"

namespace {

// Render states are all held as uint32_t, so a float state such as the fog start comes back as its
// bit pattern. Copying the bytes gives the float back without breaking the aliasing rules, which a
// pointer cast would.
float BitsToFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

}  // namespace

// Colours are 0xAABBGGRR. Alpha is clamped to 0..1, scaled by 255 and cut down: 0.5 gives 127.5,
// so 0x7F. With marking on, bit 0 and bit 16 of each corner are replaced by the corner's number:
// corner 2 of white at half alpha is 0x7FFFFFFE, with bit 16 set and bit 0 clear. The green byte
// keeps its value, as the 0x010101 row shows.
TEST(ColourArray, CornersAlphaAndIds)
{
    struct Case {
        const char* name;
        unsigned colour;
        float alpha;
        bool marked;
        uint32_t want[4];
    };
    const Case cases[] = {
        {"white half", 0xFFFFFF, 0.5f, false, {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}},
        {"white half, ids", 0xFFFFFF, 0.5f, true, {0x7FFEFFFE, 0x7FFEFFFF, 0x7FFFFFFE, 0x7FFFFFFF}},
        {"white opaque after half", 0xFFFFFF, 1.0f, false, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"white past one", 0xFFFFFF, 1.01f, false, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"white below zero", 0xFFFFFF, -0.5f, false, {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF}},
        {"red clamps alpha", 0x0000FF, 2.0f, false, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}},
        {"grey, ids", 0x808080, 1.0f, true, {0xFF808080, 0xFF808081, 0xFF818080, 0xFF818081}},
        {"odd colour, ids clear then set", 0x010101, 0.0f, true, {0x00000100, 0x00000101, 0x00010100, 0x00010101}},
    };
    for (const Case& c : cases) {
        // Marking is a global switch that GetColourArray reads, not an argument, so it is set for
        // each row and turned off again after the loop for the tests that follow.
        g_MarkVerts = c.marked;
        const uint32_t* got = Graphics::GetColourArray(c.colour, c.alpha);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.want[i]) << c.name << " corner " << i;
    }
    g_MarkVerts = false;
}

TEST(Probe, VersionAndExtensionTests)
{
    g_GLVersionMajor = 2, g_GLVersionMinor = 1;
    struct Case {
        int major, minor;
        bool want;
    };
    const Case versions[] = {{1, 9, true}, {2, 0, true}, {2, 1, true}, {2, 2, false}, {3, 0, false}};
    for (const Case& c : versions) EXPECT_EQ(CheckGLVersion(c.major, c.minor), c.want) << c.major << "." << c.minor;
    g_GLVersionMajor = 1, g_GLVersionMinor = 0;

    // The extension list is one string of names parted by spaces. A null list or a null name
    // counts as "not there", so a caller need not check either first.
    EXPECT_TRUE(HasExtension("GL_A GL_OES_depth24 GL_B", "GL_OES_depth24"));
    EXPECT_FALSE(HasExtension("GL_A GL_B", "GL_OES_depth24"));
    EXPECT_FALSE(HasExtension(nullptr, "GL_A"));
    EXPECT_FALSE(HasExtension("GL_A", nullptr));
}

// These tests make no GL context: they read back what the setters recorded in g_States. The reset
// on both sides keeps one test's states out of the next, and the graphics flag is lowered because
// SettersAndGetters raises it.
class DeviceStates : public ::testing::Test {
protected:
    void SetUp() override { g_States.Reset(); }
    void TearDown() override
    {
        g_States.Reset();
        g_GraphicsInitialised = false;
    }
};

TEST_F(DeviceStates, BlendPresets)
{
    struct Case {
        int mode, src, dest;
    };
    // Mode 7 has no preset of its own and gets the pair of mode 0. It runs straight after mode 3,
    // which sets another pair, so the expected values cannot simply be left over from the first
    // row.
    const Case cases[] = {
        {0, eBlend_SrcAlpha, eBlend_InvSrcAlpha},  {1, eBlend_SrcAlpha, eBlend_One},
        {2, eBlend_SrcAlpha, eBlend_InvSrcColour}, {3, eBlend_Zero, eBlend_InvSrcColour},
        {7, eBlend_SrcAlpha, eBlend_InvSrcAlpha},
    };
    for (const Case& c : cases) {
        // One call sets the colour factors and the separate alpha factors to the same pair, so all
        // four states are checked.
        GR_D3D_Set_Blend(c.mode);
        EXPECT_EQ(g_States.GetRenderState(eRS_SrcBlend), uint32_t(c.src)) << c.mode;
        EXPECT_EQ(g_States.GetRenderState(eRS_SrcBlendAlpha), uint32_t(c.src)) << c.mode;
        EXPECT_EQ(g_States.GetRenderState(eRS_DestBlend), uint32_t(c.dest)) << c.mode;
        EXPECT_EQ(g_States.GetRenderState(eRS_DestBlendAlpha), uint32_t(c.dest)) << c.mode;
    }
}

TEST_F(DeviceStates, FogOnSetsTableFogAndOffOnlyTheSwitch)
{
    // The range and vertex fog states are noted first, so the test can show that turning fog on
    // leaves them as they were, whatever their defaults are.
    const uint32_t range = g_States.GetRenderState(eRS_RangeFogEnable);
    const uint32_t vertex = g_States.GetRenderState(eRS_FogVertexMode);
    GR_D3D_Set_Fog(true, 0x123456, 10, 200);
    EXPECT_EQ(g_States.GetRenderState(eRS_FogEnable), 1u);
    EXPECT_EQ(g_States.GetRenderState(eRS_FogTableMode), 3u);
    // The colour goes in without alpha and is stored with the top byte set to 0xFF.
    EXPECT_EQ(g_States.GetRenderState(eRS_FogColor), 0xFF123456u);
    EXPECT_EQ(BitsToFloat(g_States.GetRenderState(eRS_FogStart)), 10.0f);
    EXPECT_EQ(BitsToFloat(g_States.GetRenderState(eRS_FogEnd)), 200.0f);
    EXPECT_EQ(g_States.GetRenderState(eRS_RangeFogEnable), range);
    EXPECT_EQ(g_States.GetRenderState(eRS_FogVertexMode), vertex);

    // The colour and distances passed here differ from the stored ones on purpose: with fog off
    // they are ignored, and the earlier colour and end distance stay.
    GR_D3D_Set_Fog(false, 0xFFFFFF, 1, 2);
    EXPECT_EQ(g_States.GetRenderState(eRS_FogEnable), 0u);
    EXPECT_EQ(g_States.GetRenderState(eRS_FogColor), 0xFF123456u);
    EXPECT_EQ(BitsToFloat(g_States.GetRenderState(eRS_FogEnd)), 200.0f);
}

TEST_F(DeviceStates, SettersAndGetters)
{
    GR_D3D_Set_Colour_Write_Enable(true, false, true, true);
    // Each argument is one bit, the first being the lowest: on, off, on, on gives 1 + 4 + 8 = 13.
    EXPECT_EQ(g_States.GetRenderState(eRS_ColorWriteEnable), 13u);
    GR_D3D_Set_Culling(true);
    EXPECT_EQ(g_States.GetRenderState(eRS_CullMode), 2u);
    GR_D3D_Set_Shading(false);
    EXPECT_EQ(g_States.GetRenderState(eRS_ShadeMode), 1u);

    // The alpha-test switch waits for graphics; its reference and function do not.
    GR_D3D_Set_Alpha_Test_Enable(true);
    EXPECT_FALSE(GR_D3D_Get_Alpha_Test_Enable());
    g_GraphicsInitialised = true;
    GR_D3D_Set_Alpha_Test_Enable(true);
    EXPECT_TRUE(GR_D3D_Get_Alpha_Test_Enable());
    GR_D3D_Set_Alpha_Test_Ref(128);
    EXPECT_EQ(GR_D3D_Get_Alpha_Test_Ref(), 128u);

    // The plain setter reaches every stage and the Ext one a single stage, so the order matters:
    // all off first, then stage 5 back on.
    GR_D3D_Set_Texture_Repeat(false);
    GR_D3D_Set_Texture_Repeat_Ext(5, true);
    GR_D3D_Set_Texture_Repeat_Ext(8, true);  // no such stage: ignored
    GR_D3D_Set_Texture_Repeat_Ext(-1, true);
    for (int stage = 0; stage < kSamplerCount; ++stage) {
        EXPECT_EQ(GR_D3D_Get_Texture_Repeat_Ext(stage), stage == 5) << stage;
        // The stored address mode runs opposite to the flag: 0 when repeat is on, 1 when it is
        // off.
        EXPECT_EQ(g_States.GetSamplerState(stage, eSS_AddressV), stage == 5 ? 0u : 1u) << stage;
    }
    // A stage out of range reads as false, even though repeat was just asked for on it.
    EXPECT_FALSE(GR_D3D_Get_Texture_Repeat_Ext(8));
    // The getter without a stage does not mean "any stage": it is false here while stage 5
    // repeats.
    EXPECT_FALSE(GR_D3D_Get_Texture_Repeat());

    GR_D3D_Set_Texture_Interpolation(true);
    GR_D3D_Set_Texture_Interpolation_Ext(2, false);
    // Still true with stage 2 switched off, so one stage's setting does not change the general
    // answer.
    EXPECT_TRUE(GR_D3D_Get_Texture_Interpolation());
    EXPECT_EQ(g_States.GetSamplerState(2, eSS_MinFilter), 0u);
    EXPECT_EQ(g_States.GetSamplerState(3, eSS_MinFilter), 1u);
}

// The shell's side of the interface, filled by the offscreen context as a window shell would.
namespace {
// ShellCreate is a free function and is handed no fixture, so it finds the context through this
// pointer. SetUp points it at the running test's m_gl and TearDown clears it.
OffscreenGL* s_shellGL = nullptr;
int s_contextsMade = 0;
bool ShellCreate(void*, int w, int h)
{
    // Counted before the attempt, so a failed creation counts too.
    ++s_contextsMade;
    return s_shellGL->Create(w, h, false);
}
// eglGetProcAddress returns a function pointer, which does not turn into void* by itself, hence
// the cast.
void* ShellLookup(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }
}  // namespace

// SetUp only fixes the device size and makes no context. A test that needs one fills
// g_GraphicsPlatform and calls GR_D3D_Init, which comes back through ShellCreate.
class Device : public ::testing::Test {
protected:
    // The sides differ, so a swapped width and height would show.
    static constexpr int kW = 48, kH = 32;
    void SetUp() override
    {
        s_shellGL = &m_gl;
        s_contextsMade = 0;
        g_DeviceWidth = kW, g_DeviceHeight = kH;
    }
    void TearDown() override
    {
        // WithoutAShellGraphicsStayDown counts on an empty platform, so no test may leave its
        // shell behind.
        g_GraphicsPlatform = {};
        g_GraphicsInitialised = false;
        g_DeviceWidth = g_DeviceHeight = 0;
        g_DisplayWidth = g_DisplayHeight = 0;
        region_width = region_height = 0;
        old_view_port_w = old_view_port_h = 0;
        m_gl.Destroy();
        s_shellGL = nullptr;
    }
    OffscreenGL m_gl;
};

TEST_F(Device, WithoutAShellGraphicsStayDown)
{
    EXPECT_FALSE(GR_D3D_Init(nullptr, kW, kH, 0));
    EXPECT_FALSE(g_GraphicsInitialised);
    EXPECT_EQ(GR_D3D_GetPixel(0, 0), 0u);
    // The device size is known, the context is not: a screenshot reads nothing.
    int w = 8, h = 8;
    // The size asked for is a valid 8 x 8, so the null result comes from graphics being down and
    // not from an empty rectangle.
    EXPECT_EQ(GR_D3D_Screenshot_Part(0, 0, &w, &h), nullptr);
    // A shell that cannot make a context is no window either.
    g_GraphicsPlatform = {[](void*, int, int) { return false; }, ShellLookup, nullptr};
    EXPECT_FALSE(GR_D3D_Init(nullptr, kW, kH, 0));
    EXPECT_FALSE(g_GraphicsInitialised);
}

TEST_F(Device, InitOpensTheWindowThroughTheShell)
{
    g_GraphicsPlatform = {ShellCreate, ShellLookup, nullptr};
    // One side of the display is smaller than the 48 x 32 device and the other larger. The region
    // takes the lesser of each: 40 wide from the display, 32 high from the device.
    g_DisplayWidth = 40, g_DisplayHeight = 1000;
    if (!GR_D3D_Init(nullptr, kW, kH, 8)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
    EXPECT_EQ(s_contextsMade, 1);
    EXPECT_TRUE(g_GraphicsInitialised);
    EXPECT_EQ(g_UsingGL2, 1);
    EXPECT_NE(g_GLSLVersionString, nullptr);
    EXPECT_TRUE(g_InterpolatePixels);
    int w = 0, h = 0;
    GR_D3D_Get_Region(w, h);
    EXPECT_EQ(w, 40) << "the region never passes the display";
    EXPECT_EQ(h, kH);
    // The viewport and the view cover the whole device.
    EXPECT_EQ(g_ViewPortW, kW);
    EXPECT_EQ(g_ViewPortH, kH);
    EXPECT_EQ(g_ViewAreaW, float(kW));
    EXPECT_EQ(g_roomExtents[2], kW);
    EXPECT_EQ(g_roomExtents[3], kH);
    EXPECT_EQ(g_CurrFBOWidth, kW);
    // Every state reached GL at set-up, blending on among them.
    EXPECT_EQ(g_States.AnyDirty(), 0u);
    EXPECT_EQ(g_States.GetRenderState(eRS_AlphaBlendEnable), 1u);
    EXPECT_TRUE(GR_D3D_Get_Texture_Interpolation());

    // The clear at set-up left transparent black; a cleared red reads back through the
    // pixel grab with red in the low byte.
    EXPECT_EQ(GR_D3D_GetPixel(3, 3), 0u);
    Graphics::Clear(0xFF0000FF, 1.0f, 0, eClear_Colour);
    EXPECT_EQ(GR_D3D_GetPixel(3, 3), 0xFF0000FFu);
    // The window is red by now, so the 0 can only be the answer for a column out of range, not a
    // pixel that was read.
    EXPECT_EQ(GR_D3D_GetPixel(kW, 0), 0u) << "outside the window";

    // The same region again changes nothing, not even the matrices.
    const int stamp = g_MatrixSetID;
    GR_D3D_Set_Region(40, kH);
    EXPECT_EQ(g_MatrixSetID, stamp);
    // A region of a new size does change the matrices, and the viewport and its remembered size
    // follow it.
    GR_D3D_Set_Region(20, 10);
    EXPECT_NE(g_MatrixSetID, stamp);
    EXPECT_EQ(g_ViewPortW, 20);
    EXPECT_EQ(old_view_port_h, 10);

    int sw = 0, sh = 0;
    // The full screenshot covers the region, 20 x 10, and not the 48 x 32 device. The block
    // belongs to the caller, who frees it through MemoryManager.
    uint8_t* shot = GR_D3D_Screenshot_Full(&sw, &sh);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(sw, 20);
    EXPECT_EQ(sh, 10);
    MemoryManager::Free(shot);
    // Shuts graphics down while the context still exists; TearDown destroys the context
    // afterwards.
    GR_D3D_End();
}

TEST_F(Device, QuadCoversItsCornersInRoomSpace)
{
    g_GraphicsPlatform = {ShellCreate, ShellLookup, nullptr};
    if (!GR_D3D_Init(nullptr, kW, kH, 0)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
    Graphics::Clear(0xFF000000, 1.0f, 0, eClear_Colour | eClear_DepthStencil);
    // Room space has y down: the quad is the window's top-left 16 x 8 pixels.
    Graphics::DrawQuad(nullptr, 0, 0, 16, 8, 0, 0, 1, 1, 0xFF00FF00);
    // Sends the batched quad to GL before its pixels are read.
    Graphics::Flush();
    struct Case {
        int x, y;
        uint32_t want;
    };
    // The right and bottom edges are exclusive: pixel (15, 7) is the last one covered, and column
    // 16 and row 8 keep the black of the clear. Were y to run upwards, (0, 0) would be black.
    const Case cases[] = {{0, 0, 0xFF00FF00}, {15, 7, 0xFF00FF00}, {16, 0, 0xFF000000},
                          {0, 8, 0xFF000000}, {15, 8, 0xFF000000}, {kW - 1, kH - 1, 0xFF000000}};
    for (const Case& c : cases) EXPECT_EQ(GR_D3D_GetPixel(c.x, c.y), c.want) << c.x << "," << c.y;
    GR_D3D_End();
}

// Graphics coming up make the 1x1 white texture (untextured drawing samples it); a reset frees
// the surfaces and sends every state again; shutting down frees the white texture.
TEST_F(Device, WhiteTextureResetAndShutDown)
{
    g_GraphicsPlatform = {ShellCreate, ShellLookup, nullptr};
    if (!GR_D3D_Init(nullptr, kW, kH, 0)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
    ASSERT_TRUE(GR_Texture_Exists(g_SolidWhiteTexture));
    EXPECT_EQ(g_SolidWhiteTexturePtr, GR_Texture_Get_Surface(g_SolidWhiteTexture));
    ASSERT_NE(g_SolidWhiteTexturePtr->glName, kNoGLName);  // uploaded at once
    Graphics::Clear(0xFF000000, 1.0f, 0, eClear_Colour);
    Graphics::DrawQuad(g_SolidWhiteTexturePtr, 0, 0, 4, 4, 0, 0, 1, 1, 0xFF0000FF);
    Graphics::Flush();
    EXPECT_EQ(GR_D3D_GetPixel(1, 1), 0xFF0000FFu);
    // The clear above left blending on: half a white over red is half bright.
    Graphics::DrawQuad(g_SolidWhiteTexturePtr, 0, 0, 4, 4, 0, 0, 1, 1, 0x80FFFFFF);
    Graphics::Flush();
    // Alpha 0x80 is 128/255. Red stays at 255, as both colours are full there, while green and
    // blue rise from 0 to 128, or 0x80. The alpha byte is blended as well and is masked out.
    EXPECT_EQ(GR_D3D_GetPixel(1, 1) & 0xFFFFFF, 0x8080FFu);

    int s = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(GR_Surface_Exists(s));
    // Changes a state just before the reset, so that the check for no dirty states covers a change
    // this test has not flushed itself.
    g_States.SetRenderState(eRS_ZWriteEnable, 0);
    EXPECT_TRUE(GR_D3D_Reset());
    EXPECT_FALSE(GR_Surface_Exists(s));
    EXPECT_EQ(g_States.AnyDirty(), 0u);
    // The reset frees surfaces, but the white texture has to outlive it.
    EXPECT_TRUE(GR_Texture_Exists(g_SolidWhiteTexture));

    // Shutting down sets the global to -1, so the id is kept to ask the texture table about it
    // afterwards.
    int id = g_SolidWhiteTexture;
    GR_D3D_End();
    EXPECT_EQ(g_SolidWhiteTexture, -1);
    EXPECT_EQ(g_SolidWhiteTexturePtr, nullptr);
    EXPECT_FALSE(GR_Texture_Exists(id));
    // The fixture's TearDown leaves the texture table alone, so the test closes it itself.
    GR_Texture_End();
}
