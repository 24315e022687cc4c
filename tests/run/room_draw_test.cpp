// labels: room_draw gl
// links: EGL vx_run
// The room drawing's rules: which instances a layer walk and a layer-less room draw and in what
// order, the window region a room asks for, the area a presented surface takes, and the GUI
// transform over a window showing a smaller application surface.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/gfx/app_surface.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/layer/draw_room_state.h"
#include "runner/layer/layer.h"
#include "runner/layer/particle_hooks.h"
#include "runner/layer/particle_systems.h"
#include "runner/layer/particle_types.h"
#include "runner/layer/window_views.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/rooms/room_table.h"
#include "tests/gfx/draw_fixture.h"

namespace {

std::vector<int> g_drawn;
void RecordDraw(CInstance* inst, bool) { g_drawn.push_back(inst->i_id); }

// A running room of hand-made layers and instances of one object without events, whose
// instances' own draws are recorded.
class RoomDrawWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedGC = g_fGarbageCollection;
        g_fGarbageCollection = false;
        FINALIZE_Object_Main();
        Object_Insert(new CObjectKV(0));
        Run_Room_Set(&room);
        g_pfnDrawInstanceSelf = RecordDraw;
        g_drawn.clear();
    }
    void TearDown() override
    {
        g_pfnDrawInstanceSelf = nullptr;
        room.m_Active = {};
        room.m_pFirstLayer = room.m_pLastLayer = nullptr;
        room.m_layerCount = 0;
        Run_Room_Set(nullptr);
        for (CInstance* i : instances) delete i;
        FINALIZE_Object_Main();
        g_fGarbageCollection = savedGC;
    }

    CInstance* Make(int id, uint32_t flags)
    {
        auto* inst = new CInstance(0, 0, id, 0, false);
        inst->i_flags = flags;
        instances.push_back(inst);
        return inst;
    }
    CLayer* AddLayer(bool visible)
    {
        layers.emplace_back(new CLayer);
        CLayer* l = layers.back().get();
        l->m_visible = visible;
        l->m_pPrev = room.m_pLastLayer;
        if (room.m_pLastLayer) room.m_pLastLayer->m_pNext = l;
        else room.m_pFirstLayer = l;
        room.m_pLastLayer = l;
        ++room.m_layerCount;
        return l;
    }
    void Append(CLayer* layer, CLayerElementBase* e)
    {
        e->m_layer = layer;
        e->m_blink = layer->m_pLastElement;
        if (layer->m_pLastElement) layer->m_pLastElement->m_flink = e;
        else layer->m_pFirstElement = e;
        layer->m_pLastElement = e;
    }
    void AddInstance(CLayer* layer, CInstance* inst)
    {
        instanceElements.emplace_back(new CLayerInstanceElement);
        CLayerInstanceElement* e = instanceElements.back().get();
        e->m_type = LAYER_ELEMENT_INSTANCE;
        e->m_pInstance = inst;
        Append(layer, e);
    }
    void AddSprite(CLayer* layer)
    {
        spriteElements.emplace_back(new CLayerSpriteElement);
        spriteElements.back()->m_type = LAYER_ELEMENT_SPRITE;
        Append(layer, spriteElements.back().get());
    }

    CRoom room;
    std::vector<CInstance*> instances;
    std::vector<std::unique_ptr<CLayer>> layers;
    // Each kind in its own list: the element records are plain structs, deleted as what they are.
    std::vector<std::unique_ptr<CLayerInstanceElement>> instanceElements;
    std::vector<std::unique_ptr<CLayerSpriteElement>> spriteElements;
    bool savedGC = false;
};

constexpr uint32_t kShown = INSTF_VISIBLE;

// Layers are drawn from the last one in the list (the deepest, or of equal depths the one put
// in later); a deactivated instance ends its layer's walk, an invisible layer is passed over.
TEST_F(RoomDrawWalk, LayersDrawFromTheLastAndADeactivatedInstanceEndsTheLayer)
{
    CLayer* first = AddLayer(true);
    AddInstance(first, Make(1, kShown));
    CLayer* hidden = AddLayer(false);
    AddInstance(hidden, Make(2, kShown));
    CLayer* last = AddLayer(true);
    AddInstance(last, Make(3, kShown));
    AddSprite(last);
    AddInstance(last, Make(4, kShown | INSTF_DEACTIVATED));
    AddSprite(last);
    AddInstance(last, Make(5, kShown));
    tagVXRECT rect = {0, 0, 64, 64};
    DrawRoomLayers(&rect);
    EXPECT_EQ(g_drawn, (std::vector<int>{3, 1}));
}

