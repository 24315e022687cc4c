// The shader_* built-ins and the texture queries shaders need: thin checks over the shader
// manager, flushing the batch wherever the GPU state is about to change.
#include <vector>

#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/gfx/gfx_builtins.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/texture_value.h"

namespace {

// The signature every handler shares. The two instance parameters stay unnamed because no handler
// here uses them.
#define GFX_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// Frees the old content before overwriting it, so a handler can store a default first and replace
// it once its checks pass.
void SetReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

// A handle of -1 is not valid here; VXKVL_shader_set accepts it separately as meaning no user
// shader.
bool ValidShader(int handle) { return handle >= 0 && handle < g_ShaderTotal; }

// A valid handle, or the error; the caller returns at once on false.
bool CheckShader(int handle)
{
    if (ValidShader(handle)) return true;
    VXError("Illegal shader handle");
    return false;
}

// Call before changing a uniform. Vertices already queued must be drawn with the old values, and a
// shader change still owed must be applied first so that the new values go to the chosen shader.
void FlushOwedShader()
{
    Graphics::Flush();
    if (g_ShaderDirty) FlushShader();
}

// The texture a texture argument names, or null for none and for anything that names none.
Texture* TextureOf(const RValue* value)
{
    TextureRef ref = GR_Texture_Resolve(value);
    if (ref.kind == TextureArg::Id || ref.kind == TextureArg::Entry) return GR_Texture_Get_Surface(ref.id);
    return nullptr;
}

const RefDynamicArrayOfRValue* ArrayArg(RValue* args, int n)
{
    // The pointer is tested as well as the kind, so callers only need to check the returned
    // pointer for null.
    if (KIND_RValue(&args[n]) != VALUE_ARRAY || !args[n].pRefArray) {
        VXError("Illegal argument type");
        return nullptr;
    }
    return args[n].pRefArray;
}

void SetUniformI(int handle, int values, const int v[4]) { Shader_Set_Uniform_I(handle, values, v); }

GFX_BUILTIN(F_Shader_Set)
{
    (void)result, (void)argc;
    VXKVL_shader_set(VXGetInt32(args, 0));
}

GFX_BUILTIN(F_Shader_Get_Name)
{
    (void)argc;
    int handle = VXGetInt32(args, 0);
    if (!ValidShader(handle)) {
        VXError("Illegal shader index %d", handle);
        return;
    }
    FREE_RValue(&result);
    VXCreateString(&result, Shader_Name(handle));
}

GFX_BUILTIN(F_Shader_Reset)
{
    (void)result, (void)argc, (void)args;
    VXKVL_shader_reset();
}

GFX_BUILTIN(F_Shader_Current)
{
    (void)argc, (void)args;
    int index = -1;
    // Looks for the chosen shader, not the applied one, so a change still pending is already
    // reported. The null test keeps the answer at -1 when no user shader is chosen, even if some
    // slot holds no shader.
    for (int i = 0; i < g_ShaderTotal; ++i)
        if (g_NextActiveUserShader && GetShader(i) == g_NextActiveUserShader) index = i;
    SetReal(result, index);
}

GFX_BUILTIN(F_Shader_Get_Uniform)
{
    (void)argc;
    // Stored before the checks, so an illegal handle leaves -1 as the result.
    SetReal(result, -1);
    int handle = VXGetInt32(args, 0);
    if (!CheckShader(handle)) return;
    SetReal(result, Shader_Get_Uniform_Handle(GetShader(handle), VXGetString(args, 1)));
}

GFX_BUILTIN(F_Shader_Get_Sampler_Index)
{
    (void)argc;
    SetReal(result, -1);
    int handle = VXGetInt32(args, 0);
    if (!CheckShader(handle)) return;
    SetReal(result, Shader_Get_Sampler_Index(GetShader(handle), VXGetString(args, 1)));
}

GFX_BUILTIN(F_Shader_Set_Uniform_I)
{
    (void)result;
    FlushOwedShader();
    int v[4] = {};
    // Argument 0 is the uniform's handle and the values start at 1, hence the shift by one. For
    // (handle, 5, 7) v becomes {5, 7, 0, 0} and the count passed is 2. The cast drops fractions,
    // so 2.9 becomes 2.
    for (int i = 1; i < argc && i <= 4; ++i) v[i - 1] = int(VXGetReal(args, i));
    SetUniformI(VXGetInt32(args, 0), argc - 1, v);
}

GFX_BUILTIN(F_Shader_Set_Uniform_F)
{
    (void)result;
    FlushOwedShader();
    float v[4] = {};
    for (int i = 1; i < argc && i <= 4; ++i) v[i - 1] = VXGetFloat(args, i);
    Shader_Set_Uniform_F(VXGetInt32(args, 0), argc - 1, v);
}

GFX_BUILTIN(F_Shader_Set_Uniform_I_Array)
{
    (void)result, (void)argc;
    // The array is checked before the flush, so a wrong argument type leaves the batch untouched.
    const RefDynamicArrayOfRValue* a = ArrayArg(args, 1);
    if (!a) return;
    FlushOwedShader();
    if (a->m_length <= 0) {
        VXError("Illegal array count");
        return;
    }
    std::vector<int> v(static_cast<size_t>(a->m_length));
    for (int i = 0; i < a->m_length; ++i) v[size_t(i)] = INT32_RValue(&a->m_pArray[i]);
    Shader_Set_Uniform_IA(VXGetInt32(args, 0), a->m_length, v.data());
}

GFX_BUILTIN(F_Shader_Set_Uniform_F_Array)
{
    (void)result, (void)argc;
    const RefDynamicArrayOfRValue* a = ArrayArg(args, 1);
    if (!a) return;
    FlushOwedShader();
    if (a->m_length <= 0) {
        VXError("Illegal array count");
        return;
    }
    // Four zeros after the values, so an upload rounded up to whole vectors reads no garbage. The
    // usual few dozen values, set at every draw, go on the stack rather than to the allocator.
    constexpr int kOnStack = 64;
    float small[kOnStack + 4];
    std::vector<float> large;
    float* v = small;
    // 64 values still fit on the stack; 65 move to a vector of 69. That vector is declared outside
    // this block because v points into it until the upload.
    if (a->m_length > kOnStack) {
        large.assign(size_t(a->m_length) + 4, 0.0f);
        v = large.data();
    }
    for (int i = 0; i < a->m_length; ++i) v[i] = float(REAL_RValue_Ex(&a->m_pArray[i]));
    // Six values leave zeros in v[6] to v[9], which covers a read of two whole vectors, or 8
    // floats. The count passed on stays 6.
    for (int i = a->m_length; i < a->m_length + 4; ++i) v[i] = 0.0f;
    Shader_Set_Uniform_FA(VXGetInt32(args, 0), a->m_length, v);
}

GFX_BUILTIN(F_Shader_Set_Uniform_Matrix)
{
    (void)result, (void)argc;
    FlushOwedShader();
    float m[16];
    // The script passes only the uniform's handle; the matrix sent is the world matrix current at
    // this call.
    Graphics::GetMatrix(eMatrix_World, m);
    Shader_Set_Uniform_Matrix_N(VXGetInt32(args, 0), 1, m);
}

GFX_BUILTIN(F_Shader_Set_Uniform_Matrix_Array)
{
    (void)result, (void)argc;
    const RefDynamicArrayOfRValue* a = ArrayArg(args, 1);
    if (!a) return;
    FlushOwedShader();
    // Rounds down to whole matrices: 40 values send 32 as two matrices and ignore the last 8.
    // Fewer than 16 round to 0 and raise the error below.
    int count = a->m_length - a->m_length % 16;
    if (count < 16) {
        VXError("Illegal array count");
        return;
    }
    std::vector<float> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) v[size_t(i)] = float(REAL_RValue_Ex(&a->m_pArray[i]));
    Shader_Set_Uniform_Matrix_N(VXGetInt32(args, 0), count / 16, v.data());
}

