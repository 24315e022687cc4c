// Prints one console line of 20,000 bytes through the script print built-in, which hands the
// console the whole text in one message, and ends the game.
#include <string>

#include "tests/run/game/game_trace.h"

namespace {

// "<", digits counting round from 0 to 9, ">": 20,000 bytes a reader can check at any point.
std::string LongLine()
{
    std::string line = "<";
    while (line.size() < 19999) line += char('0' + line.size() % 10);
    return line + ">";
}

}  // namespace

void kvl_Object_obj_talker_Step_0(CInstance* self, CInstance*)
{
    test_game::Do(self, fn::_PRINT, {(LongLine() + "\n").c_str()});
    test_game::GameEnd(self);
}
