#pragma once
// Recording stand-ins for game scripts, by script id, for the game's unit tests: while installed,
// every call of a stood-in script (by id, through a state table or the event bus) is logged with
// its arguments in order; a replaced script then does nothing, a watched one goes on to the game's
// own. The script table is rebuilt on install and on reset, so the game's own code is back after.
#include <map>
#include <string>
#include <vector>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "runner/core/code_call.h"

namespace standins {

struct Call {
    int script;
    std::vector<kvl::Value> args;
    double Arg(size_t i) const { return i < args.size() ? kvl::Real(args[i]) : -999; }
    std::string Text(size_t i) const { return i < args.size() && kvl::Text(args[i]) ? kvl::Text(args[i]) : ""; }
};

struct Table {
    PFUNC_VXCScript (*original)(int) = nullptr;
    std::map<int, PFUNC_VXCScript> standIn, passOn;
    std::vector<Call> log;
};
inline Table& State()
{
    static Table t;
    return t;
}

inline PFUNC_VXCScript Compiled(int index)
{
    Table& t = State();
    if (auto it = t.standIn.find(index); it != t.standIn.end()) return it->second;
    return t.original ? t.original(index) : nullptr;
}

template <int S>
RValue& Record(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
{
    Call c{S, {}};
    for (int i = 0; i < argc; ++i) c.args.emplace_back(*args[i]);
    State().log.push_back(std::move(c));
    if (auto it = State().passOn.find(S); it != State().passOn.end() && it->second)
        return it->second(self, other, result, argc, args);
    return result;
}

inline void Install()
{
    Table& t = State();
    if (!t.original) {
        t.original = g_ScriptHooks.compiled;
        g_ScriptHooks.compiled = &Compiled;
    }
    Code_ResetScriptArray();
}

// Script S logged and doing nothing.
template <int S>
void Replace()
{
    State().standIn[S] = &Record<S>;
    Install();
}
// Script S logged, then run as the game has it.
template <int S>
void Watch()
{
    Table& t = State();
    t.passOn[S] = t.original ? t.original(S) : g_ScriptHooks.compiled(S);
    t.standIn[S] = &Record<S>;
    Install();
}

inline void Reset()
{
    Table& t = State();
    if (t.original) g_ScriptHooks.compiled = t.original;
    t.original = nullptr;
    t.standIn.clear();
    t.passOn.clear();
    t.log.clear();
    Code_ResetScriptArray();
}

inline void ClearLog() { State().log.clear(); }

// The logged calls of one script, in order.
inline std::vector<Call> Calls(int script)
{
    std::vector<Call> out;
    for (const Call& c : State().log)
        if (c.script == script) out.push_back(c);
    return out;
}

// The events raised through a watched notify, by name in order.
inline std::vector<std::string> Events()
{
    std::vector<std::string> out;
    for (const Call& c : Calls(scr::notify)) out.push_back(c.Text(0));
    return out;
}
inline std::vector<Call> Event(const std::string& name)
{
    std::vector<Call> out;
    for (const Call& c : Calls(scr::notify))
        if (c.Text(0) == name) out.push_back(c);
    return out;
}

}  // namespace standins
