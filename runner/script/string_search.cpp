// String.prototype replace, split, match and search. These work on the UTF-8 bytes: every
// offset they report or take is a byte offset, and an empty separator splits between bytes.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/conversions.h"
#include "runner/core/memory.h"
#include "runner/core/value_ops.h"
#include "runner/core/script_ref.h"
#include "runner/core/utf8.h"
#include "runner/script/js_array.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_text_objects.h"
#include "runner/script/js_throw.h"
#include "runner/script/pcre_library.h"
#include "runner/script/text_internal.h"

using jstext::ArgOr;
using jstext::Val;

namespace {

// Runs the four pattern methods of strings, each of which first turns self into a byte string.
// replace branches on its search value: a RegExp has its matches gathered as records and then
// expanded in one pass, while plain text has a single occurrence replaced. split likewise has a
// RegExp path and a plain path, both of which append pieces through Push and stop at the limit.
// match and search turn any other argument into a RegExp first. Finished arrays are handed to
// result by moving the value out of its local holder.
constexpr int kMaxRecords = 100;

// One capture of a match: its byte range in the subject and a copy of its text. Entry 0 of a
// Record is the whole match and the groups follow in order.
struct Entry {
    int start, end;
    std::string text;
};
using Record = std::vector<Entry>;

// Appends a value as the string builder would: undefined raises its run-time error.
void AppendValue(std::string& out, RValue& value)
{
    VXStrBuilder builder = {};
    // Frees the builder's buffer on each way out, including when appending the value raises its
    // error.
    struct Free {
        VXStrBuilder& b;
        ~Free() { VXFree(b.m_buffer); }
    } release{builder};
    builder << static_cast<const VXRValue&>(static_cast<const RValue&>(value));
    out.append(builder.c_str(), size_t(builder.m_length));
}

// Calls the replacement function with the given strings, then the offset and the subject, and
// appends its result.
void CallReplacer(std::string& out, RValue& fn, const std::vector<std::string>& parts, int offset,
                  const std::string& subject)
{
    std::vector<RValue> argv;
    // Holds argv by reference, so whatever has been pushed so far is released even if the call
    // below throws.
    struct Release {
        std::vector<RValue>& v;
        ~Release()
        {
            for (RValue& r : v) FREE_RValue(&r);
        }
    } release{argv};
    // Two extra places: one for the offset, one for the subject. A match with one group thus calls
    // the function with four arguments.
    argv.reserve(parts.size() + 2);
    for (const std::string& p : parts) {
        // The slot gets a defined value before it is filled, so releasing it is valid at any
        // moment.
        argv.push_back(MakeUndefined());
        VXCreateString(&argv.back(), p.c_str());
    }
    argv.push_back(MakeReal(offset));
    argv.push_back(MakeUndefined());
    VXCreateString(&argv.back(), subject.c_str());
    Val r;
    Call_ScriptRef(g_pScopeHead, g_pScopeHead, &r.v, static_cast<CScriptRef*>(fn.pObj), int(argv.size()), argv.data());
    AppendValue(out, r.v);
}

// Whether the replacement value runs as a function. A kind outside the callability test is
// reported by it and then taken as text.
bool IsReplacer(RValue* value)
{
    const uint32_t k = KIND_RValue(value);
    if (k == VALUE_OBJECT) return JS_IsCallable_Object(value->pObj);
    return JS_IsCallable(value);
}

// Writes the subject with each recorded match replaced. Records must be in ascending order. For
// "a1b2c" with the digits replaced by "#", the first record writes "a", "#" and "b", the second
// "#" and "c".
void DoReplace(std::string& out, bool isFunction, RValue* replaceValue, const std::string& replaceText,
               const std::string& s, int start, const std::vector<Record>& records)
{
    for (size_t k = 0; k < records.size(); ++k) {
        const Record& rec = records[k];
        const Entry& e0 = rec[0];
        const int next = k + 1 < records.size() ? records[k + 1][0].start : int(s.size());
        // Only the first record copies the text before it; later gaps are written by the record
        // that precedes them.
        if (k == 0) out.append(s, size_t(start), size_t(e0.start - start));
        const int n = int(rec.size());
        if (isFunction) {
            std::vector<std::string> parts;
            for (const Entry& e : rec) parts.push_back(e.text);
            CallReplacer(out, *replaceValue, parts, e0.start, s);
        } else {
            const std::string& r = replaceText;
            for (size_t i = 0; i < r.size(); ++i) {
                char c = r[i];
                // A dollar sign at the very end has nothing to select and stays as text.
                if (c != '$' || i + 1 == r.size()) {
                    out += c;
                    continue;
                }
                char d = r[i + 1];
                if (d >= '0' && d <= '9') {
                    int index = d - '0';
                    ++i;
                    // n counts the whole match too. A second digit is read only if there are at
                    // least ten entries: with n = 2, "$12" is group 1 followed by a plain "2".
                    if (n >= 10 && i + 1 < r.size() && r[i + 1] >= '0' && r[i + 1] <= '9') {
                        index = index * 10 + (r[i + 1] - '0');
                        ++i;
                    }
                    // $0 yields the whole match, and a number with no matching entry adds nothing.
                    if (index < n) out += rec[size_t(index)].text;
                } else if (d == '&') {
                    out += e0.text;
                    ++i;
                } else if (d == '$') {
                    out += '$';
                    ++i;
                } else if (d == '`') {
                    out.append(s, size_t(start), size_t(e0.start - start));
                    ++i;
                } else if (d == '\'') {
                    out.append(s, size_t(e0.end), std::string::npos);
                    ++i;
                } else {
                    // An unknown code is kept as written, both characters.
                    out += c;
                    out += d;
                    ++i;
                }
            }
        }
        // Copies the text up to the next match, or to the end after the last one. The test keeps
        // the length from going negative.
        if (next > e0.end) out.append(s, size_t(e0.end), size_t(next - e0.end));
    }
}

// Copies the captures out of the offset vector, which the next search overwrites. Pair j lies at
// vector[2 * j] and vector[2 * j + 1].
Record MakeRecord(const std::string& s, const int* vector, int pairs)
{
    Record rec;
    for (int j = 0; j < pairs; ++j) {
        std::string text;
        Pcre_Capture(s.c_str(), vector, pairs, j, &text);
        rec.push_back({vector[2 * j], vector[2 * j + 1], std::move(text)});
    }
    return rec;
}

void ReplaceRegExp(RValue& result, VXObjectBase* rx, const std::string& s, RValue* replaceValue)
{
    Val globalValue;
    jstext::GetProp(rx, "global", globalValue);
    const bool global = !js::IsUnset(globalValue.v) && VXGetBool(&globalValue.v, 0);
    const bool isFunction = IsReplacer(replaceValue);
    std::string replaceText;
    // The replacement is converted once, before any search; on failure result stays untouched.
    if (!isFunction && !jstext::ToText(replaceValue, replaceText)) return;
    const int length = int(s.size());
    std::vector<Record> records;
    int vector[100];
    int pairs = 0;
    if (!global) {
        if (DoRegExpExec(rx, s.c_str(), length, vector, 100, &pairs, 0) >= 0)
            records.push_back(MakeRecord(s, vector, pairs));
    } else {
        // A global replace starts from the beginning, whatever an earlier use of the RegExp left
        // in lastIndex.
        jstext::PutProp(rx, "lastIndex", MakeReal(0));
        int start = 0;
        for (;;) {
            int end = DoRegExpExec(rx, s.c_str(), length, vector, 100, &pairs, start);
            if (end < 0) break;
            // Past kMaxRecords matches the loop still runs until the pattern fails, but keeps no
            // more records; DoReplace copies that part of the subject unchanged.
            if (records.size() < kMaxRecords) records.push_back(MakeRecord(s, vector, pairs));
            // An empty match ends where it started, so the start moves on by one byte; otherwise
            // the same match would repeat for ever.
            start = end == start ? end + 1 : end;
        }
    }
    if (records.empty()) {
        jstext::SetText(result, s);
        return;
    }
    std::string out;
    out.reserve(s.size());
    DoReplace(out, isFunction, replaceValue, replaceText, s, 0, records);
    jstext::SetText(result, out);
}

// Replaces a single occurrence of plain text. No groups exist here, so only $$, $&, $' and $` are
// expanded and "$1" stays as written: "cat" with "a" and "[$&]" gives "c[a]t".
void ReplaceText(RValue& result, const std::string& s, RValue* searchValue, RValue* replaceValue)
{
    std::string r;
    if (!jstext::ToText(searchValue, r)) return;
    const char* at = s.empty() ? nullptr : utf8_strstr(s.c_str(), r.c_str());
    if (at == nullptr) {
        jstext::SetText(result, s);
        return;
    }
    const size_t pos = size_t(at - s.c_str());
    const std::string before = s.substr(0, pos), after = s.substr(pos + r.size());
    std::string out = before;
    if (IsReplacer(replaceValue)) {
        CallReplacer(out, *replaceValue, {r}, int(pos), s);
    } else {
        std::string text;
        if (!jstext::ToText(replaceValue, text)) return;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c != '$' || i + 1 == text.size()) {
                out += c;
                continue;
            }
            // Steps over the code character as well, so it is not read again as text.
            char d = text[++i];
            if (d == '$') out += '$';
            else if (d == '&') out += r;
            else if (d == '\'') out += after;
            else if (d == '`') out += before;
            else {
                out += c;
                out += d;
            }
        }
    }
    out += after;
    jstext::SetText(result, out);
}

