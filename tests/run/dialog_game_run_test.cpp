// labels: dialogs e2e runner
// links: X11
// one process per test
// The runner's dialogs and error window on a real X display of the test's own: every
// asynchronous dialog answered by xdotool reaches the game's dialog event while the game goes on,
// an uncaught error shows the error window (its picture compared with the stored one) until the
// player closes it, and the about and debug boxes open over a game from their shortcut keys;
// without a display the error goes to standard error. Skipped, with the
// reason, where no X server can start.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/run/virtual_display.h"
#include "tests/support/tree_path.h"

namespace {

using test_process::Found;
using test_process::VirtualDisplay;

std::string OnDisplay(const VirtualDisplay& display, const char* exe, const char* file)
{
    return "DISPLAY=" + display.Name() + " SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" + VX_LSAN_SUPPRESSIONS + " " +
           exe + " -game \"" + file + "\"";
}

// What a command prints, run without this build's sanitizer runtime.
std::string Output(const std::string& command)
{
    std::string out;
    FILE* p = popen(("env -u LD_PRELOAD ASAN_OPTIONS=detect_leaks=0 " + command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// The window's own pixels, as RGBA.
saved_pictures::Picture Capture(const std::string& displayName, unsigned long window)
{
    saved_pictures::Picture p;
    Display* d = XOpenDisplay(displayName.c_str());
    if (!d) return p;
    // A window that is gone or off the screen gives no picture, not the end of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XWindowAttributes a;
    if (XGetWindowAttributes(d, window, &a)) {
        XImage* image = XGetImage(d, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (image) {
            p.w = a.width;
            p.h = a.height;
            p.rgba.resize(size_t(p.w) * size_t(p.h) * 4);
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) {
                    unsigned long px = XGetPixel(image, x, y);
                    uint8_t* o = &p.rgba[(size_t(y) * size_t(p.w) + size_t(x)) * 4];
                    o[0] = uint8_t((px & image->red_mask) >> 16);
                    o[1] = uint8_t((px & image->green_mask) >> 8);
                    o[2] = uint8_t(px & image->blue_mask);
                    o[3] = 255;
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(d);
    return p;
}

// The id of the first top window whose line in the window list holds `pattern` (xdotool cannot
// read the names the desktop's boxes get), waiting up to a minute; "" when none came.
std::string WaitForWindow(const VirtualDisplay& display, const std::string& pattern)
{
    std::string id;
    for (int wait = 0; wait < 600 && id.empty(); ++wait) {
        id = Output("DISPLAY=" + display.Name() + " xwininfo -root -children | grep -F '" + pattern +
                    "' | head -n 1 | awk '{print $1}'");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return id;
}

// Waits, up to a minute, until the window is mapped and all its parents are: the X server then
// delivers the keys sent to it.
void WaitUntilViewable(const VirtualDisplay& display, const std::string& id)
{
    for (int wait = 0; wait < 600; ++wait) {
        if (Output("DISPLAY=" + display.Name() + " xwininfo -id " + id).find("Map State: IsViewable") !=
            std::string::npos)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// A box's picture: it has drawn itself once it has taken the focus. Then xdotool's `then` runs.
saved_pictures::Picture FocusAndCapture(const VirtualDisplay& display, const std::string& id, const std::string& then)
{
    const std::string xdo = "DISPLAY=" + display.Name() + " timeout 20 xdotool ";
    Output(xdo + "windowfocus --sync " + id);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    saved_pictures::Picture shown = Capture(display.Name(), std::strtoul(id.c_str(), nullptr, 16));
    Output(xdo + then);
    return shown;
}

// The picture against the stored one; with none stored (or VX_WRITE_PICTURES set) it is written
// to the temporary folder under `name` for a look, and the test fails.
void ExpectStored(const saved_pictures::Picture& shown, const char* storedPath, const char* name)
{
    const saved_pictures::Picture stored = saved_pictures::Decode(saved_pictures::ReadFile(storedPath));
    ASSERT_GT(shown.w, 0) << name << " was never shown";
    if (stored.w == 0 || std::getenv("VX_WRITE_PICTURES")) {
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePNG32(shown.rgba.data(), shown.w, shown.h, &png));
        const std::string path = testing::TempDir() + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
        FAIL() << "no stored picture to compare with; this one is " << path;
    }
    ASSERT_EQ(shown.w, stored.w) << name;
    ASSERT_EQ(shown.h, stored.h) << name;
    size_t differ = 0;
    for (size_t i = 0; i < shown.rgba.size(); ++i)
        if (std::abs(int(shown.rgba[i]) - int(stored.rgba[i])) > 8) ++differ;
    EXPECT_EQ(differ, 0u) << "channels of " << name << " that differ from the stored picture";
}

TEST(DialogGame, EachDialogAnsweredOnTheDisplayReachesTheGame)
{
    if (!Found("Xvfb") || !Found("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    VirtualDisplay display;
    if (!display.Up()) GTEST_SKIP() << "no virtual X server could start";
    test_process::Result r =
        test_process::RunProcess(OnDisplay(display, VX_DIALOG_GAME_EXE, VX_DIALOG_GAME_FILE) + " 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = {
        "dialog 0: result '42abc', value 42, status 1, steps ran 1",
        "dialog 1: result '', value 0, status 0, steps ran 1",
        "dialog 2: result '1', value 1, status 1, steps ran 1",
        "dialog 3: result '0', value 0, status 0, steps ran 1",
        "message: status 1, result none, steps ran 1",
        "login: username 'ann', password as typed, status 4, steps ran 1",
        "login: username '', password empty, status 0, steps ran 1",
        "dialog 7: result '7', value 7, status 1, steps ran 1",
    };
    EXPECT_EQ(test_process::TraceLines(r.out), expected) << r.out;
    // The password is the game's alone: the runner neither writes nor shows it.
    size_t typed = 0;
    for (size_t at = 0; (at = r.out.find("pa#ss", at)) != std::string::npos; ++at) ++typed;
    EXPECT_EQ(typed, 0u) << r.out;
}

TEST(DialogGame, AnUncaughtErrorShowsTheErrorWindowUntilItIsClosed)
{
    if (!Found("Xvfb") || !Found("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    VirtualDisplay display("1280x1024x24");
    if (!display.Up()) GTEST_SKIP() << "no virtual X server could start";
    test_process::Result r;
    std::thread game([&] { r = test_process::RunProcess(OnDisplay(display, VX_ERROR_GAME_EXE, VX_ERROR_GAME_FILE)); });
    const std::string id = WaitForWindow(display, " - error\"");
    saved_pictures::Picture shown;
    if (!id.empty()) shown = FocusAndCapture(display, id, "key Return");
    game.join();
    ASSERT_FALSE(id.empty()) << "no error window came: " << r.out << r.err;
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("the faulty object gave up in step 2"), std::string::npos) << r.out;

    ExpectStored(shown, VX_ERROR_WINDOW_PNG, "error_window.png");
}

// The shortcut keys of the runner's windows, pressed in the game's window: the about box names the
// game and its version, the debug box shows its buttons; each closes on Return (the debug box's
// Close) and the game then goes on to its own end.
TEST(DialogGame, ShortcutKeysShowTheAboutAndDebugBoxesOverTheGame)
{
    if (!Found("Xvfb") || !Found("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    VirtualDisplay display("1280x1024x24");
    if (!display.Up()) GTEST_SKIP() << "no virtual X server could start";
    test_process::Result r;
    std::thread game(
        [&] { r = test_process::RunProcess(OnDisplay(display, VX_WINDOWS_GAME_EXE, VX_WINDOWS_GAME_FILE)); });
    saved_pictures::Picture about, debug;
    const std::string window = WaitForWindow(display, "\"Ticker\"");
    if (!window.empty()) {
        // Keys sent while the window is still being mapped can be lost: they go once it is shown.
        WaitUntilViewable(display, window);
        const std::string xdo = "DISPLAY=" + display.Name() + " timeout 20 xdotool ";
        Output(xdo + "windowfocus --sync " + window + " key ctrl+shift+a");
        const std::string aboutId = WaitForWindow(display, "\"About Ticker\"");
        if (!aboutId.empty()) about = FocusAndCapture(display, aboutId, "key Return");
        Output(xdo + "windowfocus --sync " + window + " key ctrl+shift+d");
        const std::string debugId = WaitForWindow(display, "\"Debug\"");
        if (!debugId.empty()) debug = FocusAndCapture(display, debugId, "key Return");
        // Without a window manager the focus stays nowhere, and an unfocused game is paused.
        Output(xdo + "windowfocus " + window);
    }
    game.join();
    ASSERT_FALSE(window.empty()) << "the game's window never came: " << r.out << r.err;
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(test_process::TraceLines(r.out), (std::vector<std::string>{"first step", "last step"})) << r.out;
    ExpectStored(about, (std::string(VX_WINDOW_PICTURES) + "/about_box_expected.png").c_str(), "about_box.png");
    ExpectStored(debug, (std::string(VX_WINDOW_PICTURES) + "/debug_box_expected.png").c_str(), "debug_box.png");
}

TEST(DialogGame, WithoutADisplayTheErrorGoesToStandardError)
{
    test_process::Result r =
        test_process::RunProcess("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VX_ERROR_GAME_EXE) + " -game \"" +
                                 VX_ERROR_GAME_FILE + "\"");
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    const std::string rule = std::string(92, '#');
    const size_t at = r.err.find(rule);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the faulty object gave up in step 2", at), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("for object obj_faulty:", at), std::string::npos) << r.err;
}

}  // namespace
