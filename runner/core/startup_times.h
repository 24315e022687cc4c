#pragma once
// The start-up's phases, each timed when it ends: the wall clock and the main thread's CPU clock
// since the last phase ended. A phase that runs on a thread of its own beside the main thread is
// noted with its own times. The profiler's report and the benches print them, so that a slow
// start can be taken apart into the window, the context, the driver, the load and the room.
#include <string>

struct StartupPhase {
    const char* name;
    double wallMs;
    double cpuMs;
    bool onOwnThread;
};

// The start of the timeline, at the top of the process's entry: the CPU the main thread had used
// by then (loading the libraries, static set-up) is the first phase, "before main".
void StartupTimes_Begin();
// Ends the main thread's phase `name` (a literal), begun where the last one ended.
void StartupTimes_End(const char* name);
// A phase that ran on another thread, with the times it measured there.
void StartupTimes_NoteThread(const char* name, double wallMs, double cpuMs);
// The calling thread's CPU clock and the wall clock, in ms, for a thread's own note.
double StartupTimes_ThreadCpuMs();
double StartupTimes_WallMs();

int StartupTimes_Count();
StartupPhase StartupTimes_Get(int i);
// The wall time from the timeline's start to the end of the last main-thread phase.
double StartupTimes_TotalWallMs();
// One line: "name=wall/cpu" for each phase, spaces in names as '_', ms with one decimal.
std::string StartupTimes_Line();
