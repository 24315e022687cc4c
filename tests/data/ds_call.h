// Calling data-structure built-ins by name as scripts do, and catching what they print.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/data/ds_builtins.h"
#include "tests/data/ds_test_util.h"

inline void DsRegisterOnce()
{
    static bool registered = false;
    if (!registered) InitDataStructuresFunctions();
    registered = true;
}

inline Val DsCall(const char* name, std::initializer_list<Val> argList)
{
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    if (id < 0) return Val();
    std::vector<RValue> args;
    for (const Val& a : argList) args.push_back(a.v);
    Val result;
    g_pFunction = &the_functions[id];
    the_functions[id].f_routine(result.v, nullptr, nullptr, (int)args.size(), args.data());
    return result;
}

inline double DsNum(const char* name, std::initializer_list<Val> args) { return DsCall(name, args).v.val; }

inline std::string DsErrorOf(const char* name, std::initializer_list<Val> args)
{
    try {
        DsCall(name, args);
    } catch (const VXKVLException& e) {
        return e.what();
    }
    return "";
}

// Collects what the runner's console prints while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() : m_saved(g_pConsoleSink), m_savedInhibit(g_fInhibitDefaultOutput)
    {
        s_text.clear();
        g_pConsoleSink = [](const char* text, bool) { s_text += text; };
        g_fInhibitDefaultOutput = true;
    }
    ~ConsoleCapture()
    {
        g_pConsoleSink = m_saved;
        g_fInhibitDefaultOutput = m_savedInhibit;
    }
    static const std::string& Text() { return s_text; }
    static void Reset() { s_text.clear(); }

private:
    static inline std::string s_text;
    ConsoleSinkFn m_saved;
    bool m_savedInhibit;
};
