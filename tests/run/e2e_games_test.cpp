// labels: e2e runner
// shards: 4
// Writer-made test games run by the runner process as a player starts it: real start-up, the
// collector on (no -headless), under the sanitizers of the build. Each checks the trace its
// compiled code prints.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using test_process::RunProcess;
using test_process::TraceLines;

std::string Game(const char* exe, const std::string& data, const std::string& extra = "")
{
    return std::string(exe) + " -game \"" + data + "\" " + extra + " 2>&1";
}

TEST(E2EGames, TwoRoomsWithAPersistentInstanceThatKeepsItsState)
{
    test_process::Result r = RunProcess(Game(VX_ROOMS_GAME_EXE, VX_ROOMS_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "keeper create",         "local 100002 create",
        "room 0 code",           "keeper in room 0: depth -7 visible 0 mask 3 listed 1 first 1",
        "local 100002 room end", "local 100003 create",
        "room 1 code",           "keeper in room 1: depth -7 visible 0 mask 3 listed 1 first 1",
        "local 100003 room end",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

// The sleeping room's instances and what only they hold outlive collections of every generation.
TEST(E2EGames, APersistentRoomSleepsThroughCollections)
{
    test_process::Result r = RunProcess(Game(VX_PERSIST_ROOM_GAME_EXE, VX_PERSIST_ROOM_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> expected;
    for (int k = 1; k <= 6; ++k)
        expected.push_back("home " + std::to_string(k) + ": sleepers 4, intact 4, room starts " +
                           std::to_string(4 * k));
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

TEST(E2EGames, ARoomOfManyInstancesStartsInOrder)
{
    test_process::Result r = RunProcess(Game(VX_ROOM_START_GAME_EXE, VX_ROOM_START_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "created 239, in placement order 1",
        "room start 150, in list order 1",
        "game start 150, in list order 1",
        "listed 305, in depth order 1, found 301",
        "objects 1 89 91 59 62, the parent's with its child 150",
        "object lists in placement order 1, elements found 305",
        "on the room's own layer 3, instances on it 3",
        "shifted 3, their new object's create 3, the old one's 0",
        // A third of the low ones destroyed, twenty each of child and quiet made.
        "destroyed 30 gone 30, made 40 found 40, listed 315",
        "objects 1 59 91 79 82, the parent's with its child 170",
        "object lists in placement order 1, elements found 315",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

// More instances than one block of the pool holds, their memory made ahead while the room fills:
// nothing a script sees differs from a room filled one allocation at a time.
TEST(E2EGames, ARoomFilledAheadHoldsWhatEachCreateEventWrote)
{
    test_process::Result r = RunProcess(Game(VX_ROOM_FILL_GAME_EXE, VX_ROOM_FILL_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "created 4000, in placement order 1",
        "listed 4001, in depth order 1, found 4001, intact 4000",
        "objects 1 3186 814",
        "memory in runs 1",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

// A starting room's collision tree holds every placed instance at its box before the first create
// event, whether it was built while the room placed (one depth) or rebuilt after (mixed depths, a
// child that takes part through its parent): queries, the tree and the first collision pass agree.
TEST(E2EGames, AStartingRoomsTreeHoldsEveryPlacedInstance)
{
    test_process::Result r = RunProcess(Game(VX_ROOM_TREE_GAME_EXE, VX_ROOM_TREE_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "room 0 placed 40, in the tree at their boxes 40, create queries agree 40 of 40, built placing 1",
        "room 0 collision events 16, of boxes with boxes 16, as their boxes overlap 1",
        "room 1 placed 40, in the tree at their boxes 40, create queries agree 40 of 40, built placing 1",
        "room 1 collision events 12, of boxes with boxes 2, as their boxes overlap 1",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

TEST(E2EGames, InstancesComeAndGoAndAnimate)
{
    test_process::Result r = RunProcess(Game(VX_INSTANCES_GAME_EXE, VX_INSTANCES_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "child 100004 create",
        "frame 1: children listed 1",
        "sleeper end step 1",
        // A destroyed instance stays listed until the step removes the marked ones.
        "child 100004 destroy",
        "frame 2: children listed 1",
        "sleeper end step 2",
        "frame 3: children listed 0, child found 0",
        // Deactivated in frame 3: out of its object's list, seen once by an iteration that
        // includes the deactivated, and no end step of its own.
        "animation end in frame 4, image 0",
        "frame 4: sleepers listed 0, seen 1, in the room's deactivated list 1",
        "sleeper end step 4",
        "frame 5: sleepers listed 1, seen 1, in the room's deactivated list 0",
        "sleeper end step 5",
        "sleeper end step 6",
        "sleeper end step 7",
        "animation end in frame 8, image 0",
        "sleeper end step 8",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

TEST(E2EGames, FramesArePacedAtTheHeaderGameSpeed)
{
    test_process::Result r = RunProcess(Game(VX_PACING_GAME_EXE, VX_PACING_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    // A frame of the game speed, less the 5 ms the step before it took.
    const std::vector<std::string> expected = {"wait 33333", "frame 1",    "wait 28333",
                                               "frame 2",    "wait 28333", "frame 3"};
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

TEST(E2EGames, UnpacedFramesDoNotWait)
{
    test_process::Result r = RunProcess(Game(VX_PACING_GAME_EXE, VX_PACING_GAME_FILE, "-unpaced"));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {"frame 1", "frame 2", "frame 3"};
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

TEST(E2EGames, AnUncaughtErrorEndsTheRunWithStatusOne)
{
    test_process::Result r = RunProcess(Game(VX_ERROR_GAME_EXE, VX_ERROR_GAME_FILE));
    EXPECT_EQ(r.code, 1) << r.out;
    const std::vector<std::string> expected = {"step 1", "step 2"};
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
    EXPECT_NE(r.out.find("the faulty object gave up in step 2"), std::string::npos) << r.out;
}

// An error raised outside any event goes the same way as one in an event: the framed message,
// status 1, a normal shut-down and no later code of the game. So does one in the events the
// game's end runs, whose heading names the event.
TEST(E2EGames, AnUncaughtErrorOutsideAnEventEndsTheRunWithStatusOne)
{
    const std::vector<std::string> order = {"start", "precreate", "create",   "instance",
                                            "room",  "step",      "clean-up", "game end"};
    const struct {
        const char* where;
        const char* heading;  // the event the framed message names, null outside any event
    } places[] = {
        {"start", nullptr},
        {"precreate", nullptr},
        {"instance", nullptr},
        {"room", nullptr},
        {"clean-up", "of CleanUp Event\nfor object obj_keeper:"},
        {"game end", "of Other Event: Game End\nfor object obj_victim:"},
    };
    for (const auto& place : places) {
        const char* where = place.where;
        test_process::Result r = RunProcess(std::string("VX_RAISE_IN='") + where + "' " +
                                            Game(VX_OUTSIDE_ERROR_GAME_EXE, VX_OUTSIDE_ERROR_GAME_FILE));
        EXPECT_EQ(r.code, 1) << where << "\n" << r.out;
        std::vector<std::string> expected;
        for (const std::string& step : order) {
            expected.push_back(step);
            if (step == where) break;
        }
        EXPECT_EQ(TraceLines(r.out), expected) << where << "\n" << r.out;
        const std::string framed = std::string(92, '#') + "\n";
        const size_t rule = r.out.find(framed);
        EXPECT_NE(rule, std::string::npos) << where << "\n" << r.out;
        EXPECT_NE(r.out.find(std::string("raised in the ") + where + " code", rule), std::string::npos) << where << "\n"
                                                                                                        << r.out;
        if (place.heading) EXPECT_NE(r.out.find(place.heading, rule), std::string::npos) << where << "\n" << r.out;
        EXPECT_EQ(r.out.find("<Unknown Event>"), std::string::npos) << where << "\n" << r.out;
    }
    test_process::Result r = RunProcess(Game(VX_OUTSIDE_ERROR_GAME_EXE, VX_OUTSIDE_ERROR_GAME_FILE));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(TraceLines(r.out), order) << r.out;
}

// Each frame's number-to-text conversions are let go when the next frame begins.
TEST(E2EGames, MemoryStaysFlatWhileAGameConvertsNumbersToText)
{
    test_process::Result r = RunProcess(Game(VX_NURSERY_GAME_EXE, VX_NURSERY_GAME_FILE, "-unpaced"));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {"frames 10000, conversions 98894000 characters, grown within 1 MB 1"};
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

// Each game ends for its persistent instance (its clean-up event runs) and none of it reaches
// the next game.
TEST(E2EGames, ARestartedGameStartsWithNoneOfTheOldOnesPersistentInstances)
{
    test_process::Result r = RunProcess(Game(VX_RESTART_GAME_EXE, VX_RESTART_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> expected;
    for (int game = 1; game <= 3; ++game) {
        const std::string g = "game " + std::to_string(game) + ": ";
        for (const char* line : {"create, keepers 1", "game start, keepers 1", "step 2, keepers 1", "clean-up"})
            expected.push_back(g + line);
    }
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

// Each asset kind by its name, as a constant, in the resource object and as a bare name on the
// global object of a script-object project; the rows of the running frame and the room's
// background slots.
TEST(E2EGames, EveryAssetKindIsFoundByNameAndTheFrameRowsRead)
{
    test_process::Result r = RunProcess(Game(VX_ASSETS_GAME_EXE, VX_ASSETS_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "obj_probe: index 0 type 0, constant 0, resource 0, global 0",
        "spr_block: index 0 type 1, constant 0, resource 0, global 0",
        "snd_beep: index 0 type 2, constant 0, resource 0, global 0",
        "rm_probe: index 0 type 3, constant 0, resource 0, global 0",
        // A background is a tile set to the new generation.
        "bg_tile: index 0 type 9, constant 0, resource 0, global 0",
        "pth_line: index 0 type 5, constant 0, resource 0, global 0",
        // A script's id, its table index in the resource object and on the global object.
        "scr_probe: index 100000 type 6, constant 100000, resource 0, global 0",
        "fnt_label: index 0 type 7, constant 0, resource 0, global 0",
        "sh_plain: index 0 type 10, constant 0, resource 0, global 0",
        "no_such_asset: index -1 type -1, constant -1, resource -12345, global -12345",
        "by bare name: sprite spr_block 4x4, sound snd_beep",
        "Object still the constructor: 1",
        "fps_real above 0 1, finite 1",
        "application_surface a surface",
        "background 0: 4x4, background 1 (no such asset): 0x0",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

// A carried instance finds its layer by name in each room it enters.
TEST(E2EGames, ACarriedInstanceKeepsItsLayerByName)
{
    test_process::Result r = RunProcess(Game(VX_CARRY_LAYER_GAME_EXE, VX_CARRY_LAYER_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "room 0: on layer actors at 100, depth 100",
        "room 1: on layer actors at -50, depth -50",
        "room 2: on layer actors at -50, depth -50",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

TEST(E2EGames, RoomRowsReadAndSet)
{
    test_process::Result r = RunProcess(Game(VX_ROWS_GAME_EXE, VX_ROWS_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "room 1: speed 45, 100x80, first 1, last 0",
        "set: speed 30, width 120",
        "asked for room 0, still in room 1",
        "room 0: speed 20, 50x40, first 1, last 0",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

TEST(E2EGames, ScriptObjectModeRunsEachScriptBodyOnceWithTheGlobalObject)
{
    test_process::Result r = RunProcess(Game(VX_SCRIPT_MODE_GAME_EXE, VX_SCRIPT_MODE_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "game start: self global 1, other global 1",
        "scr_first body: self global 1, other global 1, 0 arguments",
        "scr_second body: self global 1, other global 1, 0 arguments",
        "room code: self global 1, other global 1",
        "step",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

TEST(E2EGames, VariablesByNameAsyncEventsAndTheCallStack)
{
    test_process::Result r = RunProcess(Game(VX_VARIABLES_GAME_EXE, VX_VARIABLES_GAME_FILE));
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "struct: lives 3, exists 1, count 1",
        "set_post gave 3, now 5",
        "removed: exists 0, count 0",
        "self: score 42, first name score",
        "call stack: 2 entries, innermost obj_probe_Step_0:8",
        "native: add 5.5, hello Ann",
        "asked for event 70",
        // The event system owns the map from then on: it is gone once the event has run.
        "event 70 in step 1: map exists 1",
        "step 2: map exists 0",
    };
    EXPECT_EQ(TraceLines(r.out), expected) << r.out;
}

// The rooms game from a folder whose name holds spaces, with its console copied into a file
// whose name holds them too.
TEST(E2EGames, PathsWithSpaces)
{
    namespace fs = std::filesystem;
    // One folder a process, so runs side by side never share it.
    const fs::path dir = fs::path(testing::TempDir()) / ("a game folder " + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path data = dir / "rooms game.ios";
    fs::copy_file(VX_ROOMS_GAME_FILE, data, fs::copy_options::overwrite_existing);
    const fs::path log = dir / "console log.txt";
    fs::remove(log);
    test_process::Result r = RunProcess(Game(VX_ROOMS_GAME_EXE, data.string(), "-output \"" + log.string() + "\""));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(TraceLines(r.out).size(), 9u) << r.out;
    std::ifstream in(log);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(TraceLines(logged), TraceLines(r.out));
    fs::remove_all(dir);
}

TEST(E2EGames, AGameWithNoRoomIsRefused)
{
    test_process::Result r = RunProcess(Game(VX_ERROR_GAME_EXE, VX_NOROOM_GAME_FILE));
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("the room order is empty"), std::string::npos) << r.out;
    EXPECT_TRUE(TraceLines(r.out).empty()) << r.out;
}

TEST(E2EGames, HelpPrintsTheOptionsAndRunsNothing)
{
    for (const char* flag : {"--help", "-h"}) {
        test_process::Result r =
            RunProcess(std::string(VX_ROOMS_GAME_EXE) + " " + flag + " -game \"" + VX_ROOMS_GAME_FILE + "\"");
        EXPECT_EQ(r.code, 0) << flag;
        EXPECT_NE(r.out.find("-headless"), std::string::npos) << flag << r.out;
        // The game to run next is offered with the others (chain_run_test runs it).
        EXPECT_NE(r.out.find("\n  -exit <file> "), std::string::npos) << flag << r.out;
        EXPECT_EQ(r.out.find("Entering main loop"), std::string::npos) << flag << r.out;
    }
}

// The runner itself refuses a file option whose name is missing before it starts anything.
TEST(E2EGames, AFileOptionFollowedByAnOptionIsRefusedWithTheUsageLine)
{
    for (const char* flag : {"-record", "-output"}) {
        test_process::Result r = RunProcess(std::string(VX_ROOMS_GAME_EXE) + " -game \"" + VX_ROOMS_GAME_FILE + "\" " +
                                            flag + " -headless 2>&1");
        EXPECT_EQ(r.code, 2) << flag << r.out;
        EXPECT_NE(r.out.find("usage: runner [options]"), std::string::npos) << flag << r.out;
        EXPECT_EQ(r.out.find("Entering main loop"), std::string::npos) << flag << r.out;
    }
}

}  // namespace
