// labels: script strings_regexp
// String, RegExp and Date as scripts reach them: methods looked up through the prototype chain
// and called with the object as this, constructors called through new.
#include "script_fixture.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "runner/core/error.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_array.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_text_objects.h"

namespace {

const double kObjectNaN = std::numeric_limits<double>::quiet_NaN();
const double kObjectInf = std::numeric_limits<double>::infinity();

// New builds an object through the script-level constructor, Call looks a method up through its
// prototype chain and runs it, and CallText, CallNum and Elements turn the result into something a
// table row can be compared with. ErrorOf wraps any of these when a throw is expected.
class TextObjects : public ScriptWorld {
public:
    void SetUp() override
    {
        // Date texts without a zone and dates built from fields go through local time. Pinning the
        // zone to UTC gives the same expected values on every machine, and tzset makes the C
        // library read the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        ScriptWorld::SetUp();
        // The flag is shared by the whole process, so it is raised only for the span of a test and
        // lowered again in TearDown.
        g_fIsJSProject = true;
    }
    void TearDown() override
    {
        g_fIsJSProject = false;
        ScriptWorld::TearDown();
    }

    VXObjectBase* Global(const char* name) { return Get(g_pGlobal, name).pObj; }

    // new ctor(args...), kept reachable from the global object.
    RValue New(const char* ctor, std::vector<RValue> args)
    {
        // F_JSNew takes the constructor as argument 0 and the constructor's own arguments after
        // it, so New("String", {x}) passes two values.
        args.insert(args.begin(), Obj(Global(ctor)));
        RValue r = MakeUndefined();
        F_JSNew(r, nullptr, nullptr, int(args.size()), args.data());
        // The counter gives each object a property name of its own: made0, made1 and so on. A
        // repeated name would replace the earlier object and leave it unreachable while a test
        // still holds its pointer.
        if (K(r) == VALUE_OBJECT) g_pGlobal->Add(("made" + std::to_string(m_made++)).c_str(), r.pObj, 0);
        return r;
    }
    VXObjectBase* StrObj(const char* text) { return New("String", {Str(text)}).pObj; }
    // Null flags leave the second argument out altogether, while "" passes an empty string.
    VXObjectBase* Rx(const char* pattern, const char* flags = nullptr)
    {
        std::vector<RValue> args{Str(pattern)};
        if (flags) args.push_back(Str(flags));
        return New("RegExp", args).pObj;
    }

    // obj.name(args...) through its prototype chain.
    RValue Call(VXObjectBase* obj, const char* name, std::vector<RValue> args = {})
    {
        RValue fn = Get(obj, name);
        // EXPECT and not ASSERT, because the ASSERT macros work only in functions that return
        // void.
        EXPECT_TRUE(JS_IsCallable(&fn)) << name;
        RValue r = MakeUndefined();
        Call_ScriptRef(obj, obj, &r, static_cast<CScriptRef*>(fn.pObj), int(args.size()), args.data());
        // The result is handed to m_owned, so the tests use the returned value without freeing it
        // themselves.
        m_owned.push_back(r);
        return r;
    }
    // A static function of a global constructor.
    RValue CallStatic(const char* ctor, const char* name, std::vector<RValue> args)
    {
        return Call(Global(ctor), name, std::move(args));
    }
    std::string CallText(VXObjectBase* obj, const char* name, std::vector<RValue> args = {})
    {
        RValue r = Call(obj, name, std::move(args));
        // A result of another kind is shown as its kind number in angle brackets, so the
        // comparison fails with a readable text instead of reading a string that is not there.
        return K(r) == VALUE_STRING ? Text(r) : "<" + std::to_string(K(r)) + ">";
    }
    double CallNum(VXObjectBase* obj, const char* name, std::vector<RValue> args = {})
    {
        RValue r = Call(obj, name, std::move(args));
        // NaN stands for "not a number value". It equals nothing, so a wrong kind fails whatever
        // the row expects.
        return K(r) == VALUE_REAL ? r.val : kObjectNaN;
    }

    // The elements of an Array as "a|b|c", undefined shown as "~".
    std::string Elements(const RValue& arr)
    {
        // exec and match answer null when nothing is found, and the tables spell that as "null".
        if (K(arr) == VALUE_NULL) return "null";
        if (K(arr) != VALUE_OBJECT) return "<not an array>";
        RValue len = Get(arr.pObj, "length");
        std::string out;
        for (int i = 0; i < int(len.val); ++i) {
            RValue key = MakeReal(i), v = MakeUndefined();
            RValue a = arr;
            // JSArrayGet takes a non-const pointer, hence the local copy of the array value.
            JSArrayGet(&a, &key, &v);
            m_owned.push_back(v);
            if (i) out += "|";
            out += K(v) == VALUE_STRING ? Text(v) : K(v) == VALUE_UNDEFINED ? "~" : "?";
        }
        return out;
    }

