// labels: room_draw gl
// links: EGL vx_run
// Element drawing on a real offscreen target: one tile by frame and index, the tile drawing
// built-ins' checks and messages, and a background element without a sprite filling the target
// with its colour at its clamped alpha, a stretched one covering the room; and the layer effect
// calls around a layer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/draw/background.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/layer/layer.h"
#include "runner/layer/tile_data.h"
#include "runner/layer/tile_draw_hooks.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/drawing/room_draw_layer_hooks.h"
#include "runner/run/drawing/room_draw_tiles.h"
#include "runner/run/rooms/room_table.h"
#include "tests/gfx/draw_fixture.h"

namespace {

std::string g_console;
void Capture(const char* text, bool) { g_console += text; }

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000;

// A 16 x 8 tileset of 8 x 4 tiles: image 1 red, 2 green, 3 blue; tile 1 has four frames.
class TileDraw : public DrawWindow {
protected:
    void SetUp() override
    {
        DrawWindow::SetUp();
        if (IsSkipped()) return;
        std::vector<uint8_t> px(16 * 8 * 4, 0);
        const uint8_t colours[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                const int image = (y / 4) * 2 + x / 8;
                uint8_t* p = &px[size_t(y * 16 + x) * 4];
                std::memcpy(p, colours[image], 3);
                p[3] = image ? 255 : 0;
            }
        Background_Init();
        index = Background_AddEmpty();
        ts = Background_Data(index);
        ts->m_texture = GR_Texture_Create_And_Fill(16, 8, px.data(), uint32_t(px.size()));
        ts->m_width = 16, ts->m_height = 8;
        ts->m_tileWidth = 8, ts->m_tileHeight = 4, ts->m_tileColumns = 2;
        ts->m_framesPerTile = 4, ts->m_tileCount = 2, ts->m_tileIds = kIds;
        savedSink = g_pConsoleSink, savedInhibit = g_fInhibitDefaultOutput;
        g_pConsoleSink = Capture, g_fInhibitDefaultOutput = true;
        g_console.clear();
        TileDraw_Install();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            g_pConsoleSink = savedSink, g_fInhibitDefaultOutput = savedInhibit;
            ts->m_texture = -1;
            Background_Init();
        }
        DrawWindow::TearDown();
    }
    RValue Call(TRoutine fn, std::vector<RValue> args)
    {
        RValue result = MakeUndefined();
        fn(result, nullptr, nullptr, int(args.size()), args.data());
        return result;
    }

    static constexpr int32_t kIds[8] = {0, 0, 0, 0, 1, 2, 1, 3};
    int index = -1;
    CBackground* ts = nullptr;
    ConsoleSinkFn savedSink = nullptr;
    bool savedInhibit = false;
};

TEST_F(TileDraw, TheFrameCountsThroughTheTilesOwnFramesAndIndexZeroIsEmpty)
{
    struct Case {
        uint32_t data;
        int frame;
        uint32_t colour;  // 0: nothing drawn
    };
    const Case cases[] = {
        {1, 0, kRed},
        {1, 1, kGreen},
        {1, 5, kGreen},
        {1, 3, kBlue},
        {1, -1, kBlue},  // counted back through tile 1's frames, not into tile 0's
        {0 | TILE_MIRROR | TILE_FLIP | TILE_ROTATE, 0, 0},
        {0x80000, 0, 0},  // a bit above the index field: still index 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.data << std::dec << " frame " << c.frame);
        GR_Draw_Clear(0);
        const tagVXRECT rect{0, 0, 32, 32};
        DrawTile(&rect, ts, c.data, c.frame, 4, 4, 0);
        if (c.colour) {
            EXPECT_EQ(At(5, 5), c.colour);
            EXPECT_EQ(At(11, 7), c.colour);
            EXPECT_EQ(At(12, 5) & 0xFFFFFF, 0u) << "the tile is 8 wide";
        } else {
            EXPECT_EQ(LitCount(), 0);
        }
    }
}

