#pragma once
// The SHDR chunk: a list of shader records, each a name, a kind word, four vertex/pixel source
// pairs (the second is desktop GLSL), the vertex attribute names and, when the kind word has its
// top bit set, a version followed by further per-target data blocks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct ShaderRecord {
    bool present = true;  // false writes an empty slot
    std::string name;
    uint32_t type = 1;
    std::array<std::string, 8> sources;  // empty writes 0 (absent)
    std::vector<std::string> attributes;
    bool extended = false;  // sets bit 31 of the kind word and writes the version
    int32_t version = 0;
    std::array<std::vector<uint8_t>, 6> extra;  // blocks 0-3 with lengths, 4-5 with offsets only
};

void WriteShaders(GameDataWriter& w, const std::vector<ShaderRecord>& shaders);

}  // namespace gamedata