// Which flag words draw: on a layer an instance a sequence made is its sequence's to draw; in a
// room without layers it is drawn like any other.
TEST_F(RoomDrawWalk, TheDrawableTestOfLayersAndOfRoomsWithoutLayers)
{
    struct Case {
        uint32_t flags;
        bool onLayer, withoutLayers;
    } cases[] = {
        {kShown, true, true},
        {kShown | INSTF_SEQUENCE_MADE, false, true},
        {0, false, false},
        {kShown | INSTF_DESTROYED, false, false},
        {kShown | INSTF_DEACTIVATED, false, false},
    };
    int id = 10;
    for (const Case& c : cases) {
        CInstance* inst = Make(++id, c.flags);
        g_drawn.clear();
        CLayer* layer = AddLayer(true);
        AddInstance(layer, inst);
        tagVXRECT rect = {0, 0, 64, 64};
        DrawRoomLayers(&rect);
        EXPECT_EQ(g_drawn.size(), c.onLayer ? 1u : 0u) << std::hex << c.flags;
        layer->m_visible = false;

        g_drawn.clear();
        room.m_Active = {};
        room.AddActive(inst);
        DrawInstancesOnly(&rect);
        EXPECT_EQ(g_drawn.size(), c.withoutLayers ? 1u : 0u) << std::hex << c.flags;
        room.m_Active = {};
    }
}

// Without layers the deepest instance is drawn first, and of equal depths the later one.
TEST_F(RoomDrawWalk, RoomsWithoutLayersDrawTheDeepestFirst)
{
    const float depths[] = {0, 10, -5, 10};
    int id = 0;
    for (float d : depths) {
        CInstance* inst = Make(++id, kShown);
        inst->i_depth = d;
        room.AddActive(inst);
    }
    tagVXRECT rect = {0, 0, 64, 64};
    DrawInstancesOnly(&rect);
    EXPECT_EQ(g_drawn, (std::vector<int>{4, 2, 1, 3}));
    g_drawn.clear();
    DoSlowDrawRoom(&rect);
    EXPECT_EQ(g_drawn, (std::vector<int>{4, 2, 1, 3}));
}

// Particle systems join the instances of a room without layers by depth: an instance at a
// system's depth before its particles, and the systems below the last instance after it. Each
// system's particles are sprites whose index names the system (recorded as 100 + index).
void RecordParticle(int sprite, int, float, float, float, float, float, uint32_t, float)
{
    g_drawn.push_back(100 + sprite);
}
TEST_F(RoomDrawWalk, RoomsWithoutLayersDrawParticleSystemsAmongTheInstancesByDepth)
{
    const SParticleHooks savedHooks = g_ParticleHooks;
    g_ParticleHooks.spriteFrames = [](int) { return 1; };
    g_ParticleHooks.drawSprite = RecordParticle;
    const float systemDepths[] = {10, 5, -3, 20};
    std::vector<int> systems;
    for (int k = 0; k < 4; ++k) {
        const int system = ParticleSystem_Create(-1, false), type = ParticleType_Create();
        ParticleType_Sprite(type, k, false, false, false);
        ParticleSystem_Depth(system, systemDepths[k]);
        ParticleSystem_Particles_Create(system, 0, 0, type, 1);
        systems.push_back(system);
    }
    ParticleSystem_AutomaticDraw(systems[3], false);  // not drawn by the room
    const float depths[] = {0, 10};
    int id = 0;
    for (float d : depths) {
        CInstance* inst = Make(++id, kShown);
        inst->i_depth = d;
        room.AddActive(inst);
    }
    tagVXRECT rect = {0, 0, 64, 64};
    const std::vector<int> expected = {2, 100, 101, 1, 102};
    DrawInstancesParticlesOnly(&rect);
    EXPECT_EQ(g_drawn, expected);
    g_drawn.clear();
    DoSlowDrawRoom(&rect);
    EXPECT_EQ(g_drawn, expected);
    ParticleSystem_DestroyAll();
    ParticleType_DestroyAll();
    g_ParticleHooks = savedHooks;
}

