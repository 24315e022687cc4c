/*
 * Fills the g_GL function table with functions that need no driver and keep what they are told in
 * one shared object, g_fake. InstallFakeGL first points each entry at a generated default, then
 * resets g_fake, then overrides the entries that need arguments, results or stored data. Since it
 * resets g_fake, a test must change compileOk, linkOk or log after installing. Code under test
 * then runs through g_GL, and the test reads calls, uniform4 and uniform1f.
 */
#pragma once
// A recording stand-in for GL: every call through g_GL is logged by name (with its arguments for
// the calls tests look at), shaders compile and link unless told not to, and object names count
// up, so state and batch rules can be checked without a context.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/vertex_batch.h"

struct FakeGL {
    std::vector<std::string> calls;
    GLint compileOk = GL_TRUE;
    GLint linkOk = GL_TRUE;
    std::string log = "0:3(2): error: syntax error, unexpected IDENTIFIER";
    GLuint nextName = 1;
    std::vector<std::vector<float>> uniform4;  // data of each Uniform4fv call
    std::vector<std::pair<GLint, float>> uniform1f;
    std::vector<std::string> uniformNames;  // location i + 1 names uniformNames[i]

    // A name seen for the first time is appended, so locations follow the order of asking: the
    // first name gets 1, the second 2, and asking for the first again gives 1. No name yields -1,
    // and programs share the one list.
    GLint Location(const std::string& name)
    {
        for (size_t i = 0; i < uniformNames.size(); ++i)
            if (uniformNames[i] == name) return GLint(i + 1);
        uniformNames.push_back(name);
        return GLint(uniformNames.size());
    }

    // Matches the start of an entry, so "BlendFunc" also counts BlendFuncSeparate calls;
    // "BlendFunc " with the space does not.
    size_t Count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    // Keeps uniformNames and nextName, so locations and object names already handed out stay
    // valid.
    void Clear()
    {
        calls.clear();
        uniform1f.clear();
        uniform4.clear();
        uniform1f.clear();
    }
};

inline FakeGL g_fake;

namespace fake_gl {
// -99999 marks an argument that was not given and is left out: Rec("DrawArrays", 4, 0, 6) stores
// "DrawArrays 4 0 6".
inline void Rec(const char* name, long a = -99999, long b = -99999, long c = -99999, long d = -99999)
{
    std::string s = name;
    for (long v : {a, b, c, d})
        if (v != -99999) s += " " + std::to_string(v);
    g_fake.calls.push_back(s);
}
// ret() gives zero or null, and is also valid for void, so one body serves every signature.
#define VX_FAKE_DEFINE(ret, name, args) \
    inline ret name args                \
    {                                   \
        Rec(#name);                     \
        return ret();                   \
    }
VX_GL_FUNCTIONS(VX_FAKE_DEFINE)
#undef VX_FAKE_DEFINE
}  // namespace fake_gl

inline void InstallFakeGL()
{
    using namespace fake_gl;
#define VX_FAKE_SET(ret, name, args) g_GL.name = fake_gl::name;
    VX_GL_FUNCTIONS(VX_FAKE_SET)
#undef VX_FAKE_SET
    g_fake = FakeGL{};
    VertexBatch_ForgetArrays();
    g_GL.Enable = [](GLenum c) { Rec("Enable", long(c)); };
    g_GL.Disable = [](GLenum c) { Rec("Disable", long(c)); };
    g_GL.FrontFace = [](GLenum m) { Rec("FrontFace", long(m)); };
    g_GL.DepthFunc = [](GLenum f) { Rec("DepthFunc", long(f)); };
    g_GL.BlendFunc = [](GLenum s, GLenum d) { Rec("BlendFunc", long(s), long(d)); };
    g_GL.BlendFuncSeparate = [](GLenum s, GLenum d, GLenum sa, GLenum da) {
        Rec("BlendFuncSeparate", long(s), long(d), long(sa), long(da));
    };
    g_GL.StencilOp = [](GLenum a, GLenum b, GLenum c) { Rec("StencilOp", long(a), long(b), long(c)); };
    g_GL.DrawArrays = [](GLenum m, GLint f, GLsizei n) { Rec("DrawArrays", long(m), long(f), long(n)); };
    g_GL.UseProgram = [](GLuint p) { Rec("UseProgram", long(p)); };
    g_GL.EnableVertexAttribArray = [](GLuint i) { Rec("EnableVertexAttribArray", long(i)); };
    g_GL.DisableVertexAttribArray = [](GLuint i) { Rec("DisableVertexAttribArray", long(i)); };
    g_GL.CreateShader = [](GLenum) -> GLuint {
        Rec("CreateShader");
        return g_fake.nextName++;
    };
    g_GL.CreateProgram = []() -> GLuint {
        Rec("CreateProgram");
        return g_fake.nextName++;
    };
    // Any query but the compile status gets the log's length with its terminator: 51 for the
    // default 50 characters. This and the other lookups below add nothing to calls.
    g_GL.GetShaderiv = [](GLuint, GLenum p, GLint* out) {
        *out = p == GL_COMPILE_STATUS ? g_fake.compileOk : GLint(g_fake.log.size() + 1);
    };
    // Reports no active uniforms, though GetUniformLocation still finds any name.
    g_GL.GetProgramiv = [](GLuint, GLenum p, GLint* out) {
        *out = p == GL_LINK_STATUS ? g_fake.linkOk : p == GL_ACTIVE_UNIFORMS ? 0 : GLint(g_fake.log.size() + 1);
    };
    auto info = [](GLuint, GLsizei cap, GLsizei* len, GLchar* out) {
        // Leaves room for the terminator: a cap of 10 copies at most 9 characters. cap must be at
        // least 1.
        size_t n = std::min(size_t(cap - 1), g_fake.log.size());
        std::memcpy(out, g_fake.log.data(), n);
        out[n] = '\0';
        if (len) *len = GLsizei(n);
    };
    g_GL.GetShaderInfoLog = info;
    g_GL.GetProgramInfoLog = info;
    // Every program has the four attributes and the uniforms the batch looks for, at fixed places.
    g_GL.GetAttribLocation = [](GLuint, const GLchar* name) -> GLint {
        static const char* const names[] = {"in_Position", "in_Normal", "in_Colour", "in_TextureCoord"};
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(name, names[i]) == 0) return i;
        return -1;
    };
    g_GL.GetUniformLocation = [](GLuint, const GLchar* name) -> GLint { return g_fake.Location(name); };
    g_GL.Uniform4fv = [](GLint loc, GLsizei n, const GLfloat* v) {
        Rec("Uniform4fv", long(loc), long(n));
        // Copies the values, four floats per vector, so n = 2 stores one entry of 8.
        g_fake.uniform4.emplace_back(v, v + 4 * n);
    };
    g_GL.Uniform1f = [](GLint loc, GLfloat v) {
        Rec("Uniform1f", long(loc));
        g_fake.uniform1f.emplace_back(loc, v);
    };
    g_GL.UniformMatrix4fv = [](GLint loc, GLsizei n, GLboolean, const GLfloat*) {
        Rec("UniformMatrix4fv", long(loc), long(n));
    };
    g_GL.GenTextures = [](GLsizei n, GLuint* out) {
        Rec("GenTextures");
        // Draws on the same counter as shaders and programs, so no two objects share a name.
        for (GLsizei i = 0; i < n; ++i) out[i] = g_fake.nextName++;
    };
    g_GL.BindTexture = [](GLenum, GLuint t) { Rec("BindTexture", long(t)); };
}
