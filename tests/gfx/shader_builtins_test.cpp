// labels: primitives gl
// links: EGL
// Selecting user shaders from scripts, by the pixels drawn: a selection that changes flushes the
// queued batch first, so what was queued keeps the old program; one that changes nothing does not
// flush. Handles are checked, and texture queries take the one texture resolver.
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/gfx/gfx_builtins.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "tests/gfx/draw_fixture.h"
#include "tests/gfx/colours.h"

namespace {

const char* const kVS =
    "#version 120\n"
    "attribute vec3 in_Position;\n"
    "uniform mat4 kv_Matrices[5];\n"
    "void main() { gl_Position = kv_Matrices[4] * vec4(in_Position, 1.0); }\n";
const char* const kGreenPS =
    "#version 120\n"
    "uniform vec4 u_tint;\n"
    "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0) + u_tint; }\n";

class ShaderBuiltins : public DrawWindow {
protected:
    void SetUp() override
    {
        DrawWindow::SetUp();
        if (IsSkipped()) return;
        const char* sources[8] = {nullptr, nullptr, kVS, kGreenPS};
        const void* extra[6] = {};
        const uint32_t lengths[4] = {};
        Shader* s = AddShader("sh_green", 0, sources, extra, lengths, 0, nullptr);
        Shader_Load(s);
        ASSERT_GE(s->program, 0) << (s->error ? s->error : "");
        for (int i = 0; i < g_ShaderTotal; ++i)
            if (GetShader(i) == s) m_green = i;
        static bool s_registered = false;
        if (!s_registered) InitShaderFunctions();
        s_registered = true;
    }
    void TearDown() override
    {
        if (g_UsingGL2 == 1) {
            VXKVL_shader_reset();
            Shader_FreeUserShaders();
        }
        DrawWindow::TearDown();
    }

    double Call(const char* name, std::vector<RValue> args)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        RValue result = MakeUndefined();
        if (id >= 0) the_functions[id].f_routine(result, nullptr, nullptr, int(args.size()), args.data());
        return result.val;
    }

    int m_green = -1;
};

TEST_F(ShaderBuiltins, AChangeFlushesSoQueuedDrawsKeepTheOldProgram)
{
    VXKVL_draw_set_colour(0x0000FF);
    VXKVL_draw_rectangle(0, 0, 7, 7, false);  // queued under the built-in program
    VXKVL_shader_set(m_green);
    EXPECT_EQ(g_CurrentVertexCount, 0) << "the change drew the queue first";
    EXPECT_EQ(Call("shader_current", {}), m_green);
    VXKVL_draw_rectangle(10, 0, 17, 7, false);  // queued under the user shader
    VXKVL_shader_reset();
    EXPECT_EQ(Call("shader_current", {}), -1);
    EXPECT_EQ(At(3, 3), kRed);
    EXPECT_EQ(At(13, 3), kGreen);
}

TEST_F(ShaderBuiltins, ASelectionThatChangesNothingDoesNotFlush)
{
    VXKVL_draw_rectangle(0, 0, 3, 3, false);
    VXKVL_shader_set(-1);
    EXPECT_GT(g_CurrentVertexCount, 0);
    VXKVL_shader_set(m_green);
    VXKVL_draw_rectangle(0, 0, 3, 3, false);
    VXKVL_shader_set(m_green);
    EXPECT_GT(g_CurrentVertexCount, 0) << "already pending and active";
    // Picking another and coming back before anything is drawn undoes the change unflushed.
    Graphics::Flush();
    VXKVL_draw_rectangle(0, 0, 3, 3, false);
    VXKVL_shader_set(-1);
    EXPECT_EQ(g_CurrentVertexCount, 0);
}

