// The surface built-ins: making, sizing and freeing surfaces, targeting them, drawing them,
// reading their pixels, saving them and copying between them. The application surface is the
// target of the frame being drawn, so a resize of it waits until the frame is over.
#include <cstring>

#include "runner/core/conversions.h"
#include "runner/core/debug_tag.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/value.h"
#include "runner/gfx/app_surface.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"
#include "runner/instance/run_state.h"
#include "runner/run/functions/graphic_functions.h"
#include "runner/run/rooms/room.h"

namespace {

#define SURFACE_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

constexpr uint32_t kSurfaceWhite = 0xFFFFFF;

// Frees what the result held before overwriting it, so it may be called more than once on the same
// result. Several built-ins use this to set a default first and the answer later.
void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

void SetBool(RValue& result, bool b) { SetReal(result, b ? 1 : 0); }

// For built-ins that need a surface: it raises the error itself, so a caller only has to return.
// Where a missing surface is a normal answer, GR_Surface_Exists is called directly.
bool Exists(int id)
{
    if (GR_Surface_Exists(id)) return true;
    VXErrorC("Trying to use non-existing surface.");
    return false;
}

SURFACE_BUILTIN(F_SurfaceCreate)
{
    (void)argc;
    int w = VXGetInt32(args, 0), h = VXGetInt32(args, 1);
    SetReal(result, 0);
    // A zero side is refused before anything is allocated, and the result stays at the 0 set
    // above.
    if (w == 0 || h == 0) {
        VXErrorC("Can't create a surface with either a width or height of 0");
        return;
    }
    const int id = GR_Surface_Create(w, h, -1);
    SetReal(result, id);
    // The debug tag is raised only for a surface that was made; a negative id still goes back to
    // the script as the result.
    if (id >= 0 && Debug_TagsRaised()) Debug_RaiseTag(kDebugTagGraphics, "Create %ix%i surface (id %i)", w, h, id);
}

// Registered as surface_create_ext so that a script calling it gets a clear error and -1. No
// surface is made.
SURFACE_BUILTIN(F_SurfaceCreateEmpty)
{
    (void)argc, (void)args;
    SetReal(result, -1);
    VXErrorC("surface_create_ext() not supported");
}

// The result becomes 1 when the resize was done or, for the application surface, requested. On the
// failing paths it is left as it came.
SURFACE_BUILTIN(F_SurfaceResize)
{
    (void)argc;
    int id = VXGetInt32(args, 0), w = VXGetInt32(args, 1), h = VXGetInt32(args, 2);
    // Both sides must lie between 1 and kSurfaceMaxSize. The test precedes the application surface
    // branch, so a request that waits is held to the same range.
    if (w < 1 || w > kSurfaceMaxSize || h < 1 || h > kSurfaceMaxSize) {
        VXErrorC("Invalid surface dimensions");
        return;
    }
    // Here 1 means that the request was taken, not that the size has changed: a size read straight
    // afterwards may still be the old one.
    if (id == g_ApplicationSurface) {
        ApplicationSurface_RequestResize(w, h);
        SetReal(result, 1);
        return;
    }
    if (!GR_Surface_Exists(id)) {
        VXErrorC("Surface does not exist");
        return;
    }
    if (!GR_Surface_Resize(id, w, h)) return;
    SetReal(result, 1);
    if (Debug_TagsRaised()) Debug_RaiseTag(kDebugTagGraphics, "Resize surface to %ix%i (id %i)", w, h, id);
}

SURFACE_BUILTIN(F_SurfaceFree)
{
    (void)result, (void)argc;
    int id = VXGetInt32(args, 0);
    // Negative ids are ignored without an error, so freeing a variable that never received a
    // surface does no harm.
    if (id < 0) return;
    // A surface that is still a render target cannot go, because drawing would continue into it
    // and a later reset would meet a freed entry.
    if (FindActiveSurface(id)) {
        VXErrorC(
            "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface "
            "stack.");
        return;
    }
    GR_Surface_Free(id, false);
    if (Debug_TagsRaised()) Debug_RaiseTag(kDebugTagGraphics, "Free surface (id %i)", id);
}

SURFACE_BUILTIN(F_SurfaceExists)
{
    (void)argc;
    SetBool(result, GR_Surface_Exists(VXGetInt32(args, 0)));
}

SURFACE_BUILTIN(F_SurfaceGetWidth)
{
    (void)argc;
    SetReal(result, GR_Surface_Get_Width(VXGetInt32(args, 0)));
}

SURFACE_BUILTIN(F_SurfaceGetHeight)
{
    (void)argc;
    SetReal(result, GR_Surface_Get_Height(VXGetInt32(args, 0)));
}

// The script gets the texture number wrapped as a pointer value. It is a number and not an
// address: texture 5 is stored as the pointer 0x5, and -1 marks a missing surface. It must not be
// dereferenced.
SURFACE_BUILTIN(F_SurfaceGetTexture)
{
    (void)argc;
    int id = VXGetInt32(args, 0);
    int texture = GR_Surface_Exists(id) ? GR_Surface_Get_Texture(id) : -1;
    FREE_RValue(&result);
    result = MakeUndefined();
    // Going through intptr_t widens the int with its sign, so -1 remains -1 in a 64-bit pointer.
    result.ptr = reinterpret_cast<void*>(intptr_t(texture));
    result.kind = VALUE_PTR;
}

SURFACE_BUILTIN(F_SurfaceGetTarget)
{
    (void)argc, (void)args;
    SetReal(result, VXKVL_surface_get_target());
}

SURFACE_BUILTIN(F_SurfaceSetTarget)
{
    (void)argc;
    // The plain form is slot 0 of the extended one; the script learns from the boolean whether the
    // target was set.
    SetBool(result, VXKVL_surface_set_target_ext(0, VXGetInt32(args, 0)));
}

SURFACE_BUILTIN(F_SurfaceGetTargetExt)
{
    (void)argc;
    SetReal(result, VXKVL_surface_get_target_ext(VXGetInt32(args, 0)));
}

SURFACE_BUILTIN(F_SurfaceSetTargetExt)
{
    (void)argc;
    int slot = VXGetInt32(args, 0);
    SetBool(result, VXKVL_surface_set_target_ext(slot, VXGetInt32(args, 1)));
}

SURFACE_BUILTIN(F_SurfaceResetTarget)
{
    (void)argc, (void)args;
    SetBool(result, VXKVL_surface_reset_target());
}

SURFACE_BUILTIN(F_SurfaceDepthDisable)
{
    (void)result, (void)argc;
    // The script speaks of disabling and the flag of creating, so the value is inverted here and
    // again in the getter. Passing true stores false, and surface_get_depth_disable then answers
    // 1.
    g_createsurfacedepthbuffers = !VXGetBool(args, 0);
}

SURFACE_BUILTIN(F_SurfaceGetDepthDisable)
{
    (void)argc, (void)args;
    SetBool(result, !g_createsurfacedepthbuffers);
}

SURFACE_BUILTIN(F_DrawEnableCornerID)
{
    (void)result, (void)argc;
    // Only switches the shared flag; its effect lies with the code that builds vertices.
    g_MarkVerts = VXGetBool(args, 0);
}

// --- drawing ---

SURFACE_BUILTIN(F_DrawSurface)
{
    (void)result, (void)argc;
    int id = VXGetInt32(args, 0);
    if (!Exists(id)) return;
    GR_Surface_DrawSimple(id, VXGetFloat(args, 1), VXGetFloat(args, 2));
}

// Position, scales and rotation are arguments 1 to 5, then colour and alpha. The colour is read as
// unsigned, so values with the top bit set keep their bits.
SURFACE_BUILTIN(F_DrawSurfaceExt)
{
    (void)result, (void)argc;
    int id = VXGetInt32(args, 0);
    if (!Exists(id)) return;
    GR_Surface_Draw(id, VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3), VXGetFloat(args, 4),
                    VXGetFloat(args, 5), VXGetUint32(args, 6), VXGetFloat(args, 7));
}

