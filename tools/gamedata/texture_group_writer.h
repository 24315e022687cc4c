#pragma once
// Writers of the embedded-image (EMBI) and texture-group (TGIN) chunks. Both point into the
// texture-page chunk or hold plain lists; the page chunk must come first.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct EmbeddedImageRecord {
    std::string name;  // empty writes 0
    int32_t entry = -1;  // index of a TPAG entry; -1 writes 0
};
void WriteEmbeddedImages(GameDataWriter& w, const std::vector<EmbeddedImageRecord>& images, uint32_t version);

struct TextureGroupRecord {
    std::string name;
    // Page indices (the loader makes them texture ids), sprites, skeleton sprites, fonts, tilesets.
    std::vector<int32_t> lists[5];
};
void WriteTextureGroups(GameDataWriter& w, const std::vector<TextureGroupRecord>& groups, uint32_t version);

}  // namespace gamedata
