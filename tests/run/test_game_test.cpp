// labels: gamedata
// links: vx_gamedata_writer
// The test game: its game data file and its compiled tables are both generated at build time
// from tests/run/game/test_game.json, so its code indices and its function table agree.
#include <cstring>

#include "runner/core/code_call.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/texture.h"
#include "tests/run/gamedata_fixture.h"
#include "tests/support/tree_path.h"

namespace {
int g_mainRuns = 0;
int g_creates = 0;
}  // namespace

RValue& kvl_GlobalScript_main(CInstance*, CInstance*, RValue& r, int, RValue**)
{
    ++g_mainRuns;
    return r;
}
RValue& kvl_Script_add(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    result = MakeReal(argc >= 2 ? args[0]->val + args[1]->val : 0);
    return result;
}
RValue& kvl_Script_greet(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    result = MakeReal(7);
    return result;
}
void kvl_Object_obj_player_Create_0(CInstance*, CInstance*) { ++g_creates; }

extern SKVLFuncRef* g_Funcs[];
extern SKVLVar* const g_Vars[];

TEST_F(GameDataTest, TestGameLoadsAndRunsItsScripts)
{
    SLLVMVars vars{};
    InitLLVM(&vars);
    g_pLLVMVars = &vars;
    ASSERT_EQ(vars.nFunctions, 4);

    size_t length = 0;
    uint8_t* data = GameData_ReadFile(VX_TEST_GAME_FILE, &length);
    ASSERT_NE(data, nullptr) << GameData_Error();
    ASSERT_TRUE(GetResolution(data, length)) << GameData_Error();
    ASSERT_TRUE(LoadGameData(data, length)) << GameData_Error();
    EXPECT_STREQ(g_pProjectName, "test_game");
    EXPECT_EQ(g_InitialWidth, 320);
    ASSERT_EQ(g_TextureIds.size(), 1u);
    EXPECT_EQ(std::memcmp(GR_Texture_Get_Surface(0)->source, "RAW ", 4), 0);

    ASSERT_TRUE(Script_Prepare()) << GameData_Error();
    EXPECT_EQ(g_mainRuns, 1);

    // Every script is bound to the compiled function of its own name.
    for (int i = 0; i < Script_Number(); ++i) {
        CScript* s = Script_Data(i);
        if (!s) continue;
        EXPECT_EQ(std::string(s->m_pFunction->pName), std::string("kvl_Script_") + Script_Id_Name(100000 + i));
    }

    RValue args[2] = {MakeReal(20), MakeReal(22)};
    RValue result = MakeUndefined();
    ASSERT_TRUE(Script_Perform(Script_Find_Id("add"), nullptr, nullptr, 2, &result, args));
    EXPECT_DOUBLE_EQ(result.val, 42);
    ASSERT_TRUE(Script_Perform(g_Funcs[1]->index, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_DOUBLE_EQ(result.val, 7);

    // The core's call by script id reaches the same functions.
    Code_ResetScriptArray();
    RValue* argv[2] = {&args[0], &args[1]};
    result = MakeUndefined();
    VXKVL_CallScriptFunction(nullptr, nullptr, &result, 2, Script_Find_Id("add"), argv);
    EXPECT_DOUBLE_EQ(result.val, 42);
    VXKVL_CallScriptFunction(nullptr, nullptr, &result, 0, Script_Find_Id("greet"), nullptr);
    EXPECT_DOUBLE_EQ(result.val, 7);
    Code_ResetScriptArray();

    EXPECT_EQ(g_Funcs[0]->index, 100000);  // add
    EXPECT_EQ(g_Funcs[1]->index, 100001);  // greet, stored with the prefix
    int showDebugMessage = -1;
    ASSERT_TRUE(Code_Function_Find("show_debug_message", &showDebugMessage));
    EXPECT_EQ(g_Funcs[2]->index, showDebugMessage);  // resolved to the registered built-in
    EXPECT_EQ(g_Vars[0]->id, 100000);
    EXPECT_GE(g_Vars[2]->id, 100000);  // "x" resolved by name at load
    Script_Free();
    GameData_FreeFile();
}
