// The String constructor, String.prototype (all but the searching methods) and the own-property
// hook through which a String object answers its index properties.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/core/script_ref.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_text_objects.h"
#include "runner/script/js_throw.h"
#include "runner/script/text_grammar.h"
#include "runner/script/text_internal.h"
#include "runner/script/utf8proc_library.h"

using jstext::ArgOr;
using jstext::SetText;
using jstext::ThisText;
using jstext::ToText;

namespace {

// The position argument i: NaN is 0, the rest as ToPosition.
int PositionArg(int argc, RValue* args, int i) { return jstext::ToPosition(jstext::ToNumberOf(ArgOr(argc, args, i))); }

// A start or end of slice and substring: NaN counts as 0.
int RangeArg(int argc, RValue* args, int i, int whenUndefined)
{
    RValue* v = ArgOr(argc, args, i);
    // Undefined picks the caller's default, 0 for a start and the length for an end, so slice(2,
    // undefined) runs to the end of the text.
    if (js::IsUndefined(*v)) return whenUndefined;
    return jstext::ToPosition(jstext::ToNumberOf(v));
}

// Turns one UTF-16 unit into a string value. It serves charAt and the index properties, which both
// address text by unit.
void UnitText(RValue& result, uint16_t unit)
{
    std::vector<char> out;
    UTF16ToUTF8(&unit, 1, out);
    // VXCreateString reads up to a terminator, which the encoder's output vector does not bring
    // along here.
    out.push_back(0);
    VXCreateString(&result, out.data());
}

// Looks for r in s, counting in UTF-16 units, from a start that must not be negative. With
// "banana", "an" and from 2, index 2 fails and index 3 matches. An r longer than what remains
// never enters the loop and gives -1.
int Find(const C_UTF16String& s, const C_UTF16String& r, int from)
{
    const int n = s.length(), m = r.length();
    for (int i = from; i + m <= n; ++i)
        if (std::equal(r.units(), r.units() + m, s.units() + i)) return i;
    return -1;
}

// Maps each code point of text; the output needs at most four bytes per input byte.
void MapCase(RValue& result, CInstance* self, utf8proc_int32_t (*map)(utf8proc_int32_t))
{
    std::string s;
    if (!ThisText(self, s)) return;
    std::string out;
    out.reserve(s.size());
    std::vector<char> bytes;
    for (CCodepointIterator_UTF8 it(s.c_str()); !it.AtEnd();) {
        uint32_t cp = it.GetNext();
        // Without a mapping function, or for a value above the Unicode range, the code point
        // passes through unchanged. One code point always yields one, so a mapping cannot grow
        // into several letters.
        uint32_t mapped = cp <= 0x10FFFF && map ? uint32_t(map(utf8proc_int32_t(cp))) : cp;
        bytes.clear();
        uint16_t a, b;
        uint16_t pair[2];
        // The result goes back to UTF-8 by way of UTF-16: n is 2 when the code point needs a
        // surrogate pair, and the pair must be encoded together.
        int n = CodepointToUTF16(mapped, &a, &b);
        pair[0] = a;
        pair[1] = b;
        UTF16ToUTF8(pair, n, bytes);
        out.append(bytes.data(), bytes.size());
    }
    SetText(result, out);
}

// Only the code points listed here are trimmed; anything else, visible or not, ends the run of
// space.
bool IsTrimSpace(uint32_t cp)
{
    switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The result reads the opposite way from a yes/no test: 0 means the value can be used as an
// object, 1 that it cannot. Kinds not listed give 1.
int JS_CheckObjectCoercible(const RValue* value)
{
    switch (KIND_RValue(value)) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_INT64:
        return 0;
    default:
        return 1;
    }
}

// String called as a plain function. No argument or an unset one gives the empty text, anything
// else is converted; if the conversion fails, result is left as it was.
void F_JSStringCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1 || js::IsUnset(args[0])) {
        VXCreateString(&result, "");
        return;
    }
    std::string s;
    if (!ToText(&args[0], s)) return;
    SetText(result, s);
}

