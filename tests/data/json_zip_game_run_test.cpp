// labels: files json runner
// The runner process on the JSON and zip test game, headless and with the collector on: a level
// archive shipped beside the game unpacks into the save folder with its hostile entries refused,
// and progress goes to JSON text and back with nested lists, structs and 64-bit integers, through
// the JSON built-ins and through the standard JSON object of a script-object project.
#include <string>
#include <vector>

#include "files_fixture.h"
#include "tests/data/zip_writer.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

using test_process::RunProcess;
using test_process::TraceLines;

using JsonZipGameRun = FilesFixture;

TEST_F(JsonZipGameRun, UnpacksLevelsAndKeepsProgressAsJson)
{
    const std::string gameDir = root + "/a/b/";
    ASSERT_EQ(std::system(("mkdir -p '" + gameDir + "' && cp '" + VX_JSON_ZIP_GAME_FILE + "' '" + gameDir + "'").c_str()),
              0);
    Put(gameDir + "levels.zip", ZipArchive({
                                    {"lvl/", ""},
                                    {"lvl/one.txt", "first level"},
                                    {"two.txt", "second level", 0600, false},
                                    {"empty.txt", ""},
                                    {"../escape.txt", "out"},
                                    {"..\\..\\escape.txt", "out"},
                                    {"/tmp/json_zip_game_abs.txt", "out"},
                                }));
    const std::string xdg = root + "/xdg";
    test_process::Result r =
        RunProcess("cd '" + root + "' && XDG_DATA_HOME='" + xdg + "' " + std::string(VX_JSON_ZIP_GAME_EXE) +
                   " -game '" + gameDir + "json_zip_game.ios' -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    // Maps write in their storage order, structs in their variables' order.
    const std::vector<std::string> expected = {
        "unzip 7 one first level two second level empty 0 up 0",
        "missing archive 0",
        "encode { \"options\": { \"music\": \"on\" }, \"scores\": [ 120.0, 4.5 ] }",
        "again { \"options\": { \"music\": \"on\" }, \"scores\": [ 120.0, 4.5 ] }",
        "scores size 2",
        "big { \"id\": \"@i64@20000000000001$i64$\", \"time\": 8589934593.0 }",
        "struct",
        "from file",
        "JSON object [ { \"k\": [ 1.5, \"@i64@4000000000000001$i64$\" ] }, null ]",
        "bad text -1",
    };
    // A struct writes its members in its map's cell order, which follows the ids the names were
    // given, so its two lines are checked member by member, and against each other.
    std::vector<std::string> lines = TraceLines(r.out);
    std::string structText, fromFile;
    for (std::string& line : lines) {
        if (line.rfind("struct ", 0) == 0) {
            structText = line.substr(7);
            line = "struct";
        } else if (line.rfind("from file ", 0) == 0) {
            fromFile = line.substr(10);
            line = "from file";
        }
    }
    EXPECT_EQ(lines, expected) << r.out;
    for (const char* member :
         {"\"id\": \"@i64@20000000000001$i64$\"", "\"name\": \"ann\"", "\"board\": [ [ 1.0, 0.0 ], [ 0.0, 2.0 ] ]"})
        EXPECT_NE(structText.find(member), std::string::npos) << member << " in " << structText;
    EXPECT_EQ(fromFile, structText);
    const std::string saveDir = xdg + "/json_zip_game/";
    EXPECT_EQ(Slurp(saveDir + "levels/lvl/one.txt"), "first level");
    struct stat st;
    ASSERT_EQ(stat((saveDir + "levels/two.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(Exists(saveDir + "escape.txt"));
    EXPECT_FALSE(Exists(xdg + "/escape.txt"));
    EXPECT_FALSE(Exists(gameDir + "levels"));
    EXPECT_FALSE(Exists("/tmp/json_zip_game_abs.txt"));
}
