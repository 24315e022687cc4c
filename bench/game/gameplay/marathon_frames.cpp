// Smooth frames in real play: the marathon recording of tests/game/gameplay replayed to its end by
// the real game headless under the harness of the game's tests (fixed clock, pinned seed, the
// runner's own input playback), its sound mixed on the device the frame pulls, so that the mixer
// runs on the main thread inside the frame it serves, and its time is the frame's. Each frame's
// main-thread CPU time and wall time are taken around the frame, and the collector's step on the
// wall clock around its call, which the link hands to the wrapper here (the harness's fixed clock
// stands still inside a frame, so the collector's own budget never runs out within a step: its
// steps here are at their longest). The closing lines give the median, the 99th percentile and
// the worst of each, the frame the worst fell on, and how many frames went over 4 ms of CPU and
// over 16.7 ms of wall time. A replay that does not
// reach the recording's last frame fails: it prints why and no figure.
//   bench_game_marathon_frames
//
// Closing note: release build, headless (the harness's 960 x 540 off-screen window), this machine
// at a load average of 50-58 on 15 cores, one replay of 9,288 frames: the main thread's CPU a frame
// median 2.16 ms, 99th percentile 3.82 ms (goal under 4), the worst 62.0 ms on frame 0 (the first
// step, which starts the room) and 65 frames over 4 ms; wall time a frame median 13.6 ms, 99th
// percentile 29.8 ms, stretched by the rasteriser's threads waiting for cores at that load; the
// collector's step median 0.10 ms, 99th percentile 0.20 ms, the worst 6.55 ms (frame 3310), none
// over 16.7 ms. An earlier replay at load 57-80: CPU 99th percentile 4.19 ms, 113 frames over 4 ms.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/bench_game.h"

// The collector's frame step, wrapped by the link (see CMakeLists.txt).
extern "C" void __real__Z16DoGenerationalGCi(int gen);

namespace {

double ThreadCpuUs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double WallUs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

std::string Load()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

bool Gunzip(const std::string& from, const std::string& to)
{
    gzFile in = gzopen(from.c_str(), "rb");
    if (!in) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    char buf[1 << 16];
    int n;
    while ((n = gzread(in, buf, sizeof buf)) > 0) out.write(buf, n);
    const bool ok = n == 0 && bool(out);
    gzclose(in);
    return ok;
}

// What the wrapped call took in the frame running now.
double s_collectorUs = 0;
int s_collectorCalls = 0;

// A frame's figure for each frame, in frame order.
struct Series {
    const char* name;
    std::vector<double> us;
    void Print() const
    {
        std::vector<double> sorted = us;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        const size_t worst = size_t(std::max_element(us.begin(), us.end()) - us.begin());
        std::printf("marathon_frames %s frames=%zu median_ms=%.3f p99_ms=%.3f worst_ms=%.3f worst_frame=%zu\n", name, n,
                    sorted[n / 2] / 1e3, sorted[std::min(n - 1, n * 99 / 100)] / 1e3, sorted[n - 1] / 1e3, worst);
    }
    size_t Over(double limitUs) const
    {
        return size_t(std::count_if(us.begin(), us.end(), [&](double v) { return v > limitUs; }));
    }
};

}  // namespace

extern "C" void __wrap__Z16DoGenerationalGCi(int gen)
{
    const double w0 = WallUs();
    __real__Z16DoGenerationalGCi(gen);
    s_collectorUs += WallUs() - w0;
    ++s_collectorCalls;
}

int main()
{
    const std::string raw = "/dev/shm/marathon_frames_" + std::to_string(getpid()) + ".raw";
    if (!Gunzip(std::string(VX_GAMEPLAY_DIR) + "/marathon.input.gz", raw)) {
        std::fprintf(stderr, "marathon_frames: the recording could not be read\n");
        return 1;
    }
    setenv("TMPDIR", "/dev/shm", 1);
    game_harness::Harness game;
    game.PlayAudio();
    game.BeforeGameStarts([&] {
        g_bPlayback = true;
        g_pPlaybackFile = raw;
    });
    std::printf("marathon_frames load_before=%s\n", Load().c_str());
    if (!game.Start()) {
        std::fprintf(stderr, "marathon_frames: the game did not start: %s\n", game.Error().c_str());
        std::remove(raw.c_str());
        return 1;
    }
    Series cpu{"main_thread_cpu", {}}, wall{"wall", {}}, collector{"collector", {}};
    for (int i = 0; i < 60 * 60 * 20; ++i) {
        s_collectorUs = 0;
        const double c0 = ThreadCpuUs(), w0 = WallUs();
        const bool running = game.Step(1);
        cpu.us.push_back(ThreadCpuUs() - c0);
        wall.us.push_back(WallUs() - w0);
        collector.us.push_back(s_collectorUs);
        if (!running) break;
    }
    std::remove(raw.c_str());
    // The recording ends with the quit on the main menu, at the frame its outcome names.
    const int frames = game.Frame();
    if (!game.Finished() || frames < 9000) {
        std::fprintf(stderr, "marathon_frames: the replay stopped at frame %d before the recording's end\n", frames);
        return 1;
    }
    // Where the collector's step is called inside a shared library of the runner (the sanitized
    // trees), the link cannot hand it to the wrapper: the frames are timed, the collector is not.
    const bool timed = s_collectorCalls >= frames / 2;
    for (const Series* s : {&cpu, &wall}) s->Print();
    if (timed) collector.Print();
    else std::printf("marathon_frames collector not timed: its step is not this executable's call in this build\n");
    std::printf("marathon_frames over_4ms_cpu=%zu over_16.7ms_wall=%zu", cpu.Over(4000), wall.Over(16667));
    if (timed) std::printf(" collector_over_16.7ms=%zu", collector.Over(16667));
    std::printf("\n");
    std::printf("marathon_frames load_after=%s\n", Load().c_str());
    return 0;
}
