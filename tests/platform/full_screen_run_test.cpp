// labels: e2e runner
// Full screen asked of a real X server: the full-screen game run by the real runner on a virtual X
// server of the test's own, with a probe preloaded that counts the sleeps inside SDL's full-screen
// switch and its showing of the window (sdl_wait_probe.c). With no window manager, or one that has
// ended, nothing can grant the request: the window keeps its size and says it is full screen as it
// always has, and SDL is never asked, so nothing waits for a window manager. With one running (a
// check window as a window manager keeps it, here made by the test), SDL is asked each time and
// waits for an answer. Nothing is timed. Skipped, with the reason, where no X server can start.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/run/virtual_display.h"
#include "tests/support/tree_path.h"

namespace {

enum class Manager { kNone, kRunning, kEnded };

// What a window manager leaves on the server for others to find: the root window names its check
// window, which names itself. An ended one's check window is gone, its root property not.
class CheckWindow {
public:
    CheckWindow(const std::string& display, Manager manager) : m_display(XOpenDisplay(display.c_str()))
    {
        if (!m_display || manager == Manager::kNone) return;
        const Window root = DefaultRootWindow(m_display);
        const Window check = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
        const Atom name = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        auto point = [&](Window on) {
            XChangeProperty(m_display, on, name, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&check), 1);
        };
        point(root);
        point(check);
        if (manager == Manager::kEnded) XDestroyWindow(m_display, check);
        XSync(m_display, False);
    }
    // Held open while the game runs: the server forgets the root's properties when its last
    // client goes.
    ~CheckWindow()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    bool Open() const { return m_display != nullptr; }

private:
    Display* m_display;
};

struct ProbeCounts {
    int fullScreenCalls = 0;
    int sleeps = 0;  // inside either call
    int showCalls = 0;
};

ProbeCounts ReadProbe(const std::string& path)
{
    ProbeCounts c;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("sleeps=");
        if (at == std::string::npos) continue;
        c.sleeps += std::stoi(line.substr(at + 7));
        if (line.rfind("SDL_SetWindowFullscreen ", 0) == 0) ++c.fullScreenCalls;
        if (line.rfind("SDL_ShowWindow ", 0) == 0) ++c.showCalls;
    }
    return c;
}

// False, with nothing run, when no virtual X server could start.
bool RunFullScreenGame(Manager manager, std::vector<std::string>* trace, ProbeCounts* counts)
{
    test_process::VirtualDisplay display("640x480x24");
    if (!display.Up()) return false;
    CheckWindow check(display.Name(), manager);
    EXPECT_TRUE(check.Open());
    const std::string probeOut = testing::TempDir() + "/full_screen_probe_" + std::to_string(int(manager));
    std::remove(probeOut.c_str());
    const char* preload = std::getenv("LD_PRELOAD");
    test_process::Result r = test_process::RunProcess(
        "DISPLAY=" + display.Name() + " SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" + VX_LSAN_SUPPRESSIONS +
        " SDL_WAIT_PROBE_OUT='" + probeOut + "' LD_PRELOAD='" + (preload ? preload : "") + " " + VX_SDL_WAIT_PROBE +
        "' " + VX_FULL_SCREEN_GAME_EXE + " -game \"" + VX_FULL_SCREEN_GAME_FILE + "\" 2>&1");
    EXPECT_EQ(r.code, 0) << r.out;
    *trace = test_process::TraceLines(r.out);
    *counts = ReadProbe(probeOut);
    std::remove(probeOut.c_str());
    return true;
}

// The window, asked for full screen at start and again later, stays the game's 160x120 and
// answers as asked whoever is there to grant it.
const std::vector<std::string> kWindowSays = {
    "started: full screen 1, 160x120",
    "windowed: full screen 0, 160x120",
    "full screen again: full screen 1, 160x120",
};

TEST(FullScreenRun, WithoutAWindowManagerNothingWaitsForOne)
{
    if (!test_process::Found("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    for (Manager manager : {Manager::kNone, Manager::kEnded}) {
        SCOPED_TRACE(manager == Manager::kNone ? "no window manager" : "a window manager that ended");
        std::vector<std::string> trace;
        ProbeCounts c;
        if (!RunFullScreenGame(manager, &trace, &c)) GTEST_SKIP() << "no virtual X server could start";
        EXPECT_EQ(trace, kWindowSays);
        EXPECT_EQ(c.showCalls, 1) << "the probe saw the window shown once";
        EXPECT_EQ(c.fullScreenCalls, 0);
        EXPECT_EQ(c.sleeps, 0);
    }
}

TEST(FullScreenRun, AWindowManagerIsAskedEachTime)
{
    if (!test_process::Found("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    std::vector<std::string> trace;
    ProbeCounts c;
    if (!RunFullScreenGame(Manager::kRunning, &trace, &c)) GTEST_SKIP() << "no virtual X server could start";
    EXPECT_EQ(trace, kWindowSays);
    EXPECT_EQ(c.fullScreenCalls, 3) << "at start, back to the window, and again";
    // This one never answers, so SDL waits for it: the probe sees the wait where there is one.
    EXPECT_GT(c.sleeps, 0);
}

}  // namespace