// Without a layer a tilemap is drawn where asked, not at its own place; its mask and frame apply
// to every cell, and only cells inside the view are drawn.
TEST_F(TileDraw, ATilemapDrawnWithoutALayerAppliesItsMaskAndFrameWhereAsked)
{
    uint32_t cells[8] = {1, 9, 8, 0x7FFFF, 1 | TILE_MIRROR, 0, 1, 1};
    CLayerTilemapElement e;
    e.m_tilesetIndex = index, e.m_x = 32, e.m_y = 32;
    e.m_mapWidth = 4, e.m_mapHeight = 2, e.m_pTiles = cells;
    e.m_tiledataMask = 0x7, e.m_frame = 1.5f;
    GR_Draw_Clear(0);
    // The view takes in one column past its right edge, not the last one.
    const tagVXRECT rect{0, 0, 16, 32};
    DrawLayerTilemapElement(&rect, nullptr, &e, 0, 16, 0);
    Graphics::Flush();
    struct Cell {
        int column, row;
        uint32_t colour;
    };
    const Cell expected[] = {
        {0, 0, kGreen}, {1, 0, kGreen},  // 9 & 7 is tile 1
        {2, 0, 0},  // 8 & 7 is the empty tile
        {3, 0, 0},  // 7 is past the tile count
        {0, 1, kGreen},  // the mirror bit is masked off
        {1, 1, 0},      {2, 1, kGreen}, {3, 1, 0},  // outside the view
    };
    for (const Cell& c : expected) {
        const int x = c.column * 8 + 4, y = 16 + c.row * 4 + 2;
        EXPECT_EQ(At(x, y) & 0xFFFFFF, c.colour & 0xFFFFFF) << "cell " << c.column << "," << c.row;
    }
    EXPECT_EQ(At(4, 2) & 0xFFFFFF, 0u) << "nothing above the place asked";
}

TEST_F(TileDraw, TheBuiltInsCheckTheirArgumentsAndSayWhatTheyCannotFind)
{
    auto num = [](double d) { return MakeReal(d); };
    struct Case {
        TRoutine fn;
        std::vector<RValue> args;
        const char* error;  // raised, or "" for none
        const char* console;
        bool draws;
    };
    const Case cases[] = {
        {g_pfnDrawTileBuiltin, {num(0), num(1), num(0), num(0)}, "draw_tile() - wrong number of arguments", "", false},
        {g_pfnDrawTileBuiltin,
         {num(99), num(1), num(0), num(0), num(0)},
         "",
         "draw_tile() - couldn't find specified tilemap\n",
         false},
        {g_pfnDrawTileBuiltin,
         {num(0), num(2), num(0), num(0), num(0)},
         "",
         "draw_tile() - tile index outside tile set count\n",
         false},
        // The count test reads the index bits without the global mask.
        {g_pfnDrawTileBuiltin, {num(0), num(double(int32_t(1 | TILE_FLIP))), num(0), num(0), num(0)}, "", "", true},
        {g_pfnDrawTileBuiltin, {num(0), num(0), num(0), num(0), num(0)}, "", "", false},
        {g_pfnDrawTilemapBuiltin, {num(1), num(0)}, "draw_tilemap() - wrong number of arguments", "", false},
        {g_pfnDrawTilemapBuiltin,
         {num(12345), num(0), num(0)},
         "",
         "draw_tilemap() - couldn't find specified tilemap\n",
         false},
    };
    ASSERT_NE(g_pfnDrawTileBuiltin, nullptr);
    ASSERT_NE(g_pfnDrawTilemapBuiltin, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.args.size() << " arguments, expecting " << c.error << c.console);
        GR_Draw_Clear(0);
        g_console.clear();
        RValue result = MakeUndefined();
        const std::string error = ErrorOf([&] { result = Call(c.fn, c.args); });
        EXPECT_EQ(error, c.error);
        if (!*c.error) {
            EXPECT_EQ(result.val, -1);
        }
        EXPECT_EQ(g_console, c.console);
        EXPECT_EQ(LitCount() > 0, c.draws);
    }
}

// A background without a sprite fills the whole target whatever the view; its alpha is clamped.
TEST_F(DrawWindow, ABackgroundWithoutASpriteFillsTheTargetAtItsClampedAlpha)
{
    struct Case {
        float alpha;
        uint32_t at;  // the pixel after the fill over a cleared blue target
    };
    for (const Case& c : {Case{1.5f, kRed}, Case{1.0f, kRed}, Case{-0.2f, kBlue}}) {
        SCOPED_TRACE(c.alpha);
        GR_Draw_Clear(0xFF0000);  // blue
        CLayer layer;
        CLayerBackgroundElement e;
        CBackKV2 back;
        back.visible = true, back.index = -1, back.blend = 0x0000FF, back.alpha = c.alpha;
        e.m_pBackground = &back;
        // A view over part of the room: the fill ignores it.
        GR_D3D_Set_View_Area(100, 100, 8, 8, 0);
        const tagVXRECT rect{100, 100, 108, 108};
        DrawLayerElement(&rect, &layer, &e);
        e.m_pBackground = nullptr;
        EXPECT_EQ(At(0, 0) & 0xFFFFFF, c.at & 0xFFFFFF);
        EXPECT_EQ(At(31, 31) & 0xFFFFFF, c.at & 0xFFFFFF);
    }
}

