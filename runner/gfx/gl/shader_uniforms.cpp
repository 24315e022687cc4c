// Uniform lookups and uploads for user shaders. Uniforms are addressed by their index in the
// program's list, never by name, once looked up.
#include <cstring>
#include <vector>

#include "runner/core/error.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"

namespace {

// Turns list indices into GL uniform calls on the program of the active user shader. Lookups and
// uploads first need a live program, so without GL 2 or after a failed build they give -1 or
// false. An upload then fits the caller's count to the declared type and passes on to the
// overloads that take a raw GL location. Float uploads are compared with a remembered copy and
// dropped if nothing changed; uploads that bypass the comparison must clear that copy, or a later
// float upload could be dropped wrongly.
GLSLShader* ProgramOf(const Shader* s)
{
    if (g_UsingGL2 != 1 || !s) return nullptr;
    GLSLShader* p = Shader_Get(s->program);
    return p && p->program > 0 ? p : nullptr;
}

// The uniform an upload by index writes, or null when it must do nothing.
ShaderUniformInfo* Target(int index)
{
    // Goes by the shader in force, not the one wanted next, so an index must have been looked up
    // in that same shader.
    GLSLShader* p = ProgramOf(g_ActiveUserShader);
    if (!p || index < 0 || index >= p->uniformCount) return nullptr;
    return &p->uniforms[index];
}

// Whether the uniform holds these n floats from the same form of upload already (a text drawn
// after another sets most of its shader's uniforms to what they were); otherwise they are noted
// as what the upload about to be made leaves there. The forms tell a vector of a given size, an
// array of them and matrices apart, which write different elements.
bool Holds(ShaderUniformInfo* u, int form, const float* values, int n)
{
    // These uniforms are also written without passing through here, so a remembered copy could be
    // out of date.
    if (u->engine) return false;
    // The count is compared first, which keeps memcmp inside held. The comparison is by bits, so
    // 0.0 against -0.0 costs one needless upload and nothing more.
    if (u->heldForm == form && u->heldCount == n && std::memcmp(u->held, values, sizeof(float) * size_t(n)) == 0)
        return true;
    if (n > ShaderUniformInfo::kHeldFloats) {
        // Too long to remember. The old note must go as well, or a later upload equal to it would
        // be skipped although the uniform has changed since.
        u->heldForm = 0;
        return false;
    }
    u->heldForm = form;
    u->heldCount = n;
    std::memcpy(u->held, values, sizeof(float) * size_t(n));
    return false;
}

// An upload of another kind leaves the uniform holding what this one cannot tell.
void Forget(ShaderUniformInfo* u) { u->heldForm = 0; }

// These start at 1 because a heldForm of 0 means that nothing is known.
constexpr int kFormVector = 1, kFormArray = 2, kFormMatrices = 3;

}  // namespace

// Matches by location instead of by name, because GL lists an array as "name[0]" but also answers
// to "name"; both give the same location and so the same index.
int Shader_Get_Uniform_Handle(Shader* shader, const char* name)
{
    GLSLShader* p = ProgramOf(shader);
    if (!p || !name) return -1;
    int loc = g_GL.GetUniformLocation(GLuint(p->program), name);
    if (loc < 0) return -1;
    for (int i = 0; i < p->uniformCount; ++i)
        if (p->uniforms[i].location == loc) return i;
    return -1;
}

int Shader_Get_Sampler_Index(Shader* shader, const char* name)
{
    GLSLShader* p = ProgramOf(shader);
    if (!p || !name) return -1;
    for (int i = 0; i < p->samplerCount; ++i)
        if (p->samplers[i].name && std::strcmp(p->samplers[i].name, name) == 0) return p->samplers[i].stage;
    return -1;
}

// Takes a GL location, while the overload with three parameters takes a list index. components is
// the size of one element, and sizes outside 1 to 4 do nothing.
void Shader_Set_Uniform_I(int location, int components, int elements, const int* values)
{
    if (location < 0 || !values) return;
    switch (components) {
    case 1:
        g_GL.Uniform1iv(location, elements, values);
        break;
    case 2:
        g_GL.Uniform2iv(location, elements, values);
        break;
    case 3:
        g_GL.Uniform3iv(location, elements, values);
        break;
    case 4:
        g_GL.Uniform4iv(location, elements, values);
        break;
    default:
        break;
    }
}

void Shader_Set_Uniform_F(int location, int components, int elements, const float* values)
{
    if (location < 0 || !values) return;
    switch (components) {
    case 1:
        g_GL.Uniform1fv(location, elements, values);
        break;
    case 2:
        g_GL.Uniform2fv(location, elements, values);
        break;
    case 3:
        g_GL.Uniform3fv(location, elements, values);
        break;
    case 4:
        g_GL.Uniform4fv(location, elements, values);
        break;
    default:
        break;
    }
}

