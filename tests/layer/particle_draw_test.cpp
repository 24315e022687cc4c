// labels: particles gl
// links: EGL
// Particle drawing and the simple effects: the six vertices of a shape's quad, the rules that
// end a system's drawing early, pixels drawn on a real offscreen context in each draw order,
// and the particles and settings each effect makes at a given speed factor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "runner/core/random.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/layer/particle_draw.h"
#include "runner/layer/particle_effects.h"
#include "runner/layer/particle_hooks.h"
#include "tests/gfx/draw_fixture.h"

namespace {

TEST(ParticleQuad, CornersScaleRotateAndTruncate)
{
    struct Case {
        float x, y, xs, ys, angle, alpha;
        float left, top, right, bottom;  // corners 0 and 2 when not rotated
        uint32_t alphaByte;
    };
    const Case cases[] = {
        {10.9f, 20.2f, 1, 1, 0, 1, -22, -12, 42, 52, 255},
        {10, 20, 0.5f, 2, 0, 0.5f, -6, -44, 26, 84, 127},
        {0, 0, 1, 1, 0.00005f, 1.7f, -32, -32, 32, 32, 255},
        {0, 0, 1, 1, 0, -0.3f, -32, -32, 32, 32, 0},
    };
    for (const Case& c : cases) {
        SVertexTex v[6];
        Particle_Quad(c.x, c.y, c.xs, c.ys, c.angle, 0x123456, c.alpha, 7, v);
        EXPECT_EQ(v[0].x, c.left);
        EXPECT_EQ(v[0].y, c.top);
        EXPECT_EQ(v[2].x, c.right);
        EXPECT_EQ(v[2].y, c.bottom);
        EXPECT_EQ(v[1].x, c.right);
        EXPECT_EQ(v[4].y, c.bottom);
        EXPECT_EQ(v[0].colour, 0x123456u | c.alphaByte << 24);
        EXPECT_EQ(v[3].u, 1);
        EXPECT_EQ(v[4].u, 0);
        EXPECT_EQ(v[4].v, 1);
        EXPECT_EQ(v[5].x, v[0].x);
        EXPECT_EQ(v[0].z, 7);
    }
    // Past the threshold the corners turn: 90 degrees moves the top-left corner to the bottom-left.
    SVertexTex v[6];
    Particle_Quad(100, 100, 1, 1, 90, 0, 1, 0, v);
    EXPECT_NEAR(v[0].x, 100 - 32, 1e-3);
    EXPECT_NEAR(v[0].y, 100 + 32, 1e-3);
    Particle_Quad(100, 100, 1, 1, 0.001f, 0, 1, 0, v);
    EXPECT_NE(v[0].x, 100 - 32.0f);
}

// A game's own image for a shape is the first embedded image whose name holds the shape's name.
TEST(ParticleShapeImages, ComeFromTheGameDatasEmbeddedImagesByName)
{
    VXTPageEntry disk{}, star{}, other{};
    EmbeddedImage images[] = {{"ui_button", &other},
                              {"my_pt_shape_disk_big", &disk},
                              {nullptr, &other},
                              {"pt_shape_star", &star},
                              {"pt_shape_disk", &other}};
    EmbeddedImage* savedImages = g_EmbeddedImages;
    const int savedCount = g_NumEmbeddedImages;
    g_EmbeddedImages = images;
    g_NumEmbeddedImages = int(sizeof images / sizeof images[0]);
    Part_SetupEmbeddedImages();
    for (int i = 0; i < PT_SHAPE_COUNT; ++i) {
        VXTPageEntry* expected = i == 1 ? &disk : i == 4 ? &star : nullptr;
        EXPECT_EQ(g_ParticleImages[i], expected) << g_ParticleShapeNames[i];
    }
    g_EmbeddedImages = savedImages;
    g_NumEmbeddedImages = savedCount;
    Part_SetupEmbeddedImages();
}

TEST(ParticleFlatImage, IsTheRawWhiteBlock)
{
    static uint8_t block[kFlatImageBytes];
    Part_FlatImage(block);
    EXPECT_EQ(kFlatImageBytes, 16400u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "RAW ");
    EXPECT_EQ(block[4], 64);
    EXPECT_EQ(block[8], 64);
    EXPECT_EQ(block[12] | block[13] | block[14] | block[15], 0);
    for (uint32_t i = 16; i < kFlatImageBytes; ++i) ASSERT_EQ(block[i], 0xFF);
}

// A solid white 64 x 64 texture stands in for every built-in shape.
Texture* SolidShape(int)
{
    static uint8_t pixels[64 * 64 * 4];
    std::memset(pixels, 0xFF, sizeof pixels);
    ImageInfo info{};
    return Graphics::CreateTextureFromData(pixels, 64, 64, &info, eTextureFormat_A8R8G8B8);
}

class ParticleDrawing : public DrawWindow {
protected:
    void SetUp() override
    {
        DrawWindow::SetUp();
        if (IsSkipped()) return;
        INITIALIZE_Particle_Main();
        Part_CreateTextures(SolidShape);
        InitRandom(7);
    }
    void TearDown() override
    {
        if (!IsSkipped()) FINALIZE_Particle_Main();
        g_ParticleHooks = SParticleHooks();
        DrawWindow::TearDown();
    }
    // A square particle of `colour`, scaled to 4 pixels wide, at (x, y) of system s.
    static int Square(uint32_t colour)
    {
        int t = ParticleType_Create();
        ParticleType_Shape(t, PT_SHAPE_SQUARE);
        ParticleType_Size(t, 1.0f / 16, 1.0f / 16, 0, 0);
        ParticleType_Color1(t, colour);
        return t;
    }
};

TEST_F(ParticleDrawing, TheDrawOrderDecidesWhichParticleEndsOnTop)
{
    int red = Square(0x0000FF), green = Square(0x00FF00);
    int s = ParticleSystem_Create(-1, true);
    ParticleSystem_Particles_Create(s, 10, 10, red, 1);
    ParticleSystem_Particles_Create(s, 10, 10, green, 1);
    ParticleSystem_Position(s, 5, 6);
    ParticleSystem_Draw(s);
    EXPECT_EQ(At(15, 16), 0xFF00FF00u);
    EXPECT_EQ(At(13, 14), 0xFF00FF00u);
    EXPECT_EQ(At(15, 20) & 0xFFFFFF, 0u);
    // Newest first: the oldest ends on top.
    ParticleSystem_DrawOrder(s, false);
    GR_Draw_Clear(0);
    ParticleSystem_Draw(s);
    EXPECT_EQ(At(15, 16), 0xFF0000FFu);
    // Not drawn automatically once switched off, but still by a direct call.
    ParticleSystem_AutomaticDraw(s, false);
    GR_Draw_Clear(0);
    ParticleSystem_AutoDraw(s);
    EXPECT_EQ(LitCount(), 0);
}

TEST_F(ParticleDrawing, StopRulesEndTheSystemOrSkipOneParticle)
{
    int red = Square(0x0000FF), green = Square(0x00FF00), gone = Square(0xFF0000);
    int s = ParticleSystem_Create(-1, true);
    ParticleSystem_Particles_Create(s, 4, 4, gone, 1);
    ParticleSystem_Particles_Create(s, 12, 4, red, 1);
    ParticleSystem_Particles_Create(s, 20, 4, green, 1);
    ParticleType_Destroy(gone);
    // A type that is gone skips its particle only.
    ParticleSystem_Draw(s);
    EXPECT_EQ(At(4, 4) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(12, 4), 0xFF0000FFu);
    EXPECT_EQ(At(20, 4), 0xFF00FF00u);
    // A lifetime below 1 or a shape out of range ends the drawing of the rest.
    ParticleSystem_Get(s)->particles[1].lifetime = 0;
    GR_Draw_Clear(0);
    ParticleSystem_Draw(s);
    EXPECT_EQ(LitCount(), 0);
    ParticleSystem_Get(s)->particles[1].lifetime = 100;
    ParticleType_Shape(red, 14);
    GR_Draw_Clear(0);
    ParticleSystem_Draw(s);
    EXPECT_EQ(LitCount(), 0);
}

TEST_F(ParticleDrawing, AdditiveTypesSwitchTheBlendAndPutItBack)
{
    int grey = Square(0x404040);
    ParticleType_Blend(grey, true);
    int s = ParticleSystem_Create(-1, true);
    ParticleSystem_Particles_Create(s, 10, 10, grey, 2);
    GR_Draw_Clear(0x101010);
    // The window's start-up state, which the fixture leaves out: blending on.
    Graphics::SetRenderState(eRS_AlphaBlendEnable, 1);
    ParticleSystem_Draw(s);
    // Two additive layers over the clear colour add up.
    EXPECT_EQ(At(10, 10) & 0xFFFFFF, 0x909090u);
    // The next drawing starts from normal blending.
    VXKVL_draw_set_colour(0x202020);
    VXKVL_draw_rectangle(0, 0, 3, 3, false);
    EXPECT_EQ(At(1, 1) & 0xFFFFFF, 0x202020u);
}

TEST_F(ParticleDrawing, DepthHelpersWalkTheAutomaticSystemsDownward)
{
    int a = ParticleSystem_Create(-1, true), b = ParticleSystem_Create(-1, true), c = ParticleSystem_Create(-1, true);
    ParticleSystem_Depth(a, 10);
    ParticleSystem_Depth(b, 50);
    ParticleSystem_Depth(c, 90);
    ParticleSystem_AutomaticDraw(c, false);
    EXPECT_EQ(ParticleSystem_LargestDepth(), 50);
    EXPECT_EQ(ParticleSystem_NextDepth(50), 10);
    EXPECT_EQ(ParticleSystem_NextDepth(10), -1e9f);
    int t = Square(0xFFFFFF);
    ParticleSystem_Particles_Create(a, 5, 5, t, 1);
    ParticleSystem_Particles_Create(b, 20, 20, t, 1);
    ParticleSystem_DrawDepth(50.005f);
    EXPECT_TRUE(Lit(20, 20));
    EXPECT_FALSE(Lit(5, 5));
}

// ---- the simple effects ----

struct Speeds {
    int room, fps;
};
Speeds s_speeds{30, 30};

class Effects : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITIALIZE_Particle_Main();
        InitRandom(99);
        g_ParticleHooks = SParticleHooks();
        g_ParticleHooks.roomSpeed = [] { return s_speeds.room; };
        g_ParticleHooks.measuredFps = [] { return s_speeds.fps; };
        g_ParticleHooks.roomSize = [](int* w, int* h) {
            *w = 400;
            *h = 300;
            return true;
        };
        s_speeds = {30, 30};
    }
    void TearDown() override
    {
        INITIALIZE_Particle_Main();
        g_ParticleHooks = SParticleHooks();
    }
};