SURFACE_BUILTIN(F_DrawSurfaceStretched)
{
    (void)result, (void)argc;
    int id = VXGetInt32(args, 0);
    if (!Exists(id)) return;
    // Arguments 3 and 4 are the size to draw at and not scale factors. White and the current draw
    // alpha stand in for the two values that the extended form takes from the script.
    GR_Surface_DrawStretched(id, VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3), VXGetFloat(args, 4),
                             kSurfaceWhite, GR_Draw_Get_Alpha());
}

SURFACE_BUILTIN(F_DrawSurfaceStretchedExt)
{
    (void)result, (void)argc;
    int id = VXGetInt32(args, 0);
    if (!Exists(id)) return;
    GR_Surface_DrawStretched(id, VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3), VXGetFloat(args, 4),
                             VXGetUint32(args, 5), VXGetFloat(args, 6));
}

// The same call as the extended form, with scale 1, white and the current draw alpha filled in.
// Both hand the id on as it is.
SURFACE_BUILTIN(F_DrawSurfacePart)
{
    (void)result, (void)argc;
    VXKVL_draw_surface_part_ext(VXGetInt32(args, 0), VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3),
                                VXGetFloat(args, 4), VXGetFloat(args, 5), VXGetFloat(args, 6), 1, 1, kSurfaceWhite,
                                GR_Draw_Get_Alpha());
}