    // Runs f and gives "name: message" of the error object it throws, or an empty string when it
    // returns normally. A missing throw therefore fails the comparison with the expected text.
    template <typename F>
    std::string ErrorOf(F&& f)
    {
        try {
            f();
        } catch (const VXKVLException& e) {
            const RValue& v = e.Value();
            if (K(v) != VALUE_OBJECT) return "<thrown non-object>";
            return Text(Get(v.pObj, "name")) + ": " + Text(Get(v.pObj, "message"));
        }
        return "";
    }

    int m_made = 0;
};

std::string Hex(const std::string& s)
{
    std::string out;
    char buf[4];
    // Unsigned on purpose: where char is signed, the byte 0xF0 would be widened to a negative int
    // and print as FFFFFFF0, cut short by the four-byte buffer.
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
    }
    return out;
}

// "a", U+1F600 and "b": four code units, the emoji taking two.
const char kEmoji[] =
    "a\xF0\x9F\x98\x80"
    "b";

TEST_F(TextObjects, Utf16PositionsAcrossSurrogatePairs)
{
    VXObjectBase* s = StrObj(kEmoji);
    EXPECT_EQ(Get(s, "length").val, 4);
    // U+1F600 is the pair D83D DE00, at positions 1 and 2. Taking one half gives a three-byte
    // encoding of the lone surrogate, while a range holding both halves gives the four-byte
    // character back. substring swaps its ends when they are reversed, so (3, 1) equals (1, 3),
    // and NaN counts as 0.
    struct Case {
        const char* method;
        std::vector<RValue> args;
        std::string hex;  // expected UTF-8 bytes, or a number as text
    } cases[] = {
        {"charAt", {MakeReal(0)}, "61"},
        {"charAt", {MakeReal(1)}, "EDA0BD"},  // lone high surrogate, three bytes
        {"charAt", {MakeReal(2)}, "EDB880"},  // lone low surrogate
        {"charAt", {MakeReal(3)}, "62"},
        {"charAt", {MakeReal(4)}, ""},
        {"charAt", {MakeReal(-1)}, ""},
        {"slice", {MakeReal(1), MakeReal(3)}, "F09F9880"},
        {"slice", {MakeReal(-1)}, "62"},
        {"slice", {MakeReal(1), MakeReal(2)}, "EDA0BD"},
        {"substring", {MakeReal(3), MakeReal(1)}, "F09F9880"},
        {"substring", {MakeReal(0), MakeReal(kObjectNaN)}, ""},
    };
    for (auto& c : cases) EXPECT_EQ(Hex(CallText(s, c.method, c.args)), c.hex) << c.method;

    // Positions count code units, so "b" is at 3 although it is the third character. charCodeAt
    // past the end answers 0, and lastIndexOf "b" from 2 fails because the only "b" starts later.
    struct NumCase {
        const char* method;
        std::vector<RValue> args;
        double expected;
    } nums[] = {
        {"charCodeAt", {MakeReal(1)}, 0xD83D},
        {"charCodeAt", {MakeReal(2)}, 0xDE00},
        {"charCodeAt", {MakeReal(99)}, 0},
        {"indexOf", {Str("b")}, 3},
        {"indexOf", {Str("\xF0\x9F\x98\x80")}, 1},
        {"lastIndexOf", {Str("a")}, 0},
        {"lastIndexOf", {Str("b"), MakeReal(2)}, -1},
    };
    for (auto& c : nums) EXPECT_EQ(CallNum(s, c.method, c.args), c.expected) << c.method;
}

TEST_F(TextObjects, SearchAndRangeEdges)
{
    VXObjectBase* abc = StrObj("abc");
    VXObjectBase* abcabc = StrObj("abcabc");
    // A start beyond the end is clamped to the length, so the empty text is found at 3, and a
    // negative start counts as 0. In "abcabc" the forward search from 1 and the backward search
    // both land on the second "abc".
    struct Case {
        VXObjectBase* s;
        const char* method;
        std::vector<RValue> args;
        double expected;
    } cases[] = {
        {abc, "indexOf", {Str(""), MakeReal(5)}, 3},       {abc, "indexOf", {Str("c"), MakeReal(-4)}, 2},
        {abc, "indexOf", {Str("c"), MakeReal(3)}, -1},     {abc, "lastIndexOf", {Str("c"), MakeReal(kObjectNaN)}, -1},
        {abc, "lastIndexOf", {Str("abcd")}, -1},           {abcabc, "lastIndexOf", {Str("abc")}, 3},
        {abcabc, "indexOf", {Str("abc"), MakeReal(1)}, 3},
    };
    for (auto& c : cases) EXPECT_EQ(CallNum(c.s, c.method, c.args), c.expected) << c.method;

    RValue undef = MakeUndefined();
    // slice counts a negative position from the end, so -2 on three characters starts at 1, and
    // reversed ends give an empty text. substring clamps negatives to 0 and swaps reversed ends
    // instead: (2, 0) reads "ab".
    struct TextCase {
        const char* method;
        std::vector<RValue> args;
        const char* expected;
    } texts[] = {
        {"slice", {MakeReal(-2)}, "bc"},
        {"slice", {MakeReal(kObjectInf)}, "abc"},  // the position becomes -2^31
        {"slice", {undef, MakeReal(1)}, "a"},
        {"slice", {MakeReal(2), MakeReal(1)}, ""},
        {"substring", {MakeReal(2), MakeReal(0)}, "ab"},
        {"substring", {MakeReal(-5), MakeReal(50)}, "abc"},
        {"concat", {Str("d"), MakeReal(5)}, "abcd5"},
    };
    for (auto& c : texts) EXPECT_EQ(CallText(abc, c.method, c.args), c.expected) << c.method;
}