TEST_F(ShaderBuiltins, HandlesAreCheckedAndUniformsFound)
{
    EXPECT_EQ(ErrorOf([&] { VXKVL_shader_set(m_green + 1); }), "Illegal shader handle");
    EXPECT_EQ(ErrorOf([&] { VXKVL_shader_set(-2); }), "Illegal shader handle");
    EXPECT_EQ(ErrorOf([&] { Call("shader_get_name", {MakeReal(g_ShaderTotal)}); }),
              "Illegal shader index " + std::to_string(g_ShaderTotal));
    EXPECT_EQ(ErrorOf([&] { Call("shader_is_compiled", {MakeReal(-1)}); }), "Illegal shader handle");
    EXPECT_EQ(Call("shader_is_compiled", {MakeReal(m_green)}), 1);
    RValue name = MakeUndefined();
    VXCreateString(&name, "u_tint");
    EXPECT_GE(Call("shader_get_uniform", {MakeReal(m_green), name}), 0);
    FREE_RValue(&name);
    VXCreateString(&name, "u_missing");
    EXPECT_EQ(Call("shader_get_uniform", {MakeReal(m_green), name}), -1);
    FREE_RValue(&name);
    // Uploads with no user shader active, or to an absent uniform, do nothing and raise nothing.
    EXPECT_EQ(ErrorOf([&] { Call("shader_set_uniform_f", {MakeReal(-1), MakeReal(1)}); }), "");
    EXPECT_EQ(ErrorOf([&] {
                  Call("shader_set_uniform_f_array", {MakeReal(0), MakeReal(1)});
              }),
              "Illegal argument type");
}

// The selection's built-ins take what scripts give them: shader_reset() and shader_current() no
// argument, so that an interpreted script's call is not refused.
TEST_F(ShaderBuiltins, TheSelectionsBuiltinsTakeTheArgumentsScriptsGive)
{
    const struct {
        const char* name;
        int argc;
    } cases[] = {{"shader_reset", 0}, {"shader_current", 0}, {"shader_set", 1}, {"shader_get_uniform", 2}};
    for (const auto& c : cases) {
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(c.name, &id)) << c.name;
        EXPECT_EQ(ErrorOf([&] { Function_ArgumentsEnough(&the_functions[id], c.argc); }), "") << c.name;
    }
}

// A script array reaches a uniform array whole, however long, and each upload replaces the last:
// the colour is read from its 3rd, 70th and 80th values.
TEST_F(ShaderBuiltins, ArraysOfAnyLengthReachTheUniform)
{
    const char* ps =
        "#version 120\n"
        "uniform float u_vals[80];\n"
        "void main() { gl_FragColor = vec4(u_vals[2], u_vals[69], u_vals[79], 1.0); }\n";
    const char* sources[8] = {nullptr, nullptr, kVS, ps};
    const void* extra[6] = {};
    const uint32_t lengths[4] = {};
    Shader* s = AddShader("sh_array", 0, sources, extra, lengths, 0, nullptr);
    Shader_Load(s);
    ASSERT_GE(s->program, 0) << (s->error ? s->error : "");
    int handle = -1;
    for (int i = 0; i < g_ShaderTotal; ++i)
        if (GetShader(i) == s) handle = i;
    RValue name = MakeUndefined();
    VXCreateString(&name, "u_vals");
    const double uniform = Call("shader_get_uniform", {MakeReal(handle), name});
    FREE_RValue(&name);
    ASSERT_GE(uniform, 0);
    struct Case {
        const char* what;
        int length;
        std::vector<int> ones;  // the values that are 1, the rest 0
        uint32_t want;
    };
    const Case cases[] = {
        {"three values", 3, {2}, kRed},
        {"all eighty", 80, {69, 79}, 0xFFFFFF00u},
        {"seventy, after eighty: the rest stays", 70, {2}, 0xFFFF00FFu},
    };
    VXKVL_shader_set(handle);
    for (const Case& c : cases) {
        RValue array = MakeUndefined();
        array.kind = VALUE_ARRAY;
        array.pRefArray = ARRAY_RefAlloc();
        for (int i = c.length - 1; i >= 0; --i) {
            RValue v = MakeReal(0);
            for (int one : c.ones) v.val = one == i ? 1 : v.val;
            SET_RValue(&array, &v, nullptr, i);
        }
        Call("shader_set_uniform_f_array", {MakeReal(uniform), array});
        VXKVL_draw_rectangle(0, 0, 7, 7, false);
        Graphics::Flush();
        EXPECT_EQ(At(3, 3), c.want) << c.what;
        array.pRefArray->Free(false);
    }
    VXKVL_shader_reset();
}