SURFACE_BUILTIN(F_DrawSurfacePartExt)
{
    (void)result, (void)argc;
    VXKVL_draw_surface_part_ext(VXGetInt32(args, 0), VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3),
                                VXGetFloat(args, 4), VXGetFloat(args, 5), VXGetFloat(args, 6), VXGetFloat(args, 7),
                                VXGetFloat(args, 8), VXGetUint32(args, 9), VXGetFloat(args, 10));
}

// The part, position, scales and rotation take arguments 1 to 9, the four corner colours 10 to 13,
// and the alpha 14.
SURFACE_BUILTIN(F_DrawSurfaceGeneral)
{
    (void)result, (void)argc;
    int id = VXGetInt32(args, 0);
    if (!Exists(id)) return;
    GR_Surface_DrawGeneral(id, VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3), VXGetFloat(args, 4),
                           VXGetFloat(args, 5), VXGetFloat(args, 6), VXGetFloat(args, 7), VXGetFloat(args, 8),
                           VXGetFloat(args, 9), VXGetUint32(args, 10), VXGetUint32(args, 11), VXGetUint32(args, 12),
                           VXGetUint32(args, 13), VXGetFloat(args, 14));
}

// Copies of the surface over the whole room, across and down.
void DrawTiled(int id, float x, float y, float xs, float ys, uint32_t colour, float alpha)
{
    // The room's size bounds the area to fill, starting at (0, 0). Callers must have tested
    // Run_Room, which is dereferenced here.
    GR_Surface_DrawTiled(id, x, y, xs, ys, true, true, 0, 0, float(Run_Room->m_width), float(Run_Room->m_height),
                         colour, alpha);
}

SURFACE_BUILTIN(F_DrawSurfaceTiled)
{
    (void)result, (void)argc;
    // With no room the call ends before the surface is checked, so even a bad id stays silent.
    if (!Run_Room) return;
    int id = VXGetInt32(args, 0);
    if (!Exists(id)) return;
    DrawTiled(id, VXGetFloat(args, 1), VXGetFloat(args, 2), 1, 1, kSurfaceWhite, GR_Draw_Get_Alpha());
}

SURFACE_BUILTIN(F_DrawSurfaceTiledExt)
{
    (void)result, (void)argc;
    if (!Run_Room) return;
    int id = VXGetInt32(args, 0);
    if (!Exists(id)) return;
    DrawTiled(id, VXGetFloat(args, 1), VXGetFloat(args, 2), VXGetFloat(args, 3), VXGetFloat(args, 4),
              VXGetUint32(args, 5), VXGetFloat(args, 6));
}

// --- pixels, files and copies ---

