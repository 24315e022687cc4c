// labels: savegame runner
// The runner process on the saved-game test game, with the collector on: a game saved in its
// second room, with its first room persistent and asleep, and loaded a hundred steps later goes
// through those hundred steps again exactly as it did after the save; a save cut short and one
// with a flipped bit are refused and the game goes on unchanged.
#include <string>
#include <vector>

#include "tests/data/files_fixture.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

using test_process::RunProcess;
using test_process::TraceLines;

using SaveGameRun = FilesFixture;

TEST_F(SaveGameRun, TheStepsAfterALoadRepeatTheStepsAfterTheSave)
{
    const std::string xdg = root + "/xdg";
    test_process::Result r = RunProcess("cd '" + root + "' && XDG_DATA_HOME='" + xdg + "' timeout 120 " +
                                        std::string(VX_SAVEGAME_GAME_EXE) + " -game '" + VX_SAVEGAME_GAME_FILE + "' 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> before, after, notes;
    for (const std::string& line : TraceLines(r.out)) {
        if (line.rfind("p0 ", 0) == 0) before.push_back(line.substr(3));
        else if (line.rfind("p1 ", 0) == 0) after.push_back(line.substr(3));
        else notes.push_back(line);
    }
    ASSERT_EQ(before.size(), 100u) << r.out;
    EXPECT_EQ(after, before) << r.out;
    // The saved steps cover both rooms: the second with its two walkers while the first sleeps,
    // then the first again with its own walker awake.
    EXPECT_EQ(before.front().substr(0, 36), "frame 11 room 1 walkers 2: 100002 as") << before.front();
    EXPECT_NE(before.back().find("room 0 walkers 1: 100002 at"), std::string::npos) << before.back();
    ASSERT_EQ(notes.size(), 1u) << r.out;
    EXPECT_EQ(notes[0].rfind("saved ", 0), 0u);
    // Both damaged saves were refused, each with its reason.
    size_t refused = 0;
    for (size_t at = r.out.find("Saved game refused"); at != std::string::npos;
         at = r.out.find("Saved game refused", at + 1))
        ++refused;
    EXPECT_EQ(refused, 2u) << r.out;
    FILE* f = std::fopen((xdg + "/savegame_game/slot.sav").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    int v = 0;
    ASSERT_EQ(std::fread(&v, 4, 1, f), 1u);
    std::fclose(f);
    EXPECT_EQ(v, 852);
}