// GL_FALSE means the values are in column order, one column after another.
void Shader_Set_Uniform_Matrix(int location, int rows, int elements, const float* values)
{
    if (location < 0 || !values) return;
    switch (rows) {
    case 2:
        g_GL.UniformMatrix2fv(location, elements, GL_FALSE, values);
        break;
    case 3:
        g_GL.UniformMatrix3fv(location, elements, GL_FALSE, values);
        break;
    case 4:
        g_GL.UniformMatrix4fv(location, elements, GL_FALSE, values);
        break;
    default:
        break;
    }
}

// The result is false only if there is no such uniform to write; true does not promise that
// anything was uploaded.
bool Shader_Set_Uniform_I(int index, int components, const int values[4])
{
    ShaderUniformInfo* u = Target(index);
    if (!u) return false;
    Forget(u);
    // Geometry already queued has to be drawn with the old value, so it goes out before the write.
    Graphics::Flush();
    // Values beyond the uniform's width are dropped: four given for an ivec2 leave n = 2.
    int n = components < u->columns ? components : u->columns;
    if (n <= 0) return true;
    int v[4] = {};
    for (int i = 0; i < n; ++i) v[i] = values[i];
    Shader_Set_Uniform_I(u->location, n, 1, v);
    return true;
}

// GL sets booleans through the integer calls, with 0 as false, so no form of its own is needed.
bool Shader_Set_Uniform_B(int index, int components, const int values[4])
{
    return Shader_Set_Uniform_I(index, components, values);
}

bool Shader_Set_Uniform_F(int index, int components, const float values[4])
{
    ShaderUniformInfo* u = Target(index);
    if (!u) return false;
    int n = components < u->columns ? components : u->columns;
    if (n <= 0) return true;
    float v[4] = {};
    for (int i = 0; i < n; ++i) v[i] = values[i];
    if (Holds(u, kFormVector, v, n)) return true;
    Shader_Set_Uniform_F(u->location, n, 1, v);
    return true;
}

// count is in floats, not in elements.
bool Shader_Set_Uniform_FA(int index, int count, const float* values)
{
    ShaderUniformInfo* u = Target(index);
    if (!u) return false;
    if (u->rows >= 2) {
        // An incomplete matrix at the end is dropped: 20 floats for a mat4 give 20 / 16 = 1
        // matrix.
        int matrices = count / u->components;
        if (matrices > 0 && !Holds(u, kFormMatrices, values, matrices * u->components))
            Shader_Set_Uniform_Matrix(u->location, u->rows, matrices, values);
        return true;
    }
    int capacity = u->columns * u->rows * u->arraySize;
    // Too many values raise an error and upload nothing, yet the result is true because the
    // uniform exists.
    if (count > capacity) {
        VXError("shader_set_uniform_f_array: Array too large for shader");
        return true;
    }
    if (count <= 0) return true;
    if (count == capacity || count % u->columns == 0) {
        if (!Holds(u, kFormArray, values, count))
            Shader_Set_Uniform_F(u->location, u->columns, count / u->columns, values);
        return true;
    }
    // The last element is completed with zeros here rather than read past the caller's values.
    int elements = count / u->columns + 1;
    std::vector<float> padded(size_t(elements * u->columns), 0.0f);
    std::memcpy(padded.data(), values, sizeof(float) * size_t(count));
    if (!Holds(u, kFormArray, padded.data(), int(padded.size())))
        Shader_Set_Uniform_F(u->location, u->columns, elements, padded.data());
    return true;
}

bool Shader_Set_Uniform_IA(int index, int count, const int* values)
{
    ShaderUniformInfo* u = Target(index);
    if (!u) return false;
    Forget(u);
    Graphics::Flush();
    if (u->rows < 2) {
        // Values that do not fill a last element are left out: 5 ints for an ivec2 array give 2
        // elements.
        int elements = count / u->columns;
        if (elements > 0) Shader_Set_Uniform_I(u->location, u->columns, elements, values);
        return true;
    }
    int matrices = count / u->components;
    if (matrices <= 0) return true;
    // GL has no integer call for matrices, so the values are converted to floats first.
    std::vector<float> f(size_t(matrices * u->components));
    for (size_t i = 0; i < f.size(); ++i) f[i] = float(values[i]);
    Shader_Set_Uniform_Matrix(u->location, u->rows, matrices, f.data());
    return true;
}

// Here count is the number of matrices, where Shader_Set_Uniform_FA counts floats; values must
// hold 16 floats for each.
bool Shader_Set_Uniform_Matrix_N(int index, int count, const float* values)
{
    ShaderUniformInfo* u = Target(index);
    if (!u) return false;
    Forget(u);
    Graphics::Flush();
    if (u->columns == 4 && count > 0) Shader_Set_Uniform_Matrix(u->location, 4, count, values);
    return true;
}

void Shader_Set_Texture(int stage, void* texture)
{
    if (stage < 0 || stage >= kSamplerCount || g_UsingGL2 < 0) return;
    // What is queued still needs the texture now on this stage, so it is drawn before the change.
    Graphics::Flush();
    Graphics::SetTexture(stage, texture);
}
