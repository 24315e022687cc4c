// labels: room_layers gl
// links: EGL
// A filter re-renders what was drawn into the current target through its shader, on a real
// offscreen context: an inverting filter inverts the pixels (upright, its strength taken from
// the effect's parameter, the surface size from the common uniforms); the pass runs only in
// the normal draw event with a target set; after "room_end" the next pass makes its surface
// again at the target's size.
#include <string>

#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/layer/effect_filter_host.h"
#include "runner/layer/effect_instance.h"
#include "tests/core/gc_fixture.h"
#include "tests/gfx/draw_fixture.h"

namespace {

const char* const kVS =
    "#version 120\n"
    "attribute vec3 in_Position;\n"
    "attribute vec2 in_TextureCoord;\n"
    "uniform mat4 kv_Matrices[5];\n"
    "varying vec2 v_uv;\n"
    "void main() { gl_Position = kv_Matrices[4] * vec4(in_Position, 1.0); v_uv = in_TextureCoord; }\n";
// Inverts by g_Strength; alpha carries the surface width over 32.
const char* const kInvertPS =
    "#version 120\n"
    "uniform sampler2D kv_BaseTexture;\n"
    "uniform vec2 kv_pSurfaceDimensions;\n"
    "uniform float g_Strength;\n"
    "varying vec2 v_uv;\n"
    "void main() {\n"
    "  vec4 c = texture2D(kv_BaseTexture, v_uv);\n"
    "  gl_FragColor = vec4(mix(c.rgb, vec3(1.0) - c.rgb, g_Strength), kv_pSurfaceDimensions.x / 32.0);\n"
    "}\n";

constexpr int kEventDraw = 8, kEventStep = 3;

class FilterPass : public DrawWindow {
protected:
    void SetUp() override
    {
        m_world.Up();
        DrawWindow::SetUp();
        if (IsSkipped()) return;
        // As a frame does: the view's own level first, so surfaces nest above it.
        ASSERT_TRUE(Graphics::SaveRenderTarget());
        const char* sources[8] = {nullptr, nullptr, kVS, kInvertPS};
        const void* extra[6] = {};
        const uint32_t lengths[4] = {};
        Shader* s = AddShader("fx_invert_shader", 0, sources, extra, lengths, 0, nullptr);
        Shader_Load(s);
        ASSERT_GE(s->program, 0) << (s->error ? s->error : "");
        g_EffectsManager.ClearDefinitions();
        g_EffectsManager.AddEffectInfo("fx_invert", R"({"name":"fx_invert","type":"filter","parameters":[
            {"name":"g_Strength","type":"float","elements":1,"default":1}]})");
        m_effect = g_EffectsManager.CreateNewEffectInstance("fx_invert", false);
        ASSERT_NE(m_effect, nullptr);
        m_value.pObj = m_effect;
        m_value.flags = 0;
        m_value.kind = VALUE_OBJECT;
        m_target = GR_Surface_Create(16, 16, -1);
        Paint(m_target);
    }
    void TearDown() override
    {
        if (m_effect) static_cast<FilterHost*>(m_effect->m_host)->Cleanup();
        Current_Event_Type = Current_Event_Number = 0;
        if (g_UsingGL2 == 1) Shader_FreeUserShaders();
        g_EffectsManager.ClearDefinitions();
        DrawWindow::TearDown();
        g_EffectsManager.Clean();
        m_world.Down();
    }

    // Red on the left half, green top right, black bottom right.
    static void Paint(int surface)
    {
        VXKVL_surface_set_target_ext(0, surface);
        GR_Draw_Clear(0);
        VXKVL_draw_set_colour(0x0000FF);
        VXKVL_draw_rectangle(0, 0, 7, 15, false);
        VXKVL_draw_set_colour(0x00FF00);
        VXKVL_draw_rectangle(8, 0, 15, 7, false);
        Graphics::Flush();
        VXKVL_surface_reset_target();
    }

    // The pass as the layer drawing makes it: the target set, "layer_end" in the given event.
    void LayerEnd(int eventType, int surface)
    {
        Current_Event_Type = eventType;
        Current_Event_Number = 0;
        if (surface >= 0) VXKVL_surface_set_target_ext(0, surface);
        Effect_LayerEnd(&m_value, 3);
        if (surface >= 0) VXKVL_surface_reset_target();
    }

    // RGBA of the surface pixel at (x, y), y down.
    static uint32_t Pixel(int surface, int x, int y)
    {
        uint8_t* p = GR_Surface_Screenshot_Part(surface, x, y, 1, 1);
        if (!p) return 0xDEADBEEF;
        uint32_t v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        MemoryManager::Free(p);
        return v;
    }
    static uint32_t Rgb(int surface, int x, int y) { return Pixel(surface, x, y) >> 8; }

    GCWorldBeside m_world;  // the hosts' methods are the collector's to free
    EffectInstance* m_effect = nullptr;
    RValue m_value = MakeUndefined();
    int m_target = -1;
};

