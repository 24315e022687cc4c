#pragma once
// The FEDS chunk: effect definitions, each a name and the JSON text that describes it.
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct EffectDefRecord {
    std::string name;
    std::string json;  // written as it stands, so a test can hand the runner malformed text
};

void WriteEffectDefs(GameDataWriter& w, const std::vector<EffectDefRecord>& defs);

}  // namespace gamedata
