// Recording stand-ins for the game's scripts, for unit tests on the real game in this process:
// while installed, every call of a chosen script (by id from compiled code, through
// script_execute and the state tables, or through a method made from its id) is logged with its
// arguments and runs nothing, or, when asked, runs the real script after the log. Methods bound at
// start-up to the real function (the globals of the same name) are not reached.
//
//   game_harness::StandIns sounds({scr::play_move_audio, scr::play_drop_audio});
//   ... step ...
//   EXPECT_EQ(sounds.Count(scr::play_move_audio), 1);
//
// One set at a time; its destructor gives the real scripts back.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <utility>

#include "game/kvl/kvl.h"
#include "runner/core/code_call.h"
#include "runner/run/game_file/compiled_tables.h"
#include "runner/run/game_file/scripts.h"

namespace game_harness {

// What a call or an event carried: each argument as a number (NaN for anything else) and as
// text (empty for anything but a string).
struct Logged {
    int what;  // the script id, or the event's index in its recorder's list
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

inline Logged LogArguments(int what, int argc, const RValue* const* args)
{
    Logged l{what, {}, {}};
    for (int i = 0; i < argc; ++i) {
        const RValue& a = *args[i];
        const int kind = KIND_RValue(&a);
        const bool number = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
        l.numbers.push_back(number ? kvl::Real(a) : std::nan(""));
        l.texts.push_back(kvl::Text(a) ? kvl::Text(a) : "");
    }
    return l;
}

class StandIns {
public:
    static constexpr int kMost = 16;

    StandIns(std::initializer_list<int> scripts, std::initializer_list<int> passedOn = {})
    {
        s_current = this;
        for (int s : scripts) Add(s, false);
        for (int s : passedOn) Add(s, true);
        Code_ResetScriptArray();
    }
    ~StandIns()
    {
        for (int i = 0; i < m_count; ++i) Script_Data(m_scripts[i])->m_pFunction = m_real[i];
        Code_ResetScriptArray();
        s_current = nullptr;
    }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    const std::vector<Logged>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }
    int Count(int script) const
    {
        int n = 0;
        for (const Logged& c : m_calls) n += c.what == script;
        return n;
    }
    // The scripts called, in order.
    std::vector<int> Order() const
    {
        std::vector<int> out;
        for (const Logged& c : m_calls) out.push_back(c.what);
        return out;
    }

private:
    // The script's entry points at the stand-in from now on, wherever the script is looked up.
    void Add(int script, bool passOn)
    {
        CScript* data = Script_Data(script);
        if (m_count >= kMost || !data || !data->m_pFunction) return;
        const int i = m_count++;
        m_scripts[i] = script, m_passOn[i] = passOn, m_real[i] = data->m_pFunction;
        m_entries[i] = *data->m_pFunction;
        m_entries[i].pFunc = reinterpret_cast<PFUNC_KVL>(TrampolineOf(i, std::make_integer_sequence<int, kMost>{}));
        data->m_pFunction = &m_entries[i];
    }

    template <int N>
    static RValue& Trampoline(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
    {
        StandIns* me = s_current;
        if (!me) return result;
        me->m_calls.push_back(LogArguments(me->m_scripts[N], argc, args));
        if (me->m_passOn[N])
            return reinterpret_cast<PFUNC_KVLScript>(me->m_real[N]->pFunc)(self, other, result, argc, args);
        return result;
    }
    template <int... N>
    static PFUNC_KVLScript TrampolineOf(int slot, std::integer_sequence<int, N...>)
    {
        static constexpr PFUNC_KVLScript table[] = {&Trampoline<N>...};
        return table[slot];
    }

    static inline StandIns* s_current = nullptr;
    int m_scripts[kMost] = {};
    bool m_passOn[kMost] = {};
    SKVLFunction* m_real[kMost] = {};
    SKVLFunction m_entries[kMost] = {};
    int m_count = 0;
    std::vector<Logged> m_calls;
};

}  // namespace game_harness
