/*
 * Builds WAV images in memory out of tagged chunks. WavImage16 turns samples into bytes for
 * WavImage, which puts the format chunk first, the extra chunks next and the sample data last;
 * WavRiff then joins them under one header.
 */
#include "tools/gamedata/wav_writer.h"

#include <cstring>

namespace gamedata {

namespace {

// Appends the low `bytes` bytes of v, lowest first, and drops the rest: 0x1234 in 2 bytes goes out
// as 34 12.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

WavChunk WavFormatChunk(int channels, int bits, uint32_t rate, int audioFormat)
{
    WavChunk c{"fmt ", {}};
    // Bytes for one sample of every channel: 2 channels at 16 bits give 4, so 44100 Hz needs
    // 176400 bytes a second.
    int block = channels * bits / 8;
    Put(c.body, uint32_t(audioFormat), 2);
    Put(c.body, uint32_t(channels), 2);
    Put(c.body, rate, 4);
    Put(c.body, rate * uint32_t(block), 4);
    Put(c.body, uint32_t(block), 2);
    Put(c.body, uint32_t(bits), 2);
    return c;
}

std::vector<uint8_t> WavRiff(const std::vector<WavChunk>& chunks)
{
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const WavChunk& c : chunks) {
        out.insert(out.end(), c.id.begin(), c.id.begin() + 4);
        // The size leaves out the pad byte: a 3-byte body is written with size 3 but takes 4
        // bytes.
        Put(out, uint32_t(c.body.size()), 4);
        out.insert(out.end(), c.body.begin(), c.body.end());
        if (c.body.size() & 1) out.push_back(0);
    }
    uint32_t riff = uint32_t(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

std::vector<uint8_t> WavImage(int channels, int bits, uint32_t rate, const std::vector<uint8_t>& samples,
                              const std::vector<WavChunk>& extra, int audioFormat)
{
    std::vector<WavChunk> chunks{WavFormatChunk(channels, bits, rate, audioFormat)};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    chunks.push_back({"data", samples});
    return WavRiff(chunks);
}

std::vector<uint8_t> WavImage16(int channels, uint32_t rate, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) Put(bytes, uint16_t(s), 2);
    return WavImage(channels, 16, rate, bytes);
}

}  // namespace gamedata
