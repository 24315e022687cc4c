// labels: assets music
// The music tool on small sources of its own: a clean tree renders every group once and a second
// build copies them all from the cache, byte for byte; a changed source renders only its group
// again; and a broken source is refused with a message that names its fault, before anything is
// rendered.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

namespace {

// The good track list: one standard song and no rush songs. The broken-source cases edit these
// three texts by searching for exact fragments, spacing included, so a reformatted text here must
// be matched by the fragments in the case table.
const char* kTrackList = R"({"standard": ["tiny"], "rush": []})";

// The menu's loop and eight sounds make nine of the fourteen groups that the first test counts, so
// adding or removing a sound here changes the numbers in its expected messages.
const char* kMenu = R"({
  "key": "C", "bpm": 120,
  "instruments": {"keys": {"program": 4, "octave": 4}},
  "parts": {"keys": {"instrument": "keys", "grid": 1, "notes": "0+1+2 -"}},
  "progressions": {"p": ["C", "G"]},
  "loop": {"beats": 4, "progression": "p", "parts": ["keys"]},
  "sounds": {
    "menu_move": {"program": 11, "chord": "C", "notes": "0"},
    "menu_back": {"program": 11, "chord": "C", "notes": "2 0"},
    "menu_select_0": {"program": 8, "chord": "C", "notes": "0"},
    "menu_select_1": {"program": 8, "chord": "C", "notes": "1"},
    "menu_select_2": {"program": 8, "chord": "C", "notes": "2"},
    "menu_select_3": {"program": 8, "chord": "C", "notes": "3"},
    "menu_select_4": {"program": 8, "chord": "C", "notes": "4"},
    "fail_sfx": {"program": 0, "chord": "Am", "notes": "2 0"}
  }
})";

// The loops chain from start to middle to outro, which follows itself, while the end loop is
// marked as an ending and names no next. Some values are meant to be found by a search: only the
// drop effect has program 12, and only the end loop has 2 beats. Giving either value to an earlier
// entry would make a test edit the wrong place.
const char* kPack = R"({
  "title": "Tiny", "author": "Tests", "mode": "standard", "key": "C", "bpm": 120,
  "instruments": {"keys": {"program": 4, "octave": 4}, "drums": {"drums": true}},
  "parts": {
    "keys": {"instrument": "keys", "grid": 2, "notes": "0 1 2 s5"},
    "beat": {"instrument": "drums", "grid": 2, "drums": {"kick": "x.x.", "hat": ".x.x"}}
  },
  "progressions": {"p": ["C", "Am", "F", "G"]},
  "loops": {
    "start": {"beats": 4, "progression": "p", "next": "middle", "parts": ["keys"]},
    "middle": {"beats": 4, "progression": "p", "next": "outro", "parts": ["keys", "beat"]},
    "outro": {"beats": 4, "progression": "p", "next": "outro", "parts": ["keys", "beat"]},
    "end": {"beats": 2, "progression": "p", "ending": true, "parts": ["keys"]}
  },
  "effects": {
    "drop": {"program": 12, "octave": 3, "notes": ["0+2"]},
    "move": {"program": 13, "notes": ["0", "1"]},
    "clear": {"program": 8, "notes": ["0", "0 1", "0 1 2"]},
    "combo": {"program": 11, "notes": ["0+2", "0+1+2", "0+1+2+3"]}
  }
})";

// The code stays -1 when the tool could not be started, which matches neither the 0 nor the 1 that
// the tests expect.
struct ToolRun {
    int code = -1;
    std::string output;
};

