// labels: gamedata
// links: vx_gamedata_writer
#include "runner/core/array.h"
#include "runner/core/error.h"
#include "runner/core/value.h"
#include "runner/core/variable_names.h"
#include "runner/run/game_file/room_order.h"
#include "runner/vm/vm_arguments.h"
#include "tests/run/gamedata_fixture.h"

using gamedata::Tag;

namespace {

// Loads script tables against a small hand-made set of compiled functions, then checks lookups,
// the resolving of compiled links, calls and the game-start list. A script's id is its table index
// plus 100000. The functions below report through file-wide variables, which the tests read after
// a call. Loading rewrites ids in the compiled tables, so SetUp restores them and points
// g_pLLVMVars at the tables before each load. Calls come after Script_Prepare, which also runs the
// game-start list.
std::vector<std::string> g_log;
// What Sum last saw in the argument globals while it ran, kept because the globals are put back
// before the test can look.
int g_seenArgc = -1;
RValue* g_seenArgument = nullptr;

// Adds its arguments and gives 0 for none. With exactly two it raises, after noting the globals,
// so one function serves both the normal and the failing call.
RValue& Sum(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    g_seenArgc = g_ArgumentCount;
    g_seenArgument = Argument;
    if (argc == 2) VXError("sum takes one or three numbers");
    double total = 0;
    for (int i = 0; i < argc; ++i) total += args[i]->val;
    result = MakeReal(total);
    return result;
}
CInstance* g_startSelf = nullptr;
CInstance* g_startOther = nullptr;
RValue& Start1(CInstance* self, CInstance* other, RValue& r, int, RValue**)
{
    g_startSelf = self;
    g_startOther = other;
    g_log.push_back("start1");
    return r;
}
RValue& Start2(CInstance*, CInstance*, RValue& r, int, RValue**)
{
    g_log.push_back("start2");
    New_Room = -100;  // ends the game
    return r;
}
RValue& Start3(CInstance*, CInstance*, RValue& r, int, RValue**)
{
    g_log.push_back("start3");
    return r;
}
// Takes only self and other, unlike the script functions, though the table below stores both
// through the same cast; a caller has to use the matching signature.
void Event(CInstance*, CInstance*) { g_log.push_back("event"); }

SKVLLink g_links[] = {{"kvl_Script_sum", 100000},
                      {"kvl_GlobalScript_a", 100001},
                      {"kvl_GlobalScript_b", 100002},
                      {"kvl_GlobalScript_c", 100003},
                      {"kvl_Object_o_Create_0", 100004}};
// The position in this table is the code index that script records and the game-start list refer
// to: 0 is Sum, 1 to 3 are the start functions and 4 is the event.
SKVLFunction g_funcs[] = {
    {"kvl_Script_sum", reinterpret_cast<PFUNC_KVL>(&Sum), &g_links[0]},
    {"kvl_GlobalScript_a", reinterpret_cast<PFUNC_KVL>(&Start1), &g_links[1]},
    {"kvl_GlobalScript_b", reinterpret_cast<PFUNC_KVL>(&Start2), &g_links[2]},
    {"kvl_GlobalScript_c", reinterpret_cast<PFUNC_KVL>(&Start3), &g_links[3]},
    {"kvl_Object_o_Create_0", reinterpret_cast<PFUNC_KVL>(&Event), &g_links[4]},
};
// One variable arrives with its id fixed; the other has -1 and gets an id by name during loading.
SKVLVar g_varScore{"score", 100001}, g_varX{"x", -1};
SKVLVar* g_vars[] = {&g_varScore, &g_varX, nullptr};
// One name for each outcome: a script, a builtin, and nothing at all.
SKVLFuncRef g_refSum{"sum", 0}, g_refShow{"show", 0}, g_refNone{"nothing_here", 0};
SKVLFuncRef* g_refs[] = {&g_refSum, &g_refShow, &g_refNone, nullptr};

class ScriptsTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        // An earlier load may have changed these ids, and a link that resolves to nothing keeps
        // the value it has, so stale ones would carry over.
        for (size_t i = 0; i < 5; ++i) g_links[i].id = int32_t(100000 + i);
        g_varX.id = -1;
        m_vars = SLLVMVars{nullptr, 0, 2, 2, 5, g_vars, g_refs, g_funcs, nullptr};
        g_pLLVMVars = &m_vars;
        g_log.clear();
        New_Room = -1;
    }
    void TearDown() override
    {
        New_Room = -1;
        GameDataTest::TearDown();
    }

    // SCPT: slot 0 "kvl_Script_sum" at code 0, slot 1 empty, slot 2 "sum" at code 0.
    bool LoadScripts(std::vector<gamedata::ScriptRecord> scripts, std::vector<int32_t> glob = {})
    {
        gamedata::GameDataWriter w;
        gamedata::WriteHeader(w, Header());
        gamedata::WriteScripts(w, scripts);
        // The game-start list is a chunk of its own holding code indices, not script ids.
        gamedata::WriteCodeIndexList(w, Tag("GLOB"), glob);
        return Load(w.Finish());
    }
    SLLVMVars m_vars{};
};

}  // namespace

