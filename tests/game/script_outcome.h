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

// glint_init with the game's font folder and default font, then the game's two fonts imported
// one by one (the scan at start-up is not used here); "" or what went wrong.
inline std::string StartTextRenderer()
{
    Outcome init = RunScript(scr::glint_init, {kvl::Value("data/fonts/"), kvl::Value("font0"), kvl::Bool(false)});
    if (!init.error.empty()) return init.error;
    if (!kvl::Truthy(init.result)) return "glint_init answered false";
    for (const char* font : {"font0", "font1"}) {
        std::string error = RunScript(scr::glint_add_font, {kvl::Value(font)}).error;
        if (!error.empty()) return error;
    }
    return "";
}

}  // namespace game_harness
