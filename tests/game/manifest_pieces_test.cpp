// labels: game gamedata
// links: vx_gamedata_writer
// A game manifest made of pieces: merged into one in the order that keeps the script table and the
// code indices one, objects at their indices, each name once; and the names header generated from
// it, spelled for C++.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runner/core/instance_field_names.h"
#include "tools/gamedata/manifest.h"

namespace {

namespace fs = std::filesystem;

class ManifestPieces : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(::testing::TempDir()) / "manifest_pieces";
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void Write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }
    bool Load(gamedata::Manifest* m, std::string* error)
    {
        return gamedata::LoadManifest((dir / "game.json").string(), *m, *error);
    }
    fs::path dir;
};

const char* kRoot = R"({"pieces": ["a.json", "b.json"], "builtins": ["show_debug_message"],
  "functions": ["kvl_Room_rm_Create"],
  "chunks": [{"tag": "GEN8", "project": "p"}, {"tag": "SCPT"}, {"tag": "GLOB"}, {"tag": "OBJT", "objects": []},
             {"tag": "SPRT", "sprites": [{"name": "bar_spr"}, null]}]})";

TEST_F(ManifestPieces, MergeInOrderWithScriptsFirstAndObjectsAtTheirIndices)
{
    Write("game.json", kRoot);
    Write("a.json", R"({"builtins": ["@@new@@", "show_debug_message"], "variables": ["grid", {"name": "x", "id": -1}],
      "scripts": [{"name": "helper", "function": "kvl_Script_helper"}], "global_scripts": ["kvl_GlobalScript_a"],
      "objects": [{"index": 2, "name": "board_obj",
                   "events": [{"type": 0, "subtype": 0, "function": "kvl_Object_board_obj_Create_0"}]}]})");
    Write("b.json", R"({"builtins": ["count"], "variables": ["grid", "score"],
      "scripts": [{"name": "other", "function": "kvl_Script_other"}],
      "objects": [{"index": 0, "name": "game_obj", "events": []}]})");
    gamedata::Manifest m;
    std::string error;
    ASSERT_TRUE(Load(&m, &error)) << error;
    const std::vector<std::string> functions = {"kvl_Script_helper", "kvl_Script_other", "kvl_Room_rm_Create",
                                                "kvl_GlobalScript_a", "kvl_Object_board_obj_Create_0"};
    EXPECT_EQ(m.functions, functions);
    EXPECT_EQ(m.builtins, (std::vector<std::string>{"show_debug_message", "@@new@@", "count"}));
    ASSERT_EQ(m.variables.size(), 3u);
    EXPECT_EQ(m.variables[0].name, "grid");
    EXPECT_EQ(m.variables[1].id, -1);
    EXPECT_EQ(m.variables[2].name, "score");
    EXPECT_EQ(m.variables[2].id, 100001);
    std::vector<uint8_t> data;
    EXPECT_TRUE(gamedata::BuildGameData(m, data, error)) << error;

    const std::string ids = gamedata::EmitIdsHeader(m);
    // x, resolved by name, is one of the instance's float fields: its place in the runner's list.
    int xField = -1;
    for (int f = 0; f < INSTANCE_FIELD_COUNT; ++f)
        if (std::string(kInstanceFieldNames[f]) == "x") xField = f;
    ASSERT_GE(xField, 0);
    const std::string fields = "\nconstexpr int fields[] = {-1, " + std::to_string(xField) + ", -1, };";
    EXPECT_NE(ids.find(fields), std::string::npos) << fields << "\n" << ids;
    for (const char* line :
         {"    show_debug_message = 0,", "    new_ = 1,", "    count_ = 2,", "    grid = 0,", "    score = 2,",
          "    game_obj = 0,", "    board_obj = 2,", "    helper = 0,", "    other = 1,", "    bar_spr = 0,",
          "\nconstexpr int count = 3;", "\"game_obj\", nullptr, \"board_obj\"",
          // The ids the tables give the variables, by the same index: constants where the code names one.
          // Each source's own tables, not inline ones the linker would merge with a variant's.
          "\nconstexpr int ids[] = {100000, -1, 100001, };", "\nstatic constexpr int IdBeforeLoad(Name v)"})
        EXPECT_NE(ids.find(line), std::string::npos) << line << "\n" << ids;
}

TEST_F(ManifestPieces, RefusesWhatWouldMakeTheTablesDisagree)
{
    struct Case {
        const char* a;
        const char* message;
    } cases[] = {
        {R"({"objects": [{"index": 1, "name": "x"}, {"index": 1, "name": "y"}]})", "object index 1 is given twice"},
        {R"({"objects": [{"name": "x"}]})", "an object needs an \"index\""},
        {R"({"scripts": [{"name": "s", "function": "kvl_Script_s"}, {"name": "t", "function": "kvl_Script_s"}]})",
         "listed twice"},
        {R"({"builtins": "show_debug_message"})", "\"builtins\" must be an array"},
    };
    for (const Case& c : cases) {
        Write("game.json", kRoot);
        Write("a.json", c.a);
        Write("b.json", "{}");
        gamedata::Manifest m;
        std::string error;
        EXPECT_FALSE(Load(&m, &error)) << c.a;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    Write("game.json", R"({"pieces": ["missing.json"], "chunks": [{"tag": "GEN8", "project": "p"}]})");
    gamedata::Manifest m;
    std::string error;
    EXPECT_FALSE(Load(&m, &error));
    EXPECT_NE(error.find("cannot read the piece"), std::string::npos) << error;
}

}  // namespace
