#include "runner/platform/shell.h"

#include <algorithm>

#include "runner/core/console.h"
#include "runner/core/startup_times.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/view_frame.h"
#include "runner/platform/gestures.h"
#include "runner/platform/input_view.h"
#include "runner/platform/main_window.h"

bool g_OSPauseEventRaised = false;

namespace {

RunnerShell* s_current = nullptr;
int s_loseContextBefore = 0;

// The step sleeps this long outside the running state, where nothing paces it.
constexpr int64_t kIdleSleepUs = 1000;
constexpr int kMinimisedWaitMs = 16;
constexpr const char* kRunnerName = "Korvane";

// The drawing core makes its context through these: the shell's view already holds it, current,
// so making it is only asking whether the view has one.
bool ShellCreateContext(void*, int, int) { return s_current && s_current->View().ContextCreated(); }
void* ShellGLProc(const char* name) { return s_current ? s_current->Host().GLProc(name) : nullptr; }

}  // namespace

void WaitForVBlank(int n)
{
    if (s_current) s_current->WaitForVBlank(n);
}

RunnerShell::RunnerShell(IShellHost& host, IShellRunner& runner, bool runTest)
    : m_host(host), m_runner(runner), m_view(host), m_runTest(runTest)
{
    s_current = this;
    MainWindow_Bind(&m_host, &m_view);
}

RunnerShell::~RunnerShell()
{
    m_view.Release();
    m_host.DestroyWindow();
    MainWindow_Bind(nullptr, nullptr);
    if (g_GraphicsPlatform.createContext == ShellCreateContext) g_GraphicsPlatform = {};
    if (s_current == this) s_current = nullptr;
}

void RunnerShell::EnterState(int state)
{
    m_state = state;
    m_entered = m_host.NowMicros();
}

bool RunnerShell::BeenInStateForSecs(float seconds)
{
    // Nobody watches a test's or a headless run's splash: its waits pass at once.
    if (m_runTest || m_host.Headless()) return true;
    return m_host.NowMicros() - m_entered >= int64_t(double(seconds) * 1e6);
}

void RunnerShell::StartGame()
{
    m_vsyncOrigin = m_host.NowMicros();
    m_splashRehearsed = false;
    m_lastVSync = 0;
    if (m_runner.HasGame()) {
        EnterState(kShellStartup);
    } else {
        // Without a game there is nothing to run; fetching one from a server the user never
        // named would run unchecked code, so the runner says so and stops.
        m_host.MessageBox("Runner", "No game file to run: name one with -game <file>");
        m_exitCode = 1;
        EnterState(kShellTerminated);
    }
    ReadRefresh();
}

void RunnerShell::ReadRefresh()
{
    ShellDisplay d;
    float hz = m_host.GetDisplay(m_host.WindowDisplay(), &d) ? d.refresh : 0.0f;
    // A display that does not say is taken as the common 60 Hz.
    m_refresh = hz > 0 ? hz : 60.0f;
    m_runner.DisplayRefresh(m_refresh);
}

int64_t RunnerShell::CurrentVSync()
{
    return int64_t(double(m_host.NowMicros() - m_vsyncOrigin) * double(m_refresh) / 1e6);
}

void RunnerShell::WaitForVBlank(int n)
{
    int64_t period = int64_t(1e6 / double(m_refresh));
    int64_t t0 = m_host.NowMicros();
    int64_t limit = t0 + 2 * period;
    int64_t target = m_lastVSync + n;
    int64_t ahead = target - CurrentVSync();
    if (ahead > 1) {
        int64_t budget = std::min(period * (ahead - 1), 2 * period) - 2000;
        if (budget > 0) m_host.SleepMicros(m_runner.CleanUp(budget));
    }
    while (CurrentVSync() < target && m_host.NowMicros() < limit)
        m_host.SleepMicros(std::min<int64_t>(200, limit - m_host.NowMicros()));
    m_lastVSync = CurrentVSync();
}

void RunnerShell::RequestEnd()
{
    if (m_state != kShellEnding && m_state != kShellTerminated) EnterState(kShellEnding);
}

std::string (*g_pfnAboutText)() = nullptr;

void RunnerShell::DebugRun() { m_runner.SetPaused(false); }
void RunnerShell::DebugPause()
{
    if (!g_pfnShellMessageStep) m_runner.SetPaused(true);
}
void RunnerShell::DebugSingleStep()
{
    if (g_pfnShellMessageStep) return;
    m_runner.SetPaused(true);
    m_singleStep = true;
}
void RunnerShell::DebugStop() { RequestEnd(); }

void RunnerShell::OpenDebugWindow()
{
    if (m_host.Headless()) return;
    const char* now = m_runner.Paused() ? "The game is paused." : "The game is running.";
    switch (m_host.ChoiceBox("Debug", now, {"Run", "Pause", "Step", "Stop", "Close"})) {
    case 0:
        DebugRun();
        break;
    case 1:
        DebugPause();
        break;
    case 2:
        DebugSingleStep();
        break;
    case 3:
        DebugStop();
        break;
    default:
        break;
    }
}

