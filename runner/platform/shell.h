#pragma once
// The application shell: a state machine of fourteen states that takes the runner from start-up
// through the splash and the game's frames to its end, follows the window's notifications and
// presents every frame through the GL view.
#include <cstdint>
#include <memory>
#include <string>

#include "runner/gfx/gl/scene.h"  // g_fFlip: set at the start of each running step, shown when set
#include "runner/platform/gl_view.h"
#include "runner/platform/shell_host.h"

// What the shell drives of the runner; the runner's start-up module provides the real one and
// tests a fake.
class IShellRunner {
public:
    virtual ~IShellRunner() = default;
    virtual bool HasGame() = 0;  // a game file is named or bundled
    virtual void Startup() = 0;  // the first phase: command line, set-up, the game's header
    virtual void BeginToEnd() = 0;  // the second phase: graphics, assets, the first room
    virtual void Process() = 0;  // one frame
    virtual void End() = 0;
    virtual bool Running() = 0;
    virtual void SetRunning(bool on) = 0;
    virtual bool Paused() = 0;
    virtual void SetPaused(bool on) = 0;
    virtual int ExitCode() = 0;  // non-zero once start-up has failed
    // The game's window as its data asks for it.
    virtual int GameWidth() = 0;
    virtual int GameHeight() = 0;
    virtual uint32_t ScreenFlags() = 0;
    virtual std::string GameName() = 0;
    virtual bool SleepTiming() = 0;
    virtual int SyncInterval() = 0;
    // Frees collected objects within the budget; answers the time left.
    virtual int64_t CleanUp(int64_t budget_us) = 0;
    virtual void DisplayRefresh(float hz) = 0;
    // The window's content took a new size; the game hears of it in its next step.
    virtual void WindowResized(int width, int height) {}
};

enum ShellState {
    kShellDownloadSetup = 0,
    kShellDownloading = 1,
    kShellDownloaded = 2,
    kShellUnpack = 3,
    kShellDownloadFailed = 4,
    kShellStartup = 5,
    kShellSplashFirst = 6,
    kShellSplashShown = 7,
    kShellSplashHold = 8,
    kShellSecondPhase = 9,
    kShellUnused = 10,
    kShellRunning = 11,
    kShellEnding = 12,
    kShellTerminated = 13,
};

// Raised while the window has lost focus; the frame's platform update turns it into a pause event.
extern bool g_OSPauseEventRaised;

class RunnerShell {
public:
    RunnerShell(IShellHost& host, IShellRunner& runner, bool runTest);
    ~RunnerShell();

    // Chooses the first state; the caller then ticks until Finished.
    void StartGame();
    void Tick();
    bool Finished() const { return m_state == kShellTerminated; }
    // The whole life: StartGame, ticks, and the process's exit code.
    int Run();

    // The next running frame runs although the game is paused, then the pause is back.
    void RequestSingleStep() { m_singleStep = true; }
    // The debug window: a box of its buttons, then what the chosen one does. Pause and step do
    // nothing while the runner's own message box waits, since the game is held for it already.
    void OpenDebugWindow();
    void DebugRun();
    void DebugPause();
    void DebugSingleStep();
    void DebugStop();
    // The game's name, version and copyright in a box.
    void ShowAboutWindow();
    void PerformGameStep();
    void EnterState(int state);
    bool BeenInStateForSecs(float seconds);
    int State() const { return m_state; }
    void HandleEvent(const ShellEvent& e);
    void PumpEvents();

    GLView& View() { return m_view; }
    IShellHost& Host() { return m_host; }
    bool Minimised() const { return m_minimised; }
    int ExitCode() const { return m_exitCode; }

    // The wait for the display's next blanks at the end of a frame. The blank count follows the
    // clock and the display's refresh, and a wait never outlasts two frame periods.
    void WaitForVBlank(int n);
    int64_t CurrentVSync();
    float DisplayRefreshRate() const { return m_refresh; }

private:
    void RequestEnd();
    void CreateMainWindow();
    void ReadRefresh();
    void SplashFrame(bool splash);
    void LoseContextIfAsked();

    IShellHost& m_host;
    IShellRunner& m_runner;
    GLView m_view;
    bool m_runTest;
    int m_state = kShellTerminated;
    int64_t m_entered = 0;
    bool m_minimised = false;
    bool m_singleStep = false;
    bool m_firstFrameTimed = false;
    bool m_splashRehearsed = false;  // the first splash frame was drawn once, unshown, in its pause
    int m_exitCode = 0;
    float m_refresh = 60.0f;
    int64_t m_vsyncOrigin = 0;
    int64_t m_lastVSync = 0;
    int m_runningFrames = 0;
};

// A test run's context loss: before the running state's frame n (the first is 1) the view's GL
// context is destroyed and made anew, as a desktop that takes it away would leave it; 0 never.
void Shell_LoseContextBeforeFrame(int n);

// The blank wait of the shell that is running, for the frame's end.
void WaitForVBlank(int n);

// A frame drawn by the runner outside the game's own steps (the in-window message box): the
// view begins rendering and its queued events are read; false, with nothing begun, when no shell
// runs, its view has no context or the window was closed meanwhile. The render size is the view's.
bool Shell_BeginOwnFrame(int* renderW, int* renderH);
// Lets the running shell take the host's pending events (the debugger's serving loop, which holds
// the main thread while the game is stopped inside code); nothing without a shell.
void Shell_PumpEvents();
void Shell_EndOwnFrame();
// Set while the runner shows its in-window message: each tick then runs this frame in place of
// the state's work. It answers false once the mode is off.
extern bool (*g_pfnShellMessageStep)();
// The about box's text; unset, the box names the runner only.
extern std::string (*g_pfnAboutText)();