TEST_F(TextObjects, FromCharCodeJoinsPairsAndStopsAtZero)
{
    // Each number is cut to 16 bits first: 65 + 65536 becomes 65, -1 becomes FFFF, and NaN and
    // infinity become 0, which ends the text. A high surrogate joins a low one that follows;
    // before any other unit it is dropped, and as the last unit it is kept as three bytes.
    struct Case {
        std::vector<double> units;
        std::string hex;
    } cases[] = {
        {{0xD83D, 0xDE00}, "F09F9880"},
        {{0xD83D, 65}, "41"},
        {{0xD83D}, "EDA0BD"},
        {{0xDE00}, "EDB880"},
        {{0xE000}, "EE8080"},
        {{65, 0, 66}, "41"},
        {{kObjectNaN}, ""},
        {{kObjectInf}, ""},
        {{-1}, "EFBFBF"},
        {{65.9}, "41"},
        {{65 + 65536}, "41"},
        {{0x7F}, "7F"},
        {{0x7FF}, "DFBF"},
        {{0xFFFF}, "EFBFBF"},
        {{-65536 * 3 + 66}, "42"},
    };
    for (auto& c : cases) {
        std::vector<RValue> args;
        for (double u : c.units) args.push_back(MakeReal(u));
        RValue r = CallStatic("String", "fromCharCode", args);
        EXPECT_EQ(Hex(Text(r)), c.hex) << c.units[0];
    }
}

TEST_F(TextObjects, CaseMappingAndTrim)
{
    // Accented Latin and Cyrillic letters are mapped as well as ASCII, and their two-byte forms
    // stay two bytes long.
    EXPECT_EQ(CallText(StrObj("\xC3\x80\xC3\x89 Z"), "toLowerCase"), "\xC3\xA0\xC3\xA9 z");
    EXPECT_EQ(CallText(StrObj("\xD0\x96"), "toLowerCase"), "\xD0\xB6");
    EXPECT_EQ(CallText(StrObj(kEmoji), "toUpperCase"),
              "A\xF0\x9F\x98\x80"
              "B");
    // The no-break space and the paragraph separator are trimmed like blanks, the inner space
    // stays, and the vertical tab in the next check is not trimmed.
    EXPECT_EQ(CallText(StrObj(" \t\xC2\xA0mid dle\xE2\x80\xA9 "), "trim"), "mid dle");
    EXPECT_EQ(CallText(StrObj("\x0Bx"), "trim"), "\x0Bx");
    EXPECT_EQ(CallText(StrObj("   "), "trim"), "");
    EXPECT_EQ(ErrorOf([&] { Call(StrObj("a"), "toLocaleUpperCase"); }), "ReferenceError: unimplemented function");
}

TEST_F(TextObjects, StringObjectIndexProperties)
{
    VXObjectBase* s = StrObj("ab");
    // Only the canonical spelling of an index names a character: "1" does, while "01" and "-1"
    // give no property at all. "2" is well formed but lies at the length, and it reads as
    // undefined, not unset.
    RValue one = Own(s, "1");
    EXPECT_EQ(Text(one), "b");
    // The mask keeps the three low attribute bits, of which enumerable alone may be set.
    EXPECT_EQ(one.flags & 7u, uint32_t(ERV_Enumerable));
    EXPECT_EQ(K(Own(s, "01")), uint32_t(VALUE_UNSET));
    EXPECT_EQ(K(Own(s, "-1")), uint32_t(VALUE_UNSET));
    EXPECT_EQ(K(Own(s, "2")), uint32_t(VALUE_UNDEFINED));
    // A read through [[Get]] sees the same character.
    EXPECT_EQ(Text(Get(s, "0")), "a");
    EXPECT_EQ(CallText(s, "toString"), "ab");
    // The prototype is not accepted as a String by its own toString.
    EXPECT_EQ(ErrorOf([&] { Call(g_JSStringPrototype, "toString"); }), "TypeError: NoMessage");

    RValue none = MakeUndefined();
    // Called as a plain function, String converts its argument to a text and gives an empty one
    // without an argument. These results bypass Call and m_owned, so they are freed by hand.
    F_JSStringCall(none, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Text(none), "");
    FREE_RValue(&none);
    RValue five = MakeReal(5), r = MakeUndefined();
    F_JSStringCall(r, nullptr, nullptr, 1, &five);
    EXPECT_EQ(Text(r), "5");
    FREE_RValue(&r);
}