void JS_String_fromCharCode(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    std::vector<uint16_t> units;
    // A negative argc would become a huge size_t, hence the floor of 0.
    units.reserve(size_t(std::max(argc, 0)));
    for (int i = 0; i < argc; ++i) {
        double d = jstext::ToNumberOf(&args[i]);
        uint16_t u = 0;
        // Each number is cut to 16 bits: 65601 leaves 65, which is "A", and -1 wraps to 65535. NaN
        // and the infinities keep the 0 set above.
        if (std::isfinite(d) && d != 0) u = uint16_t(int32_t(std::fmod(std::trunc(d), 65536.0)) & 0xFFFF);
        units.push_back(u);
    }
    std::vector<char> out;
    // All units are encoded in one run, so a surrogate pair given as two neighbouring arguments
    // can join into one character.
    UTF16ToUTF8(units.data(), int(units.size()), out);
    out.push_back(0);
    VXCreateString(&result, out.data());
}

// Also serves as valueOf. Unlike the other methods it does not convert self to text: it accepts
// only an object of class String and reads its stored primitive.
void JS_String_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = AsObject(self);
    // The throw has to leave the function, as obj is used below without a further null test.
    if (obj == nullptr || !js::HasClass(obj, "String")) JSThrowTypeError("NoMessage");
    RValue prim;
    JS_GetOwnProperty(obj, &prim, "[[PrimitiveValue]]");
    VXCreateString(&result, KIND_RValue(&prim) == VALUE_STRING ? js::TextOf(prim) : "");
}

void JS_String_prototype_charAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    if (!ThisText(self, s)) return;
    // The position counts UTF-16 units, not bytes: in "é1" position 1 is "1", although "é" takes
    // two bytes. A character outside the basic plane takes two positions.
    UnitText(result, UTF8_get_U16_at_pos(s.c_str(), PositionArg(argc, args, 0)));
}

void JS_String_prototype_charCodeAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    if (!ThisText(self, s)) return;
    result = MakeReal(UTF8_get_U16_at_pos(s.c_str(), PositionArg(argc, args, 0)));
}

void JS_String_prototype_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s, item;
    if (!ThisText(self, s)) return;
    for (int i = 0; i < argc; ++i) {
        // A failed conversion leaves before result is written, so no half-joined text gets out.
        if (!ToText(ArgOr(argc, args, i), item)) return;
        s += item;
    }
    SetText(result, s);
}

void JS_String_prototype_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s, r;
    if (!ThisText(self, s) || !ToText(ArgOr(argc, args, 0), r)) return;
    C_UTF16String S(s.c_str()), R(r.c_str());
    // A negative position counts as 0, which also keeps the start within what Find accepts.
    int start = argc >= 2 ? std::max(PositionArg(argc, args, 1), 0) : 0;
    // An empty search text matches at the start position, capped at the length: "abc".indexOf("",
    // 10) gives 3.
    if (R.length() == 0) {
        result = MakeReal(std::min(start, S.length()));
        return;
    }
    result = MakeReal(Find(S, R, start));
}

void JS_String_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s, r;
    if (!ThisText(self, s) || !ToText(ArgOr(argc, args, 0), r)) return;
    C_UTF16String S(s.c_str()), R(r.c_str());
    int pos = argc >= 2 ? PositionArg(argc, args, 1) : S.length();
    // No match can begin later than the length difference. For "canal" and "a" the scan starts at
    // min(5, 4) = 4 and finds index 3. If the search text is longer than the subject, start is
    // negative and the loop is skipped.
    int start = std::min(pos, S.length() - R.length());
    int found = -1;
    for (int i = start; i >= 0; --i) {
        if (std::equal(R.units(), R.units() + R.length(), S.units() + i)) {
            found = i;
            break;
        }
    }
    result = MakeReal(found);
}

void JS_String_prototype_localeCompare(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s, t;
    if (!ThisText(self, s) || !ToText(ArgOr(argc, args, 0), t)) return;
    // Compares UTF-8 bytes, with no regard to locale or case, so "Z" sorts before "a". strcmp
    // promises only a sign, which the next line narrows to -1, 0 or 1.
    int c = std::strcmp(s.c_str(), t.c_str());
    result = MakeReal(c < 0 ? -1 : c > 0 ? 1 : 0);
}

