/*
 * Builds a skeleton block from files and appends it to a chunk body. Loading checks the version,
 * image count and PNG signature, and writing relies on that, so a block filled in by hand must
 * keep the same rules. The texts are scrambled only on the way out; the block in memory holds them
 * as read.
 */
#include "tools/gamedata/skeleton_writer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "runner/draw/skeleton_text.h"

namespace gamedata {

namespace {

std::vector<uint8_t> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Widening before the shift keeps a high first byte out of the sign bit of int; 00 00 02 80 gives
// 640.
uint32_t BigEndian(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Works on a copy, since the scrambling is done in place and the text is const.
void Scrambled(ChunkBody& b, const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    SkeletonText_Scramble(bytes.data(), bytes.size());
    b.Raw(bytes.data(), bytes.size());
}

}  // namespace

SkeletonBlock LoadSkeletonBlock(const std::string& json, const std::string& atlas,
                                const std::vector<std::string>& images, int32_t version)
{
    SkeletonBlock s;
    s.version = version;
    if (version < 0 || version > 3) throw std::runtime_error("a skeleton block's version is 0 to 3");
    if (version <= 1 && images.size() != 1)
        throw std::runtime_error("a skeleton block of version 0 or 1 holds one image");
    const std::vector<uint8_t> j = Bytes(json), a = Bytes(atlas);
    s.json.assign(j.begin(), j.end());
    s.atlas.assign(a.begin(), a.end());
    for (const std::string& path : images) {
        SkeletonImage im;
        im.bytes = Bytes(path);
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        // 24 bytes reach just past the height: 8 of signature, 8 of chunk length and type, then
        // the width at 16 and the height at 20.
        if (im.bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, im.bytes.begin()))
            throw std::runtime_error(path + " is not a PNG file");
        im.width = int32_t(BigEndian(&im.bytes[16]));
        im.height = int32_t(BigEndian(&im.bytes[20]));
        s.images.push_back(std::move(im));
    }
    return s;
}

void WriteSkeletonBlock(ChunkBody& b, const SkeletonBlock& s)
{
    b.I32(s.version);
    b.I32(0);
    b.U32(uint32_t(s.json.size()));
    b.U32(uint32_t(s.atlas.size()));
    // Up to version 1 the single image's length and size sit here and the loop below adds only its
    // bytes; later versions store a count here and put those words before each image.
    if (s.version <= 1) {
        const SkeletonImage& im = s.images.at(0);
        b.U32(uint32_t(im.bytes.size()));
        b.I32(im.width);
        b.I32(im.height);
    } else {
        b.U32(uint32_t(s.images.size()));
    }
    Scrambled(b, s.json);
    Scrambled(b, s.atlas);
    for (const SkeletonImage& im : s.images) {
        if (s.version > 1) {
            b.I32(im.width);
            b.I32(im.height);
            b.U32(uint32_t(im.bytes.size()));
        }
        b.Raw(im.bytes.data(), im.bytes.size());
    }
    // Texts and images of arbitrary length are packed without padding, so alignment is restored
    // only here.
    b.Align4();
}

}  // namespace gamedata
