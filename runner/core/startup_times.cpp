/*
 * Keeps a mutex-guarded list of timed phases. StartupTimes_Begin resets the list and both
 * reference clocks; StartupTimes_End records the distance from those references and then moves
 * them up, so main-thread phases lie end to end. Thread notes join the same list without moving
 * the references. Until the timeline has begun, both kinds of entry are dropped.
 */
#include "runner/core/startup_times.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

std::mutex s_lock;
std::vector<StartupPhase> s_phases;
// A negative s_began means that the timeline has not started.
double s_began = -1, s_lastWall = 0, s_lastCpu = 0;

double Clock(clockid_t id)
{
    timespec ts;
    clock_gettime(id, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

}  // namespace

double StartupTimes_ThreadCpuMs() { return Clock(CLOCK_THREAD_CPUTIME_ID); }
double StartupTimes_WallMs() { return Clock(CLOCK_MONOTONIC); }

void StartupTimes_Begin()
{
    std::lock_guard<std::mutex> hold(s_lock);
    s_phases.clear();
    s_began = s_lastWall = StartupTimes_WallMs();
    s_lastCpu = StartupTimes_ThreadCpuMs();
    // Its wall time is not known from inside the process: only its CPU is counted.
    s_phases.push_back({"before main", 0, s_lastCpu, false});
}

void StartupTimes_End(const char* name)
{
    // Read before taking the lock, so that waiting for it is not charged to the phase.
    const double wall = StartupTimes_WallMs(), cpu = StartupTimes_ThreadCpuMs();
    std::lock_guard<std::mutex> hold(s_lock);
    if (s_began < 0) return;
    s_phases.push_back({name, wall - s_lastWall, cpu - s_lastCpu, false});
    s_lastWall = wall;
    s_lastCpu = cpu;
}

void StartupTimes_NoteThread(const char* name, double wallMs, double cpuMs)
{
    std::lock_guard<std::mutex> hold(s_lock);
    if (s_began >= 0) s_phases.push_back({name, wallMs, cpuMs, true});
}

int StartupTimes_Count()
{
    std::lock_guard<std::mutex> hold(s_lock);
    return int(s_phases.size());
}

StartupPhase StartupTimes_Get(int i)
{
    std::lock_guard<std::mutex> hold(s_lock);
    return i >= 0 && size_t(i) < s_phases.size() ? s_phases[size_t(i)] : StartupPhase{"", 0, 0, false};
}

double StartupTimes_TotalWallMs()
{
    std::lock_guard<std::mutex> hold(s_lock);
    // With a start at 1000 ms and phases ended at 1040 and 1100, the phases hold 40 and 60 and
    // this gives 100.
    return s_began < 0 ? 0 : s_lastWall - s_began;
}

std::string StartupTimes_Line()
{
    // No lock is held here: StartupTimes_Count and StartupTimes_Get take the non-recursive mutex
    // themselves.
    std::string line;
    for (int i = 0, n = StartupTimes_Count(); i < n; ++i) {
        const StartupPhase p = StartupTimes_Get(i);
        std::string name = p.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        char figure[48];
        std::snprintf(figure, sizeof figure, "=%.1f/%.1f", p.wallMs, p.cpuMs);
        line += (line.empty() ? "" : " ") + name + figure;
    }
    return line;
}
