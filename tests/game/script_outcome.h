// A game script called as the game's code calls it, its script error caught: what it answered,
// or the error's message; and the text renderer set up as the game sets it up.
#pragma once

#include <initializer_list>
#include <string>

#include "game/game_ids.h"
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

// The game's controller sets the text renderer up in its create event (glint_init with the font
// scan on, then the numbers' sprite font), as the game does; "" when it did, else what is missing.
inline std::string StartTextRenderer()
{
    if (!kvl::Truthy(kvl::Call(nullptr, nullptr, fn::variable_global_exists, {kvl::Value("__glint_lcg")})))
        return "the game's create event did not set the text renderer up";
    return "";
}

}  // namespace game_harness
