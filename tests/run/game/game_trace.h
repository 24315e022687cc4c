// What the test games' compiled code shares: a trace line through show_debug_message (the first
// built-in of every test game's manifest) and game_end (the second), as compiled code calls them.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/run/compiled_tables.h"

extern SKVLFuncRef* g_Funcs[];

namespace test_game {

enum { kShowDebugMessage = 0, kGameEnd = 1 };

inline void Trace(CInstance* self, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
inline void Trace(CInstance* self, const char* fmt, ...)
{
    char text[512] = "trace: ";
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text + 7, sizeof text - 7, fmt, ap);
    va_end(ap);
    RValue arg = MakeUndefined();
    VXCreateString(&arg, text);
    RValue* argv[1] = {&arg};
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, 1, g_Funcs[kShowDebugMessage]->index, argv);
    FREE_RValue(&arg);
    FREE_RValue(&result);
}

inline void GameEnd(CInstance* self)
{
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, 0, g_Funcs[kGameEnd]->index, nullptr);
    FREE_RValue(&result);
}

}  // namespace test_game