void RunnerShell::ShowAboutWindow()
{
    if (m_host.Headless()) return;
    const std::string caption = DisplayedGameName.empty() ? std::string("About") : "About " + DisplayedGameName;
    m_host.ChoiceBox(caption, g_pfnAboutText ? g_pfnAboutText() : std::string(kRunnerName), {"OK"});
}

void RunnerShell::HandleEvent(const ShellEvent& e)
{
    switch (e.kind) {
    case ShellEventKind::DebugWindow:
        OpenDebugWindow();
        break;
    case ShellEventKind::AboutWindow:
        ShowAboutWindow();
        break;
    case ShellEventKind::Quit:
    case ShellEventKind::Close:
        RequestEnd();
        break;
    case ShellEventKind::FocusLost:
        // Keys let go in another window would otherwise stay held.
        View_ClearKeys();
        g_OSPauseEventRaised = true;
        break;
    case ShellEventKind::FocusGained:
        g_OSPauseEventRaised = false;
        break;
    case ShellEventKind::Minimised:
        m_minimised = true;
        break;
    case ShellEventKind::Restored:
        m_minimised = false;
        break;
    case ShellEventKind::Moved:
        ReadRefresh();
        break;
    case ShellEventKind::Resized:
        // A window the game keeps at its size is still resized by full screen and the desktop.
        dbg_csol->Output("window width = %f, window height = %f\n", double(e.a), double(e.b));
        Window_FollowDesktopFullScreen();
        if (e.a > 0 && e.b > 0) {
            m_view.Reshape();
            m_runner.WindowResized(e.a, e.b);
        }
        break;
    case ShellEventKind::KeyDown:
        View_KeyDown(e.a, e.b != 0);
        break;
    case ShellEventKind::KeyUp:
        View_KeyUp(e.a);
        break;
    case ShellEventKind::Text:
        View_Text(e.text);
        break;
    case ShellEventKind::MouseDown:
    case ShellEventKind::MouseUp:
        View_MouseButton(e.a, e.kind == ShellEventKind::MouseDown);
        break;
    case ShellEventKind::MouseMove: {
        int w = 0, h = 0;
        m_host.GetContentSize(&w, &h);
        View_MousePos(e.a, e.b, w, h);
        break;
    }
    case ShellEventKind::Wheel:
        View_Wheel(e.a);
        break;
    case ShellEventKind::FingerDown:
        Touch_FingerDown(e.finger, e.a, e.b);
        break;
    case ShellEventKind::FingerMove:
        Touch_FingerMove(e.finger, e.a, e.b);
        break;
    case ShellEventKind::FingerUp:
        Touch_FingerUp(e.finger);
        break;
    case ShellEventKind::Other:
        break;
    }
}

void RunnerShell::PumpEvents()
{
    ShellEvent e;
    while (m_host.PollEvent(&e)) HandleEvent(e);
}

void RunnerShell::CreateMainWindow()
{
    g_InitialScreenSizeX = g_WindowWidth = wind_regionwidth = std::max(1, m_runner.GameWidth());
    g_InitialScreenSizeY = g_WindowHeight = wind_regionheight = std::max(1, m_runner.GameHeight());
    DisplayedGameName = RemoveBeginingAndEndQuotes(m_runner.GameName());
    dbg_csol->Output("Create Window %d x %d\n", g_WindowWidth, g_WindowHeight);
    if (!m_host.CreateWindow(DisplayedGameName, g_WindowWidth, g_WindowHeight, false)) return;
    SetContentSize();
    if (m_view.InitOpenGL()) {
        g_GraphicsPlatform.createContext = ShellCreateContext;
        g_GraphicsPlatform.getProcAddress = ShellGLProc;
    }
    m_view.SetRenderSize(g_InitialScreenSizeX, g_InitialScreenSizeY);
    SetWindowOptions(m_runner.ScreenFlags());
    ReadRefresh();
    StartupTimes_End("window and context");
}

void RunnerShell::SplashFrame(bool splash)
{
    // Off screen nobody sees a splash: its frames would only clear and copy the whole window, and
    // the first copy would compile the driver's copying program before the game's first step.
    if (m_host.Headless()) return;
    m_view.BeginRender(splash);
    m_view.EndRender(false, true, nullptr, 0);
}

void Shell_LoseContextBeforeFrame(int n) { s_loseContextBefore = n; }

void RunnerShell::LoseContextIfAsked()
{
    if (++m_runningFrames != s_loseContextBefore || !m_view.ContextCreated()) return;
    dbg_csol->Output("The GL context is lost before frame %d\n", m_runningFrames);
    if (!m_view.RemakeContext()) dbg_csol->Output("No GL context could be made again\n");
}