double PixelOf(RValue* args)
{
    int id = VXGetInt32(args, 0);
    uint8_t* p = GR_Surface_Screenshot_Part(id, VXGetInt32(args, 1), VXGetInt32(args, 2), 1, 1);
    if (!p) return 0;
    // Each byte is widened to unsigned before it is shifted; as a signed int, a last byte of 128
    // or more would run into the sign bit.
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    // The buffer is the caller's to release, and it came from the memory manager, so it goes back
    // there and not to delete.
    MemoryManager::Free(p);
    return double(v);
}

SURFACE_BUILTIN(F_SurfaceGetPixelExt)
{
    (void)argc;
    // A missing surface leaves the result untouched here, whereas F_SurfaceGetPixel has set it to
    // 0 by then.
    if (!Exists(VXGetInt32(args, 0))) return;
    SetReal(result, 0);
    SetReal(result, PixelOf(args));
}

SURFACE_BUILTIN(F_SurfaceGetPixel)
{
    (void)argc;
    SetReal(result, 0);
    if (!Exists(VXGetInt32(args, 0))) return;
    // Drops the top byte and keeps the colour: 0xFF1E140A becomes 0x1E140A, or 1971210. The step
    // through int64_t is needed because the packed value can exceed the range of a 32-bit int.
    SetReal(result, double(int64_t(PixelOf(args)) & 0xFFFFFF));
}

// Saves a rectangle of a surface as a PNG. If the surface gives no pixels, no file is written. The
// buffer is freed only after the writer has read it.
void SavePart(int id, const char* name, int x, int y, int w, int h)
{
    uint8_t* p = GR_Surface_Screenshot_Part(id, x, y, w, h);
    if (!p) return;
    WritePNG32(name, p, w, h);
    MemoryManager::Free(p);
}

SURFACE_BUILTIN(F_SurfaceSave)
{
    (void)result, (void)argc;
    int id = VXGetInt32(args, 0);
    const char* name = VXGetString(args, 1);
    if (!Exists(id)) return;
    // The full save is the part save with the surface's own size, starting at (0, 0).
    SavePart(id, name, 0, 0, GR_Surface_Get_Width(id), GR_Surface_Get_Height(id));
}

SURFACE_BUILTIN(F_SurfaceSavePart)
{
    (void)result, (void)argc;
    int id = VXGetInt32(args, 0);
    const char* name = VXGetString(args, 1);
    if (!Exists(id)) return;
    SavePart(id, name, VXGetInt32(args, 2), VXGetInt32(args, 3), VXGetInt32(args, 4), VXGetInt32(args, 5));
}

// Both ids are checked before the copy, the destination first. The source check matters most,
// because Surface_Copy dereferences the source's entry. The whole source is taken, at its own
// size.
SURFACE_BUILTIN(F_SurfaceCopy)
{
    (void)result, (void)argc;
    int dest = VXGetInt32(args, 0);
    if (!Exists(dest)) return;
    int source = VXGetInt32(args, 3);
    if (!Exists(source)) return;
    Surface_Copy(dest, VXGetFloat(args, 1), VXGetFloat(args, 2), source, 0, 0, GR_Surface_Get_Width(source),
                 GR_Surface_Get_Height(source));
}

SURFACE_BUILTIN(F_SurfaceCopyPart)
{
    (void)result, (void)argc;
    int dest = VXGetInt32(args, 0);
    if (!Exists(dest)) return;
    int source = VXGetInt32(args, 3);
    if (!Exists(source)) return;
    // Arguments 4 to 7 are the source's left, top, width and height; 1 and 2 say where its top
    // left corner lands in the destination.
    Surface_Copy(dest, VXGetFloat(args, 1), VXGetFloat(args, 2), source, VXGetFloat(args, 4), VXGetFloat(args, 5),
                 VXGetFloat(args, 6), VXGetFloat(args, 7));
}

}  // namespace

