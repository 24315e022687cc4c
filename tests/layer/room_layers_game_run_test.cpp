// labels: room_layers e2e runner
// The room layers game run by the runner process with the collector on: a room with a layer of every
// type starts with the exact element lists, ends, and starts again the same after another room;
// a particle system made on the named asset layer sits there, and leaves it when destroyed;
// the layer variable reads an instance's layer and moves it to another; the background layer's
// element, named like its layer, is found by the layer and tinted.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(RoomLayersGame, RoomLayersStartAndEndCleanlyTwiceAndParticlesReachANamedLayer)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_ROOM_LAYERS_GAME_EXE) +
                                 " -game \"" + VX_ROOM_LAYERS_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    // Layers of equal depth keep their order of making, so the instances' dynamic layer follows
    // the data's layer of depth 0; a new element goes before the other non-instance elements.
    const std::string fx = " 15@-20: fx blur";
    const std::string rest = " 11@0:i+i+ dyn@0:i+ 14@20: 13@100:m 10@300:b";
    const std::vector<std::string> expected = {
        "start room 0:" + fx + " 12@-10:qssll" + rest,
        "100002 on 11, 100003 on 11",
        "background of back: found, the same by id: yes, of inst: -1, blend 00ff00",
        "end room 0",
        "start room 1: 20@0: dyn@0:i+ 21@10:i+",
        "100004 on 21",
        "end room 1",
        "start room 0:" + fx + " 12@-10:qssll" + rest,
        "100002 on 11, 100003 on 11",
        "particle system on layer 12, assets is 12:" + fx + " 12@-10:pqssll" + rest,
        "after destroy:" + fx + " 12@-10:qssll" + rest,
        "layer variable: 11 -1",
        "moved: 12, 100002 on 12:" + fx + " 12@-10:i+qssll 11@0:i+ dyn@0:i+ 14@20: 13@100:m 10@300:b",
        "end room 0",
        "start room 1: 20@0: dyn@0:i+ 21@10:i+",
        "100004 on 21",
        "end room 1",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
}
