#pragma once
// Tones in a mix the device wrote (one channel at 48000 Hz): how loud a frequency sounds in a
// window, where a tone begins, and which frequency of a band sounds loudest.
#include <cmath>
#include <vector>

namespace music_tones {

constexpr int kToneRate = 48000;

// The amplitude of a tone of `hz` in samples [from, from + n) of a mix.
inline double ToneAmplitude(const std::vector<float>& x, long from, long n, double hz)
{
    if (from < 0 || from + n > long(x.size())) return 0.0;
    double re = 0, im = 0;
    for (long i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * hz * double(i) / kToneRate;
        re += x[size_t(from + i)] * std::cos(a);
        im -= x[size_t(from + i)] * std::sin(a);
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(n);
}

// The loudness of samples [from, from + n).
inline double Rms(const std::vector<float>& x, long from, long n)
{
    double sum = 0;
    for (long i = from; i < from + n && i < long(x.size()); ++i) sum += double(x[size_t(i)]) * x[size_t(i)];
    return std::sqrt(sum / double(n));
}

// The first sample from `from` on where a tone of `hz` sounds at half of `level` or more over a
// 10 ms window, reported as the window's start plus a quarter (the window sees half the tone
// there); -1 when it never does.
inline long ToneOnset(const std::vector<float>& x, long from, double hz, double level)
{
    constexpr long kWindow = kToneRate / 100;
    for (long p = from; p + kWindow <= long(x.size()); p += kToneRate / 2000)
        if (ToneAmplitude(x, p, kWindow, hz) >= level / 2) return p + kWindow / 2;
    return -1;
}

// The loudest frequency of [low, high] Hz in samples [from, from + n), to a tenth of a hertz.
inline double Peak(const std::vector<float>& x, long from, long n, double low, double high)
{
    double best = low, loudest = -1;
    for (double hz = low; hz <= high; hz += 0.5) {
        const double a = ToneAmplitude(x, from, n, hz);
        if (a > loudest) loudest = a, best = hz;
    }
    for (double hz = best - 0.5; hz <= best + 0.5; hz += 0.1) {
        const double a = ToneAmplitude(x, from, n, hz);
        if (a > loudest) loudest = a, best = hz;
    }
    return best;
}

}  // namespace music_tones
