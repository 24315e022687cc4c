// labels: packs e2e
// links: X11 z
// The sound-pack import in the packs tests' game, run as a process by the real runner on an X
// display of the test's own, its open dialog answered by xdotool as the driver opens it: an
// archive from another folder unpacks into the save folder's music folder and, after the
// restart, stands last in its mode's list; the same archive again stays listed once; a cancel
// creates nothing and does not restart; "..zip" writes nothing. Skipped, with the reason, where
// no X server can start.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/data/zip_writer.h"
#include "tests/run/process_run.h"
#include "tests/run/virtual_display.h"
#include "tests/support/tree_path.h"

namespace {

namespace fs = std::filesystem;
using test_process::Found;
using test_process::VirtualDisplay;

std::vector<std::string> Said(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("packs: ", 0) == 0) lines.push_back(line.substr(7));
    return lines;
}

std::set<std::string> FilesBelow(const std::string& root)
{
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) out.insert(fs::relative(e.path(), root).string());
    return out;
}

TEST(PacksImport, AnArchiveChosenInTheDialogIsUnpackedAndListedAfterTheRestart)
{
    if (!Found("Xvfb") || !Found("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    VirtualDisplay display;
    if (!display.Up()) GTEST_SKIP() << "no virtual X server could start";
    const std::string tag = std::to_string(getpid());
    const std::string home = ::testing::TempDir() + "vx_packs_import_home_" + tag;
    const std::string from = ::testing::TempDir() + "vx_packs_import_from_" + tag + "/";
    fs::remove_all(home);
    fs::create_directories(from);
    const std::string song =
        "{\"info\": {\"title\": \"Imported\"}, \"loops\": {\"start\": {\"audio\": \"s.ogg\", \"bpm\": 120, "
        "\"length\": 16, \"next\": \"start\", \"progression\": \"p\"}}, \"progressions\": {\"p\": [[\"d\", \"m\", "
        "\"c\", \"k\"]]}, \"drop_groups\": {\"d\": \"d.ogg\"}, \"move_groups\": {\"m\": [\"m.ogg\"]}, "
        "\"clear_groups\": {\"c\": [\"c.ogg\", \"c.ogg\", \"c.ogg\"]}, \"combo_groups\": {\"k\": [\"k.ogg\", "
        "\"k.ogg\", \"k.ogg\"]}}";
    std::ofstream(from + "P.zip", std::ios::binary) << ZipArchive({{"data.json", song}, {"s.ogg", "sound"}});
    std::ofstream(from + "..zip", std::ios::binary) << ZipArchive({{"tracklist.json", "{\"standard\": [\"x\"]}"}});
    const std::string game = VX_PACKS_GAME_FILE;
    const std::string answers = from + "P.zip|" + from + "P.zip|-|" + from + "..zip";
    const test_process::Result r = test_process::RunProcess(
        "cd \"" + game.substr(0, game.find_last_of('/')) + "\" && DISPLAY=" + display.Name() +
        " SDL_AUDIODRIVER=dummy XDG_DATA_HOME=\"" + home + "\" VX_PACKS_IMPORTS=\"" + answers +
        "\" LSAN_OPTIONS=suppressions=" + VX_LSAN_SUPPRESSIONS + " " + VX_PACKS_GAME_EXE + " -game \"" + game + "\" 2>&1");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(test_process::SanitizerReport(r.out + r.err), "") << r.out << r.err;
    const std::vector<std::string> want = {"lists std_a,std_b rush rush_a",
                                           "import 0",
                                           "import 0 returned",
                                           "lists std_a,std_b,P rush rush_a",
                                           "import 1",
                                           "import 1 returned",
                                           "lists std_a,std_b,P rush rush_a",
                                           "import 2",
                                           "import 2 returned",
                                           "import 3",
                                           "import 3 returned",
                                           "done"};
    EXPECT_EQ(Said(r.out), want) << r.out;

    std::string area;
    for (const auto& e : fs::directory_iterator(home))
        if (fs::exists(e.path() / "user_tracklist.json")) area = e.path().string() + "/";
    ASSERT_FALSE(area.empty());
    std::set<std::string> files = FilesBelow(area);
    for (auto it = files.begin(); it != files.end();) it = it->rfind("import_", 0) == 0 ? files.erase(it) : ++it;
    EXPECT_EQ(files, (std::set<std::string>{"data", "data/music", "data/music/SOUNDPACKS_GO_HERE.txt", "data/music/P",
                                            "data/music/P/data.json", "data/music/P/s.ogg", "user_tracklist.json",
                                            "user_tracklist.json.backup"}));
    fs::remove_all(home);
    fs::remove_all(from);
}

}  // namespace