// Puts a piece at the end of the Array.
void Push(RValue& array, uint32_t& count, const char* text, size_t len)
{
    Val piece;
    jstext::SetText(piece.v, text, len);
    // count is both the next free index and the number of pieces so far, which the callers compare
    // with their limit.
    RValue key = MakeReal(count);
    JSArrayPut(&array, &key, &piece.v);
    ++count;
}

// Returns the argument itself if it is a RegExp object and null otherwise, so it also works as a
// test.
RValue* AsRegExpArg(RValue* v)
{
    return js::IsObject(*v) && v->pObj != nullptr && js::HasClass(v->pObj, "RegExp") ? v : nullptr;
}

// The RegExp of match and search: the argument itself, or a new one made from it.
VXObjectBase* RegExpOf(RValue* arg, Val& made)
{
    if (AsRegExpArg(arg)) return arg->pObj;
    // The new object is held by made, so the caller has to keep made alive as long as it uses the
    // returned pointer.
    JS_RegExp(made.v, nullptr, nullptr, 1, arg);
    return made.v.pObj;
}

// p is where the current piece begins and q where the next search starts. Captured groups go
// between the pieces: "a1b" split by (\d) gives "a", "1", "b".
void SplitRegExp(RValue& array, VXObjectBase* rx, const std::string& s, uint64_t lim)
{
    uint32_t count = 0;
    const int size = int(s.size());
    int vector[100];
    if (size == 0) {
        // An empty subject gives no pieces if the pattern matches it, and one empty piece if not.
        if (JS_RegExpSearch(rx, "", 0, 0, vector, 100) >= 0) return;
        Push(array, count, "", 0);
        return;
    }
    int p = 0, q = 0;
    while (q != size) {
        int n = JS_RegExpSearch(rx, s.c_str(), size, q, vector, 100);
        // No match from q means none further on either.
        if (n < 0) break;
        const int e = vector[1];
        // A match that ends where the piece begins would cut off nothing and make no progress, so
        // the search moves on a byte. This is how an empty pattern splits "abc" into "a", "b" and
        // "c".
        if (e == p) {
            ++q;
            continue;
        }
        Push(array, count, s.data() + p, size_t(vector[0] - p));
        // Checked after each push, groups included, so the array never grows past the limit.
        if (count == lim) return;
        for (int j = 1; j < n; ++j) {
            std::string text;
            Pcre_Capture(s.c_str(), vector, n, j, &text);
            Push(array, count, text.data(), text.size());
            if (count == lim) return;
        }
        p = q = e;
    }
    Push(array, count, s.data() + p, size_t(size - p));
}

}  // namespace

