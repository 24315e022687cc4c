/*
 * Declares a table of OpenGL function pointers and the calls that fill and empty it, all driven by
 * one macro list. The list is expanded once here to make the table's members, and again in
 * GL_LoadFunctions to look each of them up by name, so the two cannot drift apart. A context has
 * to be current when the table is loaded, and the table has to be loaded before drawing code calls
 * through it. When the context goes, GL_ClearFunctions sets the entries back to null, and a new
 * context needs a new load.
 */
#pragma once
// The one door to OpenGL. Every GL call of the runner goes through g_GL, a table of entry points
// filled from the context's own proc-address lookup, so that tests can put a recording fake in
// its place and the same drawing code runs on both. Nothing outside runner/gfx/gl includes the
// GL headers.
#include <GL/gl.h>
#include <GL/glext.h>

// One word for the string type, so a table entry's return type can also be written ret().
typedef const GLubyte* GLString;

// Each entry gives the return type, the name without its gl prefix, and the parameters in their
// own parentheses, which keep their commas from splitting them into several macro arguments.
// Adding an entry is enough to get both the member and its lookup. It also makes that function a
// requirement: one missing name fails the whole load, so optional functions do not belong here.
// The spelling matters as well, because it becomes the string looked up: BindFramebufferEXT asks
// for glBindFramebufferEXT, which is a different name from glBindFramebuffer. Parameter types must
// match the real function, since the loader's cast hides a mismatch.
#define VX_GL_FUNCTIONS(X)                                                                                          \
    X(void, Enable, (GLenum cap))                                                                                   \
    X(void, Disable, (GLenum cap))                                                                                  \
    X(void, DepthMask, (GLboolean flag))                                                                            \
    X(void, DepthFunc, (GLenum func))                                                                               \
    X(void, BlendFunc, (GLenum s, GLenum d))                                                                        \
    X(void, BlendFuncSeparate, (GLenum s, GLenum d, GLenum sa, GLenum da))                                          \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                                        \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum pass))                                                    \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask))                                                     \
    X(void, StencilMask, (GLuint mask))                                                                             \
    X(void, FrontFace, (GLenum mode))                                                                               \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h))                                                     \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h))                                                      \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                               \
    X(void, Clear, (GLbitfield mask))                                                                               \
    X(void, ClearDepth, (GLdouble depth))                                                                           \
    X(void, ClearStencil, (GLint s))                                                                                \
    X(void, Finish, ())                                                                                             \
    X(void, Flush, ())                                                                                              \
    X(GLenum, GetError, ())                                                                                         \
    X(void, GetIntegerv, (GLenum pname, GLint * out))                                                               \
    X(GLString, GetString, (GLenum name))                                                                           \
    X(void, DepthRange, (GLdouble n, GLdouble f))                                                                   \
    X(void, TexParameterf, (GLenum target, GLenum pname, GLfloat value))                                            \
    X(void, PixelStorei, (GLenum pname, GLint value))                                                               \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* out))                    \
    X(void, ActiveTexture, (GLenum unit))                                                                           \
    X(void, BindTexture, (GLenum target, GLuint tex))                                                               \
    X(void, GenTextures, (GLsizei n, GLuint * out))                                                                 \
    X(void, DeleteTextures, (GLsizei n, const GLuint* names))                                                       \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint value))                                              \
    X(void, GetTexParameteriv, (GLenum target, GLenum pname, GLint * out))                                          \
    X(void, TexSubImage2D,                                                                                          \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, const void* pixels)) \
    X(void, TexImage2D,                                                                                             \
      (GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum f, GLenum t,          \
       const void* pixels))                                                                                         \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                                                  \
    X(void, VertexAttribPointer,                                                                                    \
      (GLuint index, GLint size, GLenum type, GLboolean norm, GLsizei stride, const void* p))                       \
    X(void, EnableVertexAttribArray, (GLuint index))                                                                \
    X(void, DisableVertexAttribArray, (GLuint index))                                                               \
    X(void, GenBuffers, (GLsizei n, GLuint * out))                                                                  \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* names))                                                        \
    X(void, BindBuffer, (GLenum target, GLuint buffer))                                                             \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                           \
    X(GLuint, CreateShader, (GLenum type))                                                                          \
    X(void, ShaderSource, (GLuint s, GLsizei n, const GLchar* const* text, const GLint* len))                       \
    X(void, CompileShader, (GLuint s))                                                                              \
    X(void, GetShaderiv, (GLuint s, GLenum pname, GLint * out))                                                     \
    X(void, GetShaderInfoLog, (GLuint s, GLsizei cap, GLsizei * len, GLchar * log))                                 \
    X(void, DeleteShader, (GLuint s))                                                                               \
    X(GLuint, CreateProgram, ())                                                                                    \
    X(void, AttachShader, (GLuint p, GLuint s))                                                                     \
    X(void, BindAttribLocation, (GLuint p, GLuint index, const GLchar* name))                                       \
    X(void, LinkProgram, (GLuint p))                                                                                \
    X(void, GetProgramiv, (GLuint p, GLenum pname, GLint * out))                                                    \
    X(void, GetProgramInfoLog, (GLuint p, GLsizei cap, GLsizei * len, GLchar * log))                                \
    X(void, DeleteProgram, (GLuint p))                                                                              \
    X(void, UseProgram, (GLuint p))                                                                                 \
    X(GLint, GetAttribLocation, (GLuint p, const GLchar* name))                                                     \
    X(GLint, GetUniformLocation, (GLuint p, const GLchar* name))                                                    \
    X(void, GetActiveUniform,                                                                                       \
      (GLuint p, GLuint i, GLsizei cap, GLsizei * len, GLint * size, GLenum * type, GLchar * name))                 \
    X(void, GetUniformfv, (GLuint p, GLint loc, GLfloat * out))                                                     \
    X(void, Uniform1i, (GLint loc, GLint v))                                                                        \
    X(void, Uniform1iv, (GLint loc, GLsizei n, const GLint* v))                                                     \
    X(void, Uniform2iv, (GLint loc, GLsizei n, const GLint* v))                                                     \
    X(void, Uniform3iv, (GLint loc, GLsizei n, const GLint* v))                                                     \
    X(void, Uniform4iv, (GLint loc, GLsizei n, const GLint* v))                                                     \
    X(void, Uniform1f, (GLint loc, GLfloat v))                                                                      \
    X(void, Uniform1fv, (GLint loc, GLsizei n, const GLfloat* v))                                                   \
    X(void, Uniform2fv, (GLint loc, GLsizei n, const GLfloat* v))                                                   \
    X(void, Uniform3fv, (GLint loc, GLsizei n, const GLfloat* v))                                                   \
    X(void, Uniform4fv, (GLint loc, GLsizei n, const GLfloat* v))                                                   \
    X(void, UniformMatrix2fv, (GLint loc, GLsizei n, GLboolean tr, const GLfloat* v))                               \
    X(void, UniformMatrix3fv, (GLint loc, GLsizei n, GLboolean tr, const GLfloat* v))                               \
    X(void, UniformMatrix4fv, (GLint loc, GLsizei n, GLboolean tr, const GLfloat* v))                               \
    X(void, DrawBuffer, (GLenum buf))                                                                               \
    X(void, DrawBuffers, (GLsizei n, const GLenum* bufs))                                                           \
    X(void, GenFramebuffersEXT, (GLsizei n, GLuint * out))                                                          \
    X(void, DeleteFramebuffersEXT, (GLsizei n, const GLuint* names))                                                \
    X(void, BindFramebufferEXT, (GLenum target, GLuint fb))                                                         \
    X(void, FramebufferTexture2DEXT, (GLenum target, GLenum point, GLenum textarget, GLuint tex, GLint level))      \
    X(GLenum, CheckFramebufferStatusEXT, (GLenum target))                                                           \
    X(void, GenRenderbuffersEXT, (GLsizei n, GLuint * out))                                                         \
    X(void, DeleteRenderbuffersEXT, (GLsizei n, const GLuint* names))                                               \
    X(void, BindRenderbufferEXT, (GLenum target, GLuint rb))                                                        \
    X(void, RenderbufferStorageEXT, (GLenum target, GLenum internal, GLsizei w, GLsizei h))                         \
    X(void, FramebufferRenderbufferEXT, (GLenum target, GLenum point, GLenum rbtarget, GLuint rb))                  \
    X(void, BlitFramebufferEXT,                                                                                     \
      (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask,     \
       GLenum filter))

