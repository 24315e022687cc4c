// The compiled code of the strings test game, a script-object project: its text object asks
// String objects for UTF-16 positions around an emoji, builds RegExp objects through the global
// constructor and replaces, splits, matches and searches with them (one replacement being the
// game's own script), catches the error of a pattern that backtracks without end, builds Date
// objects through new and reads their ISO text, and keeps a global RegExp across a collection.
#include "runner/core/function_table.h"
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/code_call.h"
#include "runner/core/error.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_property.h"
#include "tests/run/game/game_trace.h"
#include "tests/run/game/script_values.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::CallWith;
using test_game::Global;
using test_game::Invoke;
using test_game::Property;
using test_game::Trace;
using test_game::Val;

namespace {

std::string TextOf(RValue r)
{
    Val owned(r);
    if (KIND_RValue(&r) == VALUE_NULL) return "null";
    Val text;
    F_JS_ToString(&text.v, &owned.v);
    const char* t = KIND_RValue(&text.v) == VALUE_STRING ? VXStringText(&text.v) : nullptr;
    return t ? t : "<no text>";
}

std::string Hex(const std::string& s)
{
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
    }
    return out;
}

// A string's methods run on its String object, as a method call on a string makes it.
RValue Wrap(const char* text)
{
    Val s;
    VXCreateString(&s.v, text);
    RValue obj = MakeUndefined();
    F_JS_ToObject(&obj, &s.v);
    return obj;
}

RValue NewOf(CInstance* self, const char* ctor, std::initializer_list<Arg> list)
{
    Val c(Global(ctor));
    std::vector<Arg> args{Arg(c.v)};
    args.insert(args.end(), list.begin(), list.end());
    std::vector<RValue*> argv;
    for (Arg& a : args) argv.push_back(&a.v);
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, (int)argv.size(), g_Funcs[fn::new_]->index, argv.data());
    return result;
}

}  // namespace

// The replacement function: the match in capitals and where it was found.
RValue& kvl_Script_scr_shout(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    if (argc == 0) return result;  // a script-object project runs each body once at start
    std::string match = VXStringText(args[0]) ? VXStringText(args[0]) : "";
    for (char& c : match) c = char(std::toupper((unsigned char)c));
    match += "@" + std::to_string(int(args[argc - 2]->val));
    VXCreateString(&result, match.c_str());
    return result;
}

void kvl_Object_obj_text_Create_0(CInstance* self, CInstance*)
{
    Val emoji(
        Wrap("a\xF0\x9F\x98\x80"
             "b"));
    Val length(Property(emoji.v, "length"));
    std::string high = Hex(TextOf(Invoke(emoji.v, "charAt", {1})));
    std::string code = TextOf(Invoke(emoji.v, "charCodeAt", {2}));
    std::string back = Hex(TextOf(Invoke(emoji.v, "slice", {1, 3})));
    std::string at = TextOf(Invoke(emoji.v, "indexOf", {"b"}));
    Trace(self, "length %s, charAt(1) %s, charCodeAt(2) %s, slice(1,3) %s, indexOf(b) %s", TextOf(length.v).c_str(),
          high.c_str(), code.c_str(), back.c_str(), at.c_str());

    Val words(Wrap("  Grüße, Welt  "));
    std::string trimmed = TextOf(Invoke(words.v, "trim", {}));
    Val trimmedObj(Wrap(trimmed.c_str()));
    Trace(self, "trim [%s], upper %s", trimmed.c_str(), TextOf(Invoke(trimmedObj.v, "toUpperCase", {})).c_str());

    Val RegExp(Global("RegExp"));
    Val digits(CallWith(RegExp.v, RValue(MakeUndefined()), {"(\\d+)", "g"}));
    Val line(Wrap("x1y22z333"));
    std::string swapped = TextOf(Invoke(line.v, "replace", {Arg(digits.v), "<$1>"}));
    Val shout(
        test_game::Call(self, fn::method, {Arg(RValue(MakeUndefined())), kFunctionIdScriptBase + scr::scr_shout}));
    Val letters(CallWith(RegExp.v, RValue(MakeUndefined()), {"[a-z]", "g"}));
    std::string shouted = TextOf(Invoke(line.v, "replace", {Arg(letters.v), Arg(shout.v)}));
    Trace(self, "replace %s, by script %s, source %s", swapped.c_str(), shouted.c_str(),
          TextOf(Invoke(digits.v, "toString", {})).c_str());

    Val pieces(Invoke(line.v, "split", {Arg(digits.v)}));
    Val found(Invoke(line.v, "match", {Arg(digits.v)}));
    Val first(Invoke(digits.v, "exec", {"ab12"}));
    std::string where = TextOf(Property(first.v, "index"));
    Trace(self, "split %s, match %s, search %s, exec %s at %s", TextOf(Invoke(pieces.v, "join", {"|"})).c_str(),
          TextOf(Invoke(found.v, "join", {"|"})).c_str(), TextOf(Invoke(line.v, "search", {Arg(letters.v)})).c_str(),
          TextOf(Invoke(first.v, "join", {"|"})).c_str(), where.c_str());

    // Nested repeats over a text that nearly matches: the match limit ends the search.
    Val runaway(CallWith(RegExp.v, RValue(MakeUndefined()), {"^(a+)+$"}));
    std::string text(36, 'a');
    text += "!";
    try {
        Val r(Invoke(runaway.v, "test", {text.c_str()}));
        Trace(self, "runaway pattern answered");
    } catch (const VXKVLException& e) {
        Trace(self, "runaway pattern threw %s", e.what());
    }
    try {
        Val bad(CallWith(RegExp.v, RValue(MakeUndefined()), {"a", "gg"}));
        Trace(self, "bad flags accepted");
    } catch (const VXKVLException& e) {
        Trace(self, "bad flags threw %s", e.what());
    }

    Val leap(NewOf(self, "Date", {2020, 1, 29, 23, 59, 58, 7}));
    Val Date(Global("Date"));
    Val parsed(Invoke(Date.v, "parse", {"2011-10-10T14:48:00.000+05:00"}));
    Val fromParsed(NewOf(self, "Date", {Arg(parsed.v)}));
    Val fromText(NewOf(self, "Date", {"1999-12-31T23:59"}));
    Trace(self, "dates %s, %s, %s, UTC %s", TextOf(Invoke(leap.v, "toISOString", {})).c_str(),
          TextOf(Invoke(fromParsed.v, "toISOString", {})).c_str(),
          TextOf(Invoke(fromText.v, "toISOString", {})).c_str(), TextOf(Invoke(Date.v, "UTC", {2000, 0, 1})).c_str());
    try {
        Val year(Invoke(leap.v, "getFullYear", {}));
        Trace(self, "getFullYear answered");
    } catch (const VXKVLException& e) {
        Trace(self, "getFullYear threw %s", e.what());
    }

    // Kept in a global variable: its compiled pattern must outlive collections.
    Val kept(CallWith(RegExp.v, RValue(MakeUndefined()), {"(\\w)(\\w)", "g"}));
    JS_Object_Put(g_pGlobal, &kept.v, "kept", false);
}

void kvl_Object_obj_text_Step_0(CInstance* self, CInstance*)
{
    static int steps = 0;
    if (++steps < 3) return;
    RValue r = test_game::Call(self, fn::gc_collect, {});
    FREE_RValue(&r);
    Val kept(Global("kept"));
    Val text(Wrap("abcdef"));
    Trace(self, "kept after %d steps: %s", steps, TextOf(Invoke(text.v, "replace", {Arg(kept.v), "$2$1"})).c_str());
    test_game::GameEnd(self);
}
