#pragma once
// The real game headless in the real runner, in this process, for tests: its own game.ios and
// data folder (VX_GAME_FILE, beside the executable as the build lays them), real start-up with the
// collector collecting (switched back on after -headless), a clock that moves by exactly one frame
// each frame, a pinned random seed, a temporary save folder, scripted key presses by frame, N
// frames at a time (or as the desktop's scancodes through the runner's SDL layer), the test pads
// driven by frame, variables read and written by generated id, and the frame's picture compared
// with a stored PNG within a per-channel tolerance.
//
// One game per process (the runner's state is global): a test executable makes one Harness.
#include <SDL2/SDL.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/timing.h"
#include "runner/gfx/app_surface.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/surface.h"
#include "runner/platform/gamepad_backend.h"
#include "runner/platform/input_view.h"
#include "runner/platform/paths.h"
#include "runner/platform/shell.h"
#include "runner/platform/shell_host.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/game_file/run_console.h"
#include "runner/run/process/shell_runner.h"
#include "tests/support/tree_path.h"

namespace game_harness {

// Frames of 1/60 s, rounded to the runner's microseconds.
constexpr int kFrameMicroseconds = 16667;
constexpr int kSeed = 12345;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first
};

class Harness {
public:
    // Before Start: sounds play on the device that mixes only when the frame pulls it (and no
    // further), instead of the game running without audio.
    void PlayAudio() { m_audio = true; }
    // Before Start: a game file of the test's own instead of the build's VX_GAME_FILE.
    void UseGameFile(const std::string& file) { m_gameFile = file; }

    // Before Start: a window on the display the environment names instead of none.
    void Windowed() { m_windowed = true; }
    // Before Start: the off-screen window at the view's size (the game's 320 x 180 base area)
    // instead of the game's own 960 x 540, set as soon as the window exists, before the game's
    // first step. Nobody sees an off-screen window, and the software rasteriser spends most of a
    // frame on the two draws that fill it (the application surface stretched over it and the
    // glow's composite); at the view's size each is a ninth of the fragments. The game's screen
    // ratio keeps the application surface, the camera and the GUI at the view's size in either
    // window, and headless its full-screen switch keeps the window's size, so only what is drawn
    // to the window itself differs. For tests that read the application surface, the call trace
    // or the game's variables only: not for a test of the window's picture or size.
    void WindowAtView(int width = 320, int height = 180) { m_windowAtView = {width, height}; }
    // Before Start: runs once the built-ins are registered and before the game data is loaded
    // and the first room starts (where a test puts its stand-ins for built-ins).
    void BeforeGameStarts(std::function<void()> f) { m_beforeGame = std::move(f); }

    // Before Start: the save folder is this one, kept after the game ends, so that a later run
    // (in another process) starts on what this one left.
    void KeepSaveFolder(const std::string& folder) { m_keptSaveDir = folder; }

    // Starts the game and runs it to its first frame; false (see Error) when it does not start.
    bool Start()
    {
        if (!m_keptSaveDir.empty()) {
            m_saveDir = m_keptSaveDir;
        } else {
            // In TMPDIR when it names a folder (a bench puts the save folder on tmpfs), else /tmp.
            const char* tmp = std::getenv("TMPDIR");
            std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/vx_game_harness_XXXXXX";
            if (!mkdtemp(pattern.data())) return Fail("no temporary save folder");
            m_saveDir = pattern;
        }
        setenv("XDG_DATA_HOME", m_saveDir.c_str(), 1);
        setenv("VX_TEST_CLOCK", std::to_string(kFrameMicroseconds).c_str(), 1);
        setenv("VX_TEST_SEED", std::to_string(kSeed).c_str(), 1);
        setenv("VX_TEST_COLLECT", "1", 1);
        Run_CaptureConsole(&m_console);
        m_args = {"runner", "-game", m_gameFile, "-unpaced"};
        if (!m_windowed) m_args.push_back("-headless");
        if (m_audio) setenv("VX_TEST_AUDIO", "pull", 1);
        else m_args.push_back("-noaudio");
        for (std::string& a : m_args) m_argv.push_back(a.data());
        m_argv.push_back(nullptr);
        g_argc = int(m_args.size());
        g_argv = m_argv.data();
        g_InitFilePathBuffer = false;
        m_host = ShellHost_CreateSdl();
        if (!m_host->Start(!m_windowed)) return Fail("the shell host did not start");
        m_runner = std::make_unique<ShellRunner>(true);
        m_shell = std::make_unique<RunnerShell>(*m_host, *m_runner, false);
        m_shell->StartGame();
        // In a window the splash is shown for its 3.4 s of wall time, however fast the ticks: a
        // count of ticks alone ran out before it on a quiet machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_windowed ? 120 : 0);
        for (int i = 0; (i < 1000 || std::chrono::steady_clock::now() < deadline) && m_shell->State() != kShellRunning;
             ++i) {
            if (m_shell->Finished()) return Fail("the game ended during start-up:\n" + m_console);
            if (m_shell->State() > kShellStartup && !m_windowSized) {
                m_windowSized = true;
                if (m_windowAtView.first > 0)
                    Call("window_set_size", {kvl::Value(m_windowAtView.first), kvl::Value(m_windowAtView.second)});
            }
            if (m_beforeGame && m_shell->State() > kShellStartup) std::exchange(m_beforeGame, nullptr)();
            m_shell->Tick();
        }
        if (m_shell->State() != kShellRunning) return Fail("the game never reached its frames");
        return true;
    }

