/*
 * Plays the game's side of the shell for tests, which set its fields, let the shell drive it and
 * then read the call log. BeginToEnd sets the game running, and Process plays one frame at a time
 * and clears that flag after the last. Log and frames share the host's clock, in microseconds.
 */
#pragma once
// A runner that records what the shell asks of it, with the fake host's clock at each call.
#include <functional>
#include <string>
#include <vector>

#include "runner/platform/shell.h"
#include "runner/platform/shell_host_fake.h"

struct FakeRunner : IShellRunner {
    explicit FakeRunner(FakeShellHost& h) : host(h) {}
    FakeShellHost& host;
    struct Call {
        std::string what;
        int64_t at;
    };
    std::vector<Call> calls;
    bool hasGame = true, running = false, paused = false;
    // The two fails fields are the exit codes their phases will report; 0 lets the phase succeed.
    int exitCode = 0, startupFails = 0, secondPhaseFails = 0;
    int framesToRun = 3;  // frames before the game ends itself; -1 runs for ever
    int frames = 0;
    int width = 640, height = 480;
    uint32_t flags = 0x2 | 0x20;
    std::function<void()> onFrame;

    void Note(const char* what) { calls.push_back({what, host.now}); }
    bool HasGame() override { return hasGame; }
    void Startup() override
    {
        Note("startup");
        exitCode = startupFails;
    }
    void BeginToEnd() override
    {
        Note("begin");
        exitCode = secondPhaseFails;
        running = exitCode == 0;
    }
    void Process() override
    {
        Note("frame");
        // Runs before the count goes up, so the hook sees frames == 0 in the first frame.
        if (onFrame) onFrame();
        ++frames;
        // Tested after counting: 3 stops in the third frame, and 0 still plays one.
        if (framesToRun >= 0 && frames >= framesToRun) running = false;
        host.now += 16667;
    }
    void End() override { Note("end"); }
    bool Running() override { return running; }
    void SetRunning(bool on) override { running = on; }
    bool Paused() override { return paused; }
    void SetPaused(bool on) override { paused = on; }
    int ExitCode() override { return exitCode; }
    int GameWidth() override { return width; }
    int GameHeight() override { return height; }
    uint32_t ScreenFlags() override { return flags; }
    std::string GameName() override { return "\"Blocks\""; }
    bool SleepTiming() override { return true; }
    int SyncInterval() override { return 1; }
    int64_t CleanUp(int64_t budget) override { return budget; }
    void DisplayRefresh(float) override {}

    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.what);
        return out;
    }
    // Time of the first call of that name; -1 means not called yet, so a test can tick until it
    // turns non-negative.
    int64_t At(const std::string& what) const
    {
        for (const Call& c : calls)
            if (c.what == what) return c.at;
        return -1;
    }
};
