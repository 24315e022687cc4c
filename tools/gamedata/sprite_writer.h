#pragma once
// The sprite chunk (SPRT): one record per sprite whose frames are entries of the texture-page
// chunk, written before it, and whose collision masks are packed one bit per pixel.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/gamedata/sequence_writer.h"
#include "tools/gamedata/skeleton_writer.h"
#include "tools/gamedata/writer.h"

namespace gamedata {

struct SpriteRecord {
    bool present = true;  // false writes an empty slot
    std::string name;
    int32_t width = 0, height = 0;
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bboxMode = 0;
    int32_t collision = 1;  // 1 precise, 2 rotated rectangle, else rectangle
    int32_t xorigin = 0, yorigin = 0;
    bool versioned = true;  // the form with a version word; else the plain form
    int32_t version = 1;
    float speed = 30.0f;
    int32_t speedType = 0;
    std::vector<int32_t> entries;  // texture-page entry indices, -1 for none
    // Nine-slice settings of version 3 and up: left, top, right, bottom, enabled, then the five
    // tile modes; empty for none.
    std::vector<int32_t> nineSlice;
    // The sequence its frames come from (version 2 and up), or none.
    std::shared_ptr<SequenceRecord> sequence;
    // Each mask width * height bytes, non-zero solid.
    std::vector<std::vector<uint8_t>> masks;
    // A skeleton sprite (kind 2, versioned form): its skeleton block instead of frames and masks.
    std::shared_ptr<SkeletonBlock> skeleton;
    // Vector data (a versioned record of kind 1 then carries it instead of frames and masks).
    std::vector<uint8_t> vectorData;
};

// The 1-bit rows of one mask: ceil(width / 8) bytes a row, the leftmost pixel in the top bit.
std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask, int width, int height);

// Throws std::runtime_error when an entry index has no texture-page entry.
void WriteSprites(GameDataWriter& w, const std::vector<SpriteRecord>& sprites, bool newGeneration);

// A PNG file's RGBA pixels (through libpng); throws std::runtime_error when it cannot be read.
std::vector<uint8_t> ReadPNGPixels(const std::string& path, int* width, int* height);

}  // namespace gamedata
