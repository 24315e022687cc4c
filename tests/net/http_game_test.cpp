// labels: net http runner
// The runner process on the HTTP test game, with the collector on, against a server this test
// starts on the loopback interface: each kind of answer reaches the game as event 62 with its
// map, the download lands in the save area, and nothing outside it is written or fetched.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/data/files_fixture.h"
#include "tests/net/http_server.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

using test_process::RunProcess;
using test_process::TraceLines;

using HttpGameRun = FilesFixture;

TEST_F(HttpGameRun, EveryAnswerArrivesAsAnAsynchronousEvent)
{
    test_http::Server server;
    const std::string closed = "http://127.0.0.1:" + std::to_string(test_http::Server::ClosedPort()) + "/";
    const std::string xdg = root + "/xdg";
    test_process::Result r = RunProcess("cd '" + root + "' && timeout 60 env XDG_DATA_HOME='" + xdg +
                                        "' VX_HTTP_GAME_BASE='" + server.Base() + "' VX_HTTP_GAME_CLOSED='" + closed +
                                        "' " + VX_HTTP_GAME_EXE + " -game '" + VX_HTTP_GAME_FILE + "' 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string saveDir = xdg + "/http_game/";
    const std::vector<std::string> expected = {
        "refused before asking: -1 -1",
        "1 get: status 0 http 200 result hello world",
        "2 post: status 0 http 200 result POST application/x-www-form-urlencoded score=12&name=ann",
        "3 file: status 0 http 200 result " + saveDir + "downloads/got.txt",
        "4 missing: status 0 http 404 result not here",
        "5 refused: status -1 http 0",
        "6 redirect to a file: status -1 http 302",
        "7 put: status 0 http 200 result PUT text/plain level 3",
        "file read back: file contents",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
    EXPECT_EQ(Slurp(saveDir + "downloads/got.txt"), "file contents\n");
    EXPECT_FALSE(Exists(root + "/escape.txt"));
    EXPECT_FALSE(Exists(xdg + "/escape.txt"));
}
