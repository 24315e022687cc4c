// labels: layers e2e runner
// The layer game run by the runner process as a player starts it (real start-up, collector on,
// sanitizers of the build): instances on the dynamic layers of their depths, a layer made at run
// time, depth changes committed between steps, an element moved between layers, a tilemap, the
// order of activation on a layer, and a layer removed with its instances.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

TEST(LayersGame, InstancesMoveBetweenLayersAsTheirDepthsAndLayersChange)
{
    const std::string cmd = std::string(VX_LAYERS_GAME_EXE) + " -game \"" + VX_LAYERS_GAME_FILE + "\" 2>&1";
    test_process::Result r = test_process::RunProcess(cmd);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "start: 0*: 100001 | 100*: 100003 100002",
        "created on Front: depth -50, on its layer 1",
        // The mover that shared its layer goes to a new layer; the one left alone takes its layer
        // along for a small move.
        "depths changed: -50: 100004 | 0*: 100001 | 110*: 100003 | 300*: 100002",
        "depths read 300 and 110.5",
        "moved to Front: element kept 1, layer id is Front's 1",
        "tile 536870915: index 3, flip 1, tilemap on Front 1",
        // Each instance the rebuild of the room's lists moves goes to the tail when deactivated
        // and back to the head when reactivated, in the order the room's lists hold them.
        "deactivated: -50: t 100004- 100002- | 0*: 100001 | 110*: 100003- | 300*:",
        "reactivated: -50: 100002 100004 t | 0*: 100001 | 110*: 100003 | 300*:",
        "Front removed: destroy events 2, Front gone 1",
        "end: 0*: 100001 | 110*: 100003 | 300*:, movers 1",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}

}  // namespace