// Each test works in a temporary tree of its own: sources under src, results under data and
// finished renders under cache. Only src is made here. The tool is left to make the other two,
// which lets a test take the absence of cache as proof that nothing was rendered.
class SongrenderTest : public ::testing::Test {
protected:
    // The tree is named after the process, so tests that run in parallel processes keep apart,
    // while tests within one process use the same path in turn. It is removed first in case an
    // earlier process with the same number left one behind. The packs folder must exist before the
    // last write, as an ofstream creates no folders.
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("songrender_test_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "src" / "packs");
        Write("tracklist.json", kTrackList);
        Write("menu.json", kMenu);
        Write("packs/tiny.json", kPack);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Replaces a source file whole. The stream is a temporary, so it is flushed and closed by the
    // end of the statement, before a following Render reads the file.
    void Write(const std::string& rel, const std::string& text)
    {
        std::ofstream(root_ / "src" / rel, std::ios::binary | std::ios::trunc) << text;
    }

    // Runs the tool on the current sources and waits for it. Data and cache outlive the call, so a
    // second Render in one test sees what the first one left.
    ToolRun Render(const std::string& soundfont = VX_SOUNDFONT)
    {
        // The error stream is joined to the output, so one string holds both the count of groups
        // and any fault message.
        std::string cmd = std::string(VX_SONGRENDER_EXE) + " " + (root_ / "src").string() + " -o " +
                          (root_ / "data").string() + " --soundfont " + soundfont + " --cache " +
                          (root_ / "cache").string() + " --jobs 2 2>&1";
        ToolRun r;
        std::FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        // Reads until the pipe closes, so the output is complete before the tool's status is
        // collected.
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
        // pclose gives a wait status, not an exit code: on Linux an exit with 1 arrives as 256 and
        // has to be unpacked. An end by a signal becomes -1.
        int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    // Maps each file's path below data, such as music/tiny/drop_c.ogg, to its bytes. Comparing two
    // such maps therefore compares names and contents at once. The iterator throws when the data
    // folder is missing, so call this only after a render that succeeded.
    std::map<std::string, std::string> Outputs()
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root_ / "data")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            files[fs::relative(e.path(), root_ / "data").string()] = s.str();
        }
        return files;
    }

    fs::path root_;
};

// The three renders build on each other: the second needs the cache filled by the first, and the
// third needs both that cache and the one changed source.
TEST_F(SongrenderTest, UnchangedSourcesComeFromTheCacheAndAChangeRendersOnlyItsGroup)
{
    // Fourteen groups: the menu loop, the eight menu sounds, the pack's loops and its four effect
    // families.
    ToolRun first = Render();
    // An assertion rather than an expectation, because reading the outputs of a failed render
    // could throw.
    ASSERT_EQ(first.code, 0) << first.output;
    EXPECT_NE(first.output.find("14 groups rendered, 0 from the cache"), std::string::npos) << first.output;
    std::map<std::string, std::string> made = Outputs();
    EXPECT_TRUE(made.count("tracklist.json"));
    EXPECT_TRUE(made.count("music/tiny/data.json"));
    EXPECT_TRUE(made.count("music/tiny/loop_start.ogg"));
    EXPECT_TRUE(made.count("music/tiny/cover.png"));
    EXPECT_TRUE(made.count("audio/menu_loop.ogg"));

    // A clean data folder, as a new build tree has: everything comes back from the cache as it was.
    fs::remove_all(root_ / "data");
    ToolRun again = Render();
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_NE(again.output.find("0 groups rendered, 14 from the cache"), std::string::npos) << again.output;
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print whole sound files to
    // the log.
    EXPECT_TRUE(Outputs() == made) << "the cached build differs from the rendered one";

    // Another instrument for the landing sounds: that family alone is rendered again.
    std::string pack = kPack;
    // The 13 is the length of the text replaced, from the opening quote of "program" to the 2 of
    // 12.
    pack.replace(pack.find("\"program\": 12"), 13, "\"program\": 14");
    Write("packs/tiny.json", pack);
    ToolRun changed = Render();
    ASSERT_EQ(changed.code, 0) << changed.output;
    EXPECT_NE(changed.output.find("1 groups rendered, 13 from the cache"), std::string::npos) << changed.output;
    std::map<std::string, std::string> now = Outputs();
    EXPECT_NE(now["music/tiny/drop_c.ogg"], made["music/tiny/drop_c.ogg"]);
    EXPECT_EQ(now["music/tiny/move_c_0.ogg"], made["music/tiny/move_c_0.ogg"]);
    // The landing sounds' old render is gone from the cache: it holds what this build uses.
    size_t groups = 0;
    // Thirteen kept folders and the new one make 14; had the old landing sounds stayed, there
    // would be 15. Plain files in the cache are not counted.
    for (const auto& e : fs::directory_iterator(root_ / "cache")) groups += e.is_directory();
    EXPECT_EQ(groups, 14u);
}