    ~Harness()
    {
        if (m_shell) {
            // Ends the game the way the shell does, then lets the shell reach its end.
            m_runner->SetRunning(false);
            for (int i = 0; i < 100 && !m_shell->Finished(); ++i) m_shell->Tick();
        }
        m_shell.reset();
        m_runner.reset();
        if (m_host) m_host->Stop();
        Run_CaptureConsole(nullptr);
        if (!m_saveDir.empty() && m_keptSaveDir.empty()) std::system(("rm -rf '" + m_saveDir + "'").c_str());
    }

    // A key (the engine's key codes) pressed before the given frame, and released before another.
    void KeyDownAt(int frame, int key) { m_input[frame].push_back({key, true}); }
    void KeyUpAt(int frame, int key) { m_input[frame].push_back({key, false}); }
    // The same as the desktop sends it: an SDL scancode that the runner's own layer turns into a
    // key code.
    void ScancodeDownAt(int frame, int scancode) { m_input[frame].push_back({scancode, true, true}); }
    void ScancodeUpAt(int frame, int scancode) { m_input[frame].push_back({scancode, false, true}); }
    // A test pad action (runner/platform/gamepad_backend.h: "attach", "gp_face1", "-gp_face1",
    // "gp_axislh=0.51", "2.attach", ...) done in the runner's input step of the given frame.
    void PadAt(int frame, const std::string& action) { m_pad[frame].push_back(action); }

    // Runs n frames; false once the game has ended.
    bool Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            if (!m_shell || m_shell->State() != kShellRunning) return false;
            if (auto it = m_input.find(m_frame); it != m_input.end())
                for (const KeyEvent& e : it->second) {
                    if (e.scancode) PushScancode(e.key, e.down);
                    else e.down ? View_KeyDown(e.key, false) : View_KeyUp(e.key);
                }
            if (auto it = m_pad.find(m_frame); it != m_pad.end())
                for (const std::string& action : it->second) GamepadTestPad_Queue(("1:" + action).c_str());
            m_shell->Tick();
            ++m_frame;
        }
        return m_shell->State() == kShellRunning;
    }
    int Frame() const { return m_frame; }

    // The local date and time the game's date variables read from now on, moving with the fixed
    // clock a second per 60 frames.
    static void SetDate(int year, int month, int day, int hour, int minute, int second)
    {
        std::tm t{};
        t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
        t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second, t.tm_isdst = -1;
        Timing_SetFixedDate(int64_t(std::mktime(&t)));
    }

    // Variables by generated id, of the global object, an instance or an object's first instance.
    static kvl::Value Global(int v) { return kvl::Get(kvl::Global(), v); }
    static kvl::Value OfInstance(int id, int v) { return kvl::Get(kvl::Instance(id), v); }
    static void SetOfInstance(int id, int v, const kvl::Value& value) { kvl::Set(kvl::Instance(id), v, value); }

    // A built-in of the runner by its name, called as compiled code calls it (the harness's own
    // calls; the game's code names its built-ins through fn::).
    static kvl::Value Call(const char* name, std::initializer_list<kvl::Value> args)
    {
        int index = -1;
        if (!Code_Function_Find(name, &index) || index < 0) return kvl::Undefined();
        std::vector<RValue*> argv;
        for (const kvl::Value& a : args) argv.push_back(const_cast<kvl::Value*>(&a));
        kvl::Value result = kvl::Undefined();
        VXKVL_CallLegacyFunction(nullptr, nullptr, &result, int(argv.size()), index, argv.data());
        return result;
    }

    // The application surface as the last frame left it.
    static Picture Screenshot() { return SurfacePicture(g_ApplicationSurface); }

    // The application surface at the logical screen's size, as the game's screen ratio keeps it
    // whatever the window, so that the GUI's space is the view's.
    static void SurfaceAtView(int width = 320, int height = 180)
    {
        Call("surface_resize", {kvl::Value(g_ApplicationSurface), kvl::Value(width), kvl::Value(height)});
    }

    // The window as the last frame left it, with what the GUI events drew over the application
    // surface.
    static Picture WindowPicture()
    {
        Picture p;
        int w = g_DeviceWidth, h = g_DeviceHeight;
        uint8_t* px = GR_D3D_Screenshot_Part(0, 0, &w, &h);
        if (!px) return Picture{};
        p.width = w, p.height = h;
        p.rgba.assign(px, px + size_t(w) * size_t(h) * 4);
        MemoryManager::Free(px);
        return p;
    }

    // A surface's pixels, whole.
    static Picture SurfacePicture(int surface)
    {
        Picture p;
        p.width = GR_Surface_Get_Width(surface);
        p.height = GR_Surface_Get_Height(surface);
        uint8_t* px = GR_Surface_Screenshot_Part(surface, 0, 0, p.width, p.height);
        if (!px) return Picture{};
        p.rgba.assign(px, px + size_t(p.width) * size_t(p.height) * 4);
        MemoryManager::Free(px);
        return p;
    }

    const std::string& Console() const { return m_console; }
    // The run's exit status once it has ended, as the process would answer it.
    int ExitCode() const { return m_shell ? m_shell->ExitCode() : -1; }
    bool Finished() const { return m_shell && m_shell->Finished(); }
    const std::string& SaveFolder() const { return m_saveDir; }
    const std::string& Error() const { return m_error; }

