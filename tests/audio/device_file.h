#pragma once
// What a game run by the real runner mixed, read back from the device's file (stereo float, as the
// pull device and SDL's disk driver both write it), and the ways its tests find a sound in it: by
// its first samples, then sample by sample, letting a paced device hold underrun silence.
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_audio {

inline std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The left channel of the device's stereo float file.
inline std::vector<float> LeftFloats(const std::vector<char>& bytes)
{
    std::vector<float> f(bytes.size() / sizeof(float));
    std::memcpy(f.data(), bytes.data(), f.size() * sizeof(float));
    std::vector<float> out(f.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = f[2 * i];
    return out;
}

// The same, as 16-bit values of a sound mixed into the channel at `gain`.
inline std::vector<int32_t> Left(const std::vector<char>& bytes, double gain = 1.0)
{
    std::vector<float> f = LeftFloats(bytes);
    std::vector<int32_t> out(f.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = int32_t(std::lround(double(f[i]) * 32768.0 / gain));
    return out;
}

// The library's own whole decode of an opened Ogg file, as 16-bit samples; the file is cleared.
inline std::vector<int16_t> DecodeAll(OggVorbis_File* vf)
{
    std::vector<int16_t> out;
    char chunk[4096];
    int section = 0;
    long got = 0;
    while ((got = ov_read(vf, chunk, sizeof chunk, 0, 2, 1, &section)) > 0) {
        const auto* p = reinterpret_cast<const int16_t*>(chunk);
        out.insert(out.end(), p, p + got / 2);
    }
    ov_clear(vf);
    return out;
}

// The same, of the Ogg file at `path`.
inline std::vector<int16_t> Reference(const std::string& path)
{
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return {};
    return DecodeAll(&vf);
}

// The first frame from `from` on where the device's file begins as `expected` does, or its end.
template <class F>
long FindPhase(const std::vector<int32_t>& f, long from, F expected)
{
    for (long p = from; p + 64 <= long(f.size()); ++p) {
        long i = 0;
        while (i < 64 && f[size_t(p + i)] == expected(i)) ++i;
        if (i == 64) return p;
    }
    return long(f.size());
}

// Frames of [at, at + count) that differ from the expectation, letting the device's file hold runs
// of silence inside it: off the pull device a thread starved of the processor (a loaded machine)
// can let its source run dry, and the source plays on from where it stopped once refilled. Every
// sample that is not such a gap must follow the expectation exactly. The first frame off goes to
// `first`, the frames of silence skipped to `gaps`.
template <class F>
long MismatchesAcrossGaps(const std::vector<int32_t>& f, long at, long count, F expected, long* first, long* gaps)
{
    *first = -1;
    *gaps = 0;
    long j = at;
    for (long i = 0; i < count; ++i, ++j) {
        while (j < long(f.size()) && f[size_t(j)] == 0 && expected(i) != 0 && *gaps < 48000) {
            ++*gaps;
            ++j;
        }
        if (j >= long(f.size()) || f[size_t(j)] != expected(i)) {
            *first = i;
            return count - i;
        }
    }
    return 0;
}

}  // namespace test_audio