void JS_String_prototype_replace(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    if (!jstext::ThisText(self, s)) return;
    RValue* searchValue = ArgOr(argc, args, 0);
    RValue replaceValue = *ArgOr(argc, args, 1);
    if (AsRegExpArg(searchValue)) ReplaceRegExp(result, searchValue->pObj, s, &replaceValue);
    else ReplaceText(result, s, searchValue, &replaceValue);
}

void JS_String_prototype_split(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    if (!jstext::ThisText(self, s)) return;
    Val array;
    JS_NewArrayOfValues(&array.v, 0, nullptr);
    // One more than a 32-bit count can hold, so the comparisons with count never succeed.
    uint64_t lim = 0xFFFFFFFFull + 1;  // no limit
    RValue* limit = ArgOr(argc, args, 1);
    if (argc >= 2 && !js::IsUndefined(*limit)) {
        double d = jstext::ToNumberOf(limit);
        // Reduces the limit to an unsigned 32-bit number: 4294967297 becomes 1 and -1 becomes
        // 4294967295. NaN and the infinities become 0, which gives an empty array for a text or
        // RegExp separator.
        lim = std::isfinite(d) ? uint64_t(int64_t(std::fmod(std::trunc(d), 4294967296.0)) & 0xFFFFFFFF) : 0;
    }
    uint32_t count = 0;
    RValue* separator = ArgOr(argc, args, 0);
    if (js::IsUndefined(*separator)) {
        Push(array.v, count, s.data(), s.size());
    } else if (AsRegExpArg(separator)) {
        if (lim != 0) SplitRegExp(array.v, separator->pObj, s, lim);
    } else {
        std::string r;
        if (!jstext::ToText(separator, r)) return;
        if (lim != 0) {
            if (s.empty()) {
                // Splitting an empty subject by an empty separator gives an empty array; by any
                // other text, an array with one empty piece.
                if (!r.empty()) Push(array.v, count, "", 0);
            } else {
                size_t p = 0, q = 0;
                bool done = false;
                while (q < s.size()) {
                    const size_t e = q + r.size();
                    // The last test matters for an empty separator: at q = p it would cut an empty
                    // piece for ever, so q first moves on by one. "abc" then splits at 1 and 2,
                    // and the end is added below.
                    if (e <= s.size() && s.compare(q, r.size(), r) == 0 && e != p) {
                        Push(array.v, count, s.data() + p, q - p);
                        if (count == lim) {
                            done = true;
                            break;
                        }
                        p = q = e;
                    } else {
                        ++q;
                    }
                }
                // Adds what follows the last separator, possibly an empty piece: "a," gives "a"
                // and "".
                if (!done) Push(array.v, count, s.data() + p, s.size() - p);
            }
        }
    }
    FREE_RValue(&result);
    result = array.v;
    // result now owns the array, so the local holder must let go of it before it goes out of
    // scope.
    array.v = MakeUndefined();
}

