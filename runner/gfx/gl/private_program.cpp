/*
 * Compiles two shaders and links them into a program, deleting whatever is no longer needed.
 */
#include "runner/gfx/gl/private_program.h"

namespace {

// Compile errors are not checked here; they surface as a failed link.
GLuint CompileShader(GLenum kind, const char* source)
{
    GLuint s = g_GL.CreateShader(kind);
    g_GL.ShaderSource(s, 1, &source, nullptr);
    g_GL.CompileShader(s);
    return s;
}

}  // namespace

GLuint GL_LinkPrivateProgram(const char* vertex, const char* pixel, const char* attribute0, const char* attribute1)
{
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex), ps = CompileShader(GL_FRAGMENT_SHADER, pixel);
    GLuint p = g_GL.CreateProgram();
    g_GL.AttachShader(p, vs);
    g_GL.AttachShader(p, ps);
    // Locations take effect only at linking, so they are bound first.
    g_GL.BindAttribLocation(p, 0, attribute0);
    g_GL.BindAttribLocation(p, 1, attribute1);
    g_GL.LinkProgram(p);
    // Attached shaders live on until the program is deleted.
    g_GL.DeleteShader(vs);
    g_GL.DeleteShader(ps);
    GLint linked = 0;
    g_GL.GetProgramiv(p, GL_LINK_STATUS, &linked);
    if (linked) return p;
    g_GL.DeleteProgram(p);
    return 0;
}