TEST(RoomDrawRegion, TheRoomOrTheUnionOfTheVisiblePortsFromEight)
{
    struct Case {
        bool views;
        int visible;  // index of the one visible view, -1 none
        int w, h;
    } cases[] = {
        {false, -1, 300, 200},  // views off: the room
        {true, 3, 420, 290},  // port (100, 50, 320, 240)
        {true, -1, 8, 8},
    };
    for (const Case& c : cases) {
        CRoom room;
        room.m_width = 300;
        room.m_height = 200;
        room.m_enableViews = c.views;
        for (CViewKV& v : room.m_Views) v.visible = false;
        if (c.visible >= 0) {
            CViewKV& v = room.m_Views[c.visible];
            v.visible = true;
            v.portX = 100, v.portY = 50, v.portW = 320, v.portH = 240;
        }
        int w = 0, h = 0;
        Draw_Room_RegionFor(&room, &w, &h);
        EXPECT_EQ(w, c.w) << c.visible;
        EXPECT_EQ(h, c.h) << c.visible;
    }
}

TEST(RoomDrawPresent, TheSurfaceKeepsItsAspectInTheMiddleWhenAsked)
{
    struct Case {
        float imageW, imageH, w, h;
        bool keep;
        float area[4];
    } cases[] = {
        {640, 360, 1000, 1000, true, {0, 218.75f, 1000, 781.25f}},
        {360, 640, 1000, 1000, true, {218.75f, 0, 781.25f, 1000}},
        {640, 360, 1000, 1000, false, {0, 0, 1000, 1000}},
        {640, 360, 1280, 720, true, {0, 0, 1280, 720}},
    };
    for (const Case& c : cases) {
        float area[4];
        Room_AspectArea(c.imageW, c.imageH, c.w, c.h, c.keep, area);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(area[k], c.area[k]) << c.imageW << "x" << c.imageH << " " << k;
    }
}

// The present under the game's own states (blending on, as a game starts) into the view's
// target: a surface of the target's size is copied over all of it, and the copy waits for the
// window; one shown with bars fills them with the window colour whose clear was put off until
// the present; one stretched over all of it by whole pixels waits in the same way without that
// clear, which it would hide, unless the game filters textures, when it is drawn without the
// clear, or writes only some channels, when it is drawn over the clear. Either way the surface's
// pixels replace what the target held, and the game's states are the cache's again afterwards.
using RoomDrawPresentTarget = DrawWindow;

TEST_F(RoomDrawPresentTarget, TheSurfaceReplacesTheTargetAndTheBarsTakeTheWindowColour)
{
    struct Case {
        const char* what;
        int w, h;
        bool waits;
        uint32_t channels;  // the game's colour write mask
        uint64_t writes;  // the target's: the window colour's clear, the copy or the quad
        bool linear = false;  // the game's texture filter
    } cases[] = {
        {"the target's size", kSize, kSize, true, 15, 1},
        {"half its height, kept in aspect", kSize, kSize / 2, false, 15, 2},
        {"a quarter of its size, stretched", kSize / 2, kSize / 2, true, 15, 1},
        {"a quarter of its size, stretched and filtered", kSize / 2, kSize / 2, false, 15, 1, true},
        {"a quarter of its size, stretched, all but alpha written", kSize / 2, kSize / 2, false, 7, 2},
    };
    const uint32_t mag = g_States.GetSamplerState(0, eSS_MagFilter), min = g_States.GetSamplerState(0, eSS_MinFilter);
    constexpr uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u;
    for (const Case& c : cases) {
        GLRenderTarget target(kSize, kSize);
        ASSERT_TRUE(target.isOk());
        pushRenderBufferStack();
        bindFBO(int(target.renderBuffer()), kSize, kSize);
        GL_WatchFramebuffer(int(target.renderBuffer()));
        GR_Draw_Clear(0x00FF00);  // what the target held: never to be seen again
        const int surface = GR_Surface_Create(c.w, c.h, -1);
        ASSERT_TRUE(VXKVL_surface_set_target_ext(0, surface));
        GR_Draw_Clear(kRed);
        ASSERT_TRUE(VXKVL_surface_reset_target());
        g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
        g_States.SetRenderState(eRS_ColorWriteEnable, c.channels);
        g_States.SetSamplerState(0, eSS_MagFilter, c.linear ? 1 : 0);
        g_States.SetSamplerState(0, eSS_MinFilter, c.linear ? 1 : 0);
        Graphics::Flush();

        const uint64_t writes = g_FramebufferWrites;
        RenderSurface_AspectAdjustedOverClear(surface, 0, 0, kSize, kSize, true, true, 0xFFFF0000u);
        EXPECT_EQ(g_FramebufferWrites - writes, c.writes) << c.what;
        EXPECT_EQ(GLViewColour_HeldElsewhere(), c.waits) << c.what;
        EXPECT_EQ(g_States.GetRenderState(eRS_AlphaBlendEnable), 1u) << c.what;
        g_States.SetRenderState(eRS_ColorWriteEnable, 15);
        // Read as the runner reads the window: through the frame's grab.
        auto targetAt = [](int x, int y) {
            int w = 1, h = 1;
            uint8_t* p = GR_D3D_Screenshot_Part(x, y, &w, &h);
            uint32_t v = p ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24 : 0;
            MemoryManager::Free(p);
            return v;
        };
        EXPECT_EQ(targetAt(16, 16), kRed) << c.what;
        EXPECT_EQ(targetAt(16, 2), c.w == c.h ? kRed : kBlue) << c.what;

        popRenderBufferStack();
        bindFBO(0, -1, -1);
        GL_WatchFramebuffer(-1);
        GR_Surface_Free(surface, true);
    }
    g_States.SetSamplerState(0, eSS_MagFilter, mag);
    g_States.SetSamplerState(0, eSS_MinFilter, min);
}

