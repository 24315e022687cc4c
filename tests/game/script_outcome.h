// A game script called as the game's code calls it, its script error caught: what it answered,
// or the error's message.
#pragma once

#include <initializer_list>
#include <string>

#include "game/kvl/kvl.h"
#include "runner/core/error.h"

namespace game_harness {

struct Outcome {
    kvl::Value result;
    std::string error;  // the script error's message, empty when none was raised
};

inline Outcome RunScript(int script, std::initializer_list<kvl::Value> args = {})
{
    Outcome o;
    try {
        o.result = kvl::Script(nullptr, nullptr, script, args);
    } catch (const VXKVLException& e) {
        o.error = e.what();
        if (o.error.empty()) o.error = "(a script error)";
    }
    return o;
}

}  // namespace game_harness