TEST_F(SongrenderTest, BrokenSourcesAreRefusedWithTheirFault)
{
    // One fault made by one replacement in one good file. The message is a fragment that must
    // appear somewhere in the output.
    struct Case {
        const char* name;
        const char* file;
        const char* from;  // text of the good source replaced ...
        const char* to;  // ... by this
        const char* message;
    };
    // Only the first occurrence of a fragment is replaced. The "next names nothing" text, for
    // example, fits both middle and outro, and it is middle that gets the bad name.
    const Case cases[] = {
        {"unknown chord", "packs/tiny.json", "\"G\"]", "\"H7\"]", "unknown chord \"H7\""},
        {"no start loop", "packs/tiny.json", "\"start\": {", "\"begin\": {", "no loop \"start\""},
        {"next names nothing", "packs/tiny.json", "\"next\": \"outro\", \"parts\": [\"keys\", \"beat\"]}",
         "\"next\": \"nowhere\", \"parts\": [\"keys\", \"beat\"]}", "no loop \"nowhere\""},
        {"two clear sounds", "packs/tiny.json", "[\"0\", \"0 1\", \"0 1 2\"]", "[\"0\", \"0 1\"]",
         "effect \"clear\": needs 3 patterns"},
        {"bad step", "packs/tiny.json", "\"0 1 2 s5\"", "\"0 1 q s5\"", "bad step \"q\""},
        {"beats out of range", "packs/tiny.json", "\"beats\": 2", "\"beats\": 0", "\"beats\" must lie in"},
        {"unknown drum", "packs/tiny.json", "\"kick\"", "\"gong\"", "unknown drum \"gong\""},
        {"part of no instrument", "packs/tiny.json", "\"instrument\": \"keys\", \"grid\": 2",
         "\"instrument\": \"violin\", \"grid\": 2", "no instrument \"violin\""},
        {"not JSON", "packs/tiny.json", "{", "{{", "not JSON"},
        {"a path for a loop name", "packs/tiny.json", "\"middle\": {", "\"../../middle\": {",
         "a loop's name must be letters, digits"},
        {"a path for a pack name", "tracklist.json", "\"tiny\"", "\"../tiny\"", "is not a pack name"},
        {"a standard song listed as rush", "tracklist.json", "[\"tiny\"], \"rush\": []", "[], \"rush\": [\"tiny\"]",
         "is a standard song but is listed as rush"},
        {"a menu sound missing", "menu.json", "\"menu_back\"", "\"menu_forth\"", "no sound \"menu_back\""},
    };
    const std::map<std::string, std::string> good = {
        {"tracklist.json", kTrackList}, {"menu.json", kMenu}, {"packs/tiny.json", kPack}};
    for (const Case& c : cases) {
        std::string text = good.at(c.file);
        size_t at = text.find(c.from);
        // Stops the test when a fragment no longer occurs in the good text, since replacing at
        // npos would throw.
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, std::string(c.from).size(), c.to);
        Write(c.file, text);
        ToolRun r = Render();
        EXPECT_EQ(r.code, 1) << c.name << ":\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.name << ":\n" << r.output;
        // AddressSanitizer also exits with 1 by default, so the exit code alone would not tell a
        // refusal from a memory error.
        EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << c.name << ":\n" << r.output;
        // All cases share one tree, so a cache made by one case would fail this check in the later
        // ones too.
        EXPECT_FALSE(fs::exists(root_ / "cache")) << c.name << ": rendered before the fault was found";
        // Puts the good text back, so that the next case has its own fault and no other.
        Write(c.file, good.at(c.file));
    }
}

// The sources are good and the font's path lies in the fresh tree, where no such file exists, so
// the font is the only thing to fail on.
TEST_F(SongrenderTest, AMissingSoundFontFailsTheBuild)
{
    ToolRun r = Render((root_ / "no_such_font.sf3").string());
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("cannot load the SoundFont"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
}

}  // namespace