// Copies by drawing the source's texture into the destination. The source must exist. The steps
// nest: target set, states saved, drawn, flushed, states restored, target reset; an early exit
// between them would leave later drawing with the wrong target or states.
void Surface_Copy(int dest, float x, float y, int source, float xs, float ys, float ws, float hs)
{
    // If the target cannot be set nothing has been changed yet, so there is nothing to undo.
    if (!VXKVL_surface_set_target_ext(0, dest)) return;
    g_States.SaveStates();
    // A copy replaces the destination's pixels, alpha included, rather than blending over them.
    g_States.SetRenderState(eRS_AlphaBlendEnable, 0);
    // The depth test is switched off too, so depth values left in the destination cannot reject
    // parts of the copy.
    g_States.SetRenderState(eRS_ZEnable, 0);
    const RSurface* s = GR_Surface_Get(source);
    // Scale 1, rotation 0, white and full alpha leave the source's colours and size as they are.
    // The current draw alpha is deliberately not used.
    GR_Texture_Draw_Part(s->texture, xs, ys, ws, hs, x, y, 1, 1, 0, kSurfaceWhite, 1.0f);
    // The states are pending until the batch is flushed: draw before they are restored.
    Graphics::Flush();
    g_States.RestoreStates();
    VXKVL_surface_reset_target();
}

// Registered apart from the surface functions, so it can be made available without them.
void InitCornerIdFunction() { Function_Add("shader_enable_corner_id", F_DrawEnableCornerID, 1, false); }

// The bodies mostly discard argc, so each count here must cover the highest index read:
// draw_surface_general reads up to args[14] and is registered with 15.
void InitSurfaceFunctions()
{
    Function_Add("surface_create", F_SurfaceCreate, 2, false);
    Function_Add("surface_create_ext", F_SurfaceCreateEmpty, 3, false);
    Function_Add("surface_resize", F_SurfaceResize, 3, false);
    Function_Add("surface_free", F_SurfaceFree, 1, false);
    Function_Add("surface_exists", F_SurfaceExists, 1, false);
    Function_Add("surface_get_width", F_SurfaceGetWidth, 1, false);
    Function_Add("surface_get_height", F_SurfaceGetHeight, 1, false);
    Function_Add("surface_get_texture", F_SurfaceGetTexture, 1, false);
    Function_Add("surface_get_target", F_SurfaceGetTarget, 0, false);
    Function_Add("surface_set_target", F_SurfaceSetTarget, 1, false);
    Function_Add("surface_get_target_ext", F_SurfaceGetTargetExt, 1, false);
    Function_Add("surface_set_target_ext", F_SurfaceSetTargetExt, 2, false);
    Function_Add("surface_reset_target", F_SurfaceResetTarget, 0, false);
    Function_Add("surface_depth_disable", F_SurfaceDepthDisable, 1, false);
    Function_Add("surface_get_depth_disable", F_SurfaceGetDepthDisable, 0, false);
    Function_Add("draw_surface", F_DrawSurface, 3, false);
    Function_Add("draw_surface_ext", F_DrawSurfaceExt, 8, false);
    Function_Add("draw_surface_stretched", F_DrawSurfaceStretched, 5, false);
    Function_Add("draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7, false);
    Function_Add("draw_surface_part", F_DrawSurfacePart, 7, false);
    Function_Add("draw_surface_part_ext", F_DrawSurfacePartExt, 11, false);
    Function_Add("draw_surface_general", F_DrawSurfaceGeneral, 15, false);
    Function_Add("draw_surface_tiled", F_DrawSurfaceTiled, 3, false);
    Function_Add("draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7, false);
    Function_Add("surface_save", F_SurfaceSave, 2, false);
    Function_Add("surface_save_part", F_SurfaceSavePart, 6, false);
    Function_Add("surface_getpixel", F_SurfaceGetPixel, 3, false);
    Function_Add("surface_getpixel_ext", F_SurfaceGetPixelExt, 3, false);
    Function_Add("surface_copy", F_SurfaceCopy, 4, false);
    Function_Add("surface_copy_part", F_SurfaceCopyPart, 8, false);
}

// The form without a slot always means slot 0, as in F_SurfaceSetTarget.
bool VXKVL_surface_set_target(int id) { return VXKVL_surface_set_target_ext(0, id); }
