// WAV file images: only 8- and 16-bit PCM in one or two channels can be played in place.
#include <cstring>

#include "runner/audio/audio_hardware.h"
#include "runner/audio/mixer.h"

namespace {

// Reading byte by byte needs no alignment. The widening comes before the shift because a top byte
// of 0x80 or more would overflow int. Hex bytes 44 AC 00 00 give 44100.
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

int32_t PcmFormat(int bits, int channels)
{
    if (bits == 8 && channels == 1) return MIX_FORMAT_MONO8;
    if (bits == 16 && channels == 1) return MIX_FORMAT_MONO16;
    if (bits == 8 && channels == 2) return MIX_FORMAT_STEREO8;
    if (bits == 16 && channels == 2) return MIX_FORMAT_STEREO16;
    return 0;
}

}  // namespace

// The samples are not copied: alBufferData keeps a pointer into the image, so the image must
// outlive the buffer.
uint32_t alutCreateBufferFromFileImage(const void* data, int32_t length)
{
    const auto* image = static_cast<const uint8_t*>(data);
    // Both tags must lie inside the image before they are compared.
    if (image == nullptr || length < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return 0;
    bool haveFormat = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t at = 12;
    const size_t end = size_t(length);
    // The offset never passes end, so this unsigned difference cannot wrap.
    while (end - at >= 8) {
        const uint8_t* id = image + at;
        uint32_t size = U32(image + at + 4);
        at += 8;
        if (size > end - at) return 0;
        const uint8_t* body = image + at;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (size < 16 || U16(body) != 1) return 0;
            channels = U16(body + 2);
            rate = U32(body + 4);
            bits = U16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            // Samples mean nothing before their format is known, so a data chunk ahead of the fmt
            // chunk is refused.
            if (!haveFormat) return 0;
            int32_t format = PcmFormat(bits, channels);
            if (format == 0) return 0;
            uint32_t buffer = 0;
            alGenBuffers(1, &buffer);
            if (alGetError() != 0) return 0;
            alBufferData(buffer, format, body, int32_t(size), int32_t(float(rate)));
            // An empty chunk or a partial frame ends here: 6 bytes of 16-bit stereo leave 2 over
            // after one 4-byte frame.
            if (alGetError() != 0) {
                alDeleteBuffers(1, &buffer);
                return 0;
            }
            return buffer;
        }
        at += size;
        // Odd-sized chunks carry a pad byte: a 5-byte body at 20 ends at 25, and the next header
        // starts at 26.
        if ((size & 1) != 0 && at < end) ++at;
    }
    return 0;
}