TEST_F(TextObjects, RegExpConstructionAndFlags)
{
    EXPECT_EQ(CallText(Rx(""), "toString"), "//");
    // The flags are printed in the fixed order g, i, m, whatever order they were given in.
    EXPECT_EQ(CallText(Rx("a", "mig"), "toString"), "/a/gim");
    EXPECT_EQ(ErrorOf([&] { Rx("a", "gig"); }), "SyntaxError: malformed flags in RegExp");
    EXPECT_EQ(ErrorOf([&] { Rx("a", "x"); }), "SyntaxError: malformed flags in RegExp");
    // Only the start of the message is compared, since the rest depends on how the pattern
    // compiler words its complaint.
    EXPECT_EQ(ErrorOf([&] { Rx("(a"); }).rfind("SyntaxError: ", 0), 0u);
    VXObjectBase* r = Rx("ab", "gi");
    // A RegExp built from another takes over its pattern and flags. Giving flags as well is an
    // error, as the next check shows.
    EXPECT_EQ(CallText(New("RegExp", {Obj(r)}).pObj, "toString"), "/ab/gi");
    EXPECT_EQ(ErrorOf([&] {
                  New("RegExp", {Obj(r), Str("g")});
              }),
              "TypeError: flags is not undefined at RegExp construction");
    // exec and toString on an object that is no RegExp.
    VXObjectBase* proto = Rx("a")->m_protoObject;
    for (const char* name : {"exec", "toString"}) {
        // Call always passes the object it looked the method up on as this. Here the method comes
        // from the RegExp prototype but must run on the global object, so Call_ScriptRef is used
        // directly.
        RValue fn = Get(proto, name);
        EXPECT_EQ(ErrorOf([&] {
                      RValue r = MakeUndefined();
                      Call_ScriptRef(g_pGlobal, g_pGlobal, &r, static_cast<CScriptRef*>(fn.pObj), 0, nullptr);
                  }),
                  "TypeError: NoMessage")
            << name;
    }
}

TEST_F(TextObjects, ExecTable)
{
    // A group that took no part reads as an empty text when a later group matched, and as
    // undefined ("~") after the last one that did: "(a)|(b)|(c)" on "b" gives "b||b|~". The -1
    // index of the row without a match is never compared.
    struct Case {
        const char* pattern;
        const char* flags;
        const char* subject;
        const char* elements;
        double index;
        double lastIndexAfter;
    } cases[] = {
        {"(a)|(b)", "", "b", "b||b", 0, 1}, {"(a)|(b)|(c)", "", "b", "b||b|~", 0, 1},
        {"c+", "", "abccd", "cc", 2, 4},    {"\xC3\xA9", "", "\xC3\xBC\xC3\xA9", "\xC3\xA9", 2, 4},  // byte offsets
        {"x", "", "abc", "null", -1, 0},    {"", "", "abc", "", 0, 0},
        {"B", "i", "abc", "b", 1, 2},       {"^c", "m", "ab\ncd", "c", 3, 4},
    };
    for (auto& c : cases) {
        VXObjectBase* rx = Rx(c.pattern, c.flags);
        RValue r = Call(rx, "exec", {Str(c.subject)});
        EXPECT_EQ(Elements(r), c.elements) << c.pattern;
        if (K(r) == VALUE_OBJECT) {
            EXPECT_EQ(Get(r.pObj, "index").val, c.index) << c.pattern;
            EXPECT_EQ(Text(Get(r.pObj, "input")), c.subject);
        }
        // lastIndex ends up just behind the match even without the g flag: "c+" matches bytes 2
        // and 3 of "abccd" and leaves 4. A failed search leaves 0.
        EXPECT_EQ(Get(rx, "lastIndex").val, c.lastIndexAfter) << c.pattern;
    }

    // A global regexp walks on from lastIndex; past the end it answers null and starts over.
    VXObjectBase* g = Rx("\\d", "g");
    // On "a1b2" the first match ends at 2 and the second at 4, where the third search finds
    // nothing and resets lastIndex to 0.
    EXPECT_EQ(Elements(Call(g, "exec", {Str("a1b2")})), "1");
    EXPECT_EQ(Elements(Call(g, "exec", {Str("a1b2")})), "2");
    EXPECT_EQ(Elements(Call(g, "exec", {Str("a1b2")})), "null");
    EXPECT_EQ(Get(g, "lastIndex").val, 0);
    RValue far = MakeReal(50);
    // 50 lies far beyond a two-character text, so exec must answer null without searching there.
    JS_Object_Put(g, &far, "lastIndex", true);
    EXPECT_EQ(Elements(Call(g, "exec", {Str("a1")})), "null");
    EXPECT_EQ(Get(g, "lastIndex").val, 0);
    // A non-global one always starts at 0.
    VXObjectBase* n = Rx("\\d");
    EXPECT_EQ(Elements(Call(n, "exec", {Str("a1b2")})), "1");
    EXPECT_EQ(Elements(Call(n, "exec", {Str("a1b2")})), "1");
    // test never moves lastIndex and searches from it when global.
    RValue five = MakeReal(5);
    JS_Object_Put(g, &five, "lastIndex", true);
    // From position 5 the search meets the final "2". In the next text position 5 holds "e", and
    // the "1" at the start must not be found.
    EXPECT_EQ(Call(g, "test", {Str("1abcd2")}).val, 1.0);
    EXPECT_EQ(Call(g, "test", {Str("1abcde")}).val, 0.0);
    EXPECT_EQ(Get(g, "lastIndex").val, 5);
}

