// labels: room_layers shell gl runner
// The effects game run by the runner process on SDL's off-screen driver, with the collector on:
// effect definitions from the game data, filters made from them with the game's shader, and
// their parameters as scripts read and write them, and a room whose effect layer filters what is
// drawn under it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

TEST(EffectsGame, ScriptsMakeFiltersAndReadAndWriteTheirParameters)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_EFFECTS_GAME_EXE) + " -game \"" +
                                 VX_EFFECTS_GAME_FILE + "\" 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "made fx_invert with g_Strength g_Tint",
        "defaults strength 1 tint 1 0 0 0",
        "set strength 0.25 tint 0 1 0 1, unknown -1",
        "copied strength 0.25",
        "no shader gives -1",
        "broken definition gives -1",
        "pixel after a step-event pass 255",
        "room layer holds fx_invert at strength 0.5",
        "layer holds fx_invert",
        "cleared layer gives -1, missing layer gives -1",
        // The room's inverting filter at half strength, over the red drawn under it.
        "filtered red reads 128 128 128",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("Malformed parameter in filter/effect fx_broken"), std::string::npos) << r.out;
}