GFX_BUILTIN(F_Shader_Is_Compiled)
{
    (void)argc;
    SetReal(result, 0);
    int handle = VXGetInt32(args, 0);
    if (!CheckShader(handle)) return;
    // The slot's error flag decides the answer, and an illegal handle keeps the 0 stored above.
    SetReal(result, GetShader(handle)->error ? 0 : 1);
}

GFX_BUILTIN(F_Shaders_Are_Supported)
{
    (void)argc, (void)args;
    SetReal(result, Graphics::ShadersSupported() ? 1 : 0);
}

GFX_BUILTIN(F_Shader_Set_Texture)
{
    (void)result, (void)argc;
    TextureRef ref = GR_Texture_Resolve(&args[1]);
    // Queued vertices still belong to the texture now on the stage, so they are drawn before it
    // changes.
    Graphics::Flush();
    Texture* t = nullptr;
    if (ref.kind == TextureArg::Id || ref.kind == TextureArg::Entry) {
        t = GR_Texture_Get_Surface(ref.id);
        // A page entry whose texture is gone leaves the stage as it is.
        if (!t && ref.kind == TextureArg::Entry) return;
    }
    // An argument that names no texture, or an id whose surface is gone, arrives here as null and
    // is set on the stage as such.
    Graphics::SetTexture(VXGetInt32(args, 0), t);
}

