#pragma once
// The real game's music runs as processes of the real runner: the variant of the game with the
// music driver in its room, run from a game file's folder under SDL's disk driver, paced as a
// sound card paces it, or on the pull device, which mixes one frame's samples a step with the
// clock moving a frame a step too; what it said and the left channel it mixed.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/audio/device_file.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace music_real {

constexpr int kDeviceRate = 48000;

// The left channel of an Ogg file at the device's rate, interpolated as the mixer resamples.
inline std::vector<float> Reference(const std::string& path)
{
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return {};
    const long rate = ov_info(&vf, -1)->rate;
    const int channels = ov_info(&vf, -1)->channels;
    std::vector<float> source;
    float** pcm = nullptr;
    int section = 0;
    for (long got; (got = ov_read_float(&vf, &pcm, 4096, &section)) > 0;)
        source.insert(source.end(), pcm[0], pcm[0] + got);
    ov_clear(&vf);
    (void)channels;
    std::vector<float> out;
    for (double at = 0; at + 1 < double(source.size()); at += double(rate) / kDeviceRate) {
        const size_t i = size_t(at);
        const double f = at - double(i);
        out.push_back(float(source[i] * (1 - f) + source[i + 1] * f));
    }
    return out;
}

constexpr long kMatch = 8192;

// How well samples from `at` on follow the reference's start: their normalised correlation.
inline double Likeness(const std::vector<float>& mix, long at, const std::vector<float>& ref)
{
    if (at < 0 || at + kMatch > long(mix.size()) || long(ref.size()) < kMatch) return 0;
    double xy = 0, xx = 0, yy = 0;
    for (long i = 0; i < kMatch; ++i) {
        const double x = mix[size_t(at + i)], y = ref[size_t(i)];
        xy += x * y, xx += x * x, yy += y * y;
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

// The sample in [from, to] where the reference begins best, and how well.
inline std::pair<long, double> Find(const std::vector<float>& mix, long from, long to, const std::vector<float>& ref)
{
    std::pair<long, double> best{-1, -1};
    for (long at = from; at <= to; at += 4) {
        const double l = Likeness(mix, at, ref);
        if (l > best.second) best = {at, l};
    }
    for (long at = best.first - 4; at <= best.first + 4; ++at) {
        const double l = Likeness(mix, at, ref);
        if (l > best.second) best = {at, l};
    }
    return best;
}

inline std::string Folder(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

struct GameRun {
    std::string out;
    std::vector<float> left;
};

// The game run under SDL's disk driver, paced as a sound card paces it, or on the pull device,
// which mixes one frame's samples a step, with the clock moving a frame a step too.
inline GameRun RunGame(const char* game, const char* which, bool pull = false, const std::string& env = "")
{
    const std::string tag = std::string(which) + "_" + std::to_string(getpid());
    const std::string file = ::testing::TempDir() + "vx_music_real_" + tag + ".raw";
    const std::string home = ::testing::TempDir() + "vx_music_real_home_" + tag;
    std::remove(file.c_str());
    auto r = test_process::RunProcess("cd \"" + Folder(game) + "\" && XDG_DATA_HOME=\"" + home + "\" " +
                                      (pull ? "VX_TEST_CLOCK=16667 VX_TEST_AUDIO=pull:" + file
                                            : "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=21 SDL_DISKAUDIOFILE=" + file) +
                                      " VX_MUSIC_RUN=" + which + " " + env + " " + VX_MUSIC_REAL_EXE + " -game \"" + game +
                                      "\" -headless 2>&1");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(test_process::SanitizerReport(r.out + r.err), "") << r.out << r.err;
    GameRun run{r.out, test_audio::LeftFloats(test_audio::ReadBytes(file))};
    std::remove(file.c_str());
    std::filesystem::remove_all(home);
    return run;
}

// The driver's lines, without their prefix.
inline std::vector<std::string> Said(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("music: ", 0) == 0) lines.push_back(line.substr(7));
    return lines;
}

}  // namespace music_real
