#pragma once
// The OPTN chunk in either layout: the current one (flag bits in a u64) or the older one (one
// word per switch), and the LANG chunk of language texts.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct OptionsRecord {
    bool older = false;  // the older, one-word-per-switch layout
    int32_t layoutVersion = 2;  // current layout only
    uint64_t flags = 0x10;  // current layout: bit numbers as the runner reads them
    std::vector<int32_t> words;  // older layout: words 0 to 34 (missing ones are 0)
    int32_t scale = 100, windowColour = 0xFFFFFF, vsync = 0, priority = 0, loadAlpha = 0;
    std::vector<std::pair<std::string, std::string>> constants;
};

void WriteOptions(GameDataWriter& w, const OptionsRecord& o);

}  // namespace gamedata

namespace gamedata {

struct LanguageRecord {
    std::string name, region;
    std::vector<std::string> strings;  // one per string id
};

// The LANG chunk: the string ids, then per language its name, region and texts.
void WriteLanguages(GameDataWriter& w, const std::vector<std::string>& ids,
                    const std::vector<LanguageRecord>& languages);

}  // namespace gamedata