TEST_F(ScriptsTest, TableQueriesAndNamePrefixes)
{
    ASSERT_TRUE(LoadScripts({{true, "kvl_Script_sum", 0}, {false, "", 0}, {true, "sum", 0}, {true, "kvl_Script_x", 0}}))
        << GameData_Error();
    EXPECT_EQ(Script_Number(), 4);
    EXPECT_EQ(Script_Data(1), nullptr);
    EXPECT_EQ(Script_Data(4), nullptr);
    EXPECT_TRUE(Script_Exists(100000));
    // Slot 1 is inside the table but empty, so its id does not count as existing.
    EXPECT_FALSE(Script_Exists(100001));
    EXPECT_STREQ(Script_Name(1), "<undefined>");
    EXPECT_STREQ(Script_Name(2), "sum");
    // The id lookup gives the name without its prefix: "kvl_Script_x" reads as "x".
    EXPECT_STREQ(Script_Id_Name(100003), "x");
    EXPECT_STREQ(Script_Id_Name(100001), "<undefined>");
    // Script_Find returns a table index, while Script_Find_Id below returns an id: 2 here against
    // 100002 there.
    EXPECT_EQ(Script_Find("sum"), 2);
    EXPECT_EQ(Script_Find("missing"), -1);
    // A bare name finds either form; with both present the higher index wins.
    EXPECT_EQ(Script_Find_Id("sum"), 100002);
    EXPECT_EQ(Script_Find_Id("x"), 100003);
    // A name given with its prefix matches slot 0 as stored, although the bare form prefers slot
    // 2.
    EXPECT_EQ(Script_Find_Id("kvl_Script_sum"), 100000);
    EXPECT_EQ(Script_Find_Id("nope"), -1);
}

// The names are found through an index of the loaded table: a table loaded again, or freed,
// answers for what it holds now.
TEST_F(ScriptsTest, NamesAnswerForTheTableLoadedLast)
{
    ASSERT_TRUE(LoadScripts({{true, "kvl_Script_a", 0}, {true, "kvl_Script_b", 0}})) << GameData_Error();
    EXPECT_EQ(Script_Find_Id("a"), 100000);
    // Loaded over the first table without a free between, so "a" must disappear and "b" move from
    // slot 1 to slot 0.
    ASSERT_TRUE(LoadScripts({{true, "kvl_Script_b", 0}})) << GameData_Error();
    EXPECT_EQ(Script_Find_Id("a"), -1);
    EXPECT_EQ(Script_Find_Id("b"), 100000);
    EXPECT_EQ(Script_Find("kvl_Script_b"), 0);
    Script_Free();
    EXPECT_EQ(Script_Find_Id("b"), -1);
    EXPECT_EQ(Script_Find("kvl_Script_b"), -1);
}

TEST_F(ScriptsTest, CompiledTablesAreResolvedAfterTheWalk)
{
    // Registered first so that "show" gets index 1; at index 0 it could not be told from the value
    // the references start with.
    AddBuiltin("first");
    AddBuiltin("show");
    ASSERT_TRUE(LoadScripts({{true, "kvl_Script_sum", 0}})) << GameData_Error();
    EXPECT_EQ(g_refSum.index, 100000);  // "sum" finds the script stored with the prefix
    EXPECT_EQ(g_refShow.index, 1);
    EXPECT_EQ(g_refNone.index, -1);
    EXPECT_EQ(g_links[0].id, 100000);  // resolved to the script
    EXPECT_EQ(g_links[1].id, 100001);  // resolves to nothing: keeps its first id
    EXPECT_GE(g_varX.id, 100000);  // resolved by name
    // The new id must not collide with the one that score already holds.
    EXPECT_NE(g_varX.id, 100001);
    EXPECT_STREQ(Variable_GetName(100001), "score");  // placed at id - 100000
    EXPECT_EQ(Code_Variable_Find("score"), 100001);
}