// An upload that repeats what the uniform holds from the last upload through its handle does not
// reach GL; any other does, whatever was uploaded before it. Shown by the pixels, and by a value
// written into GL behind the handle's back, which only an upload that reaches GL replaces.
TEST_F(ShaderBuiltins, OnlyAnUploadThatChangesTheUniformReachesGL)
{
    RValue name = MakeUndefined();
    VXCreateString(&name, "u_tint");
    const double uniform = Call("shader_get_uniform", {MakeReal(m_green), name});
    FREE_RValue(&name);
    ASSERT_GE(uniform, 0);
    const GLSLShader* program = Shader_Get(GetShader(m_green)->program);
    ASSERT_NE(program, nullptr);
    const GLint location = g_GL.GetUniformLocation(GLuint(program->program), "u_tint");
    constexpr uint32_t kYellow = 0xFF00FFFFu, kCyan = 0xFFFFFF00u;
    struct Step {
        const char* what;
        bool array;  // through shader_set_uniform_f_array
        float red, blue;
        bool behind;  // GL is given red 0, blue 0 first, behind the handle's back
        uint32_t want;
    };
    const Step steps[] = {
        {"red", false, 1, 0, false, kYellow},
        {"red again", false, 1, 0, false, kYellow},
        {"blue", false, 0, 1, false, kCyan},
        {"red, held two uploads ago", false, 1, 0, false, kYellow},
        {"red again, GL written behind: not uploaded", false, 1, 0, true, kGreen},
        {"blue, GL written behind: uploaded", false, 0, 1, true, kCyan},
        {"blue as an array: another form, uploaded", true, 0, 1, true, kCyan},
        {"blue as an array again: not uploaded", true, 0, 1, true, kGreen},
        {"red as an array", true, 1, 0, false, kYellow},
    };
    VXKVL_shader_set(m_green);
    for (const Step& st : steps) {
        VXKVL_draw_rectangle(0, 0, 7, 7, false);
        Graphics::Flush();
        if (st.behind) g_GL.Uniform4fv(location, 1, std::vector<float>{0, 0, 0, 0}.data());
        if (st.array) {
            RValue array = MakeUndefined();
            array.kind = VALUE_ARRAY;
            array.pRefArray = ARRAY_RefAlloc();
            const double values[4] = {st.red, 0, st.blue, 0};
            for (int i = 3; i >= 0; --i) {
                RValue v = MakeReal(values[i]);
                SET_RValue(&array, &v, nullptr, i);
            }
            Call("shader_set_uniform_f_array", {MakeReal(uniform), array});
            array.pRefArray->Free(false);
        } else {
            Call("shader_set_uniform_f",
                 {MakeReal(uniform), MakeReal(st.red), MakeReal(0), MakeReal(st.blue), MakeReal(0)});
        }
        VXKVL_draw_rectangle(0, 0, 7, 7, false);
        Graphics::Flush();
        EXPECT_EQ(At(3, 3), st.want) << st.what;
    }
    VXKVL_shader_reset();
}

TEST_F(ShaderBuiltins, TexelSizesComeFromTheResolvedTexture)
{
    int id = GR_Texture_Create_Empty(256, 4, false, false, 4);
    RValue wild = MakeReal(0);
    wild.kind = VALUE_PTR;
    wild.ptr = reinterpret_cast<void*>(uintptr_t(0x1234));
    EXPECT_EQ(Call("texture_get_texel_width", {MakeReal(id)}), 0.00390625);
    EXPECT_EQ(Call("texture_get_texel_height", {MakeReal(id)}), 0.25);
    EXPECT_EQ(Call("texture_get_texel_width", {MakeReal(-1)}), 1);
    EXPECT_EQ(Call("texture_get_texel_width", {wild}), 1);
    // A wild value binds no texture rather than reading through it.
    EXPECT_EQ(ErrorOf([&] { Call("texture_set_stage", {MakeReal(1), wild}); }), "");
}

}  // namespace