TEST_F(FilterPass, InvertsWhatWasDrawnUpright)
{
    LayerEnd(kEventDraw, m_target);
    fprintf(stderr, "DBG host surface %d px %08x\n", static_cast<FilterHost*>(m_effect->m_host)->m_surface,
            Pixel(static_cast<FilterHost*>(m_effect->m_host)->m_surface, 2, 2));
    struct Case {
        int x, y;
        uint32_t rgb;
    } cases[] = {{2, 2, 0x00FFFF}, {2, 13, 0x00FFFF}, {12, 2, 0xFF00FF}, {12, 13, 0xFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(Rgb(m_target, c.x, c.y), c.rgb) << c.x << "," << c.y;
    // Alpha is the width the common uniform gave (16 of 32), copied back with blending off.
    EXPECT_NEAR(int(Pixel(m_target, 2, 2) & 0xFF), 128, 1);
    // The parameter is the uniform: strength 0 copies the pixels through unchanged.
    RValue zero = MakeReal(0);
    ASSERT_TRUE(m_effect->SetParamVar("g_Strength", &zero));
    Paint(m_target);
    LayerEnd(kEventDraw, m_target);
    EXPECT_EQ(Rgb(m_target, 2, 2), 0xFF0000u);
    EXPECT_EQ(Rgb(m_target, 12, 2), 0x00FF00u);
}

TEST_F(FilterPass, RunsOnlyInTheDrawEventWithATarget)
{
    // A step event, or no target: nothing is drawn and no surface is made.
    LayerEnd(kEventStep, m_target);
    LayerEnd(kEventDraw, -1);
    EXPECT_EQ(Rgb(m_target, 2, 2), 0xFF0000u);
    EXPECT_EQ(static_cast<FilterHost*>(m_effect->m_host)->m_surface, -1);
    // The pass leaves the target stack, the shader and the blend state as it found them.
    LayerEnd(kEventDraw, m_target);
    EXPECT_EQ(VXKVL_surface_get_target(), -1);
    EXPECT_EQ(g_NextActiveUserShader, nullptr);
    EXPECT_EQ(g_States.GetRenderState(eRS_AlphaBlendEnable), 1u);
}

TEST_F(FilterPass, AfterRoomEndTheSurfaceIsMadeAgainAtTheTargetsSize)
{
    FilterHost* host = static_cast<FilterHost*>(m_effect->m_host);
    LayerEnd(kEventDraw, m_target);
    ASSERT_GE(host->m_surface, 0);
    EXPECT_EQ(GR_Surface_Get_Width(host->m_surface), 16);
    CallObjectFunc(host, "room_end", 0, nullptr);
    EXPECT_EQ(host->m_surface, -1);
    int small = GR_Surface_Create(8, 4, -1);
    Paint(small);
    LayerEnd(kEventDraw, small);
    ASSERT_GE(host->m_surface, 0);
    EXPECT_EQ(GR_Surface_Get_Width(host->m_surface), 8);
    EXPECT_EQ(GR_Surface_Get_Height(host->m_surface), 4);
    EXPECT_EQ(Rgb(small, 1, 1), 0x00FFFFu);
    // Alpha follows the new width: 8 of 32.
    EXPECT_NEAR(int(Pixel(small, 1, 1) & 0xFF), 64, 1);
}

}  // namespace