TEST_F(TextObjects, RunawayPatternEndsWithAnError)
{
    // Nested quantifiers over a text that almost matches backtrack exponentially; the budget
    // ends the search instead of the game hanging, and the script hears of it.
    std::string subject(40, 'a');
    subject += '!';
    VXObjectBase* rx = Rx("^(a+)+$");
    const std::string expected = "RangeError: regular expression too complex: match limit exceeded";
    // The same message is expected through exec, test, replace, search and split, so each of these
    // paths has to pass the matcher's failure on instead of taking it for "no match".
    EXPECT_EQ(ErrorOf([&] { Call(rx, "exec", {Str(subject.c_str())}); }), expected);
    EXPECT_EQ(ErrorOf([&] { Call(rx, "test", {Str(subject.c_str())}); }), expected);
    EXPECT_EQ(ErrorOf([&] { Call(StrObj(subject.c_str()), "replace", {Obj(rx), Str("x")}); }), expected);
    EXPECT_EQ(ErrorOf([&] { Call(StrObj(subject.c_str()), "search", {Obj(rx)}); }), expected);
    EXPECT_EQ(ErrorOf([&] { Call(StrObj(subject.c_str()), "split", {Obj(rx)}); }), expected);
    // A group repeated once per character nests one level deeper each time; the depth budget
    // ends it before the stack runs out.
    std::string pairs;
    // The text has 400,000 characters and no "c", so the group first runs through all of it before
    // the pattern can fail.
    for (int i = 0; i < 200000; ++i) pairs += "ab";
    EXPECT_EQ(ErrorOf([&] { Call(Rx("^(?:a|b)*c"), "test", {Str(pairs.c_str())}); }), expected);
    // A text of a thousand pairs is well within it.
    EXPECT_EQ(Call(Rx("^(?:a|b)*$"), "test", {Str(pairs.substr(0, 2000).c_str())}).val, 1.0);
    // The same pattern on a text it matches still works.
    EXPECT_EQ(Elements(Call(rx, "exec", {Str("aaa")})), "aaa|aaa");
}

TEST_F(TextObjects, ReplaceTable)
{
    // In a replacement $` is the text before the match, $& and $0 the match and $' the text after
    // it. Two digits are tried before one: with eleven groups "$11$10$1" gives "kja". A plain text
    // search has no groups, so "$1" stays as written, while a RegExp drops a group number it does
    // not have, and "$x" is copied.
    struct Case {
        const char* subject;
        const char* pattern;  // null: the search is the text in flags
        const char* flags;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"abc", nullptr, "b", "[$`|$&|$']", "a[a|b|c]c"},
        {"abc", nullptr, "b", "$$", "a$c"},
        {"abc", nullptr, "b", "$1", "a$1c"},
        {"abc", nullptr, "b", "x$", "ax$c"},
        {"abcb", nullptr, "b", "-", "a-cb"},
        {"abc", nullptr, "z", "-", "abc"},
        {"abc", nullptr, "", "-", "-abc"},
        {"", nullptr, "", "-", ""},
        {"abc", "z", "g", "-", "abc"},
        {"abc", "z", "", "-", "abc"},
        {"ac", "(a)(b)?", "", "[$2]", "[]c"},
        {"ac", "(a)(b)?", "", "[$0|$1]", "[a|a]c"},
        {"abc", "", "g", "-", "-a-b-c-"},
        {"a1b22", "\\d+", "g", "<$&>", "a<1>b<22>"},
        {"a1b22", "\\d+", "", "<$&>", "a<1>b22"},
        {"john smith", "(\\w+)\\s(\\w+)", "", "$2, $1", "smith, john"},
        {"xaay", "a", "g", "[$`]", "x[x][xa]y"},
        {"xaay", "a", "", "[$']", "x[ay]ay"},
        {"abcdefghijk", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "", "$11$10$1", "kja"},
        {"ab", "(a)", "", "$9$x", "$xb"},
    };
    for (auto& c : cases) {
        // For a row without a pattern the flags column holds the plain search text.
        RValue search = c.pattern ? Obj(Rx(c.pattern, c.flags)) : Str(c.flags);
        EXPECT_EQ(CallText(StrObj(c.subject), "replace", {search, Str(c.replacement)}), c.expected)
            << c.subject << " / " << (c.pattern ? c.pattern : c.flags) << " / " << c.replacement;
    }

    // A global replace keeps the first 100 matches and copies the rest.
    std::string many(150, 'a');
    // 150 matches against a limit of 100: the first hundred become "b" and the remaining fifty
    // stay "a".
    std::string expected = std::string(100, 'b') + std::string(50, 'a');
    EXPECT_EQ(CallText(StrObj(many.c_str()), "replace", {Obj(Rx("a", "g")), Str("b")}), expected);
}

