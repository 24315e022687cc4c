#pragma once
// The PATH chunk: one slot per path asset, each a record of name, kind, closed flag, precision
// and control points {x, y, speed}.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamedata/writer.h"

namespace gamedata {

struct PathPointRecord {
    float x = 0, y = 0, speed = 100;
};

struct PathRecord {
    bool present = true;  // false writes an empty slot
    std::string name;
    int32_t kind = 0;  // 0 straight, 1 smooth
    bool closed = true;
    int32_t precision = 4;
    std::vector<PathPointRecord> points;
};

void WritePaths(GameDataWriter& w, const std::vector<PathRecord>& paths);

}  // namespace gamedata
