// labels: data buffers files runner
// The runner process on the background save test game, with the collector on: three saves in a
// group give one event 72 and land in the group's folder of the save area, a load brings one back,
// and a device-bound map file reads back on the device that wrote it.
#include <string>
#include <vector>

#include "files_fixture.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

using test_process::RunProcess;
using test_process::TraceLines;

using AsyncGameRun = FilesFixture;

TEST_F(AsyncGameRun, AGroupOfSavesIsOneEventAndItsFilesLoadBack)
{
    const std::string xdg = root + "/xdg";
    test_process::Result r = RunProcess("cd '" + root + "' && XDG_DATA_HOME='" + xdg + "' timeout 60 " +
                                        std::string(VX_ASYNC_GAME_EXE) + " -game '" + VX_ASYNC_GAME_FILE + "' 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "in the group -1 -1 -1, the group's request 0",
        "device-bound map: new 1 level 7",
        "event 72: the group status 1 error 0",
        "event 72: the load status 1 error 0",
        "loaded back: efgh",
        "events 2",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
    const std::string saveDir = xdg + "/async_game/";
    EXPECT_EQ(Slurp(saveDir + "slot1/a.dat"), "abcd");
    EXPECT_EQ(Slurp(saveDir + "slot1/b.dat"), "efgh");
    EXPECT_EQ(Slurp(saveDir + "slot1/c.dat"), "abcdefgh");
    EXPECT_EQ(Slurp(saveDir + "player.dat").size() > 80, true);
}
