#pragma once
// The TMLN chunk: one slot per timeline id, each a record of name and moments {step, event},
// the event written as an object event's record (an action whose ninth word is the code index).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct TimelineMomentRecord {
    int32_t step = 0;
    int32_t codeIndex = -1;  // -1 writes an event without an action
};

struct TimelineRecord {
    bool present = true;  // false writes an empty slot
    std::string name;
    std::vector<TimelineMomentRecord> moments;
};

void WriteTimelines(GameDataWriter& w, const std::vector<TimelineRecord>& timelines);

}  // namespace gamedata
