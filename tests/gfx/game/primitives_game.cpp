// The compiled code of the primitives test game: on its first step it builds a vertex format
// through the built-ins, makes, sizes and frees a surface and draws shapes toward it, selects the
// game's shader, and offers the texture built-ins a hostile value; then it ends the game.
#include <string>

#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/vertex_format.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"
#include "runner/run/loading/load_game.h"
#include "runner/run/game_file/game_data.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Num;
using test_game::Trace;

namespace {

void Formats(CInstance* self)
{
    Num(self, fn::vertex_format_begin, {});
    Num(self, fn::vertex_format_add_position_3d, {});
    Num(self, fn::vertex_format_add_colour, {});
    Num(self, fn::vertex_format_add_texcoord, {});
    int handle = int(Num(self, fn::vertex_format_end, {}));
    const VertexFormat* f = GetVertexFormat(handle);
    Trace(self, "format %d stride %d elements %d", handle, f ? f->byteSize : -1, f ? f->count : -1);
    Num(self, fn::vertex_format_delete, {handle});
    Trace(self, "format deleted %d", int(!VertexFormatExists(handle)));
}

void Surfaces(CInstance* self)
{
    Trace(self, "surface -5x10 %d 0x7 %d", GR_Surface_Create(-5, 10, -1), GR_Surface_Create(0, 7, -1));
    int id = GR_Surface_Create(32, 32, -1);
    Trace(self, "surface %d size %dx%d texture %d", id, GR_Surface_Get_Width(id), GR_Surface_Get_Height(id),
          GR_Surface_Get_Texture(id));
    // With a context the shapes land in the surface (the offscreen tests read them back); the
    // runner's start-up brings up none yet, so the target is refused and nothing is pushed.
    bool set = VXKVL_surface_set_target_ext(0, id);
    GR_Draw_Clear_Alpha(0, 0);
    VXKVL_draw_set_colour(0x0000FF);
    VXKVL_draw_rectangle(10, 10, 20, 20, false);
    VXKVL_draw_rectangle(10, 10, 20, 20, true);
    GR_Draw_Circle(16, 16, 8, false);
    VXKVL_draw_point(2, 3);
    Graphics::Flush();
    uint8_t* p = GR_Surface_Screenshot_Part(id, 0, 0, 32, 32);
    Trace(self, "graphics %d set %d target %d stack %d grab %s", int(g_GraphicsInitialised), int(set),
          VXKVL_surface_get_target(), StackSP, p ? "taken" : "none");
    MemoryManager::Free(p);

    std::string unbalanced;
    try {
        VXKVL_surface_reset_target();
    } catch (const VXKVLException& e) {
        unbalanced = e.what();
    }
    Trace(self, "reset: %s", unbalanced.c_str());
    bool zero = GR_Surface_Resize(id, 0, 4);
    bool resized = GR_Surface_Resize(id, 8, 4);
    Trace(self, "resize to 0 %d, to 8x4 %d width %d", int(zero), int(resized), GR_Surface_Get_Width(id));
    GR_Surface_Free(id, false);
    Trace(self, "freed %d", int(!GR_Surface_Exists(id)));
}

void Shaders(CInstance* self)
{
    Trace(self, "shaders supported %g", Num(self, fn::shaders_are_supported, {}));
    VXKVL_draw_rectangle(0, 0, 4, 4, false);
    Num(self, fn::shader_set, {0});
    // The queued rectangle was drawn, with the old program, before the selection took.
    Trace(self, "shader current %g queued %d", Num(self, fn::shader_current, {}), g_CurrentVertexCount);
    Num(self, fn::shader_reset, {});
    Trace(self, "shader after reset %g", Num(self, fn::shader_current, {}));
}

void HostileTextures(CInstance* self)
{
    RValue wild = MakeReal(0);
    wild.kind = VALUE_PTR;
    wild.ptr = reinterpret_cast<void*>(uintptr_t(0x10));
    Trace(self, "texel width of a wild value %g", Num(self, fn::texture_get_texel_width, {wild}));
    // The game data's page entry is taken as one; an address just past its start is not.
    uint32_t offset =
        uint32_t(g_pTPAG[4]) | uint32_t(g_pTPAG[5]) << 8 | uint32_t(g_pTPAG[6]) << 16 | uint32_t(g_pTPAG[7]) << 24;
    RValue entry = wild;
    entry.ptr = g_pWADBaseAddress + offset;
    RValue inside = wild;
    inside.ptr = g_pWADBaseAddress + offset + 2;
    Trace(self, "texel width of the page entry %g, inside it %g", Num(self, fn::texture_get_texel_width, {entry}),
          Num(self, fn::texture_get_texel_width, {inside}));
    Num(self, fn::texture_set_stage, {1, wild});
    std::string message;
    try {
        GR_Draw_Primitive_Begin(ePrim_TriangleList, &wild);
    } catch (const VXKVLException& e) {
        message = e.what();
    }
    Trace(self, "primitive with a wild texture: %s", message.c_str());
}

}  // namespace

void kvl_Object_obj_draw_Create_0(CInstance* self, CInstance*)
{
    Trace(self, "circle steps %d", GR_Draw_Get_Circle_Precision());
}

void kvl_Object_obj_draw_Step_0(CInstance* self, CInstance*)
{
    Formats(self);
    Surfaces(self);
    Shaders(self);
    HostileTextures(self);
    test_game::GameEnd(self);
}
