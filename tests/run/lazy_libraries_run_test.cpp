// labels: runner startup
// The codec and text libraries the runner opens at their first use, seen through the loader's own
// account of a real run (LD_DEBUG=files): a game that never asks for one never loads it, so the
// GL driver's load does not search it for every symbol, and one that does ask loads it then, by
// the module that needs it, not before main as a linked library would be.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

// The libraries opened at first use, by the names their packages install.
const char* const kLazyLibraries[] = {"libpcre.so.3", "libutf8proc.so.2",   "libjpeg.so.62",
                                      "libgif.so.7",  "libvorbisfile.so.3", "libfreetype.so.6"};

struct LazyCase {
    const char* name;
    std::string exe;
    std::string game;
    std::vector<std::string> opened;  // loaded while the game ran; every other one never is
};

// How the loader came to load `library` in `log`: "needed" (linked), "opened" (dlopen) or "".
std::string HowLoaded(const std::string& log, const std::string& library)
{
    const size_t at = log.find("file=" + library + " [");
    if (at == std::string::npos) return "";
    const std::string line = log.substr(at, log.find('\n', at) - at);
    if (line.find("dynamically loaded by") != std::string::npos) return "opened";
    return line.find("needed by") != std::string::npos ? "needed" : "?";
}

}  // namespace

TEST(LazyLibrariesRun, OpenedOnlyByTheGamesThatUseThem)
{
    const LazyCase cases[] = {
        // Steps, draws and ends: nothing of text patterns, case maps, JPEG, GIF, Ogg or fonts.
        {"main loop", VX_MAINLOOP_GAME_EXE, VX_MAINLOOP_GAME_FILE, {}},
        // Regular expressions and Unicode case maps in a script-object project.
        {"strings", VX_STRINGS_GAME_EXE, VX_STRINGS_GAME_FILE, {"libpcre.so.3", "libutf8proc.so.2"}},
        // A GIF written from the application surface.
        {"gif", VX_GIF_GAME_EXE, VX_GIF_GAME_FILE, {"libgif.so.7"}},
    };
    for (const LazyCase& c : cases) {
        SCOPED_TRACE(c.name);
        test_process::Result r =
            test_process::RunProcess("LD_DEBUG=files " + c.exe + " -game \"" + c.game + "\" -headless -noaudio");
        ASSERT_EQ(r.code, 0) << r.out << r.err.substr(0, 4000);
        for (const char* library : kLazyLibraries) {
            const bool wanted = std::find(c.opened.begin(), c.opened.end(), library) != c.opened.end();
            EXPECT_EQ(HowLoaded(r.err, library), wanted ? "opened" : "") << library;
        }
    }
}