void JS_String_prototype_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    if (!ThisText(self, s)) return;
    C_UTF16String S(s.c_str());
    const int len = S.length();
    int start = RangeArg(argc, args, 0, 0);
    int end = RangeArg(argc, args, 1, len);
    // A negative bound counts back from the end and stops at 0. For "abcdef".slice(-3, -1), start
    // is 3 and end is 5, which gives "de". The sum is made in 64 bits so that a very negative
    // bound cannot overflow.
    start = start < 0 ? std::max(int64_t(len) + start, int64_t(0)) : std::min(start, len);
    end = end < 0 ? std::max(int64_t(len) + end, int64_t(0)) : std::min(end, len);
    // A start at or past the end yields a count of 0 and so the empty text; unlike in substring,
    // the bounds are not swapped.
    S.ToUTF8(&result, start, std::max(end - start, 0));
}

void JS_String_prototype_substring(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    std::string s;
    if (!ThisText(self, s)) return;
    C_UTF16String S(s.c_str());
    const int len = S.length();
    // Negative bounds become 0 here instead of counting from the end.
    int start = std::clamp(RangeArg(argc, args, 0, 0), 0, len);
    int end = std::clamp(RangeArg(argc, args, 1, len), 0, len);
    // Bounds in the wrong order are swapped: substring(4, 1) on "abcdef" takes three units from 1,
    // "bcd".
    S.ToUTF8(&result, std::min(start, end), std::abs(end - start));
}

void JS_String_prototype_toLowerCase(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    const Utf8procLibrary* u = Utf8proc_Library();
    // If the utf8proc library is not available, the null mapping makes MapCase return the text
    // unchanged.
    MapCase(result, self, u ? u->tolower : nullptr);
}

void JS_String_prototype_toUpperCase(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    const Utf8procLibrary* u = Utf8proc_Library();
    MapCase(result, self, u ? u->toupper : nullptr);
}

void JS_String_prototype_trim(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    std::string s;
    if (!ThisText(self, s)) return;
    // One pass finds both ends as byte offsets. begin is set at the first code point that is not
    // space, and end moves past each such code point, so inner spaces stay: "  a b " gives begin 2
    // and end 5.
    size_t begin = std::string::npos, end = 0;
    for (CCodepointIterator_UTF8 it(s.c_str()); !it.AtEnd();) {
        size_t at = it.Position();
        uint32_t cp = it.GetNext();
        if (IsTrimSpace(cp)) continue;
        if (begin == std::string::npos) begin = at;
        end = it.Position();
    }
    // Text that is empty or all space never sets begin, and npos must not be used as an offset.
    if (begin == std::string::npos) {
        VXCreateString(&result, "");
        return;
    }
    SetText(result, s.data() + begin, end - begin);
}

void JS_String_GetOwnProperty(VXObjectBase* obj, RValue* out, const char* name)
{
    // Ordinary properties come first. This also finds a character cell stored by an earlier call,
    // so each index is worked out only once.
    JS_DefaultGetOwnProperty(obj, out, name);
    if (!js::IsUnset(*out) && !js::IsUndefined(*out)) return;
    *out = MakeUnset();
    // Only the canonical text of a non-negative integer names an index: "01" and "-1" do not.
    RValue nameValue = MakeUndefined();
    VXCreateString(&nameValue, name);
    double d = jstext::ToNumberOf(&nameValue);
    FREE_RValue(&nameValue);
    int index = jstext::ToPosition(d);
    char text[16];
    // The number is printed again without its sign and compared with the name. "-1" prints as "1"
    // and "01" as "1", so neither matches, and the property stays unset.
    std::snprintf(text, sizeof text, "%lld", std::llabs((long long)index));
    if (std::strcmp(text, name) != 0) return;
    RValue prim;
    JS_DefaultGetOwnProperty(obj, &prim, "[[PrimitiveValue]]");
    const char* s = KIND_RValue(&prim) == VALUE_STRING ? js::TextOf(prim) : "";
    C_UTF16String units(s);
    *out = MakeUndefined();
    // A proper index past the end answers undefined, whereas a name that is no index answers
    // unset.
    if (index >= units.length()) return;
    // The character lives in the index property's own cell, so the view handed out stays valid
    // for as long as the object does.
    RValue* cell = obj->FindOrAllocValue(name);
    if (cell == nullptr) return;
    RValue ch = MakeUndefined();
    UnitText(ch, units.units()[index]);
    {
        GCContextGuard ctx(obj);
        // The character shows up in enumeration but is neither writable nor configurable.
        ch.flags = ERV_Enumerable;
        js::StoreCell(cell, ch);
    }
    FREE_RValue(&ch);
    *out = *cell;
}

