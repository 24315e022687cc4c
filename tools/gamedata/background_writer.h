#pragma once
// The background chunk (BGND): one record per background, its image an entry of the texture-page
// chunk written before it; tilesets (version 2 and up) carry their geometry and tile ids.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct BackgroundRecord {
    bool present = true;  // false writes an empty slot
    std::string name;
    bool transparent = false, smooth = false, preload = true;
    int32_t entry = -1;  // texture-page entry index, -1 for none
    int32_t tilesetVersion = 2;
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t hBorder = 0, vBorder = 0;
    int32_t tileColumns = 0;
    int32_t framesPerTile = 0;
    int32_t tileCount = 0;
    int64_t frameTime = 0;  // millionths of a second
    std::vector<int32_t> tileIds;  // tile count x frames per tile
};

// Throws std::runtime_error when an entry index has no texture-page entry or the tile ids do not
// match the count.
void WriteBackgrounds(GameDataWriter& w, const std::vector<BackgroundRecord>& backgrounds);

}  // namespace gamedata
