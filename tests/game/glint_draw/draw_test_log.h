// What the draw test game's own scripts were called with, in call order: the typewriter runs
// them as in-line events (element, arguments, position) and as its per-character script
// (element, head - 1).
#pragma once

#include <string>
#include <vector>

namespace draw_test {

struct Call {
    std::string script;
    std::string argument;  // an event's first argument, "" when it has none
    double position = 0;
};

std::vector<Call>& Log();

}  // namespace draw_test
