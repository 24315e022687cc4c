// labels: files runner
// The runner process on the file test game, headless and with the collector on: settings go to
// an INI file in the XDG save folder and read back, a climbing name writes nothing, and the
// high-score table reaches hiscore.dat at shut-down.
#include <string>
#include <vector>

#include "files_fixture.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

using test_process::RunProcess;
using test_process::TraceLines;

using FilesGameRun = FilesFixture;

TEST_F(FilesGameRun, IniAndHighScoreInTheSaveFolder)
{
    // The game file lies two folders below the root, so the climbing name would land in it.
    const std::string gameDir = root + "/a/b/";
    ASSERT_EQ(std::system(("mkdir -p '" + gameDir + "' && cp '" + VX_FILES_GAME_FILE + "' '" + gameDir + "'").c_str()), 0);
    // A file the game ships, and one beside its folder that it must not read.
    ASSERT_EQ(std::system(("mkdir -p '" + gameDir + "data'").c_str()), 0);
    Put(gameDir + "data/start_level.csv", "a,b,c\n");
    Put(root + "/a/secret.csv", "s\n");
    const std::string xdg = root + "/xdg";
    // Run from the root, so that everything above lies under the current directory.
    test_process::Result r =
        RunProcess("cd '" + root + "' && XDG_DATA_HOME='" + xdg + "' " + std::string(VX_FILES_GAME_EXE) + " -game '" +
                   gameDir + "files_game.ios' -headless 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "closed [player]\\r\\nname=\"ann\"\\r\\n[game]\\r\\nlevel=\"3.000000\"\\r\\n",
        "read name ann level 3 gone 0",
        "after empty open level 3.000000",
        "escape section 0",
        "from text y 2 z 0 missing 5",
        "text close [x]\\r\\nz=\"abc\"\\r\\ny=\"2abc\"\\r\\n",
        "nothing open close []",
        "csv 2x2 cell h,d missing -1",
        "own csv 3x1 beside -1",
        "text slot 1 read first|\\r\\n|second eof 1 escape -1",
        "after destroy journal 1 backup 0",
        "bin first 1 size 3",
        "params 4 -game| env " + xdg,
        "find day.txt||",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
    const std::string saveDir = xdg + "/files_game/";
    EXPECT_EQ(Slurp(saveDir + "journal/day.txt"), "first\r\nsecond");
    EXPECT_FALSE(Exists(root + "/x.txt"));
    EXPECT_EQ(Slurp(saveDir + "state.bin"), "\x01\xC8\x03");
    EXPECT_EQ(Slurp(saveDir + "settings.ini"), "[player]\r\nname=\"ann\"\r\n[game]\r\nlevel=\"3.000000\"\r\n");
    // Nothing escaped: not beside the game, not above the save folder.
    EXPECT_FALSE(Exists(root + "/escape.ini"));
    EXPECT_FALSE(Exists(root + "/a/escape.ini"));
    EXPECT_FALSE(Exists(xdg + "/escape.ini"));
    EXPECT_FALSE(Exists(saveDir + "escape.ini"));
    const std::string scores = Slurp(saveDir + "hiscore.dat");
    ASSERT_EQ(scores.size(), 168u - 8 + 3 + 1);
    EXPECT_EQ(scores.substr(0, 4), "HISC");
    EXPECT_EQ(scores.substr(8, 8), std::string("\x03\0\0\0ann\xF0", 8));
    EXPECT_EQ(scores.substr(16, 4), std::string("\xF4\x01\0\0", 4));
    // No temporary file is left behind.
    EXPECT_FALSE(Exists(saveDir + "hiscore.dat.tmp"));
    EXPECT_FALSE(Exists(saveDir + "settings.ini.tmp"));
}