TEST_F(ScriptsTest, PerformCallsTheCompiledFunctionWithItsArguments)
{
    ASSERT_TRUE(LoadScripts({{true, "sum", 0}})) << GameData_Error();
    ASSERT_TRUE(Script_Prepare()) << GameData_Error();
    // Three values, because Sum raises on two: 1.5 + 2 + 4 = 7.5.
    RValue args[3] = {MakeReal(1.5), MakeReal(2), MakeReal(4)};
    RValue result = MakeUndefined();
    RValue outer = MakeReal(9);
    // Plays the part of a calling script whose arguments are current when the call is made.
    Argument = &outer;
    g_ArgumentCount = 1;
    EXPECT_TRUE(Script_Perform(100000, nullptr, nullptr, 3, &result, args));
    EXPECT_EQ(result.kind, uint32_t(VALUE_REAL));
    EXPECT_DOUBLE_EQ(result.val, 7.5);
    EXPECT_EQ(g_seenArgc, 3);
    EXPECT_EQ(g_seenArgument, args);
    // The caller's arguments are back afterwards.
    EXPECT_EQ(Argument, &outer);
    EXPECT_EQ(g_ArgumentCount, 1);
    // The global points at a local of this test, so it is cleared before that goes out of scope.
    Argument = nullptr;
    g_ArgumentCount = 0;

    // Id 0 is accepted and replaces the earlier 7.5 with 0. The id one past the only script and a
    // negative id are answered with false.
    EXPECT_TRUE(Script_Perform(0, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_DOUBLE_EQ(result.val, 0);
    EXPECT_FALSE(Script_Perform(100001, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_FALSE(Script_Perform(-5, nullptr, nullptr, 0, &result, nullptr));
}

TEST_F(ScriptsTest, PerformPutsTheCallersArgumentsBackWhenTheScriptRaises)
{
    ASSERT_TRUE(LoadScripts({{true, "sum", 0}})) << GameData_Error();
    ASSERT_TRUE(Script_Prepare()) << GameData_Error();
    RValue outer = MakeReal(9);
    Argument = &outer;
    g_ArgumentCount = 1;
    {
        // Two arguments make Sum raise. The inner scope ends their life before the globals are
        // checked, so a pointer left on them would lead to dead storage.
        RValue args[2] = {MakeReal(1), MakeReal(2)};
        RValue result = MakeUndefined();
        EXPECT_THROW(Script_Perform(100000, nullptr, nullptr, 2, &result, args), VXKVLException);
    }
    // The failed call's arguments are gone; the globals lead to the caller's again.
    EXPECT_EQ(Argument, &outer);
    EXPECT_EQ(g_ArgumentCount, 1);
    Argument = nullptr;
    g_ArgumentCount = 0;
}

TEST_F(ScriptsTest, GameStartScriptsRunInOrderUntilTheGameEnds)
{
    VXObjectBase* savedGlobal = g_pGlobal;
    VXObjectBase global(0, VALUE_UNDEFINED);
    g_pGlobal = &global;
    ASSERT_TRUE(LoadScripts({}, {1, 4, 2, 3})) << GameData_Error();
    ASSERT_TRUE(Script_Prepare()) << GameData_Error();
    g_pGlobal = savedGlobal;
    // The list runs as codes 1, 4, 2, 3. Start2 sets New_Room to -100, so code 3 is never called.
    EXPECT_EQ(g_log, (std::vector<std::string>{"start1", "event", "start2"}));
    // Stopping early does not shorten the list: all four entries are still held.
    EXPECT_EQ(g_ppGlobalScripts.size(), 4u);
    // They run with the global object as self and other.
    EXPECT_EQ(reinterpret_cast<VXObjectBase*>(g_startSelf), &global);
    EXPECT_EQ(reinterpret_cast<VXObjectBase*>(g_startOther), &global);
}

// A code index past the compiled table would read outside it; preparation refuses instead.
TEST_F(ScriptsTest, CodeIndexOutsideTheCompiledTableIsACompilationError)
{
    // The compiled table has five functions, 0 to 4, so 5 is the first index outside it. Loading
    // accepts the record; the check comes in Script_Prepare.
    ASSERT_TRUE(LoadScripts({{true, "far", 5}})) << GameData_Error();
    EXPECT_FALSE(Script_Prepare());
    EXPECT_EQ(GameData_Error(),
              "COMPILATION ERROR in Script: far\nits code index is outside the compiled function table");

    SetUp();
    // Code 1 is valid and stands before the bad 99, so the empty log shows that the whole list is
    // checked before its first entry runs.
    ASSERT_TRUE(LoadScripts({}, {1, 99})) << GameData_Error();
    EXPECT_FALSE(Script_Prepare());
    EXPECT_TRUE(g_log.empty());  // nothing runs when the list is bad
    EXPECT_NE(GameData_Error().find("game-start code 99"), std::string::npos);
}

TEST_F(ScriptsTest, ScriptInitAndFreeReport)
{
    ASSERT_TRUE(LoadScripts({{true, "sum", 0}}, {1})) << GameData_Error();
    ASSERT_TRUE(Script_Prepare());
    // Drops what loading and preparing printed, so that the comparison sees only the line from
    // Script_Free.
    console.clear();
    Script_Free();
    EXPECT_EQ(console, "Script_Free called with 1 and global 1\n");
    EXPECT_EQ(Script_Number(), 0);
    ASSERT_TRUE(LoadScripts({{true, "sum", 0}})) << GameData_Error();
    console.clear();
    Script_Init();
    EXPECT_EQ(console, "Script_Init called with Script_Main_number 1\n");
}

// An id from 0 to 99999 would place the name before the start of the name table.
TEST_F(ScriptsTest, CompiledVariableIdBelowTheGameRangeIsRefused)
{
    // Names are placed at id minus 100000, which for 5 would be slot -99995.
    SKVLVar low{"low", 5};
    SKVLVar* vars[] = {&low, nullptr};
    // g_pLLVMVars points at m_vars, so changing this field is enough for the next load to see the
    // new list.
    m_vars.ppVars = vars;
    EXPECT_FALSE(LoadScripts({}));
    EXPECT_EQ(GameData_Error(), "compiled game variable low has id 5, below the game's id range");
}