void JS_String_prototype_match(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    if (!jstext::ThisText(self, s)) return;
    Val made;
    VXObjectBase* rx = RegExpOf(ArgOr(argc, args, 0), made);
    Val subject;
    jstext::SetText(subject.v, s);
    Val globalValue;
    jstext::GetProp(rx, "global", globalValue);
    const bool global = !js::IsUnset(globalValue.v) && VXGetBool(&globalValue.v, 0);
    // Without the global flag the answer is simply what exec returns for one match.
    if (!global) {
        JS_RegExp_prototype_exec(result, reinterpret_cast<CInstance*>(rx), nullptr, 1, &subject.v);
        return;
    }
    jstext::PutProp(rx, "lastIndex", MakeReal(0));
    Val array;
    JS_NewArrayOfValues(&array.v, 0, nullptr);
    // Each search runs on the one text from where the last ended, as exec would, but without
    // exec's copies of the whole subject for each match: the loop stays linear in the text.
    const int length = int(s.size());
    int start = 0, previous = 0;
    uint32_t n = 0;
    for (;;) {
        int vector[100];
        int pairs = 0;
        const int end = DoRegExpExec(rx, s.c_str(), length, vector, 100, &pairs, start);
        if (end < 0) break;
        start = end;
        // An end equal to the previous start position means an empty match there, so the start is
        // pushed one byte further and lastIndex follows. On "b", a* matches empty at 0 and at 1,
        // and then start 2 lies past the end.
        if (end == previous) {
            start = end + 1;
            jstext::PutProp(rx, "lastIndex", MakeReal(start));
        }
        previous = start;
        Val element;
        VXCreateString(&element.v, std::string(s, size_t(vector[0]), size_t(vector[1] - vector[0])).c_str());
        RValue key = MakeReal(n);
        JSArrayPut(&array.v, &key, &element.v);
        ++n;
    }
    FREE_RValue(&result);
    // No match at all gives null, not an empty array.
    if (n == 0) {
        result.kind = VALUE_NULL;
        return;
    }
    result = array.v;
    array.v = MakeUndefined();
}

void JS_String_prototype_search(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    if (!jstext::ThisText(self, s)) return;
    Val made;
    VXObjectBase* rx = RegExpOf(ArgOr(argc, args, 0), made);
    int vector[30];
    int found = -1;
    // The search starts at offset 0, passed explicitly, and vector[0] is the byte offset where the
    // whole match begins; without a match the answer stays -1.
    if (JS_RegExpSearch(rx, s.c_str(), int(s.size()), 0, vector, 30) >= 0) found = vector[0];
    result = MakeReal(found);
}
