// The compiled code of the texture-page test game: its one object finds the game's page entries
// by their embedded-image names, draws them into the window with the texture page decoded from
// the game data on first bind, and reports the pixels it reads back, the texture groups the
// loader made, a colour bitmap drawn the same way and a tiled row; then it ends the game.
#include <cstdio>

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_tiled.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"

namespace {

// The window pixel's colour (red in the low byte), alpha dropped: blending decides it.
unsigned Rgb(int x, int y) { return GR_D3D_GetPixel(x, y) & 0xFFFFFFu; }

void ClearWindow() { Graphics::Clear(0xFF000000u, 1.0f, 0, 1); }

}  // namespace

void kvl_Object_obj_page_Create_0(CInstance* self, CInstance*)
{
    char line[256];
    EmbeddedImage* whole = EmbeddedImage_Find("page_whole", false);
    EmbeddedImage* corner = EmbeddedImage_Find("corner", true);
    std::snprintf(line, sizeof line, "trace: images %d whole %d corner %d", g_NumEmbeddedImages, whole ? 1 : 0,
                  corner ? 1 : 0);
    test_game::Print(self, line);
    if (!whole || !corner) return;
    TextureGroupInfo* g = TextureGroupInfo_Find("Default");
    std::snprintf(line, sizeof line, "trace: group Default textures %d %d late %d", g ? g->textures[0] : -1,
                  g ? g->textures[1] : -1, TextureGroupInfo_FindTex(whole->entry->tp) == g ? 1 : 0);
    test_game::Print(self, line);

    // The whole page, 4 times its size at the window's corner: its texture is decoded now.
    Texture* t = GR_Texture_Get_Surface(whole->entry->tp);
    std::snprintf(line, sizeof line, "trace: page texture %d uploaded %d", int(whole->entry->tp),
                  t && t->glName != kNoGLName ? 1 : 0);
    test_game::Print(self, line);
    ClearWindow();
    GR_Texture_Draw(whole->entry, 0, 0, 0, 0, 4, 4, 0, 0xFFFFFF, 1.0f);
    Graphics::Flush();
    std::snprintf(line, sizeof line, "trace: drawn uploaded %d pixels %06x %06x %06x %06x",
                  t && t->glName != kNoGLName ? 1 : 0, Rgb(1, 1), Rgb(30, 1), Rgb(1, 14), Rgb(40, 1));
    test_game::Print(self, line);

    // The one-pixel corner entry stretched over a rectangle, tiled along a row.
    ClearWindow();
    GR_Texture_Draw_Tiled(corner->entry, 0, 0, 5, 20, 2, 2, true, false, 0, 0, 0, 0, 0xFFFFFF, 1.0f);
    std::snprintf(line, sizeof line, "trace: tiled %06x %06x %06x", Rgb(0, 20), Rgb(63, 21), Rgb(10, 22));
    test_game::Print(self, line);

    // A bitmap made from a colour reads back as that colour.
    CBitmap32 b(2, 2, 0x00C0FFu);
    int id = GR_Texture_Create_Direct(&b);
    ClearWindow();
    GR_Texture_Draw_Stretched(id, 10, 10, 8, 8, 0xFFFFFF, 1.0f);
    std::snprintf(line, sizeof line, "trace: bitmap %06x outside %06x", Rgb(12, 12), Rgb(20, 12));
    test_game::Print(self, line);
    // Half of it over black: the window's clear leaves blending on.
    ClearWindow();
    GR_Texture_Draw_Stretched(id, 10, 10, 8, 8, 0xFFFFFF, 0.5f);
    std::snprintf(line, sizeof line, "trace: half %06x", Rgb(12, 12));
    test_game::Print(self, line);
    GR_Texture_Free(id);
}

void kvl_Object_obj_page_Step_0(CInstance* self, CInstance*) { test_game::GameEnd(self); }