// A replacement function: joins its arguments with commas.
void JoinArguments(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    std::string out;
    for (int i = 0; i < argc; ++i) {
        RValue text = MakeUndefined();
        F_JS_ToString(&text, &args[i]);
        if (i) out += ",";
        // The characters are copied into out before FREE_RValue, which may release the string that
        // the pointer from VXStringText refers to.
        out += VXStringText(&text);
        FREE_RValue(&text);
    }
    VXCreateString(&result, ("<" + out + ">").c_str());
}

TEST_F(TextObjects, ReplaceWithFunctionGetsByteOffsets)
{
    RValue fn = Obj(JS_SetupFunction(JoinArguments, 0, false));
    // Stored on the global object so the function stays reachable while the calls below create new
    // objects.
    g_pGlobal->Add("joiner", fn.pObj, 0);
    // The first character takes two bytes, so the match after it is at offset 2.
    EXPECT_EQ(CallText(StrObj("\xC3\xA9x1y"), "replace", {Obj(Rx("(\\d)(z)?")), fn}),
              "\xC3\xA9x<1,1,3,\xC3\xA9x1y>y");  // the unmatched last group is not passed
    // Without groups the arguments are the match, its offset and the subject. The second call
    // still gets offset 3 and the untouched "a-b-", not the partly replaced text.
    EXPECT_EQ(CallText(StrObj("a-b-"), "replace", {Obj(Rx("-", "g")), fn}), "a<-,1,a-b->b<-,3,a-b->");
    EXPECT_EQ(CallText(StrObj("a-b"), "replace", {Str("-"), fn}), "a<-,1,a-b>b");
}

TEST_F(TextObjects, SplitTable)
{
    RValue undef = MakeUndefined();
    // An empty limit list passes no second argument, which is a different case from passing
    // undefined. Captured groups are put between the pieces and count toward the limit: "a1b2c"
    // split by "(\\d)" with limit 2 gives "a" and "1". An undefined separator gives the whole text
    // even with limit 0.
    struct Case {
        const char* subject;
        RValue separator;
        std::vector<RValue> limit;
        const char* expected;
        size_t length;
    } cases[] = {
        {"a,b,,c", Str(","), {}, "a|b||c", 4},
        {"a,b,,c", Str(","), {MakeReal(2)}, "a|b", 2},
        {"a,b,,c", Str(","), {MakeReal(0)}, "", 0},
        {"a,b,,c", Str(","), {undef}, "a|b||c", 4},
        {"", Str(","), {}, "", 1},
        {"", Str(""), {}, "", 0},
        {"abc", Str(""), {}, "a|b|c", 3},
        {"abc", undef, {MakeReal(0)}, "abc", 1},
        {"a1b2c", Obj(Rx("(\\d)")), {}, "a|1|b|2|c", 5},
        {"a1b2c", Obj(Rx("(\\d)")), {MakeReal(2)}, "a|1", 2},
        {"a1b2c", Obj(Rx("\\d")), {}, "a|b|c", 3},
        {"", Obj(Rx("x")), {}, "", 1},
        {"", Obj(Rx("x*")), {}, "", 0},
        {"abc", Obj(Rx("x*")), {}, "a|b|c", 3},
        {"abc", Obj(Rx("z")), {}, "abc", 1},
        {"a1b", Obj(Rx("(x)?\\d")), {}, "a|b", 2},  // a trailing group that took no part is left out
    };
    for (auto& c : cases) {
        std::vector<RValue> args{c.separator};
        for (auto& l : c.limit) args.push_back(l);
        if (K(c.separator) == VALUE_UNDEFINED && !c.limit.empty()) args[0] = undef;
        RValue r = Call(StrObj(c.subject), "split", args);
        // Elements shows both an empty array and an array with one empty text as "", so only the
        // length tells those rows apart.
        EXPECT_EQ(Get(r.pObj, "length").val, double(c.length)) << c.subject;
        EXPECT_EQ(Elements(r), c.expected) << c.subject;
    }
    // An empty separator splits a two-byte character into its bytes.
    RValue bytes = Call(StrObj("\xC3\xA9"), "split", {Str("")});
    EXPECT_EQ(Get(bytes.pObj, "length").val, 2);
}