// The GUI over a 1280 x 720 window showing a 640 x 360 application surface, without aspect
// keeping: twice the size each way, and the GUI area is the surface's.
class RoomDrawGui : public DrawWindow {
protected:
    static void Display(SWindowDisplay* d) { *d = {1280, 720, 1280, 720, 640, 360, false, true}; }
    void SetUp() override
    {
        DrawWindow::SetUp();
        if (IsSkipped()) return;
        saved = g_pfnWindowDisplay;
        g_pfnWindowDisplay = Display;
        // As the frame makes it: the application surface's size is the application's.
        g_ApplicationWidth = 640, g_ApplicationHeight = 360;
        g_ApplicationSurface = GR_Surface_Create(g_ApplicationWidth, g_ApplicationHeight, -1);
        g_DeviceWidth = 1280;
        g_DeviceHeight = 720;
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            GR_Surface_Free(g_ApplicationSurface, true);
            g_ApplicationSurface = APPLICATION_SURFACE_NONE;
            g_pfnWindowDisplay = saved;
            g_GUI_Maximise = false;
        }
        DrawWindow::TearDown();
    }
    void (*saved)(SWindowDisplay*) = nullptr;
};

TEST_F(RoomDrawGui, TheGuiFollowsTheApplicationSurfaceOrItsOwnScalesWhenMaximised)
{
    vxMatrix view, toGui;
    float sx, sy, ox, oy;
    CalcGUITransformMat(view, toGui, sx, sy, ox, oy);
    EXPECT_FLOAT_EQ(sx, 2.0f);
    EXPECT_FLOAT_EQ(sy, 2.0f);
    EXPECT_FLOAT_EQ(ox, -640.0f);
    EXPECT_FLOAT_EQ(oy, -360.0f);
    EXPECT_FLOAT_EQ(view.m[14], 16000.0f);
    // A window point maps to the GUI point it shows: the window's centre is the GUI's centre.
    EXPECT_FLOAT_EQ(640 * toGui.m[0] + toGui.m[12], 320.0f);
    EXPECT_FLOAT_EQ(360 * toGui.m[5] + toGui.m[13], 180.0f);
    Calc_GUI_Scale();
    EXPECT_EQ(std::vector<int>(g_roomExtents, g_roomExtents + 4), (std::vector<int>{0, 0, 640, 360}));

    g_GUI_Maximise = true;
    g_GUI_X_Scale = 3.0f;
    g_GUI_Y_Scale = 0.5f;
    g_GUI_Xoffset = GUI_OFFSET_UNSET;
    g_GUI_Yoffset = 100.0f;
    CalcGUITransformMat(view, toGui, sx, sy, ox, oy);
    EXPECT_FLOAT_EQ(sx, 3.0f);
    EXPECT_FLOAT_EQ(sy, 0.5f);
    EXPECT_FLOAT_EQ(ox, -640.0f);
    EXPECT_FLOAT_EQ(oy, 100.0f - 360.0f);
    g_GUI_X_Scale = g_GUI_Y_Scale = 1.0f;
    g_GUI_Yoffset = GUI_OFFSET_UNSET;
}

}  // namespace
