#pragma once
// The TAGS chunk: the tag texts, then each tagged asset's key (type in the top byte, index in the
// low 24 bits) with the texts of its tags.
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct TaggedAssetRecord {
    int type = 0;
    int index = 0;
    std::vector<std::string> tags;
};

void WriteTags(GameDataWriter& w, uint32_t version, const std::vector<std::string>& texts,
               const std::vector<TaggedAssetRecord>& assets);

}  // namespace gamedata
