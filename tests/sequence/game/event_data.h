// What the sequence test games read of the event data a sequence message or sprite event carries:
// a value of the current event data map as text (a number as its whole part), "" when absent.
#pragma once

#include <string>

#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/run_state.h"
#include "tests/run/game/game_trace.h"

namespace test_game {

inline std::string EventValue(CInstance* self, const char* key)
{
    RValue r = Call(self, fn::ds_map_find_value, {Arg(double(g_Generic_EventData)), Arg(key)});
    std::string text;
    if ((r.kind & MASK_KIND_RVALUE) == VALUE_STRING) text = VXStringText(&r);
    else if ((r.kind & MASK_KIND_RVALUE) == VALUE_REAL) text = std::to_string(int(r.val));
    FREE_RValue(&r);
    return text;
}

}  // namespace test_game
