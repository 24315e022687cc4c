// The compiled code of the hostile built-ins game, a script-object project: what a script may hand
// the built-ins to crash or stall the runner. Its create event runs each reproducer (a comparator
// that reads more than a sort passes, texts and arrays of absurd sizes, dates out of range, JSON of
// deeply nested arrays, pathological regular expressions, a global match over a long text) and
// prints how it ended; its first
// step calls every registered built-in with no arguments and with one, from a live instance in a
// live room, and checks that every short call met the argument-count rule; its second step ends
// the game.
#include <chrono>
#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "runner/core/array.h"
#include "runner/core/code_call.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/script/js_convert.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"
#include "tests/run/game/script_values.h"

using test_game::Arg;
using test_game::Call;
using test_game::Trace;

namespace {

using test_game::Global;
using test_game::Invoke;
using test_game::Val;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The message of what a call raised, or "" when it returned.
template <class F>
std::string Raised(F&& f)
{
    try {
        f();
    } catch (const VXKVLException& e) {
        std::string m = e.what();
        return m.substr(0, m.find('\n'));
    }
    return "";
}

// A comparator that reads six arguments where a sort passes two.
void SortWithAWideComparator(CInstance* self)
{
    RValue arr = Call(self, fn::array_create, {3, 1});
    RValue fn = MakeReal(g_Funcs[fn::date_create_datetime]->index);
    std::string m = Raised([&] {
        RValue r = Call(self, fn::array_sort, {Arg(arr), Arg(fn)});
        FREE_RValue(&r);
    });
    Trace(self, "array_sort by date_create_datetime: %s", m.empty() ? "returned" : m.c_str());
    FREE_RValue(&arr);
}

// What a call answered: its number, "<n bytes>" for a text, or the message it raised.
std::string Outcome(CInstance* self, int fn, std::initializer_list<Arg> args)
{
    std::string out;
    std::string m = Raised([&] {
        RValue r = Call(self, fn, args);
        if (KIND_RValue(&r) == VALUE_STRING) {
            const char* t = VXStringText(&r);
            out = "<" + std::to_string(t ? std::strlen(t) : 0) + " bytes>";
        } else if (KIND_RValue(&r) == VALUE_REAL) {
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", r.val);
            out = text;
        } else {
            out = "<kind " + std::to_string(KIND_RValue(&r)) + ">";
        }
        FREE_RValue(&r);
    });
    return m.empty() ? out : m;
}

// Texts and arrays whose size a count asks for: refused before any work.
void TextsOfAbsurdSize(CInstance* self)
{
    auto t0 = std::chrono::steady_clock::now();
    Trace(self, "string_repeat 2 TiB: %s",
          Outcome(self, fn::string_repeat, {std::string(1024, 'x').c_str(), INT_MAX}).c_str());
    Trace(self, "string_repeat xx by 2^31-1: %s", Outcome(self, fn::string_repeat, {"xx", INT_MAX}).c_str());
    Trace(self, "string_repeat ab by 3: %s", Outcome(self, fn::string_repeat, {"ab", 3}).c_str());
    Trace(self, "string_format width 2^31-1: %s", Outcome(self, fn::string_format, {1.5, INT_MAX, 2}).c_str());
    Trace(self, "string_format decimals 2^31-1: %s", Outcome(self, fn::string_format, {1.5, 3, INT_MAX}).c_str());
    Trace(self, "array_create 2^31-1: %s", Outcome(self, fn::array_create, {INT_MAX}).c_str());
    RValue small = Call(self, fn::array_create, {2});
    Trace(self, "array_resize to 2^31-1: %s", Outcome(self, fn::array_resize, {Arg(small), INT_MAX}).c_str());
    FREE_RValue(&small);
    // A replacement that doubles a text of 600,000 bytes past the bound as it goes.
    std::string big(600000, 'a');
    std::string rep(2000, 'b');
    Trace(self, "string_replace_all to 1.2 GB: %s",
          Outcome(self, fn::string_replace_all, {big.c_str(), "a", rep.c_str()}).c_str());
    Trace(self, "sizes refused within 2 s: %s", Seconds(t0) < 2 ? "yes" : "no");
}

// Whole-day dates of 1 January 2021 and of the middle of a year far ahead.
double MidYear(double year) { return 25569 + (year - 1970 + 0.5) * 365.2425; }

void DatesOutOfRange(CInstance* self)
{
    const double d = 44197.5;  // 1 January 2021, noon
    Trace(self, "date_inc_week by 4e8: %s", Outcome(self, fn::date_inc_week, {d, 400000000}).c_str());
    Trace(self, "date_inc_year by 2^31-1: %s", Outcome(self, fn::date_inc_year, {d, INT_MAX}).c_str());
    Trace(self, "date_inc_year by 1: %s", Outcome(self, fn::date_inc_year, {d, 1}).c_str());
    Trace(self, "date_get_year in 2147480000: %s", Outcome(self, fn::date_get_year, {MidYear(2147480000.0)}).c_str());
    Trace(self, "date_get_year past 2^31: %s", Outcome(self, fn::date_get_year, {MidYear(2147483700.0)}).c_str());
}

// JSON of arrays nested 100,000 deep: an error, not the end of the stack.
void DeeplyNestedJson(CInstance* self)
{
    RValue nested = Call(self, fn::array_create, {0});
    for (int i = 0; i < 100000; ++i) {
        RValue outer = Call(self, fn::array_create, {1, Arg(nested)});
        FREE_RValue(&nested);
        nested = outer;
    }
    Val json(Global("JSON"));
    std::string m = Raised([&] { Val text(Invoke(json.v, "stringify", {Arg(nested)})); });
    Trace(self, "JSON.stringify of 100000 nested arrays: %s", m.empty() ? "returned" : m.c_str());
    RValue shallow = Call(self, fn::array_create, {2, Arg(nested)});
    FREE_RValue(&nested);
    // The same bound holds at 511 levels below the top, and a text comes out.
    RValue level = Call(self, fn::array_create, {0});
    for (int i = 0; i < 511; ++i) {
        RValue outer = Call(self, fn::array_create, {1, Arg(level)});
        FREE_RValue(&level);
        level = outer;
    }
    Val text(Invoke(json.v, "stringify", {Arg(level)}));
    const char* t = VXStringText(&text.v);
    Trace(self, "JSON.stringify of 512 levels: %zu bytes", t ? std::strlen(t) : 0);
    FREE_RValue(&level);
    FREE_RValue(&shallow);
}

// A string's methods run on its String object, as a method call on a string makes it.
RValue Wrap(const std::string& text)
{
    Val s;
    VXCreateString(&s.v, text.c_str());
    RValue obj = MakeUndefined();
    F_JS_ToObject(&obj, &s.v);
    return obj;
}

// Patterns that backtrack exponentially or are slow at every start of a long text: each ends with
// the match limit's error well within a second.
void PathologicalPatterns(CInstance* self)
{
    const struct {
        const char* pattern;
        std::string text;
    } cases[] = {
        {"a*a*[cd]", std::string(4096, 'a')},
        {"^(a+)+$", std::string(36, 'a') + "!"},
        {"(a|aa)*$", std::string(40, 'a') + "b"},
        {"(\\w+\\s?)*$", std::string(3000, 'w') + "!"},
        {"(x+x+)+y", std::string(40, 'x') + std::string(1100, '.') + "y"},
        {"a*a*a*[cd]", std::string(2000, 'a')},
        {"^(\\d+)*$", std::string(40, '1') + "a"},
    };
    Val RegExp(Global("RegExp"));
    for (const auto& c : cases) {
        Val rx(test_game::CallWith(RegExp.v, RValue(MakeUndefined()), {c.pattern}));
        Val subject(Wrap(c.text));
        auto t0 = std::chrono::steady_clock::now();
        std::string m = Raised([&] { Val r(Invoke(subject.v, "search", {Arg(rx.v)})); });
        Trace(self, "%s on %zu bytes: %s, within 1 s: %s", c.pattern, c.text.size(), m.empty() ? "answered" : m.c_str(),
              Seconds(t0) < 1 ? "yes" : "no");
    }
}

// A global match of 20,000 words over a megabyte, then of 10,000 over half of it.
void GlobalMatchOverALongText(CInstance* self)
{
    Val RegExp(Global("RegExp"));
    for (int words : {20000, 10000}) {
        std::string text;
        for (int i = 0; i < words; ++i) text += "k" + std::string(49, '.');
        Val subject(Wrap(text));
        Val rx(test_game::CallWith(RegExp.v, RValue(MakeUndefined()), {"k", "g"}));
        auto t0 = std::chrono::steady_clock::now();
        Val found(Invoke(subject.v, "match", {Arg(rx.v)}));
        Val length(test_game::Property(found.v, "length"));
        Trace(self, "match of k/g over %zu bytes: %g found, within 5 s: %s", text.size(), length.v.val,
              Seconds(t0) < 5 ? "yes" : "no");
    }
}

// Built-ins the walk leaves out, each for what it would do to the walk itself rather than for
// anything it reads.
const std::set<std::string>& Skipped()
{
    static const std::set<std::string> names = {
        // End, restart or leave the room under the walk.
        "game_end",
        "game_restart",
        "game_load",
        "game_load_buffer",
        "room_goto",
        "room_goto_next",
        "room_goto_previous",
        "room_restart",
        // Destroys the walking instance itself.
        "instance_destroy",
        // Switches the collector off for the rest of the run, which the run is here to keep on.
        "gc_enable",
        // Start a program outside the runner (a browser).
        "url_open",
        "url_open_ext",
        "url_open_full",
    };
    return names;
}

struct WalkCounts {
    int called = 0;
    int skipped = 0;
    int refused = 0;
    int shouldRefuse = 0;
    std::string missed;  // short calls that ran, or refusals of calls that were long enough
};

void CallEach(CInstance* self, int index, int argc, WalkCounts& counts)
{
    const RFunction& rec = the_functions[index];
    RValue arg = MakeReal(0);
    RValue* argv[1] = {&arg};
    bool shortCall = rec.f_argnumb >= 0 && argc < rec.f_argnumb;
    counts.shouldRefuse += shortCall ? 1 : 0;
    ++counts.called;
    std::string m = Raised([&] {
        RValue result = MakeUndefined();
        VXKVL_CallLegacyFunction(self, self, &result, argc, index, argv);
        // A for-in iterator belongs to the loop that asked for it, which hands it back.
        if (KIND_RValue(&result) == VALUE_ITERATOR) {
            int del = -1;
            Code_Function_Find("@@ForInIteratorDelete@@", &del);
            RValue* it[1] = {&result};
            RValue ignored = MakeUndefined();
            VXKVL_CallLegacyFunction(self, self, &ignored, 1, del, it);
        }
        FREE_RValue(&result);
    });
    bool refused = m.rfind(std::string("incorrect number of arguments to ") + rec.f_name + ": it takes", 0) == 0;
    counts.refused += refused ? 1 : 0;
    if (refused != shortCall) counts.missed += std::string(" ") + rec.f_name + "/" + std::to_string(argc);
}

void WalkTheTable(CInstance* self)
{
    WalkCounts counts;
    for (int i = 0; i < the_numb; ++i) {
        if (Skipped().count(the_functions[i].f_name)) {
            ++counts.skipped;
            continue;
        }
        CallEach(self, i, 0, counts);
        CallEach(self, i, 1, counts);
    }
    Trace(self, "walk: %d calls, %d skipped, short calls refused %s%s", counts.called, counts.skipped,
          counts.refused == counts.shouldRefuse && counts.missed.empty() ? "all" : "not all:", counts.missed.c_str());
}

}  // namespace

void kvl_Object_obj_hostile_Create_0(CInstance* self, CInstance*)
{
    SortWithAWideComparator(self);
    TextsOfAbsurdSize(self);
    DatesOutOfRange(self);
    DeeplyNestedJson(self);
    PathologicalPatterns(self);
    GlobalMatchOverALongText(self);
}

void kvl_Object_obj_hostile_Step_0(CInstance* self, CInstance*)
{
    static int steps = 0;
    ++steps;
    // The game ends in the same step as the walk: what the walk called may leave the walker
    // inactive or its room changed, so no later step of this instance is sure to run.
    if (steps == 1) {
        WalkTheTable(self);
        test_game::GameEnd(self);
    }
}