void RunnerShell::PerformGameStep()
{
    if (m_state == kShellTerminated) return;
    if (g_pfnShellMessageStep && g_pfnShellMessageStep()) return;
    if (m_state == kShellRunning) LoseContextIfAsked();
    int stepState = m_state;
    if (m_state >= kShellUnused) {
        g_fFlip = true;
        m_view.BeginRender(false);
    }
    switch (m_state) {
    case kShellStartup: {
        m_runner.Startup();
        if (m_runner.ExitCode()) {
            // Start-up has said why it cannot go on; there is no game to end.
            m_exitCode = m_runner.ExitCode();
            EnterState(kShellTerminated);
            return;
        }
        CreateMainWindow();
        uint32_t flags = m_runner.ScreenFlags();
        if (flags & kScreenStartFullScreen) {
            g_WindowFlags |= kScreenFullScreenAllowed;
            SafeToggleFullScreen();
            wind_fullscreen = true;
        }
        EnterState(kShellSplashFirst);
        break;
    }
    case kShellSplashFirst:
        if (BeenInStateForSecs(0.2f)) {
            SplashFrame(true);
            m_host.ShowWindow();
            EnterState(kShellSplashShown);
        } else if (!m_splashRehearsed) {
            // The pause before the first frame is idle: the driver compiles that frame's programs
            // in it, which would otherwise come after it, between the pause and the window shown.
            m_splashRehearsed = true;
            m_view.RehearseFrame(true);
        }
        break;
    case kShellSplashShown:
        SplashFrame(true);
        if (BeenInStateForSecs(0.2f)) EnterState(kShellSplashHold);
        break;
    case kShellSplashHold:
        if (!BeenInStateForSecs(3.0f)) {
            SplashFrame(true);
        } else {
            SplashFrame(false);
            EnterState(kShellSecondPhase);
        }
        break;
    case kShellSecondPhase:
        EnterState(kShellRunning);
        // The black frame between the splash and the game, where there is a window to show it.
        if (!m_host.Headless()) {
            m_view.BeginRender(false);
            GLFrame_Clear(0, 0, 0, 1);
            m_view.EndRender(false, true, nullptr, 0);
        }
        m_runner.BeginToEnd();
        if (m_runner.ExitCode()) {
            m_exitCode = m_runner.ExitCode();
            EnterState(kShellTerminated);
            return;
        }
        if (!m_runner.Running()) EnterState(kShellEnding);
        break;
    case kShellRunning: {
        g_fFlip = false;
        bool paused = m_runner.Paused();
        bool single = m_singleStep;
        if (single) m_runner.SetPaused(false);
        PumpEvents();
        if (m_state != kShellRunning) break;
        View_UpdateMouseEvents();
        m_runner.Process();
        if (!m_runner.Running()) EnterState(kShellEnding);
        if (single) {
            m_singleStep = false;
            m_runner.SetPaused(paused);
        }
        break;
    }
    default:
        break;
    }
    if (m_state == kShellEnding) {
        m_runner.SetRunning(false);
        m_runner.End();
        if (m_runner.ExitCode()) m_exitCode = m_runner.ExitCode();
        EnterState(kShellTerminated);
    }
    if (m_state >= kShellUnused && m_view.ContextCreated())
        m_view.EndRender(g_fFlip || stepState == kShellSecondPhase, m_runner.SleepTiming(), ::WaitForVBlank,
                         m_runner.SyncInterval());
    // The start-up ends with the first frame presented: its present compiles the driver's copying
    // program, a share of the first frame that the frame routine alone would leave out.
    if (stepState == kShellRunning && !m_firstFrameTimed) {
        StartupTimes_End("first frame");
        m_firstFrameTimed = true;
    }
}

bool (*g_pfnShellMessageStep)() = nullptr;

void Shell_PumpEvents()
{
    if (s_current) s_current->PumpEvents();
}

bool Shell_BeginOwnFrame(int* renderW, int* renderH)
{
    if (!s_current || !s_current->View().ContextCreated()) return false;
    GLView& view = s_current->View();
    view.BeginRender(false);
    s_current->PumpEvents();
    // The player closed the window or quit: nobody is left to answer the box.
    if (s_current->State() >= kShellEnding) {
        view.EndRender(true, true, nullptr, 0);
        return false;
    }
    *renderW = view.RenderWidth();
    *renderH = view.RenderHeight();
    return true;
}

void Shell_EndOwnFrame()
{
    if (s_current && s_current->View().ContextCreated()) s_current->View().EndRender(true, true, nullptr, 0);
}

void RunnerShell::Tick()
{
    // The running state reads its events right before the frame; a minimised window runs no
    // frame, so it reads them here to hear that it is restored.
    if (m_state != kShellRunning || m_minimised) PumpEvents();
    if (m_minimised) {
        m_host.WaitEvent(kMinimisedWaitMs);
        return;
    }
    const int before = m_state;
    PerformGameStep();
    // The running state paces itself in the runner's frame; the others would spin while they
    // wait. A state just entered is looked at once: off screen the splash's states pass in one
    // tick each, and a sleep after each put milliseconds between the start and the first step.
    if (m_state == before && m_state != kShellRunning && m_state != kShellTerminated)
        m_host.SleepMicros(kIdleSleepUs);
}

int RunnerShell::Run()
{
    StartGame();
    while (!Finished()) Tick();
    return m_exitCode;
}
