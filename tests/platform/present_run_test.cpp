// labels: e2e runner
// shards: 4
// The present as a player sees it: the window present game run by the real runner on a virtual X server
// of the test's own with no window manager, its window's pixels read back from the server. Each
// case runs twice, once putting frames in the window's own image and once through the GL swap
// (VX_TEST_PRESENT=swap); a preloaded probe (sdl_present_probe.c) counts which of SDL's two calls
// each run made. Both runs must show the same pixels, those of the stored picture, with the
// surface's corner texels in the window's corners. Nothing is timed: the game says in its
// caption when its picture is steady, and the window is closed as a player would. Skipped, with
// the reason, where no X server can start.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/run/saved_pictures.h"
#include "tests/run/virtual_display.h"
#include "tests/run/x_image_rgba.h"
#include "tests/support/tree_path.h"

namespace {

using saved_pictures::Picture;

enum class PresentBy { kImage, kSwap };

struct ShownSize {
    int w, h;
    const char* picture;  // stored beside the game
};

struct PresentCase {
    const char* name;
    const char* gameCase;  // PRESENT_GAME_CASE
    std::vector<ShownSize> sizes;  // the first as the game starts; each further one set on the server
    int markX, markY;  // a pixel drawn over the stretched surface, or -1
};

const PresentCase kPresentCases[] = {
    // The surface's colour reaches the window at four window pixels a texel.
    {"Stretched", "stretched", {{1280, 720, "present_stretched.png"}}, -1, -1},
    // Drawn over after the stretch: the window shows the target's own pixels.
    {"DrawnOver", "drawn over", {{1280, 720, "present_drawn_over.png"}}, 1278, 1},
    // No whole number of pixels a texel either way.
    {"OddWindow", "odd window", {{1000, 600, "present_odd_window.png"}}, -1, -1},
    // Resized from outside, as a user's drag would: the picture follows the new size.
    {"Resized", "resized", {{1280, 720, "present_stretched.png"}, {960, 540, "present_resized.png"}}, -1, -1},
};

void PrintTo(const PresentCase& c, std::ostream* out) { *out << c.name; }

uint32_t Rgb(const Picture& p, int x, int y)
{
    const uint8_t* o = &p.rgba[(size_t(y) * size_t(p.w) + size_t(x)) * 4];
    return uint32_t(o[0]) << 16 | uint32_t(o[1]) << 8 | o[2];
}

std::string Hex(uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06x", rgb);
    return text;
}

// What the server shows of the game's window and lets the test do to it, through a connection of
// the test's own.
class ServerWindow {
public:
    ServerWindow(const std::string& display, const std::atomic<bool>& gameEnded)
        : m_display(XOpenDisplay(display.c_str())), m_gameEnded(gameEnded)
    {
        // A window that goes while it is read gives no picture, not the end of the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~ServerWindow()
    {
        if (m_display) XCloseDisplay(m_display);
    }
    bool Open() const { return m_display != nullptr; }

    // Waits, up to a minute and while the game runs, for a top window of that name; false when
    // none came.
    bool WaitForNamed(const std::string& name)
    {
        for (int wait = 0; wait < 600 && !m_gameEnded; ++wait) {
            if (FindNamed(name)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The window's pixels once two reads in a row agree (up to a minute of reads).
    Picture SteadyPicture()
    {
        Picture last = Read();
        for (int tries = 0; tries < 600; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Picture next = Read();
            if (next.w > 0 && next.w == last.w && next.h == last.h && next.rgba == last.rgba) return next;
            last = std::move(next);
        }
        return {};
    }

    void Resize(int w, int h)
    {
        XResizeWindow(m_display, m_window, unsigned(w), unsigned(h));
        XSync(m_display, False);
    }

    // The close a window manager passes on for a player: the game's own window ends it.
    void Close()
    {
        if (!m_window) return;
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = m_window;
        e.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, m_window, False, NoEventMask, &e);
        XSync(m_display, False);
    }

private:
    bool FindNamed(const std::string& name)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return false;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* title = nullptr;
            if (XFetchName(m_display, children[i], &title) && title) {
                found = name == title;
                if (found) m_window = children[i];
                XFree(title);
            }
        }
        if (children) XFree(children);
        return found;
    }

    Picture Read()
    {
        Picture p;
        XWindowAttributes a;
        if (!m_window || !XGetWindowAttributes(m_display, m_window, &a) || a.map_state != IsViewable) return p;
        XImage* image = XGetImage(m_display, m_window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!image) return p;
        p.w = a.width, p.h = a.height;
        p.rgba = x_image_rgba::Pixels(image, p.w, p.h);
        XDestroyImage(image);
        return p;
    }

    Display* m_display;
    const std::atomic<bool>& m_gameEnded;
    Window m_window = 0;
};

struct PresentCalls {
    int swaps = -1, updates = -1, updateRects = -1;  // -1: the probe wrote nothing
};

PresentCalls ReadPresentProbe(const std::string& path)
{
    PresentCalls c;
    std::ifstream in(path);
    std::string name;
    for (int n = 0; in >> name >> n;) {
        if (name == "SDL_GL_SwapWindow") c.swaps = n;
        if (name == "SDL_UpdateWindowSurface") c.updates = n;
        if (name == "SDL_UpdateWindowSurfaceRects") c.updateRects = n;
    }
    return c;
}

struct PresentRun {
    std::vector<Picture> shown;  // one for each of the case's sizes
    std::vector<std::string> trace;
    PresentCalls calls;
};

// False, with nothing run, when no virtual X server could start.
bool RunPresentGame(const PresentCase& c, PresentBy by, PresentRun* run)
{
    test_process::VirtualDisplay display("1280x1024x24");
    if (!display.Up()) return false;
    const std::string probeOut =
        testing::TempDir() + "/present_probe_" + c.name + (by == PresentBy::kSwap ? "_swap" : "");
    std::remove(probeOut.c_str());
    const char* preload = std::getenv("LD_PRELOAD");
    // Whatever the caller's environment says of the present, each run takes the way it names.
    const std::string command = std::string("env -u VX_TEST_PRESENT -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY ") +
                                (by == PresentBy::kSwap ? "VX_TEST_PRESENT=swap " : "") + "DISPLAY=" + display.Name() +
                                " SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" + VX_LSAN_SUPPRESSIONS +
                                " PRESENT_GAME_CASE='" + c.gameCase + "' SDL_PRESENT_PROBE_OUT='" + probeOut +
                                "' LD_PRELOAD='" + (preload ? preload : "") + " " + VX_SDL_PRESENT_PROBE + "' " +
                                VX_WINDOW_PRESENT_GAME_EXE + " -game \"" + VX_WINDOW_PRESENT_GAME_FILE + "\" 2>&1";
    test_process::Result r;
    std::atomic<bool> ended{false};
    std::thread game([&] {
        r = test_process::RunProcess(command);
        ended = true;
    });
    {
        ServerWindow window(display.Name(), ended);
        EXPECT_TRUE(window.Open());
        for (size_t i = 0; window.Open() && i < c.sizes.size(); ++i) {
            const ShownSize& s = c.sizes[i];
            if (i > 0) window.Resize(s.w, s.h);
            const std::string ready = "present ready " + std::to_string(s.w) + "x" + std::to_string(s.h);
            if (!window.WaitForNamed(ready)) {
                ADD_FAILURE() << "the window never said '" << ready << "'";
                break;
            }
            run->shown.push_back(window.SteadyPicture());
        }
        window.Close();
    }
    game.join();
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    run->trace = test_process::TraceLines(r.out);
    run->calls = ReadPresentProbe(probeOut);
    std::remove(probeOut.c_str());
    return true;
}

// Where two pictures of one size differ: how many pixels, the first few with both values.
std::string Differences(const Picture& a, const Picture& b)
{
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (Rgb(a, x, y) == Rgb(b, x, y)) continue;
            if (++count <= 8)
                out << " (" << x << "," << y << ") " << Hex(Rgb(a, x, y)) << " against " << Hex(Rgb(b, x, y));
        }
    return std::to_string(count) + " pixels differ:" + out.str();
}

// The surface's corner texels and edge lines, as the game paints them, at the window's corners
// and the middles of its edges.
void ExpectCornersAndEdges(const Picture& p)
{
    const int r = p.w - 1, b = p.h - 1;
    const struct {
        int x, y;
        uint32_t rgb;
    } kPlaces[] = {
        {0, 0, 0xff0000},       {r, 0, 0x00ff00},       {0, b, 0x0000ff},       {r, b, 0xffff00},
        {p.w / 2, 0, 0xf0f0f0}, {p.w / 2, b, 0xf08000}, {0, p.h / 2, 0x00f0f0}, {r, p.h / 2, 0xc000f0},
    };
    for (const auto& place : kPlaces)
        EXPECT_EQ(Hex(Rgb(p, place.x, place.y)), Hex(place.rgb)) << "at (" << place.x << "," << place.y << ")";
}

class PresentRunTest : public testing::TestWithParam<PresentCase> {};

TEST_P(PresentRunTest, TheWindowShowsTheSamePixelsEitherWay)
{
    if (!test_process::Found("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    const PresentCase& c = GetParam();
    PresentRun image, swap;
    if (!RunPresentGame(c, PresentBy::kImage, &image) || !RunPresentGame(c, PresentBy::kSwap, &swap))
        GTEST_SKIP() << "no virtual X server could start";

    std::vector<std::string> trace;
    for (const ShownSize& s : c.sizes)
        trace.push_back(std::string(c.gameCase) + ": present ready " + std::to_string(s.w) + "x" + std::to_string(s.h) +
                        ", surface 320x180");
    EXPECT_EQ(image.trace, trace);
    EXPECT_EQ(swap.trace, trace);

    EXPECT_GT(image.calls.updates, 0) << "the image run put no frame in the window's image";
    // Only a frame drawn while the window's size changed under it, at the size the window no
    // longer has, goes the way of a swap: at most one for each resize.
    EXPECT_LE(image.calls.swaps, int(c.sizes.size()) - 1) << "the image run swapped";
    EXPECT_GT(swap.calls.swaps, 0) << "the swap run never swapped";
    EXPECT_EQ(swap.calls.updates, 0) << "the swap run updated the window's image";
    EXPECT_EQ(image.calls.updateRects + swap.calls.updateRects, 0);

    ASSERT_EQ(image.shown.size(), c.sizes.size());
    ASSERT_EQ(swap.shown.size(), c.sizes.size());
    for (size_t i = 0; i < c.sizes.size(); ++i) {
        const ShownSize& s = c.sizes[i];
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const Picture& a = image.shown[i];
        const Picture& b = swap.shown[i];
        ASSERT_EQ(a.w, s.w);
        ASSERT_EQ(a.h, s.h);
        ASSERT_EQ(b.w, s.w);
        ASSERT_EQ(b.h, s.h);
        EXPECT_TRUE(a.rgba == b.rgba) << "the image run against the swap run: " << Differences(a, b);
        ExpectCornersAndEdges(a);
        if (c.markX >= 0) EXPECT_EQ(Hex(Rgb(a, c.markX, c.markY)), "ff0080");
        EXPECT_EQ(
            saved_pictures::CompareWithStored(a.rgba, a.w, a.h, std::string(VX_PRESENT_PICTURES) + "/" + s.picture,
                                              [](int, int) { return false; }),
            0)
            << s.picture;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PresentRunTest, testing::ValuesIn(kPresentCases),
                         [](const testing::TestParamInfo<PresentCase>& info) { return std::string(info.param.name); });

}  // namespace
