#pragma once
// WAV file images as sounds carry them inside the game data and audio group files.
#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

struct WavChunk {
    std::string id;  // four characters
    std::vector<uint8_t> body;
};

WavChunk WavFormatChunk(int channels, int bits, uint32_t rate, int audioFormat = 1);
// "RIFF", size, "WAVE", then the chunks in order, each odd body followed by its pad byte.
std::vector<uint8_t> WavRiff(const std::vector<WavChunk>& chunks);
// A PCM image: format chunk, the extra chunks, then the samples.
std::vector<uint8_t> WavImage(int channels, int bits, uint32_t rate, const std::vector<uint8_t>& samples,
                              const std::vector<WavChunk>& extra = {}, int audioFormat = 1);
std::vector<uint8_t> WavImage16(int channels, uint32_t rate, const std::vector<int16_t>& samples);

}  // namespace gamedata
