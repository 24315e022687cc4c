// The splash: one textured quad drawn with a program of its own, built on first use and kept.
#include "runner/gfx/gl/depth_stencil_clean.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/private_program.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/view_colour.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_frame.h"

namespace {

// Positions arrive already in clip space, so no matrix is needed. The attribute names have to
// match the ones Program() passes to the link; DrawTexturedQuad feeds them as attributes 0 and 1.
const char* const kVertex =
    "#version 120\n"
    "attribute vec2 i_vPosition;\n"
    "attribute vec2 i_vTexcoord;\n"
    "varying vec2 o_vTexcoord;\n"
    "void main() { o_vTexcoord = i_vTexcoord; gl_Position = vec4(i_vPosition, 0.0, 1.0); }\n";
const char* const kPixel =
    "#version 120\n"
    "uniform sampler2D s_TexSampler;\n"
    "varying vec2 o_vTexcoord;\n"
    "void main() { gl_FragColor = texture2D(s_TexSampler, o_vTexcoord); }\n";

// Zero until the first successful build. The flag below keeps a build that failed from being tried
// again at each draw; GLFrame_SplashFree resets both.
GLuint s_program = 0;
bool s_programFailed = false;

bool Program()
{
    if (s_program || s_programFailed) return s_program != 0;
    const GLuint p = GL_LinkPrivateProgram(kVertex, kPixel, "i_vPosition", "i_vTexcoord");
    if (!p) {
        // Without it there is no splash; the game runs on.
        s_programFailed = true;
        return false;
    }
    s_program = p;
    return true;
}

}  // namespace

// Compares the two width-to-height ratios and shrinks the side that cannot be filled. A 200 x 100
// image in a 100 x 100 view has ratios 2 and 1, so x is full and y runs from -0.5 to 0.5; a 100 x
// 200 image gives x from -0.5 to 0.5 instead. A size of zero or less gives the full square before
// anything is divided.
SplashQuad GLFrame_SplashFit(int texW, int texH, int viewW, int viewH)
{
    if (texW <= 0 || texH <= 0 || viewW <= 0 || viewH <= 0) return {-1, -1, 1, 1};
    float a = float(texW) / float(texH), view = float(viewW) / float(viewH);
    if (a > view) return {-1, -view / a, 1, view / a};
    if (a < view) return {-a / view, -1, a / view, 1};
    return {-1, -1, 1, 1};
}

unsigned GLFrame_SplashUpload(const uint8_t* rgba, int w, int h)
{
    if (!GL_Loaded() || !rgba || w <= 0 || h <= 0) return 0;
    GLuint t = 0;
    g_GL.GenTextures(1, &t);
    g_GL.BindTexture(GL_TEXTURE_2D, t);
    g_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, without which
    // the texture would be incomplete.
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g_GL.BindTexture(GL_TEXTURE_2D, 0);
    return t;
}

namespace {

// One textured quad over the bound framebuffer, corners top-left, top-right, bottom-left,
// bottom-right.
void DrawTexturedQuad(unsigned texture, const float pos[8], const float uv[8], int viewW, int viewH)
{
    g_GL.Viewport(0, 0, viewW, viewH);
    g_GL.Disable(GL_DEPTH_TEST);
    g_GL.Disable(GL_BLEND);
    g_GL.Disable(GL_SCISSOR_TEST);
    // With no buffer bound, the pointers given below are read as client memory; with one bound
    // they would be taken as offsets into it.
    g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
    VertexBatch_ArraysOff();
    g_GL.UseProgram(s_program);
    g_GL.ActiveTexture(GL_TEXTURE0);
    g_GL.BindTexture(GL_TEXTURE_2D, texture);
    g_GL.Uniform1i(g_GL.GetUniformLocation(s_program, "s_TexSampler"), 0);
    g_GL.EnableVertexAttribArray(0);
    g_GL.EnableVertexAttribArray(1);
    g_GL.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, pos);
    g_GL.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, uv);
    GLViewColour_BeforeWrite();
    GLDepthStencil_ForgetBound();
    g_GL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    GL_NoteFramebufferWrite();
    g_GL.DisableVertexAttribArray(0);
    g_GL.DisableVertexAttribArray(1);
    g_GL.BindTexture(GL_TEXTURE_2D, 0);
    g_GL.UseProgram(0);
    // The drawing core binds its own program, texture and states again at its next draw.
    g_currentNativeShaderID = 0;
    NoteUnitZeroRebound();
    // Depth test and blending were switched off past the state cache, which is told so here lest
    // it go on holding their earlier values.
    g_States.NoteGLState(eRS_ZEnable, 0);
    g_States.NoteGLState(eRS_AlphaBlendEnable, 0);
}

}  // namespace

void GLFrame_SplashDraw(unsigned texture, int texW, int texH, int viewW, int viewH)
{
    // Program() is tested last, so the shaders are built only once there is a texture to draw.
    if (!GL_Loaded() || !texture || texW <= 0 || texH <= 0 || !Program()) return;
    SplashQuad q = GLFrame_SplashFit(texW, texH, viewW, viewH);
    // The image's first row at the top.
    const float pos[8] = {q.x0, q.y1, q.x1, q.y1, q.x0, q.y0, q.x1, q.y0};
    const float uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    DrawTexturedQuad(texture, pos, uv, viewW, viewH);
}

void GLFrame_SplashFree(unsigned texture)
{
    if (GL_Loaded() && texture) {
        GLuint t = texture;
        g_GL.DeleteTextures(1, &t);
    }
    // The program goes with the context it was built in.
    if (GL_Loaded() && s_program) g_GL.DeleteProgram(s_program);
    // Cleared even when GL is gone and nothing could be deleted, so that a later draw builds the
    // program afresh, also after a failed build.
    s_program = 0;
    s_programFailed = false;
}
