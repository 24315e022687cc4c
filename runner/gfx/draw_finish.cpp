/*
 * Tears down drawing state in order, dropping a half-built format before the registered ones.
 */
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gfx_builtins.h"
#include "runner/gfx/gl/vertex_format.h"
#include "runner/gfx/surface.h"

void GR_Draw_Finish()
{
    VertexFormat_AbandonOpen();
    FINALIZE_VertexFormats();
    GR_Surface_FreeAll();
    GR_Surface_ResetStack();
}
