#pragma once
// A trace of the calls the running game makes: chosen built-ins (by fn:: id) and compiled scripts
// (by scr:: id) are wrapped so that each call is written down with the frame it came in, its
// arguments (numbers and texts; other values by kind) and, for what draws, the draw state in force
// (the engine's colour, alpha and alignment, and the text renderer's blend by its globals), then
// goes through to the real one. url_open_ext is only written down, never called through.
//
// One trace per process, as one game: wrap after the game has started, then read Calls().
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "runner/core/code_call.h"
#include "runner/core/function_table.h"
#include "runner/run/game_file/compiled_tables.h"

namespace call_trace {

struct Arg {
    bool text = false;
    double number = 0;
    std::string str;  // the text, or the kind of a value that is neither
};

struct Call {
    int frame = 0;
    std::string name;
    std::vector<Arg> args;
    // The draw state when the call was made.
    double colour = 0, alpha = 1;
    int halign = 0;
    double glintColour = 0, glintAlpha = 1;

    double N(size_t i) const { return i < args.size() ? args[i].number : 0; }
    const std::string& S(size_t i) const
    {
        static const std::string none;
        return i < args.size() ? args[i].str : none;
    }
};

class Trace {
public:
    static Trace& Get()
    {
        static Trace t;
        return t;
    }

    // The frame number calls are stamped with.
    std::function<int()> frame = [] { return 0; };

    void Builtin(int fn) { Wrap(fn, &RecordBuiltin); }
    // A built-in the game also calls through a method value (a button's stored function): such a
    // call leaves no record of which row it came through, so the wrapper is the built-in's own.
    template <int FN>
    void Builtin()
    {
        Wrap(FN, &RecordBuiltinOf<FN>);
    }
    template <int S>
    void Script()
    {
        if (m_scripts.count(S)) return;
        if (!m_hooked) {
            m_compiled = g_ScriptHooks.compiled;
            g_ScriptHooks.compiled = &Compiled;
            m_hooked = true;
        }
        m_scripts[S] = Entry{m_compiled(S), &RecordScript<S>};
        // The runner's array of compiled scripts is made again from the hooks at the next call.
        Code_ResetScriptArray();
    }

    void Clear() { m_calls.clear(); }
    const std::vector<Call>& Calls() const { return m_calls; }
    std::vector<Call> Of(const std::string& name, int fromFrame = -1) const
    {
        std::vector<Call> out;
        for (const Call& c : m_calls)
            if (c.name == name && c.frame >= fromFrame) out.push_back(c);
        return out;
    }
    // Written down but not run while false.
    bool passThrough = true;

private:
    struct Entry {
        PFUNC_VXCScript real;
        PFUNC_VXCScript wrapper;
    };

    static Arg Describe(const RValue& v)
    {
        Arg a;
        if (const char* t = kvl::Text(v)) {
            a.text = true;
            a.str = t;
            return a;
        }
        const int kind = KIND_RValue(&v);
        if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL) {
            a.number = kvl::Real(v);
            a.str = std::to_string(a.number);
        } else {
            a.str = kind == VALUE_ARRAY ? "<array>" : kind == VALUE_UNDEFINED ? "<undefined>" : "<value>";
        }
        return a;
    }
    // A built-in the game itself may not name, by the runner's own name.
    static double ByName(const char* name)
    {
        int index = -1;
        if (!Code_Function_Find(name, &index) || index < 0) return 0;
        kvl::Value result = kvl::Undefined();
        VXKVL_CallLegacyFunction(nullptr, nullptr, &result, 0, index, nullptr);
        return Number(result);
    }
    static double Number(const kvl::Value& v)
    {
        const int kind = KIND_RValue(&v);
        return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL ? kvl::Real(v)
                                                                                                      : 0;
    }
    Call Begin(const char* name)
    {
        Call c;
        c.frame = frame();
        c.name = name;
        c.colour = ByName("draw_get_colour");
        c.alpha = ByName("draw_get_alpha");
        c.halign = int(ByName("draw_get_halign"));
        c.glintColour = Number(kvl::Get(kvl::Global(), var::glint_state_colour));
        c.glintAlpha = Number(kvl::Get(kvl::Global(), var::glint_state_alpha));
        return c;
    }

    void Wrap(int fn, TRoutine wrapper)
    {
        const int index = g_Funcs[fn]->index;
        if (index < 0 || m_builtins.count(index)) return;
        m_builtins[index] = the_functions[index].f_routine;
        the_functions[index].f_routine = wrapper;
    }
    static void Record(RFunction* rec, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        Trace& t = Get();
        const TRoutine real = t.m_builtins[int(rec - the_functions)];
        Call c = t.Begin(rec->f_name);
        for (int i = 0; i < argc; ++i) c.args.push_back(Describe(args[i]));
        t.m_calls.push_back(std::move(c));
        RFunction* const saved = g_pFunction;
        g_pFunction = rec;
        if (std::string(rec->f_name) != "url_open_ext") real(result, self, other, argc, args);
        g_pFunction = saved;
    }
    static void RecordBuiltin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        Record(g_pFunction, result, self, other, argc, args);
    }
    template <int FN>
    static void RecordBuiltinOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
    {
        Record(&the_functions[g_Funcs[FN]->index], result, self, other, argc, args);
    }
    template <int S>
    static RValue& RecordScript(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
    {
        Trace& t = Get();
        Call c = t.Begin(scr::names[S]);
        for (int i = 0; i < argc; ++i) c.args.push_back(Describe(*args[i]));
        t.m_calls.push_back(std::move(c));
        return t.m_scripts[S].real(self, other, result, argc, args);
    }
    static PFUNC_VXCScript Compiled(int index)
    {
        Trace& t = Get();
        if (auto it = t.m_scripts.find(index); it != t.m_scripts.end()) return it->second.wrapper;
        return t.m_compiled(index);
    }

    std::map<int, TRoutine> m_builtins;
    std::map<int, Entry> m_scripts;
    PFUNC_VXCScript (*m_compiled)(int) = nullptr;
    bool m_hooked = false;
    std::vector<Call> m_calls;
};

}  // namespace call_trace
