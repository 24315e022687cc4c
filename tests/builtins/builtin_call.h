// Calling built-ins by name as scripts reach them, with values that release themselves.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "tests/core/gc_fixture.h"

// Calls a built-in the way a script does: the name is looked up in the function table and the
// routine found there gets an array of RValues. Val owns one RValue and frees it when it goes, so
// arguments and results need no clean-up in a test. BuiltinCall wraps the call to give back a
// number, a text or an error message.
struct Val {
    RValue v;
    Val() : v(MakeUndefined()) {}
    Val(double d) : v(MakeReal(d)) {}
    Val(int i) : v(MakeReal(i)) {}
    Val(const char* text) : v(MakeUndefined()) { VXCreateString(&v, text); }
    Val(const std::string& text) : v(MakeUndefined()) { VXCreateString(&v, text.c_str()); }
    Val(const Val& o) : v(MakeUndefined()) { COPY_RValue(&v, &o.v); }
    Val& operator=(const Val& o)
    {
        // Freeing first would destroy the source of a self-assignment.
        if (this != &o) {
            FREE_RValue(&v);
            COPY_RValue(&v, &o.v);
        }
        return *this;
    }
    ~Val() { FREE_RValue(&v); }
    std::string Text() const
    {
        const char* t = VXStringText(&v);
        return t ? t : "";
    }
};

// The built-in of that name called with self as both self and other.
inline Val CallBuiltin(const char* name, std::initializer_list<Val> list, CInstance* self = nullptr)
{
    int id = -1;
    // ADD_FAILURE only records the failure, so the check on id below is needed to return undefined
    // before the table is indexed with -1.
    if (!Code_Function_Find(name, &id)) ADD_FAILURE() << "no built-in " << name;
    std::vector<RValue> args;
    // The Vals in the list keep ownership and outlive the call; args is never freed here.
    for (const Val& a : list) args.push_back(a.v);
    Val result;
    if (id < 0) return result;
    g_pFunction = &the_functions[id];
    the_functions[id].f_routine(result.v, self, self, (int)args.size(), args.data());
    return result;
}

class BuiltinCall : public GCWorld {
protected:
    static Val Call(const char* name, std::initializer_list<Val> list, CInstance* self = nullptr)
    {
        return CallBuiltin(name, list, self);
    }
    static double Num(const char* name, std::initializer_list<Val> args) { return Call(name, args).v.val; }
    static std::string Str(const char* name, std::initializer_list<Val> args) { return Call(name, args).Text(); }
    // An empty string means no VXKVLException was thrown.
    static std::string ErrorOf(const char* name, std::initializer_list<Val> args)
    {
        try {
            Call(name, args);
        } catch (const VXKVLException& e) {
            return e.what();
        }
        return "";
    }
};