// Holds nothing but plain pointers, so GLApi{} is a table with every entry null and one assignment
// replaces the whole set. The loader relies on both: it builds a local table and copies it over
// g_GL only when complete. Calls check nothing on the way, so going through a null entry is
// undefined behaviour and usually a crash; a table filled by hand must cover every function the
// code under it will use.
struct GLApi {
// Turns a list entry into a member declaration: X(void, Enable, (GLenum cap)) becomes
// void(*Enable)(GLenum cap). The parameter list is pasted with its own parentheses, so none are
// added here. An entry with empty parentheses, such as GetError, becomes a pointer to a function
// without parameters. The parameter names in the list are there for the reader; only their types
// form part of the pointer's type.
#define VX_GL_MEMBER(ret, name, args) ret(*name) args;
    // Each expansion brings its own semicolon, so none follows this line. Members come out in list
    // order, but code reaches them by name, so reordering the list changes only the table's layout
    // and the order of the lookups, and with it which of several missing functions is reported
    // first. A name listed twice would not compile. To find where a member is declared, search the
    // list for its bare name, for example Viewport.
    VX_GL_FUNCTIONS(VX_GL_MEMBER)
#undef VX_GL_MEMBER
};

// One table serves the whole process, so loading it for a second context replaces the pointers in
// use for the first. It starts with every entry null. Assigning to it directly, as with a fake,
// does not go through GL_LoadFunctions: GL_Loaded keeps its earlier answer, because that flag
// changes only in the load and clear functions, and the state remembered elsewhere about GL is not
// forgotten either.
extern GLApi g_GL;

// Receives the full name, such as glViewport, and returns the address, or null when there is none;
// GL_LoadFunctions casts it to the member's type. There is no user pointer, so only a plain
// function or a lambda without captures fits. Passing a null lookup is allowed: the load then
// fails with no console line, as no name was tried. Some platforms' lookups return an address even
// for functions the context does not support, so a full table alone does not prove that each call
// will work.
typedef void* (*GLProcLookup)(const char* name);

// Fills g_GL from the current context's lookup ("gl" + member name). False, with the table left
// empty, when an entry point is missing; the name of the first one missing goes to the console.
bool GL_LoadFunctions(GLProcLookup lookup);
// Empties the table (the context is gone); calls through it are then a fault of the caller.
void GL_ClearFunctions();
// True once a full table is in place.
bool GL_Loaded();
