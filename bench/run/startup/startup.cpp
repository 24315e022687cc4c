// The start-up bench: process start to the first presented frame, for the example game and for
// the game, each with sound and with -noaudio, in a window on a virtual X server of the bench's
// own, and, when LÖVE is installed, beside LÖVE with a main.lua that draws one rectangle (with its
// audio modules and without). Every program runs with the same probe preloaded (the first return
// of SDL_GL_SwapWindow, or of SDL_UpdateWindowSurface where the window shows its own image, ends
// it and tells the time, see first_present_probe.c), from a fork taken
// just before its exec; each round runs every subject once, one after another, so that a burst of
// another guest's work falls on all alike, and the closing lines give each subject's median over
// the rounds with its ratio to LÖVE's in the same sound setting. Without LÖVE ours run alone, and
// the bench says so.
//   bench_startup [--rounds R]
// (other arguments, such as the benchmark library's, are ignored). A subject of ours that presents
// no frame fails the bench: it prints why and no figure.
//
// Closing note: release build, this machine, nine rounds at a load average of 64-85 on 15 cores,
// medians: the example 368 ms with sound and 368 without, the game 391 and 384, LÖVE 348 and 356
// (ratios 1.06, 1.03, 1.12, 1.08). Before, seven rounds at 91-104: the example 439 and 434, the game
// 464 and 464, LÖVE 346 and 329 (1.27, 1.32, 1.34, 1.41). What the main thread slept in 1 ms steps
// between X requests is the shell's own pause of 0.2 s before the first splash frame (the splash's
// timing, measured from the state's start); the splash frame after it compiled its three programs
// in the GL driver, some 200 ms at a load of 100. That frame is now drawn once, never swapped, at the
// pause's start, so the frame after the pause costs about 10 ms. Of the 368 ms, 200 are that pause.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/child_process.h"
#include "tests/run/virtual_display.h"

namespace {

struct Subject {
    std::string name;
    bool sound;
    bool ours;
    std::vector<std::string> command;
    std::vector<double> ms;
};

int64_t Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string Load()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Milliseconds from before the fork to the program's first present, or a negative number when it
// ended without one.
double TimeToFirstPresent(const Subject& s, const std::string& display, const std::string& home)
{
    const int64_t began = Now();
    std::string out;
    const bool ok = vx_bench::RunChild(
        s.command,
        [&](int fd) {
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            setenv("DISPLAY", display.c_str(), 1);
            setenv("LD_PRELOAD", STARTUP_PROBE, 1);
            setenv("FIRST_PRESENT_FD", std::to_string(fd).c_str(), 1);
            // One home for every run: the programs' saved settings are the same for all.
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        },
        out);
    if (!ok || out.empty()) return -1;
    return double(std::atoll(out.c_str()) - began) / 1e6;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The peer's game: one rectangle, and its configuration with or without the audio modules.
bool WriteLoveGame(const std::string& dir, bool sound)
{
    std::ofstream main(dir + "/main.lua");
    main << "function love.draw() love.graphics.rectangle(\"fill\", 100, 100, 200, 150) end\n";
    std::ofstream conf(dir + "/conf.lua");
    conf << "function love.conf(t)\n  t.identity = \"startup_bench\"\n";
    if (!sound) conf << "  t.modules.audio = false\n  t.modules.sound = false\n";
    conf << "end\n";
    return bool(main) && bool(conf);
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
    if (!test_process::Found("Xvfb")) {
        std::fprintf(stderr, "startup: Xvfb is not installed\n");
        return 1;
    }
    test_process::VirtualDisplay display("1280x800x24");
    if (!display.Up()) {
        std::fprintf(stderr, "startup: the virtual X server did not start\n");
        return 1;
    }
    char dir[] = "/tmp/startup_bench_XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string home = std::string(dir) + "/home";
    const std::string loveOn = std::string(dir) + "/love_sound", loveOff = std::string(dir) + "/love_silent";
    for (const std::string& d : {home, loveOn, loveOff})
        if (mkdir(d.c_str(), 0700) != 0) return 1;

    std::vector<Subject> subjects = {
        {"example", true, true, {STARTUP_EXAMPLE}, {}},
        {"example", false, true, {STARTUP_EXAMPLE, "-noaudio"}, {}},
        {"game", true, true, {STARTUP_RUNNER}, {}},
        {"game", false, true, {STARTUP_RUNNER, "-noaudio"}, {}},
    };
    const bool love = test_process::Found("love") && WriteLoveGame(loveOn, true) && WriteLoveGame(loveOff, false);
    if (love) {
        subjects.push_back({"love", true, false, {"love", loveOn}, {}});
        subjects.push_back({"love", false, false, {"love", loveOff}, {}});
    } else {
        std::printf("startup: LÖVE is not installed (apt-get install love): ours run alone, no ratio\n");
    }
    std::printf("startup load_before=%s\n", Load().c_str());
    int rc = 0;
    for (int round = 0; round < rounds && rc == 0; ++round) {
        for (Subject& s : subjects) {
            const double ms = TimeToFirstPresent(s, display.Name(), home);
            if (ms < 0) {
                std::fprintf(stderr, "startup: %s (sound %s) presented no frame\n", s.name.c_str(),
                             s.sound ? "on" : "off");
                if (s.ours) {
                    rc = 1;
                    break;
                }
                continue;
            }
            s.ms.push_back(ms);
            std::printf("startup subject=%s sound=%s round=%d ms=%.1f\n", s.name.c_str(), s.sound ? "on" : "off",
                        round + 1, ms);
            std::fflush(stdout);
        }
    }
    if (rc == 0) {
        for (const Subject& s : subjects) {
            std::string line = "startup median subject=" + s.name + " sound=" + (s.sound ? "on" : "off") +
                               " rounds=" + std::to_string(s.ms.size());
            char figure[160];
            std::snprintf(figure, sizeof figure, " ms=%.1f", Median(s.ms));
            line += figure;
            for (const Subject& peer : subjects) {
                if (!s.ours || peer.ours || peer.sound != s.sound || peer.ms.empty()) continue;
                std::snprintf(figure, sizeof figure, " love_ms=%.1f ratio_to_love=%.2f", Median(peer.ms),
                              Median(s.ms) / Median(peer.ms));
                line += figure;
            }
            std::printf("%s\n", line.c_str());
        }
        std::printf("startup load_after=%s\n", Load().c_str());
    }
    std::system((std::string("rm -rf '") + dir + "'").c_str());
    return rc;
}
