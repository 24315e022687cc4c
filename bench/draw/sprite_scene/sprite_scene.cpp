// The sprite-scene bench: the writer-made scene run by the real runner on the off-screen driver,
// unpaced and with the collector on as in a game, for each N given on the command line (1,000,
// 10,000 and 30,000 without any). Each run prints "N=... frames=300 ms/frame=... fps=...".
//   bench_sprite_scene [--love DIR] [--rounds R] [N ...]
// With --love, the same scene in LÖVE (DIR/run.sh N, when `love` is installed) runs after each of
// ours, R rounds (3 by default) in turn, so that both see the same load; a summary line per N gives
// the medians and ours over the peer's. --help or any other argument prints this usage and ends
// with status 2.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/count_argument.h"

namespace {

// The command's output lines starting "N=", echoed once it has ended well; answers the ms/frame of
// the last one, or a negative figure (and echoes nothing) when there was none or the command failed.
double RunScene(const std::string& command)
{
    FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    double ms = -1;
    std::string figures;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        if (std::strncmp(line, "N=", 2) != 0) continue;
        figures += line;
        if (const char* at = std::strstr(line, "ms/frame=")) ms = std::atof(at + 9);
    }
    if (pclose(out) != 0 || ms < 0) return -1;
    std::fputs(figures.c_str(), stdout);
    std::fflush(stdout);
    return ms;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

double Ours(int n)
{
    // -headless would turn the collector off; the off-screen driver alone gives the same context.
    return RunScene("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                    Quoted(SPRITE_SCENE_EXE) + " -game " + Quoted(SPRITE_SCENE_DATA) + " -unpaced -noaudio -sprites " +
                    std::to_string(n) + " 2>/dev/null");
}

double Peer(const std::string& dir, int n)
{
    return RunScene("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + Quoted(dir + "/run.sh") + " " +
                    std::to_string(n) + " 2>/dev/null");
}

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_sprite_scene [--love DIR] [--rounds R] [N ...]\n");
    return 2;
}

int Count(const char* text) { return vx_bench::CountArgument(text, 10000000); }

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    std::string loveDir;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--love") && i + 1 < argc) loveDir = argv[++i];
        else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc && (rounds = Count(argv[i + 1]))) ++i;
        else if (const int n = Count(argv[i])) counts.push_back(n);
        else return Usage();
    }
    if (counts.empty()) counts = {1000, 10000, 30000};
    if (!loveDir.empty() && std::system("command -v love >/dev/null 2>&1") != 0) {
        std::printf("love is not installed: the peer is left out\n");
        loveDir.clear();
    }
    if (loveDir.empty()) rounds = 1;
    int failed = 0;
    for (int n : counts) {
        std::vector<double> ours, peer;
        for (int r = 0; r < rounds; ++r) {
            double ms = Ours(n);
            if (ms < 0) {
                std::fprintf(stderr, "the scene with %d sprites did not finish\n", n);
                failed = 1;
                break;
            }
            ours.push_back(ms);
            if (loveDir.empty()) continue;
            double theirs = Peer(loveDir, n);
            if (theirs < 0) std::fprintf(stderr, "the peer's scene with %d sprites did not finish\n", n);
            else peer.push_back(theirs);
        }
        if (loveDir.empty() || ours.empty() || peer.empty()) continue;
        double a = Median(ours), b = Median(peer);
        std::printf("summary N=%d ours_ms=%.2f love_ms=%.2f ratio=%.2f\n", n, a, b, a / b);
        std::fflush(stdout);
    }
    return failed;
}
