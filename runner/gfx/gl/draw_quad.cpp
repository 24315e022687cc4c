/*
 * Adds textured rectangles to the vertex batch as two triangles each, and prints a pending OpenGL
 * error with the caller's label.
 */
#include "runner/core/console.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"

namespace Graphics {

void DrawQuad(void* texture, float x1, float y1, float x2, float y2, float tx1, float ty1, float tx2, float ty2,
              unsigned colour)
{
    auto* v = static_cast<SVertexTex*>(AllocVerts(ePrim_TriangleList, texture, kLayoutTexture, 6));
    // With no vertex block to fill, the quad is dropped.
    if (!v) return;
    const float corners[6][4] = {{x1, y1, tx1, ty1}, {x2, y1, tx2, ty1}, {x2, y2, tx2, ty2},
                                 {x2, y2, tx2, ty2}, {x1, y2, tx1, ty2}, {x1, y1, tx1, ty1}};
    for (int i = 0; i < 6; ++i)
        v[i] = SVertexTex{corners[i][0], corners[i][1], 0.0f, colour, corners[i][2], corners[i][3]};
}

}  // namespace Graphics

void GLError(const char* where)
{
    // Reading the error also clears it, so a second call does not report it again.
    GLenum code = g_GL.GetError();
    if (code != GL_NO_ERROR) dbg_csol->Output("OpenGL Error: %s  -  0x%04X\n", where, unsigned(code));
}
