// What the test games' compiled code shares: a trace line through show_debug_message and game_end,
// and calls of their manifests' built-ins, all made through the game's helper layer (game/kvl) with
// the names generated from each manifest (game_ids.h).
#pragma once

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/kvl/kvl.h"
#include "runner/instance/run_state.h"
#include "game_ids.h"

namespace test_game {

inline void Trace(CInstance* self, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
inline void Trace(CInstance* self, const char* fmt, ...)
{
    char text[512] = "trace: ";
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text + 7, sizeof text - 7, fmt, ap);
    va_end(ap);
    kvl::Call(self, self, fn::show_debug_message, {kvl::Value(text)});
}

// show_debug_message of a whole line, as given.
inline void Print(CInstance* self, const std::string& line)
{
    kvl::Call(self, self, fn::show_debug_message, {kvl::Value(line.c_str())});
}

inline void GameEnd(CInstance* self) { kvl::Call(self, self, fn::game_end); }

// An argument for a built-in called from compiled code: a value the call owns.
struct Arg {
    RValue v;
    Arg(double d) : v(MakeReal(d)) {}
    Arg(int i) : v(MakeReal(i)) {}
    Arg(bool b) : v(MakeBool(b)) {}
    Arg(const char* text) : v(MakeUndefined()) { VXCreateString(&v, text); }
    Arg(const RValue& src) : v(MakeUndefined()) { COPY_RValue(&v, &src); }
    Arg(const Arg& o) : v(MakeUndefined()) { COPY_RValue(&v, &o.v); }
    ~Arg() { FREE_RValue(&v); }
};

// Calls built-in fn of the game's manifest through the compiled game's table; the caller frees
// the result.
inline RValue Call(CInstance* self, int fn, std::initializer_list<Arg> list)
{
    std::vector<Arg> args(list);
    std::vector<RValue*> argv;
    for (Arg& a : args) argv.push_back(&a.v);
    kvl::Value result = kvl::Call(self, self, fn, (int)argv.size(), argv.data());
    RValue out = result;  // handed over whole: the value gives up what it held
    result.kind = VALUE_UNDEFINED;
    return out;
}

// The number a built-in answers, or -12345 when it answers something else.
inline double Num(CInstance* self, int fn, std::initializer_list<Arg> list)
{
    RValue r = Call(self, fn, list);
    double d = (r.kind & MASK_KIND_RVALUE) == VALUE_REAL ? r.val : -12345;
    FREE_RValue(&r);
    return d;
}

// Calls a built-in for its effect only.
inline void Do(CInstance* self, int fn, std::initializer_list<Arg> list)
{
    RValue r = Call(self, fn, list);
    FREE_RValue(&r);
}

// The text a built-in answers, or "<not a string>".
inline std::string Text(CInstance* self, int fn, std::initializer_list<Arg> list)
{
    RValue r = Call(self, fn, list);
    const char* t = (r.kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&r) : nullptr;
    std::string s = t ? t : "<not a string>";
    FREE_RValue(&r);
    return s;
}

// A value of the running asynchronous event's map as text ("?" when it is neither a string nor a
// number); findValue is the manifest's ds_map_find_value.
inline std::string AsyncText(CInstance* self, int findValue, const char* key)
{
    RValue r = Call(self, findValue, {double(g_HTTP_AsyncLoad), key});
    std::string text = "?";
    if ((r.kind & MASK_KIND_RVALUE) == VALUE_STRING) text = VXStringText(&r);
    else if ((r.kind & MASK_KIND_RVALUE) == VALUE_REAL) text = std::to_string(int(r.val));
    FREE_RValue(&r);
    return text;
}

}  // namespace test_game
