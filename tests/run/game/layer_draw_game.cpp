// Layers drawn by the runner: the builder lays a tiled background layer, a tilemap layer of
// non-square tiles in four orientations (scrolled, with a begin script), a particle system on a
// layer of its own and, from its draw event, the tilemap again and one tile by script. At the end
// of the GUI pass the window's pixels show each of them in its place and orientation, and the
// block instance drawing itself over them.
#include <cstdint>

#include "runner/core/error.h"
#include "runner/gfx/gl/view_frame.h"
#include "runner/instance/instance.h"
#include "runner/layer/layer.h"
#include "runner/layer/particle_systems.h"
#include "runner/layer/particle_types.h"
#include "runner/layer/room_layers.h"
#include "runner/layer/tile_data.h"
#include "runner/run/rooms/room.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Trace;

namespace {
enum { kTileset = 0, kTrimmedTileset = 1 };
constexpr int kTracedFrame = 2;
constexpr int kWindowHeight = 48;
int g_frame = 0;
int g_tilesLayer = -1;
double g_tilemap = -1;

uint32_t WindowPixel(int x, int y)
{
    uint32_t p = GLFrame_ReadPixel(x, kWindowHeight - 1 - y);
    return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
}

char Name(uint32_t c)
{
    switch (c) {
    case 0xff0000:
        return 'R';
    case 0x00ff00:
        return 'G';
    case 0x0000ff:
        return 'B';
    case 0xffff00:
        return 'Y';
    default:
        return '?';
    }
}

// The four quarters of an 8 x 4 tile drawn at (x, y): top-left, top-right, bottom-left,
// bottom-right, as colour initials of the tile image's quarters (R G over B Y).
void TraceTile(CInstance* self, const char* what, int x, int y)
{
    [[maybe_unused]] auto name = [](uint32_t c) {
        switch (c) {
        case 0xff0000:
            return 'R';
        case 0x00ff00:
            return 'G';
        case 0x0000ff:
            return 'B';
        case 0xffff00:
            return 'Y';
        default:
            return '?';
        }
    };
    Trace(self, "%s %c%c%c%c", what, Name(WindowPixel(x + 1, y)), Name(WindowPixel(x + 6, y)),
          Name(WindowPixel(x + 1, y + 3)), Name(WindowPixel(x + 6, y + 3)));
}
}  // namespace

RValue& kvl_Script_scr_tiles_begin(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    if (g_frame == kTracedFrame && Current_Event_Number == 0)
        Trace(self, "tiles begin script on layer %s", Current_Object == g_tilesLayer ? "tiles" : "other");
    return result;
}

void kvl_Object_obj_builder_Create_0(CInstance* self, CInstance*)
{
    CRoom* room = Run_Room;
    CLayer* ground = CLayerManager::AddLayer(room, 300, "ground");
    CLayerBackgroundElement* bg = CLayerManager::GetNewBackgroundElement();
    bg->m_pBackground = new CBackKV2;
    CBackKV2* b = bg->m_pBackground;
    b->visible = true, b->index = spr::spr_ground, b->htiled = b->vtiled = true;
    b->blend = 0xFFFFFF, b->alpha = 1.0f;
    CLayerManager::AddNewElement(room, ground, bg, true);

    // Scrolled by 8: the layer's cells start at x 8; the element sits at y 8.
    CLayer* tiles = CLayerManager::AddLayer(room, 200, "tiles");
    tiles->m_xoffset = 8;
    g_tilesLayer = tiles->m_id;
    RValue script = MakeReal(scr::scr_tiles_begin);
    tiles->SetBeginScript(&script);
    g_tilemap = Num(self, fn::layer_tilemap_create, {tiles->m_id, 0, 8, kTileset, 4, 1});
    const uint32_t words[4] = {1, 1 | TILE_MIRROR, 1 | TILE_FLIP, 1 | TILE_ROTATE};
    for (int c = 0; c < 4; ++c) Do(self, fn::tilemap_set, {g_tilemap, double(int32_t(words[c])), c, 0});
    // A trimmed page entry: these tiles are drawn one by one, a turned one tile height wide.
    double trimmed = Num(self, fn::layer_tilemap_create, {tiles->m_id, 0, 16, kTrimmedTileset, 2, 1});
    Do(self, fn::tilemap_set, {trimmed, double(int32_t(1 | TILE_ROTATE)), 0, 0});
    Do(self, fn::tilemap_set, {trimmed, double(int32_t(1 | TILE_MIRROR)), 1, 0});

    CLayer* sparks = CLayerManager::AddLayer(room, 100, "sparks");
    // The system is put on the layer by its element, as the room's layer records would.
    const int system = ParticleSystem_Create(-1, false);
    CLayerParticleElement* pe = CLayerManager::GetNewParticleElement();
    pe->m_systemID = system;
    CLayerManager::AddNewElement(room, sparks, pe, true);
    const int type = ParticleType_Create();
    ParticleType_Shape(type, PT_SHAPE_SQUARE);
    ParticleType_Size(type, 0.0625f, 0.0625f, 0, 0);
    ParticleSystem_Particles_Create(system, 56, 40, type, 1);
}

void kvl_Object_obj_builder_Step_0(CInstance* self, CInstance*)
{
    ++g_frame;
    if (g_frame > kTracedFrame) GameEnd(self);
}

void kvl_Object_obj_builder_Draw_0(CInstance* self, CInstance*)
{
    // Drawn where asked, whatever the element's place and the layer's scroll.
    Do(self, fn::draw_tilemap, {g_tilemap, 0, 32});
    Do(self, fn::draw_tile, {kTileset, double(int32_t(1 | TILE_MIRROR | TILE_FLIP)), 0, 40, 32});
    Do(self, fn::draw_tile, {kTrimmedTileset, double(int32_t(1 | TILE_ROTATE)), 0, 32, 16});
}

void kvl_Object_obj_builder_Draw_75(CInstance* self, CInstance*)
{
    if (g_frame != kTracedFrame) return;
    Trace(self, "ground %06x %06x", WindowPixel(2, 2), WindowPixel(60, 24));
    const char* layerTiles[4] = {"layer plain", "layer mirror", "layer flip", "layer rotate"};
    for (int c = 0; c < 4; ++c) TraceTile(self, layerTiles[c], 8 + 8 * c, 8);
    Trace(self, "left of the scrolled map %06x", WindowPixel(4, 9));
    const char* scriptTiles[4] = {"script plain", "script mirror", "script flip", "script rotate"};
    for (int c = 0; c < 4; ++c) TraceTile(self, scriptTiles[c], 8 * c, 32);
    TraceTile(self, "draw_tile mirror+flip", 40, 32);
    // A turned tile of the trimmed set covers 4 x 8 from its cell's corner: B R over Y G.
    for (int x : {8, 32})
        Trace(self, "trimmed rotate at %d %c%c%c%c above %06x", x, Name(WindowPixel(x, 17)),
              Name(WindowPixel(x + 3, 17)), Name(WindowPixel(x, 22)), Name(WindowPixel(x + 3, 22)),
              WindowPixel(x + 1, 15));
    TraceTile(self, "trimmed mirror", 16, 16);
    Trace(self, "block %06x particle %06x", WindowPixel(50, 18), WindowPixel(56, 40));
}