// Must run after the object prototype exists, since the String prototype is linked to it here.
// INITIALIZE_JavaScript ensures this by running the registered setups last.
void JS_StringSetup()
{
    constexpr int kMethod = ERV_Configurable | ERV_Writable;
    VXObjectBase* proto = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    JS_PrepareObject(proto, g_VXJSStandardBuiltInObjectPrototype, "[[String]]");
    proto->m_objFlags |= OBJF_EXTENSIBLE;
    g_JSStringPrototype = proto;
    CScriptRef* toString = JS_SetupFunction(JS_String_prototype_toString, 0, false);
    // Each native sits beside its name and length, so the rows can be reordered freely.
    static const struct {
        const char* name;
        JSNativeFn fn;
        int length;
    } kFunctions[] = {
        {"charAt", JS_String_prototype_charAt, 1},
        {"charCodeAt", JS_String_prototype_charCodeAt, 1},
        {"concat", JS_String_prototype_concat, 1},
        {"indexOf", JS_String_prototype_indexOf, 1},
        {"lastIndexOf", JS_String_prototype_lastIndexOf, 1},
        {"localeCompare", JS_String_prototype_localeCompare, 1},
        {"match", JS_String_prototype_match, 1},
        {"replace", JS_String_prototype_replace, 2},
        {"search", JS_String_prototype_search, 1},
        {"slice", JS_String_prototype_slice, 2},
        {"split", JS_String_prototype_split, 2},
        {"substring", JS_String_prototype_substring, 2},
        {"toLowerCase", JS_String_prototype_toLowerCase, 0},
        {"toLocaleLowerCase", JS_Global_unimplemented, 0},
        {"toUpperCase", JS_String_prototype_toUpperCase, 0},
        {"toLocaleUpperCase", JS_Global_unimplemented, 0},
        {"trim", JS_String_prototype_trim, 0},
    };
    // toString and valueOf share one function object, so a script that compares them finds them
    // equal.
    proto->Add("toString", static_cast<VXObjectBase*>(toString), kMethod);
    proto->Add("valueOf", static_cast<VXObjectBase*>(toString), kMethod);
    for (const auto& f : kFunctions)
        proto->Add(f.name, static_cast<VXObjectBase*>(JS_SetupFunction(f.fn, f.length, false)), kMethod);
    // With length 0 and an empty primitive, the prototype carries the properties of an empty
    // String.
    proto->Add("length", 0.0, 0);
    proto->Add("[[PrimitiveValue]]", "", 0);

    CScriptRef* ctor = JS_SetupFunction(F_JSStringCall, 1, false);
    // new String(...) goes to JS_String, while a plain call goes to F_JSStringCall.
    ctor->m_constructFn = JS_String;
    ctor->Add("fromCharCode", static_cast<VXObjectBase*>(JS_SetupFunction(JS_String_fromCharCode, 1, false)), 0);
    proto->Add("constructor", static_cast<VXObjectBase*>(ctor), 0);
    {
        GCContextGuard ctx(ctor);
        // Slot 0 holds a function's prototype object; the attributes of 0 keep scripts from
        // replacing it.
        js::StoreCell(ctor->InternalGetVXVar(0), js::ObjectValue(proto, 0));
    }
    g_pGlobal->Add("String", static_cast<VXObjectBase*>(ctor), 0);
}
