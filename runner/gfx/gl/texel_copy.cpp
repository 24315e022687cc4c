/*
 * Draws a texture over the bound framebuffer as a four-vertex strip whose fragment shader fetches
 * texels by whole coordinates. The program is linked at the first draw and kept; a failed link is
 * remembered too, so later draws return false at once until the forget call. A draw reads the GL
 * state it will change, draws from client memory, then writes the state back.
 */
#include "runner/gfx/gl/texel_copy.h"

#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/private_program.h"

namespace {

// Texel coordinates, not texture coordinates: the fetch takes the texel the pixel's centre falls
// on whatever filter the texture was last given, so the texture's own parameters stay as they are.
const char* const kVertex =
    "#version 130\n"
    "in vec2 i_vPosition;\n"
    "in vec2 i_vTexel;\n"
    "out vec2 o_vTexel;\n"
    "void main() { o_vTexel = i_vTexel; gl_Position = vec4(i_vPosition, 0.0, 1.0); }\n";
const char* const kPixel =
    "#version 130\n"
    "uniform sampler2D s_Texture;\n"
    "in vec2 o_vTexel;\n"
    "void main() { gl_FragColor = texelFetch(s_Texture, ivec2(floor(o_vTexel)), 0); }\n";

GLuint s_program = 0;
GLint s_sampler = -1;
bool s_programFailed = false;

bool Program()
{
    if (s_program || s_programFailed) return s_program != 0;
    const GLuint p = GL_LinkPrivateProgram(kVertex, kPixel, "i_vPosition", "i_vTexel");
    if (!p) {
        // A context without GLSL 1.30: callers copy by framebuffer instead.
        s_programFailed = true;
        return false;
    }
    s_program = p;
    s_sampler = g_GL.GetUniformLocation(p, "s_Texture");
    return true;
}

GLint Get(GLenum which)
{
    GLint v = 0;
    g_GL.GetIntegerv(which, &v);
    return v;
}

// The texel coordinate of framebuffer coordinate `at` on the line through (d0, s0) and (d1, s1).
float TexelAt(float at, int d0, int d1, int s0, int s1)
{
    // With texels 0 to 4 on pixels 0 to 8, at = 8 gives 0 + 8 * 4 / 8 = 4. Equal d0 and d1 would
    // divide by zero; the draw refuses such rectangles first.
    return float(s0) + (at - float(d0)) * float(s1 - s0) / float(d1 - d0);
}

}  // namespace

bool GLTexelCopy_Draw(unsigned texture, int w, int h, const int src[4], const int dst[4])
{
    if (!GL_Loaded() || !texture || w <= 0 || h <= 0 || dst[0] == dst[2] || dst[1] == dst[3] || !Program())
        return false;
    // What the draw changes, to be given back.
    const GLint program = Get(GL_CURRENT_PROGRAM), unit = Get(GL_ACTIVE_TEXTURE), buffer = Get(GL_ARRAY_BUFFER_BINDING);
    g_GL.ActiveTexture(GL_TEXTURE0);
    // The binding belongs to the active unit, so it is read after unit 0 is chosen and given back
    // before the old unit is.
    const GLint bound = Get(GL_TEXTURE_BINDING_2D);
    GLint viewport[4] = {}, mask[4] = {};
    g_GL.GetIntegerv(GL_VIEWPORT, viewport);
    g_GL.GetIntegerv(GL_COLOR_WRITEMASK, mask);
    const GLenum caps[] = {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE};
    bool on[5];
    for (int i = 0; i < 5; ++i) {
        on[i] = Get(caps[i]) != 0;
        if (on[i]) g_GL.Disable(caps[i]);
    }

    // A reversed rectangle gives falling coordinates: with w = 8, dst 8 to 0 and src 0 to 4, x0 is
    // 4 and x1 is 0.
    const float x0 = TexelAt(0, dst[0], dst[2], src[0], src[2]), x1 = TexelAt(float(w), dst[0], dst[2], src[0], src[2]);
    const float y0 = TexelAt(0, dst[1], dst[3], src[1], src[3]), y1 = TexelAt(float(h), dst[1], dst[3], src[1], src[3]);
    const float pos[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const float texel[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    g_GL.Viewport(0, 0, w, h);
    g_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g_GL.UseProgram(s_program);
    g_GL.Uniform1i(s_sampler, 0);
    g_GL.BindTexture(GL_TEXTURE_2D, texture);
    // With a buffer bound, the pointers below would be taken as offsets into it.
    g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
    g_GL.EnableVertexAttribArray(0);
    g_GL.EnableVertexAttribArray(1);
    g_GL.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, pos);
    g_GL.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, texel);
    g_GL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    g_GL.DisableVertexAttribArray(0);
    g_GL.DisableVertexAttribArray(1);

    g_GL.BindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    g_GL.BindTexture(GL_TEXTURE_2D, GLuint(bound));
    g_GL.ActiveTexture(GLenum(unit));
    g_GL.UseProgram(GLuint(program));
    g_GL.ColorMask(GLboolean(mask[0] != 0), GLboolean(mask[1] != 0), GLboolean(mask[2] != 0), GLboolean(mask[3] != 0));
    g_GL.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (int i = 0; i < 5; ++i)
        if (on[i]) g_GL.Enable(caps[i]);
    return true;
}

void GLTexelCopy_Forget()
{
    // Makes no GL call; even after a failed link, the next context gets a new attempt.
    s_program = 0;
    s_sampler = -1;
    s_programFailed = false;
}