TEST_F(TextObjects, MatchAndSearch)
{
    // An empty pattern matches before each of the three characters and at the end: four empty
    // texts with three bars between them. The search has to step on after an empty match, or it
    // would never end.
    EXPECT_EQ(Elements(Call(StrObj("abc"), "match", {Obj(Rx("", "g"))})), "|||");
    EXPECT_EQ(Elements(Call(StrObj("a1b22c333"), "match", {Obj(Rx("\\d+", "g"))})), "1|22|333");
    EXPECT_EQ(Elements(Call(StrObj("abc"), "match", {Obj(Rx("z", "g"))})), "null");
    // Without the g flag match answers like exec: the match, its groups and an index.
    RValue one = Call(StrObj("xab"), "match", {Obj(Rx("(a)b"))});
    EXPECT_EQ(Elements(one), "ab|a");
    EXPECT_EQ(Get(one.pObj, "index").val, 1);
    // A non-RegExp argument is taken as a pattern.
    EXPECT_EQ(Elements(Call(StrObj("a.c"), "match", {Str("\\.")})), ".");

    VXObjectBase* g = Rx("c", "g");
    RValue five = MakeReal(5);
    // search has to ignore this position and leave it alone. It finds the "c" at 2, and lastIndex
    // is still 5 at the end of the test.
    JS_Object_Put(g, &five, "lastIndex", true);
    // Offsets are in bytes here: the "c" after a two-byte character is at 2, not 1.
    struct Case {
        const char* subject;
        RValue rx;
        double expected;
    } cases[] = {
        {"abc", Obj(g), 2},
        {"\xC3\xA9"
         "c",
         Obj(Rx("c")), 2},
        {"abc", Obj(Rx("z")), -1},
        {"abc", Str("b"), 1},
        {"", Obj(Rx("")), 0},
    };
    for (auto& c : cases) EXPECT_EQ(CallNum(StrObj(c.subject), "search", {c.rx}), c.expected) << c.subject;
    EXPECT_EQ(Get(g, "lastIndex").val, 5);
}

// Months count from 0 and days from 1, so (2011, 9, 10) is 10 October 2011.
double TimeOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return MakeDate(MakeDay(y, mo, d), MakeTime(h, mi, s, ms));
}

TEST_F(TextObjects, DateParseTable)
{
    // Known instants, so the calendar arithmetic is checked against fixed numbers too.
    EXPECT_EQ(TimeOf(2000, 0, 1), 946684800000.0);
    EXPECT_EQ(TimeOf(1969, 11, 31, 23, 59, 59, 999), -1.0);
    // An offset in the text is taken away to reach UTC: 14:48 at +05:00 is 09:48, and at -01:30 it
    // is 16:18. Missing fields fall back to the first month, the first day and midnight. A text
    // that cannot be read gives 0 here, not NaN.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"2011-10-10T14:48:00.000+05:00", TimeOf(2011, 9, 10, 9, 48)},
        {"2011-10-10T14:48:00.000Z", TimeOf(2011, 9, 10, 14, 48)},
        {"2011-10-10T14:48-01:30", TimeOf(2011, 9, 10, 16, 18)},
        {"2011-10-10T14:48:05", TimeOf(2011, 9, 10, 14, 48, 5)},
        {"2011-10-10T14", TimeOf(2011, 9, 10, 14)},
        {"2011-10-10", TimeOf(2011, 9, 10)},
        {"2011-10", TimeOf(2011, 9, 1)},
        {"2020", TimeOf(2020, 0, 1)},
        {"2020-1", TimeOf(2020, 0, 1)},
        {"2024-02-29T12:00:00.5", TimeOf(2024, 1, 29, 12)},
        {"May 2020", 0},
        {"", 0},
        {"20", 0},
        {"1900-03-01", TimeOf(1900, 2, 1)},
    };
    for (auto& c : cases) {
        RValue r = CallStatic("Date", "parse", {Str(c.text)});
        EXPECT_EQ(r.val, c.expected) << c.text;
    }
}

TEST_F(TextObjects, DateConstructionAndISOText)
{
    // A single number is a time value, and several are calendar fields. A year of 99 means 1999,
    // and months outside 0 to 11 carry into the year: month 13 of 2020 is February 2021, and month
    // -1 of 1600 is December 1599.
    struct Case {
        std::vector<RValue> args;
        const char* iso;
    } cases[] = {
        {{MakeReal(-1)}, "1969-12-31T23:59:59.999Z"},
        {{MakeReal(0)}, "1970-01-01T00:00:00.000Z"},
        {{MakeReal(2000), MakeReal(0), MakeReal(1)}, "2000-01-01T00:00:00.000Z"},
        {{MakeReal(99), MakeReal(11), MakeReal(31)}, "1999-12-31T00:00:00.000Z"},
        {{MakeReal(2020), MakeReal(13), MakeReal(1)}, "2021-02-01T00:00:00.000Z"},
        {{MakeReal(2020), MakeReal(1), MakeReal(29), MakeReal(23), MakeReal(59), MakeReal(58), MakeReal(7)},
         "2020-02-29T23:59:58.007Z"},
        {{MakeReal(1600), MakeReal(-1), MakeReal(31)}, "1599-12-31T00:00:00.000Z"},
        {{Str("2011-10-10T14:48:00.000+05:00")}, "2011-10-10T09:48:00.000Z"},
    };
    for (auto& c : cases) {
        RValue d = New("Date", c.args);
        EXPECT_EQ(CallText(d.pObj, "toISOString"), c.iso);
    }
    EXPECT_EQ(CallStatic("Date", "UTC", {MakeReal(2020), MakeReal(1), MakeReal(29)}).val, TimeOf(2020, 1, 29));
    // One argument is kept as given; fields go through the clip at 8.64e15.
    EXPECT_EQ(Own(New("Date", {MakeReal(1e16)}).pObj, "[[PrimitiveValue]]").val, 1e16);
    // Day 100000001 of January 1970 is 100000000 days after the epoch, and times 86400000 ms that
    // is exactly 8.64e15, the last value allowed. One day more gives NaN.
    EXPECT_EQ(Own(New("Date", {MakeReal(1970), MakeReal(0), MakeReal(100000001)}).pObj, "[[PrimitiveValue]]").val,
              8.64e15);
    EXPECT_TRUE(std::isnan(
        Own(New("Date", {MakeReal(1970), MakeReal(0), MakeReal(100000002)}).pObj, "[[PrimitiveValue]]").val));
    EXPECT_TRUE(std::isnan(Own(New("Date", {MakeReal(2000), MakeReal(kObjectNaN)}).pObj, "[[PrimitiveValue]]").val));
    // Now has whole seconds.
    EXPECT_EQ(std::fmod(CallStatic("Date", "now", {}).val, 1000), 0);

    RValue d = New("Date", {MakeReal(0)});
    EXPECT_EQ(ErrorOf([&] { Call(d.pObj, "getFullYear"); }), "ReferenceError: unimplemented function");
    EXPECT_EQ(ErrorOf([&] { Call(d.pObj->m_protoObject, "toISOString"); }), "RangeError: NoMessage");
    // A time value out of range has no ISO text to give.
    RValue bad = New("Date", {MakeReal(1e300)});
    // The constructor accepted 1e300 unchanged, so the error appears only when the text is asked
    // for.
    EXPECT_EQ(ErrorOf([&] { Call(bad.pObj, "toISOString"); }), "RangeError: Invalid time value");
}

