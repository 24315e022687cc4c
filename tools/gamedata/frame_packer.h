#pragma once
// Sprite frames packed onto texture pages: each frame trimmed to its visible pixels (the entry
// keeps the trimmed offset and the untrimmed size, which sprite fonts measure their glyphs by),
// placed in rows by falling height, two texels from its neighbours so that filtered sampling at
// a frame's edge never reads another frame.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/chunks.h"

namespace gamedata {

struct FrameImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct PackedFrames {
    // One texture-page entry per frame, in the frames' order; the texture field counts pages
    // from 0 (the caller adds the number of textures before them).
    std::vector<TexturePageEntry> entries;
    std::vector<FrameImage> pages;
};

// False with a message when a frame is larger than a page.
bool PackFrames(const std::vector<FrameImage>& frames, int pageWidth, int pageHeight, PackedFrames* out,
                std::string* error);

}  // namespace gamedata
