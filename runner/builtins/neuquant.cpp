/*
 * Learns a 256-colour palette from a frame's pixels and then maps pixels to it. The calls have a
 * fixed order: the constructor seeds the network, learn pulls its entries towards sampled pixels,
 * and inxbuild rounds them into m_colormap and fills m_netindex. Only after inxbuild may lookup
 * and PaletteEntry be called, since the constructor leaves both tables unset.
 */
#include "runner/builtins/neuquant.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kReserved = 3;  // 0 black, 1 white, 2 the frame's first colour
constexpr int kMaxNetPos = NeuQuant::kNetSize - 1;
constexpr int kCycles = 100;
constexpr int kSampleFactor = 30;
// The radius is kept with six fraction bits so that it can shrink by less than one: 32 is held as
// 2048, the first decay takes 68, and 1980 >> 6 gives 30.
constexpr int kRadiusBiasShift = 6;
constexpr int kInitRadius = 32;
constexpr int kRadiusDecrease = 30;
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;
constexpr double kBeta = 1.0 / 1024.0;
constexpr double kBetaGamma = 1.0;
constexpr int kPrimes[] = {499, 491, 487, 503};

void Components(uint32_t p, double* b, double* g, double* r)
{
    *b = double((p >> 16) & 0xFF);
    *g = double((p >> 8) & 0xFF);
    *r = double(p & 0xFF);
}

}  // namespace

NeuQuant::NeuQuant(std::vector<uint32_t> pixels) : m_pixels(std::move(pixels))
{
    // The trainable entries start as a grey ramp, from 0 at entry 3 to about 254 at entry 255.
    for (int i = 0; i < kNetSize; ++i) {
        double v = i < kReserved ? 0.0 : 255.0 * (i - kReserved) / (kNetSize - kReserved);
        m_network[i][0] = m_network[i][1] = m_network[i][2] = v;
        m_freq[i] = 1.0 / kNetSize;
        m_bias[i] = 0.0;
    }
    m_network[1][0] = m_network[1][1] = m_network[1][2] = 255.0;
}

// Finds the closest trainable entry twice, by plain distance and by distance less bias, and
// returns the second. An entry that wins often loses bias, which gives seldom used entries their
// turn. Reserved entries do not compete.
int NeuQuant::contest(double b, double g, double r)
{
    double bestd = 1e30, bestbiasd = 1e30;
    int bestpos = -1, bestbiaspos = -1;
    for (int i = kReserved; i < kNetSize; ++i) {
        const double* n = m_network[i];
        double dist = std::fabs(n[0] - b) + std::fabs(n[1] - g) + std::fabs(n[2] - r);
        if (dist < bestd) {
            bestd = dist;
            bestpos = i;
        }
        double biasdist = dist - m_bias[i];
        if (biasdist < bestbiasd) {
            bestbiasd = biasdist;
            bestbiaspos = i;
        }
        // Each entry's bias grows by its frequency on every sample, while a win costs a whole 1.
        // At the starting frequency of 1/256 a win is thus paid back after about 256 samples.
        m_freq[i] -= kBeta * m_freq[i];
        m_bias[i] += kBetaGamma * m_freq[i];
    }
    m_freq[bestpos] += kBeta;
    m_bias[bestpos] -= kBetaGamma;
    return bestbiaspos;
}

// An alpha of 1 puts the entry right on the colour; 0.5 moves it halfway.
void NeuQuant::altersingle(double alpha, int i, double b, double g, double r)
{
    double* n = m_network[i];
    n[0] -= alpha * (n[0] - b);
    n[1] -= alpha * (n[1] - g);
    n[2] -= alpha * (n[2] - r);
}

void NeuQuant::alterneigh(double alpha, int rad, int i, double b, double g, double r)
{
    // Both bounds are exclusive: lo is at least 2, so k stops at entry 3 and the reserved colours
    // stay fixed.
    int lo = std::max(i - rad, kReserved - 1);
    int hi = std::min(i + rad, kNetSize);
    int j = i + 1, k = i - 1;
    double rad2 = double(rad) * rad;
    // The pull weakens with the square of the step: with rad 32, q = 0 gives the full alpha and q
    // = 16 three quarters of it.
    for (int q = 0; j < hi || k > lo; ++q) {
        double a = alpha * (rad2 - double(q) * q) / rad2;
        if (j < hi) altersingle(a, j++, b, g, r);
        if (k > lo) altersingle(a, k--, b, g, r);
    }
}

