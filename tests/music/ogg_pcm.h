// Ogg Vorbis files decoded whole, and the pitch-class content of decoded sound: what the music
// tests measure the rendered files by.
#pragma once

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace ogg_pcm {

struct Pcm {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    long long declared_frames = 0;  // the stream's own count (its last granule position)
    std::vector<std::vector<float>> samples;  // per channel
    size_t frames() const { return samples.empty() ? 0 : samples[0].size(); }
};

inline Pcm Decode(const std::string& path)
{
    Pcm pcm;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return pcm;
    vorbis_info* vi = ov_info(&vf, -1);
    pcm.channels = vi->channels;
    pcm.rate = vi->rate;
    pcm.declared_frames = ov_pcm_total(&vf, -1);
    pcm.samples.resize(size_t(pcm.channels));
    int section = 0;
    while (true) {
        float** buf = nullptr;
        long n = ov_read_float(&vf, &buf, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return pcm;
        }
        if (n == 0) break;
        for (int c = 0; c < pcm.channels; ++c)
            pcm.samples[size_t(c)].insert(pcm.samples[size_t(c)].end(), buf[c], buf[c] + n);
    }
    ov_clear(&vf);
    pcm.ok = true;
    return pcm;
}

inline float Peak(const Pcm& pcm)
{
    float p = 0;
    for (const auto& ch : pcm.samples)
        for (float v : ch) p = std::max(p, std::fabs(v));
    return p;
}

inline void Fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w(std::cos(-2 * M_PI / double(len)), std::sin(-2 * M_PI / double(len)));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn(1);
            for (size_t k = 0; k < len / 2; ++k) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

// Energy by pitch class (0 = C) of frames [from, from + count) of the channels' sum, over the
// band where the notes' fundamentals and first partials lie (90 Hz to 4.2 kHz), Hann-windowed.
inline std::vector<double> Chroma(const Pcm& pcm, size_t from, size_t count)
{
    count = std::min(count, pcm.frames() - std::min(from, pcm.frames()));
    size_t n = 1;
    while (n < count) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < count; ++i) {
        double s = 0;
        for (const auto& ch : pcm.samples) s += ch[from + i];
        a[i] = s * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(count)));
    }
    Fft(a);
    std::vector<double> chroma(12, 0.0);
    for (size_t k = 1; k < n / 2; ++k) {
        double f = double(k) * double(pcm.rate) / double(n);
        if (f < 90 || f > 4200) continue;
        int pc = int(std::lround(12 * std::log2(f / 440.0))) + 9;
        chroma[size_t(((pc % 12) + 12) % 12)] += std::norm(a[k]);
    }
    return chroma;
}

inline int Dominant(const std::vector<double>& chroma)
{
    return int(std::max_element(chroma.begin(), chroma.end()) - chroma.begin());
}

}  // namespace ogg_pcm
