// labels: game builtins
// links: vx_game
// The script and sprite built-ins the text renderer leans on, in the real game headless in the real
// runner: whether a script exists, a script's name by index and by method value, and a sprite made
// from one area of a surface.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/function_table.h"
#include "tests/game/game_harness.h"

namespace {

using game_harness::Harness;
using kvl::Value;

Value RunnerScriptSpriteBuiltinsCall(const char* fn, std::initializer_list<Value> args = {})
{
    return Harness::Call(fn, args);
}
std::string Text(const Value& v)
{
    const char* t = kvl::Text(v);
    return t ? t : "<not a string>";
}

class RunnerBuiltins : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_game = new Harness;
        ASSERT_TRUE(s_game->Start()) << s_game->Error();
    }
    static void TearDownTestSuite()
    {
        delete s_game;
        s_game = nullptr;
    }
    static Harness* s_game;
};
Harness* RunnerBuiltins::s_game = nullptr;

TEST_F(RunnerBuiltins, ScriptsAreFoundAndNamed)
{
    const Value script(kFunctionIdScriptBase + scr::glint_bake_shader);
    EXPECT_TRUE(kvl::Truthy(RunnerScriptSpriteBuiltinsCall("script_exists", {script})));
    EXPECT_FALSE(kvl::Truthy(RunnerScriptSpriteBuiltinsCall("script_exists", {Value(kFunctionIdScriptBase + 99999)})))
        << "a missing script";
    EXPECT_EQ(Text(RunnerScriptSpriteBuiltinsCall("script_get_name", {script})), "glint_bake_shader");
    // The global a script file binds holds a method of the script, named as the script.
    EXPECT_EQ(Text(RunnerScriptSpriteBuiltinsCall("script_get_name", {Harness::Global(var::glint_bake_shader)})),
              "glint_bake_shader");
}

TEST_F(RunnerBuiltins, ASpriteIsMadeFromASurfacesArea)
{
    const Value surface = RunnerScriptSpriteBuiltinsCall("surface_create", {Value(16), Value(16)});
    RunnerScriptSpriteBuiltinsCall("surface_set_target", {surface});
    RunnerScriptSpriteBuiltinsCall("draw_clear", {Value(0x0000FF)});
    RunnerScriptSpriteBuiltinsCall("draw_set_colour", {Value(0x00FF00)});
    RunnerScriptSpriteBuiltinsCall("draw_rectangle", {Value(2), Value(3), Value(6), Value(9), kvl::Bool(false)});
    RunnerScriptSpriteBuiltinsCall("draw_set_colour", {Value(0xFFFFFF)});
    RunnerScriptSpriteBuiltinsCall("surface_reset_target");
    const Value sprite = RunnerScriptSpriteBuiltinsCall(
        "sprite_create_from_surface",
        {surface, Value(2), Value(3), Value(5), Value(7), kvl::Bool(false), kvl::Bool(false), Value(1), Value(2)});
    RunnerScriptSpriteBuiltinsCall("surface_free", {surface});
    ASSERT_TRUE(kvl::Truthy(RunnerScriptSpriteBuiltinsCall("sprite_exists", {sprite})));
    EXPECT_EQ(kvl::Real(RunnerScriptSpriteBuiltinsCall("sprite_get_width", {sprite})), 5);
    EXPECT_EQ(kvl::Real(RunnerScriptSpriteBuiltinsCall("sprite_get_height", {sprite})), 7);
    EXPECT_EQ(kvl::Real(RunnerScriptSpriteBuiltinsCall("sprite_get_xoffset", {sprite})), 1);
    EXPECT_EQ(kvl::Real(RunnerScriptSpriteBuiltinsCall("sprite_get_yoffset", {sprite})), 2);

    // Drawn back, it holds the area and nothing around it.
    const Value back = RunnerScriptSpriteBuiltinsCall("surface_create", {Value(16), Value(16)});
    RunnerScriptSpriteBuiltinsCall("surface_set_target", {back});
    RunnerScriptSpriteBuiltinsCall("draw_clear", {Value(0)});
    RunnerScriptSpriteBuiltinsCall("draw_sprite", {sprite, Value(0), Value(1), Value(2)});
    RunnerScriptSpriteBuiltinsCall("surface_reset_target");
    game_harness::Picture p = Harness::SurfacePicture(kvl::Int(back));
    RunnerScriptSpriteBuiltinsCall("surface_free", {back});
    auto green = [&](int x, int y) {
        const uint8_t* px = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
        return px[0] < 16 && px[1] > 240 && px[2] < 16;
    };
    EXPECT_TRUE(green(0, 0) && green(4, 6) && green(2, 3));
    EXPECT_FALSE(green(5, 0) || green(0, 7));
}

}  // namespace
