// The compiled code of the texture test game: its one object reports, through
// show_debug_message, what the runner's texture table made of the game's texture and page
// chunks at start-up (sizes read from the PNG headers, pages rewritten to texture ids, the
// decoded pixels, a page entry drawn in place), then ends the game.
#include <cstdio>

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_table.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "runner/run/game_file/game_data.h"
#include "runner/run/loading/load_game.h"
#include "tests/run/game/game_trace.h"

namespace {

VXTPageEntry* Page(int i)
{
    uint32_t offset = uint32_t(g_pTPAG[4 + 4 * i]) | uint32_t(g_pTPAG[5 + 4 * i]) << 8 |
                      uint32_t(g_pTPAG[6 + 4 * i]) << 16 | uint32_t(g_pTPAG[7 + 4 * i]) << 24;
    return reinterpret_cast<VXTPageEntry*>(g_pWADBaseAddress + offset);
}

}  // namespace

void kvl_Object_obj_probe_Create_0(CInstance* self, CInstance*)
{
    char line[256];
    std::snprintf(line, sizeof line, "trace: textures %d", tex_numb);
    test_game::Print(self, line);
    for (int id = 0; id < tex_numb; ++id) {
        const TextureSlot* s = GR_Texture_Get(id);
        const Texture* t = s->texture;
        std::snprintf(line, sizeof line, "trace: %d size %dx%d uv %g %g marked %d mips %d scalable %d", id, s->width,
                      s->height, double(s->uPerPixel), double(s->vPerPixel), (t->flags & kTexMarkedForMips) != 0,
                      t->mipLevels, (t->flags & kTexNoScale) == 0);
        test_game::Print(self, line);
    }
    std::snprintf(line, sizeof line, "trace: pages name textures %d %d", Page(0)->tp, Page(1)->tp);
    test_game::Print(self, line);

    bool decoded = false;
    const uint8_t* p = GetCPUSideTextureData(GR_Texture_Get_Surface(0), &decoded);
    if (p) {
        auto rgba = [&](int x, int y) {
            const uint8_t* q = p + (y * 8 + x) * 4;
            return unsigned(q[0]) << 24 | unsigned(q[1]) << 16 | unsigned(q[2]) << 8 | q[3];
        };
        std::snprintf(line, sizeof line, "trace: pixels %08x %08x %08x", rgba(0, 0), rgba(7, 0), rgba(0, 3));
        test_game::Print(self, line);
    } else {
        test_game::Print(self, "trace: pixels none");
    }
    if (decoded) FreePNGFile();

    // The trimmed entry drawn in place: its quad starts at the trim offset and samples its page rectangle.
    Graphics::Flush();
    GR_Texture_Draw(Page(0), 0, 0, 10, 20, 2, 2, 0, 0xFFFFFF, 1.0f);
    const auto* v = reinterpret_cast<const SVertexTex*>(SrcVerts);
    std::snprintf(line, sizeof line, "trace: quad %g,%g to %g,%g uv %g,%g to %g,%g", double(v[0].x), double(v[0].y),
                  double(v[2].x), double(v[2].y), double(v[0].u), double(v[0].v), double(v[2].u), double(v[2].v));
    test_game::Print(self, line);
    Graphics::ResetVBuffers();
}

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*) { test_game::GameEnd(self); }
