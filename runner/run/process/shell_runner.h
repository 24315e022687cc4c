#pragma once
// The runner as the application shell drives it: its start-up phases, frames and end behind the
// shell's runner interface.
#include "runner/platform/shell.h"

class ShellRunner : public IShellRunner {
public:
    explicit ShellRunner(bool hasGame) : m_hasGame(hasGame) {}
    bool HasGame() override { return m_hasGame; }
    void Startup() override;
    void BeginToEnd() override;
    void Process() override;
    void End() override;
    bool Running() override;
    void SetRunning(bool on) override;
    bool Paused() override;
    void SetPaused(bool on) override;
    int ExitCode() override;
    int GameWidth() override;
    int GameHeight() override;
    uint32_t ScreenFlags() override;
    std::string GameName() override;
    bool SleepTiming() override;
    int SyncInterval() override;
    int64_t CleanUp(int64_t budget_us) override;
    void DisplayRefresh(float hz) override;
    void WindowResized(int width, int height) override;

private:
    bool m_hasGame;
    bool m_ended = false;
};

// The process entry: the shell on the real host over the runner; answers the exit code.
int ShellRunner_Main(int argc, char** argv);