void NeuQuant::learn()
{
    const int n = int(m_pixels.size());
    const int samples = n / kSampleFactor;
    // Under 30 pixels nothing is learned and the starting ramp remains.
    if (samples < 1) return;
    // Frames of fewer than 3000 pixels have fewer samples than cycles: the schedule still
    // decays, once a sample.
    const int interval = std::max(samples / kCycles, 1);
    int alpha = kInitAlpha;
    int biasRadius = kInitRadius << kRadiusBiasShift;
    int radius = biasRadius >> kRadiusBiasShift;
    if (radius <= 1) radius = 0;
    // This is 30 + 29 / 3 = 39, so the first decay takes alpha from 1024 to 998.
    const int alphadec = kSampleFactor + (kSampleFactor - 1) / 3;

    // A prime that does not divide n shares no factor with it, so the walk meets no pixel twice.
    // With n = 998, twice 499, the step is 491.
    int step = kPrimes[3];
    for (int p : kPrimes)
        if (n % p != 0) {
            step = p;
            break;
        }

    int pos = 0;
    for (int i = 0; i < samples; ++i) {
        double b, g, r;
        Components(m_pixels[size_t(pos)], &b, &g, &r);
        // Entry 2 is filled before the match below, so the first sample always hits a reserved
        // entry and trains nothing.
        if (i == 0) {
            m_network[2][0] = b;
            m_network[2][1] = g;
            m_network[2][2] = r;
        }
        int j = -1;
        // Exact comparison works because reserved entries hold whole numbers and are not altered
        // by training. A match skips the contest too, so no bias changes.
        for (int k = 0; k < kReserved && j < 0; ++k)
            if (m_network[k][0] == b && m_network[k][1] == g && m_network[k][2] == r) j = k;
        if (j < 0) j = contest(b, g, r);
        if (j >= kReserved) {
            double a = double(alpha) / kInitAlpha;
            altersingle(a, j, b, g, r);
            if (radius > 0) alterneigh(a, radius, j, b, g, r);
        }
        // The step can be larger than n, so one subtraction may not bring pos back into range.
        pos += step;
        while (pos >= n) pos -= n;
        // A frame of 90000 pixels has 3000 samples and an interval of 30, hence 100 decays.
        if ((i + 1) % interval == 0) {
            alpha -= alpha / alphadec;
            biasRadius -= biasRadius / kRadiusDecrease;
            radius = biasRadius >> kRadiusBiasShift;
            if (radius <= 1) radius = 0;
        }
    }
}

void NeuQuant::inxbuild()
{
    for (int i = 0; i < kNetSize; ++i) {
        for (int c = 0; c < 3; ++c) m_colormap[i][c] = std::clamp(int(m_network[i][c] + 0.5), 0, 255);
        m_colormap[i][3] = i;
    }
    int previous = 0, start = 0;
    for (int i = 0; i < kNetSize; ++i) {
        int smallpos = i, smallval = m_colormap[i][1];
        for (int j = i + 1; j < kNetSize; ++j)
            if (m_colormap[j][1] < smallval) {
                smallpos = j;
                smallval = m_colormap[j][1];
            }
        if (smallpos != i)
            for (int c = 0; c < 4; ++c) std::swap(m_colormap[i][c], m_colormap[smallpos][c]);
        // A run of equal greens has ended. Its index is the middle of the run, and green values no
        // entry has point to the next run's start: for greens 0, 0, 0, 0, 10, value 0 gets 2 and
        // values 1 to 9 get 4.
        if (smallval != previous) {
            m_netindex[previous] = (start + i) >> 1;
            for (int j = previous + 1; j < smallval; ++j) m_netindex[j] = i;
            previous = smallval;
            start = i;
        }
    }
    // The last run has no successor to close it in the loop, so it is closed here.
    m_netindex[previous] = (start + kMaxNetPos) >> 1;
    for (int j = previous + 1; j < 256; ++j) m_netindex[j] = kMaxNetPos;
}

// Searches outwards from the green index in both directions, adding up absolute differences. It
// relies on the sort by green: once the green difference alone reaches the best distance, that
// direction is finished. The largest distance is 765, so the starting 1000 is always beaten and an
// index is always found.
int NeuQuant::lookup(uint32_t pixel) const
{
    const int b = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), r = int(pixel & 0xFF);
    int bestd = 1000, best = -1;
    int i = m_netindex[g], j = i - 1;
    while (i < kNetSize || j >= 0) {
        if (i < kNetSize) {
            const int* p = m_colormap[i];
            // The sign is kept for the test below: a pixel greener than the whole map starts at
            // entry 255 with a negative difference, which must not end the search.
            int dist = p[1] - g;
            if (dist >= bestd) {
                i = kNetSize;
            } else {
                if (dist < 0) dist = -dist;
                dist += std::abs(p[0] - b);
                if (dist < bestd) {
                    dist += std::abs(p[2] - r);
                    if (dist < bestd) {
                        bestd = dist;
                        best = i;
                    }
                }
                ++i;
            }
        }
        if (j >= 0) {
            const int* p = m_colormap[j];
            int dist = g - p[1];
            if (dist >= bestd) {
                j = -1;
            } else {
                if (dist < 0) dist = -dist;
                dist += std::abs(p[0] - b);
                if (dist < bestd) {
                    dist += std::abs(p[2] - r);
                    if (dist < bestd) {
                        bestd = dist;
                        best = j;
                    }
                }
                --j;
            }
        }
    }
    return best;
}

// k is a sorted position from 0 to 255, as lookup returns it.
void NeuQuant::PaletteEntry(int k, uint8_t* red, uint8_t* green, uint8_t* blue) const
{
    *red = uint8_t(m_colormap[k][2]);
    *green = uint8_t(m_colormap[k][1]);
    *blue = uint8_t(m_colormap[k][0]);
}