private:
    struct KeyEvent {
        int key;
        bool down;
        bool scancode = false;
    };
    static void PushScancode(int scancode, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_Scancode(scancode);
        SDL_PushEvent(&e);
    }
    bool Fail(const std::string& why)
    {
        m_error = why;
        return false;
    }

    std::string m_gameFile = VX_GAME_FILE;
    std::string m_saveDir, m_keptSaveDir, m_console, m_error;
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    std::unique_ptr<IShellHost> m_host;
    std::unique_ptr<ShellRunner> m_runner;
    std::unique_ptr<RunnerShell> m_shell;
    std::map<int, std::vector<KeyEvent>> m_input;
    std::map<int, std::vector<std::string>> m_pad;
    std::function<void()> m_beforeGame;
    int m_frame = 0;
    std::pair<int, int> m_windowAtView{0, 0};
    bool m_windowSized = false;
    bool m_audio = false;
    bool m_windowed = false;
};

// PNG files as pictures.
inline bool ReadPicture(const std::string& path, Picture* out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    int w = 0, h = 0;
    uint8_t* px = ReadPNGFile(bytes.data(), int(bytes.size()), &w, &h, false);
    if (!px || w <= 0 || h <= 0) {
        FreePNGFile();
        return false;
    }
    out->width = w, out->height = h;
    out->rgba.assign(px, px + size_t(w) * size_t(h) * 4);
    FreePNGFile();
    return true;
}

inline bool WritePicture(const std::string& path, const Picture& p)
{
    std::vector<uint8_t> png;
    if (!EncodePNG32(p.rgba.data(), p.width, p.height, &png)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

// Compares a frame with the stored picture: every channel of every pixel within `tolerance`. On
// a difference it writes <failDir>/<name>.actual.png and <name>.diff.png (the differing pixels
// red on a dimmed copy of the stored picture) and says so in *report.
inline bool MatchesStored(const Picture& actual, const std::string& stored, int tolerance, const std::string& failDir,
                          const std::string& name, std::string* report)
{
    Picture want;
    if (!ReadPicture(stored, &want)) {
        *report = "cannot read the stored picture " + stored;
        WritePicture(failDir + "/" + name + ".actual.png", actual);
        return false;
    }
    if (want.width != actual.width || want.height != actual.height) {
        *report = "the frame is " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                  ", the stored picture " + std::to_string(want.width) + "x" + std::to_string(want.height);
        WritePicture(failDir + "/" + name + ".actual.png", actual);
        return false;
    }
    Picture diff = want;
    size_t bad = 0;
    for (size_t i = 0; i < want.rgba.size(); i += 4) {
        bool off = false;
        for (size_t c = 0; c < 4; ++c) off |= std::abs(int(want.rgba[i + c]) - int(actual.rgba[i + c])) > tolerance;
        if (off) {
            ++bad;
            diff.rgba[i] = 255, diff.rgba[i + 1] = 0, diff.rgba[i + 2] = 0, diff.rgba[i + 3] = 255;
        } else {
            for (size_t c = 0; c < 3; ++c) diff.rgba[i + c] = uint8_t(diff.rgba[i + c] / 4);
        }
    }
    if (!bad) return true;
    WritePicture(failDir + "/" + name + ".actual.png", actual);
    WritePicture(failDir + "/" + name + ".diff.png", diff);
    *report = std::to_string(bad) + " pixels differ by more than " + std::to_string(tolerance) + "; see " + failDir +
              "/" + name + ".diff.png";
    return false;
}

#ifdef VX_GAME_SCREENS
// A picture against the stored screen `name` of the game's tests, re-stored first when
// VX_UPDATE_SCREENS is set; a difference is written under <temp>/<name>/.
inline bool MatchesScreen(const Picture& actual, const std::string& name, int tolerance, const std::string& tempDir,
                          std::string* report)
{
    const std::string stored = std::string(VX_GAME_SCREENS) + "/" + name + ".png";
    const std::string out = tempDir + name;
    mkdir(out.c_str(), 0755);
    if (std::getenv("VX_UPDATE_SCREENS") && !WritePicture(stored, actual)) {
        *report = "cannot store " + stored;
        return false;
    }
    return MatchesStored(actual, stored, tolerance, out, name, report);
}
#endif

}  // namespace game_harness