GFX_BUILTIN(F_Texture_Get_Texel_Width)
{
    (void)argc;
    // The answer stays 1 when there is no texture or its width is not positive, which also avoids
    // dividing by zero. A width of 512 gives 1 / 512, about 0.00195.
    SetReal(result, 1);
    const Texture* t = TextureOf(&args[0]);
    if (t && t->width > 0) SetReal(result, 1.0 / t->width);
}

GFX_BUILTIN(F_Texture_Get_Texel_Height)
{
    (void)argc;
    SetReal(result, 1);
    const Texture* t = TextureOf(&args[0]);
    if (t && t->height > 0) SetReal(result, 1.0 / t->height);
}

}  // namespace

// Chooses a shader, or none for -1, and applies it only when something would change. With A
// applied and B pending, choosing A again records A and returns early. Choosing B instead matches
// the pending shader, so the flag decides: while it is dirty the change is applied, otherwise
// nothing happens.
void VXKVL_shader_set(int handle)
{
    if (handle != -1 && !ValidShader(handle)) {
        VXError("Illegal shader handle");
        return;
    }
    Shader* chosen = handle == -1 ? nullptr : GetShader(handle);
    if (chosen != g_NextActiveUserShader) {
        Shader_Set(chosen);
        // Back to the shader already applied: the pending change is undone, nothing to draw.
        if (chosen == g_ActiveUserShader) return;
    } else if (!g_ShaderDirty) {
        return;
    }
    FlushShader();
}

void VXKVL_shader_reset()
{
    // What was queued under the current shader has to be drawn before that shader is dropped.
    Graphics::Flush();
    VXKVL_shader_set(-1);
}

// Does the work of F_Shader_Set_Uniform_I for callers that hold pointers to values. The layout is
// the same, with the uniform's handle first and up to four values after it, so count includes the
// handle.
void VXKVL_shader_set_uniform_i(int count, RValue** values)
{
    FlushOwedShader();
    int v[4] = {};
    for (int i = 1; i < count && i <= 4; ++i) v[i - 1] = INT32_RValue(values[i]);
    SetUniformI(INT32_RValue(values[0]), count - 1, v);
}

void VXKVL_shader_set_uniform_f(int count, RValue** values)
{
    FlushOwedShader();
    float v[4] = {};
    // Places not given stay zero: a count of 3 fills v[0] and v[1] and passes 2.
    for (int i = 1; i < count && i <= 4; ++i) v[i - 1] = float(REAL_RValue_Ex(values[i]));
    Shader_Set_Uniform_F(INT32_RValue(values[0]), count - 1, v);
}

// Ties script names to their handlers. The number is the argument count, which is why handlers
// with a fixed one ignore argc.
void InitShaderFunctions()
{
    Function_Add("shader_set", F_Shader_Set, 1, false);
    Function_Add("shader_get_name", F_Shader_Get_Name, 1, false);
    Function_Add("shader_reset", F_Shader_Reset, 0, false);
    Function_Add("shader_current", F_Shader_Current, 0, false);
    Function_Add("shader_get_uniform", F_Shader_Get_Uniform, 2, false);
    Function_Add("shader_get_sampler_index", F_Shader_Get_Sampler_Index, 2, false);
    // The count is -1 here and for the float form because these two take a varying number of
    // values and read argc to find it.
    Function_Add("shader_set_uniform_i", F_Shader_Set_Uniform_I, -1, false);
    Function_Add("shader_set_uniform_i_array", F_Shader_Set_Uniform_I_Array, 2, false);
    Function_Add("shader_set_uniform_f", F_Shader_Set_Uniform_F, -1, false);
    Function_Add("shader_set_uniform_f_array", F_Shader_Set_Uniform_F_Array, 2, false);
    Function_Add("shader_set_uniform_matrix", F_Shader_Set_Uniform_Matrix, 1, false);
    Function_Add("shader_set_uniform_matrix_array", F_Shader_Set_Uniform_Matrix_Array, 2, false);
    Function_Add("shader_is_compiled", F_Shader_Is_Compiled, 1, false);
    Function_Add("shaders_are_supported", F_Shaders_Are_Supported, 0, false);
    Function_Add("texture_set_stage", F_Shader_Set_Texture, 2, false);
    Function_Add("texture_get_texel_width", F_Texture_Get_Texel_Width, 1, false);
    Function_Add("texture_get_texel_height", F_Texture_Get_Texel_Height, 1, false);
}