TEST_F(TextObjects, CalendarFieldsOfTimeValues)
{
    // Weekdays count from Sunday as 0, so the epoch, a Thursday, gives 4. The value -1 must round
    // down into the previous day and year, not toward zero. 2000 has a 29 February, 2100 does not,
    // and the last row reaches a negative year.
    struct Case {
        double t;
        int year, month, date, weekday, hour, minute, second, ms;
    } cases[] = {
        {0, 1970, 0, 1, 4, 0, 0, 0, 0},
        {-1, 1969, 11, 31, 3, 23, 59, 59, 999},
        {951782400000.0, 2000, 1, 29, 2, 0, 0, 0, 0},
        {TimeOf(2100, 2, 1, 5, 6, 7, 8), 2100, 2, 1, 1, 5, 6, 7, 8},
        {TimeOf(-1, 11, 31), -1, 11, 31, 5, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(YearFromTime(c.t), c.year) << c.t;
        EXPECT_EQ(MonthFromTime(c.t), c.month) << c.t;
        EXPECT_EQ(DateFromTime(c.t), c.date) << c.t;
        EXPECT_EQ(WeekDay(c.t), c.weekday) << c.t;
        EXPECT_EQ(HourFromTime(c.t), c.hour) << c.t;
        EXPECT_EQ(MinFromTime(c.t), c.minute) << c.t;
        EXPECT_EQ(SecFromTime(c.t), c.second) << c.t;
        EXPECT_EQ(msFromTime(c.t), c.ms) << c.t;
        // The two agree only because SetUp fixes the zone to UTC.
        EXPECT_EQ(LocalTime(c.t), UTC(c.t));
    }
}

}  // namespace

namespace {

// Player-typed names and text files are outside input: a lead byte that promises more bytes
// than remain before the terminator must end its character there, in every walk.
TEST_F(TextObjects, CutShortSequencesEndAtTheTerminator)
{
    // lastCode is what the bits at hand add up to. For E2 82 the lead gives 2, shifted by six bits
    // 0x80, and the next byte adds 2, which makes 0x82. A lone C3 leaves 3. F4 8F BF gives 4, then
    // 0x10F, then 0x43FF. Each cut sequence counts as one unit.
    struct Case {
        const char* text;
        int units;
        double lastCode;
    } cases[] = {
        {"a\xE2\x82", 2, 0x82},
        {"ab\xC3", 3, 0x03},
        {"\xF4\x8F\xBF", 1, 0x43FF},
    };
    for (auto& c : cases) {
        RValue text = MakeUndefined();
        VXCreateString(&text, c.text);  // an exact-size copy, so a read past the NUL is caught
        m_owned.push_back(text);
        VXObjectBase* s = New("String", {text}).pObj;
        C_UTF16String units(VXStringText(&text));
        EXPECT_EQ(units.length(), c.units) << c.text;
        EXPECT_EQ(CallNum(s, "charCodeAt", {MakeReal(c.units - 1)}), c.lastCode) << c.text;
        EXPECT_EQ(CallNum(s, "indexOf", {Str("zz")}), -1);
        // The results of these three calls are not compared; they make other walks over the text
        // run up to its end.
        Call(s, "toUpperCase");
        Call(s, "trim");
        Call(s, "slice", {MakeReal(0)});
        // Asking for the position right after the last unit must give 0.
        EXPECT_EQ(UTF8_get_U16_at_pos(VXStringText(&text), c.units), 0);
    }
}

}  // namespace