TEST_F(Effects, TheSpeedFactorKeepsTheLookOfThirtyStepsASecond)
{
    struct Case {
        int room, fps;
        float g;
    };
    const Case cases[] = {{30, 30, 1}, {60, 60, 0.5f}, {60, 45, 30.0f / 45}, {60, 25, 1}, {20, 60, 1}, {60, 55, 0.5f}};
    for (const Case& c : cases) {
        s_speeds = {c.room, c.fps};
        EXPECT_FLOAT_EQ(Speed_Factor(), c.g) << c.room << " at " << c.fps;
    }
    g_ParticleHooks.roomSpeed = [] { return -1; };
    EXPECT_EQ(Speed_Factor(), 1);
}

TEST_F(Effects, EachEffectMakesItsParticlesInItsSystem)
{
    struct Case {
        int kind, size, count;
    };
    const Case cases[] = {
        {EF_RING, 1, 1},      {EF_EXPLOSION, 0, 21}, {EF_EXPLOSION, 2, 21},
        {EF_FIREWORK, 0, 75}, {EF_FIREWORK, 2, 250}, {EF_SMOKE, 1, 11},
        {EF_SMOKEUP, 2, 16},  {EF_STAR, 0, 1},       {EF_CLOUD, 5, 1},
        {EF_RAIN, 2, 9},      {EF_SNOW, 1, 3},       {12, 1, 0},
        {-1, 1, 0},
    };
    for (const Case& c : cases) {
        Effect_Clear();
        Effect_Create(false, c.kind, 100, 100, c.size, 0x0000FF);
        EXPECT_EQ(ParticleSystem_Particles_Count(g_EffectSystemAbove), c.count) << c.kind << " size " << c.size;
        EXPECT_EQ(ParticleSystem_Particles_Count(g_EffectSystemBelow), 0);
    }
    // Six explosion types, three of each other sized kind, then rain and snow.
    EXPECT_EQ(CountParticleTypes(), 35);
    EXPECT_EQ(ParticleSystem_Get(g_EffectSystemAbove)->depth, -100000);
    EXPECT_EQ(ParticleSystem_Get(g_EffectSystemBelow)->depth, 100000);
    // The explosion's last particle is black, the rest in the colour.
    Effect_Clear();
    Effect_Create(true, EF_EXPLOSION, 50, 60, 0, 0x0000FF);
    RParticleSystem* below = ParticleSystem_Get(g_EffectSystemBelow);
    ASSERT_EQ(below->count, 21);
    EXPECT_EQ(below->particles[0].colour, 0x0000FFu);
    EXPECT_EQ(below->particles[20].colour, 0u);
    EXPECT_EQ(below->particles[20].x, 50);
    // Rain ignores the position: it falls from above the room.
    Effect_Clear();
    Effect_Create(true, EF_RAIN, 5000, 5000, 0, 0);
    for (int i = 0; i < below->count; ++i) {
        EXPECT_LT(below->particles[size_t(i)].x, 480);
        EXPECT_LT(below->particles[size_t(i)].y, -10);
    }
    // Without a room, no rain.
    g_ParticleHooks.roomSize = nullptr;
    Effect_Clear();
    Effect_Create(true, EF_SNOW, 0, 0, 2, 0);
    EXPECT_EQ(below->count, 0);
}

TEST_F(Effects, AtTwiceTheSpeedARingLivesTwiceAsLongAndGrowsHalfAsFast)
{
    s_speeds = {60, 60};
    Effect_Create(false, EF_RING, 100, 100, 0, 0xFFFFFF);
    RParticleSystem* above = ParticleSystem_Get(g_EffectSystemAbove);
    ASSERT_EQ(above->count, 1);
    const RParticleType* t = ParticleType_Get(above->particles[0].type);
    EXPECT_EQ(t->lifeMin, 20);
    EXPECT_EQ(t->lifeMax, 24);
    EXPECT_FLOAT_EQ(t->sizeIncr, 0.075f);
    EXPECT_GE(above->particles[0].lifetime, 20);
    EXPECT_LE(above->particles[0].lifetime, 24);
    // The effect systems come back when a script destroyed them.
    ParticleSystem_Destroy(g_EffectSystemAbove);
    Effect_Create(false, EF_RING, 0, 0, 1, 0);
    EXPECT_EQ(ParticleSystem_Particles_Count(g_EffectSystemAbove), 1);
}

}  // namespace