// Stretched, a background covers the room whatever its own scales, laid from its top-left corner
// whatever the sprite's origin; otherwise it keeps its scales.
TEST_F(DrawWindow, AStretchedBackgroundCoversTheRoomFromItsCorner)
{
    const uint8_t px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    Sprite_Init();
    const int sprite = Sprite_Add_BIN(px, 2, 2, 1, false, false, 1, 1);
    ASSERT_TRUE(Sprite_Exists(sprite));
    CRoom room;
    room.m_width = room.m_height = 32;
    Run_Room_Set(&room);
    struct Point {
        int x, y;
        uint32_t colour;
    };
    struct Case {
        bool stretch;
        Point points[3];  // away from the texel edges, which the filtering blends
    };
    const Case cases[] = {
        {true, {{4, 4, kRed}, {28, 4, kGreen}, {28, 28, kGreen}}},
        {false, {{1, 1, kRed}, {5, 4, kGreen}, {10, 10, 0}}},  // 6 x 6 at its own scales
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stretch);
        GR_Draw_Clear(0);
        CLayer layer;
        CLayerBackgroundElement e;
        CBackKV2 back;
        back.visible = true, back.index = sprite, back.blend = 0xFFFFFF, back.alpha = 1;
        back.stretch = c.stretch, back.xscale = back.yscale = 3;
        e.m_pBackground = &back;
        const tagVXRECT rect{0, 0, 32, 32};
        DrawLayerElement(&rect, &layer, &e);
        e.m_pBackground = nullptr;
        for (const Point& p : c.points) EXPECT_EQ(At(p.x, p.y) & 0xFFFFFF, p.colour & 0xFFFFFF) << p.x << "," << p.y;
    }
    EXPECT_EQ(Sprite_Data(sprite)->m_xorigin, 1) << "the origin is the sprite's again";
    Run_Room_Set(nullptr);
    Sprite_Init();
}

}  // namespace

namespace {

struct EffectCall {
    std::string name;
    int layer, object, type, number;
};
std::vector<EffectCall> g_effectCalls;
void RecordEffect(CLayer* layer, const char* name)
{
    g_effectCalls.push_back({name, layer->m_id, Current_Object, Current_Event_Type, Current_Event_Number});
}

// The effect's functions frame the layer's own work, each with the current event naming the layer
// and the walk's event, and the runner's current event back as it was afterwards; a layer whose
// effect is no object calls nothing.
TEST(LayerHooks, TheEffectFramesTheLayerUnderTheLayersOwnEvent)
{
    g_pfnLayerEffectFunction = RecordEffect;
    g_effectCalls.clear();
    const int object = Current_Object, type = Current_Event_Type, number = Current_Event_Number;
    CLayer plain, withEffect;
    plain.m_id = 7, withEffect.m_id = 9;
    withEffect.m_effect.kind = VALUE_OBJECT;  // only its kind is read before the call
    for (CLayer* layer : {&plain, &withEffect}) {
        Layer_HooksBegin(layer, 8, 72);
        Layer_HooksEnd(layer, 8, 72);
    }
    withEffect.m_effect = MakeUndefined();
    g_pfnLayerEffectFunction = nullptr;
    ASSERT_EQ(g_effectCalls.size(), 2u);
    EXPECT_EQ(g_effectCalls[0].name, "layer_begin");
    EXPECT_EQ(g_effectCalls[1].name, "layer_end");
    for (const EffectCall& c : g_effectCalls) {
        EXPECT_EQ(c.layer, 9);
        EXPECT_EQ(c.object, 9);
        EXPECT_EQ(c.type, 8);
        EXPECT_EQ(c.number, 72);
    }
    EXPECT_EQ(Current_Object, object);
    EXPECT_EQ(Current_Event_Type, type);
    EXPECT_EQ(Current_Event_Number, number);
}

}  // namespace
