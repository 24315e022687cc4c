#pragma once
// The skeleton block of a skeleton sprite's record: the skeleton JSON and atlas texts, stored
// scrambled, and the atlas page images (PNG files as they are), in the block form of version 1
// (one image) or of version 3 (any number).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/chunk_body.h"

namespace gamedata {

struct SkeletonImage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;  // a PNG file
};

struct SkeletonBlock {
    int32_t version = 3;  // 0 or 1: exactly one image; 2 or 3: any number
    std::string json, atlas;
    std::vector<SkeletonImage> images;
};

// The texts and images from files; the images' sizes from their PNG headers. Throws
// std::runtime_error for a file that cannot be read, a PNG that is not one, or a version that
// cannot hold the images.
SkeletonBlock LoadSkeletonBlock(const std::string& json, const std::string& atlas,
                                const std::vector<std::string>& images, int32_t version);

void WriteSkeletonBlock(ChunkBody& b, const SkeletonBlock& s);

}  // namespace gamedata
