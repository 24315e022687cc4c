#pragma once
// Ogg Vorbis files encoded from a described signal, for test fixtures: a tone, a chirp, or a
// ramp that changes every sample, in one or more channels at any rate and length. Encoding is
// deterministic, so a fixture built twice is the same file.
#include <cstdint>
#include <string>
#include <vector>

namespace oggfixture {

struct Signal {
    std::string kind = "tone";  // "tone", "chirp" (hz to hz2 across the length) or "ramp"
    double hz = 440.0;
    double hz2 = 880.0;
    int channels = 1;
    int rate = 44100;
    int64_t frames = 44100;
    double amplitude = 0.5;
    float quality = 0.4f;
};

// The signal's samples, interleaved, in [-1, 1].
std::vector<float> Samples(const Signal& s);
// The encoded file; empty when the encoder refuses the description.
std::vector<uint8_t> Encode(const Signal& s);
// Reads "key=value" words (kind, hz, hz2, channels, rate, frames, seconds, amplitude, quality);
// false with `error` set on a word it does not know.
bool Parse(const std::vector<std::string>& words, Signal& s, std::string& error);

}  // namespace oggfixture
