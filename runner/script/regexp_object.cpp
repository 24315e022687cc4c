// The RegExp constructor and RegExp.prototype over PCRE. Patterns are compiled without UTF-8
// mode, so they see the text's bytes and every offset here is a byte offset.
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/script_ref.h"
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

VXObjectBase* s_regexpPrototype = nullptr;

constexpr int kJavaScriptCompat = 0x2000000;

bool PropBool(VXObjectBase* obj, const char* name)
{
    Val v;
    jstext::GetProp(obj, name, v);
    return js::IsUnset(v.v) ? false : VXGetBool(&v.v, 0);
}

int LastIndex(VXObjectBase* obj)
{
    Val v;
    jstext::GetProp(obj, "lastIndex", v);
    return js::IsUnset(v.v) ? 0 : VXGetInt32(&v.v, 0);
}

void SetLastIndex(VXObjectBase* obj, double value) { jstext::PutProp(obj, "lastIndex", MakeReal(value)); }

VXObjectBase* ThisRegExp(CInstance* self)
{
    VXObjectBase* obj = AsObject(self);
    if (obj == nullptr || !js::HasClass(obj, "RegExp")) JSThrowTypeError("NoMessage");
    return obj;
}

void PrintError(int rc, bool fromSearch)
{
    static const struct {
        int rc;
        const char* text;
    } kKnown[] = {
        {PCRE_ERROR_NULL, "PCRE_ERROR_NULL error\n"},
        {PCRE_ERROR_BADOPTION, "PCRE_ERROR_BADOPTION error\n"},
        {PCRE_ERROR_BADMAGIC, "PCRE_ERROR_BADMAGIC error\n"},
        {PCRE_ERROR_UNKNOWN_NODE, "PCRE_ERROR_UNKNOWN_NODE error\n"},
        {PCRE_ERROR_NOMEMORY, "PCRE_ERROR_NOMEMORY error\n"},
    };
    for (const auto& k : kKnown)
        if (k.rc == rc) {
            dbg_csol->Output("%s", k.text);
            return;
        }
    dbg_csol->Output(fromSearch ? "unknown error\n" : "unkown error\n");
}

// One PCRE search from start: the number of filled pairs, or -1 for no match (errors other
// than running out of budget are printed and count as no match). One call is enough: PCRE
// itself tries every start position from the offset on, so searching again one byte further
// after a miss can only miss again, and over a long text would make each miss quadratic.
// The end of the running search's time budget. Every compiled pattern begins with a callout,
// which PCRE reaches once for each start position it tries; past the deadline it ends the search.
thread_local std::chrono::steady_clock::time_point s_searchDeadline;

int BudgetCallout(pcre_callout_block*)
{
    return std::chrono::steady_clock::now() > s_searchDeadline ? PCRE_ERROR_CALLOUT : 0;
}

int Search(VXObjectBase* regexp, const char* text, int length, int start, int* vector, int vectorSize, bool fromSearch)
{
    const pcre* code = static_cast<const pcre*>(regexp->m_regexCode);
    const pcre_extra* extra = static_cast<const pcre_extra*>(regexp->m_regexStudy);
    // Compiled code exists only once the library is open.
    const PcreLibrary& p = *Pcre_Library();
    *p.callout = BudgetCallout;
    s_searchDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRegExpTimeBudgetMs);
    int rc = p.exec(code, extra, text, length, start, 0, vector, vectorSize);
    if (rc == 0) return vectorSize / 3;
    if (rc > 0) return rc;
    if (rc == PCRE_ERROR_NOMATCH) return -1;
    // A pattern that backtracks without end, or is slow at every start of a long text, is
    // stopped by the budget, and that is no answer of "no match": the script hears of it.
    if (rc == PCRE_ERROR_MATCHLIMIT || rc == PCRE_ERROR_RECURSIONLIMIT || rc == PCRE_ERROR_CALLOUT)
        JSThrowRangeError("regular expression too complex: match limit exceeded");
    PrintError(rc, fromSearch);
    return -1;
}

// How deep a search may nest. PCRE backtracks by recursing on the machine stack, one frame
// per nesting level, so a group repeated once per character of a long text would run off the
// stack long before any count-based limit; the depth is held to a quarter of the stack.
unsigned long RecursionLimit()
{
    static const unsigned long limit = [] {
        size_t stack = size_t(8) << 20;
        rlimit rl{};
        if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < stack)
            stack = size_t(rl.rlim_cur);
        // Asked this way, PCRE answers the size of one frame as a negative number.
        int frame = -Pcre_Library()->exec(nullptr, nullptr, nullptr, -999, -999, 0, nullptr, 0);
        if (frame <= 0) frame = 1024;
        unsigned long depth = (unsigned long)(stack / 4 / size_t(frame));
        return depth < 500 ? 500 : depth > kRegExpRecursionLimit ? kRegExpRecursionLimit : depth;
    }();
    return limit;
}

// Compiles the pattern onto obj; a pattern PCRE rejects throws a SyntaxError with its text.
void Compile(VXObjectBase* obj, const std::string& pattern, bool ignoreCase, bool multiline)
{
    int options = kJavaScriptCompat;
    if (ignoreCase) options |= PCRE_CASELESS;
    if (multiline) options |= PCRE_MULTILINE;
    const char* error = nullptr;
    int offset = 0;
    // The budget's callout goes after the start-of-pattern settings, which must come first.
    size_t at = 0;
    while (pattern.compare(at, 2, "(*") == 0) {
        size_t close = pattern.find(')', at);
        if (close == std::string::npos) break;
        at = close + 1;
    }
    std::string compiled = pattern.substr(0, at) + "(?C)" + pattern.substr(at);
    const PcreLibrary* p = Pcre_Library();
    if (!p) JSThrowSyntaxError("regular expressions are not available");
    pcre* code = p->compile(compiled.c_str(), options, &error, &offset, nullptr);
    if (code == nullptr) JSThrowSyntaxError(error ? error : "invalid regular expression");
    const char* studyError = nullptr;
    pcre_extra* extra = p->study(code, PCRE_STUDY_EXTRA_NEEDED, &studyError);
    if (extra != nullptr) {
        extra->flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
        extra->match_limit = kRegExpMatchLimit;
        extra->match_limit_recursion = RecursionLimit();
    }
    obj->m_regexCode = code;
    obj->m_regexStudy = extra;
}

}  // namespace

// Neither the compiled pattern nor the study data holds JIT code, so one release serves both.
void JS_RegExpRelease(void* compiled)
{
    if (compiled) (*Pcre_Library()->free)(compiled);
}

bool JS_IsRegExp(const VXObjectBase* obj)
{
    return obj != nullptr && js::HasClass(obj, "RegExp") && obj->m_regexCode != nullptr;
}

int JS_RegExpCaptureCount(VXObjectBase* regexp)
{
    int count = 0;
    if (regexp->m_regexCode == nullptr) return 0;
    Pcre_Library()->fullinfo(static_cast<const pcre*>(regexp->m_regexCode),
                             static_cast<const pcre_extra*>(regexp->m_regexStudy), PCRE_INFO_CAPTURECOUNT, &count);
    return count;
}

int JS_RegExpSearch(VXObjectBase* regexp, const char* text, int length, int start, int* vector, int vectorSize)
{
    if (start < 0 || start > length) return -1;
    if (regexp->m_regexCode == nullptr) {
        PrintError(PCRE_ERROR_NULL, true);
        return -1;
    }
    return Search(regexp, text, length, start, vector, vectorSize, true);
}

int DoRegExpExec(VXObjectBase* regexp, const char* text, int length, int* vector, int vectorSize, int* pairs, int start)
{
    int n = -1;
    if (start >= 0 && start <= length) {
        if (regexp->m_regexCode == nullptr) PrintError(PCRE_ERROR_NULL, false);
        else n = Search(regexp, text, length, start, vector, vectorSize, false);
    }
    if (n < 0) {
        SetLastIndex(regexp, 0);
        return -1;
    }
    SetLastIndex(regexp, vector[1]);
    *pairs = n;
    return vector[1];
}

void JS_RegExp(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    VXObjectBase* obj = JS_NewPlainObject();
    JS_PrepareObject(obj, s_regexpPrototype, "RegExp");
    FREE_RValue(&result);
    result = js::ObjectValue(obj);

    RValue* patternArg = ArgOr(argc, args, 0);
    RValue* flagsArg = ArgOr(argc, args, 1);
    std::string pattern, flags;
    bool flagsGiven = !js::IsUndefined(*flagsArg);
    if (js::IsObject(*patternArg) && patternArg->pObj != nullptr && js::HasClass(patternArg->pObj, "RegExp")) {
        if (flagsGiven) JSThrowTypeError("flags is not undefined at RegExp construction");
        VXObjectBase* from = patternArg->pObj;
        Val source;
        jstext::GetProp(from, "source", source);
        if (KIND_RValue(&source.v) == VALUE_STRING) pattern = js::TextOf(source.v);
        if (PropBool(from, "global")) flags += 'g';
        if (PropBool(from, "ignoreCase")) flags += 'i';
        if (PropBool(from, "multiline")) flags += 'm';
    } else {
        if (!js::IsUndefined(*patternArg) &&
            !jstext::ToText(patternArg, pattern, "Could not convert pattern argument to a string in new RegExp"))
            return;
        if (flagsGiven &&
            !jstext::ToText(flagsArg, flags, "Could not convert flags argument to a string in new RegExp"))
            return;
    }
    bool global = false, ignoreCase = false, multiline = false, malformed = false;
    for (char c : flags) {
        bool* flag = c == 'g' ? &global : c == 'i' ? &ignoreCase : c == 'm' ? &multiline : nullptr;
        if (flag == nullptr || *flag) malformed = true;
        else *flag = true;
    }
    if (malformed) JSThrowSyntaxError("malformed flags in RegExp");
    Compile(obj, pattern, ignoreCase, multiline);
    obj->Add("source", pattern.c_str(), 0);
    obj->Add("global", global, 0);
    obj->Add("ignoreCase", ignoreCase, 0);
    obj->Add("multiline", multiline, 0);
    obj->Add("lastIndex", 0.0, ERV_Writable);
}

void F_JSRegExpCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    JS_RegExp(result, self, other, argc, args);
}

void JS_RegExp_prototype_exec(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* rx = ThisRegExp(self);
    std::string s;
    if (!jstext::ToText(ArgOr(argc, args, 0), s, "Could not convert pattern argument to a string in new RegExp"))
        return;
    const int length = int(s.size());
    int i = PropBool(rx, "global") ? LastIndex(rx) : 0;
    int vector[100];
    int n = -1;
    if (i >= 0 && i <= length) {
        if (rx->m_regexCode == nullptr) PrintError(PCRE_ERROR_NULL, false);
        else n = Search(rx, s.c_str(), length, i, vector, 100, false);
    }
    if (n < 0) {
        SetLastIndex(rx, 0);
        result.kind = VALUE_NULL;
        return;
    }
    const int captures = JS_RegExpCaptureCount(rx);
    SetLastIndex(rx, vector[1]);
    std::vector<RValue> items(size_t(captures + 1), MakeUndefined());
    struct Release {
        std::vector<RValue>& v;
        ~Release()
        {
            for (RValue& r : v) FREE_RValue(&r);
        }
    } release{items};
    for (int j = 0; j <= captures; ++j) {
        if (j >= n) continue;
        std::string text;
        if (!Pcre_Capture(s.c_str(), vector, n, j, &text)) continue;
        VXCreateString(&items[size_t(j)], text.c_str());
    }
    RValue arr = MakeUndefined();
    JS_NewArrayOfValues(&arr, int(items.size()), items.data());
    FREE_RValue(&result);
    result = arr;
    constexpr int kAll = ERV_Enumerable | ERV_Configurable | ERV_Writable;
    arr.pObj->Add("index", double(vector[0]), kAll);
    arr.pObj->Add("input", s.c_str(), kAll);
}

void JS_RegExp_prototype_test(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    VXObjectBase* rx = ThisRegExp(self);
    std::string s;
    if (!jstext::ToText(ArgOr(argc, args, 0), s, "Could not convert pattern argument to a string in new RegExp"))
        return;
    const int length = int(s.size());
    int i = PropBool(rx, "global") ? LastIndex(rx) : 0;
    int vector[30];
    bool found = false;
    if (i >= 0 && i <= length) {
        if (rx->m_regexCode == nullptr) PrintError(PCRE_ERROR_NULL, false);
        else found = Search(rx, s.c_str(), length, i, vector, 30, false) >= 0;
    }
    result = MakeBool(found);
}

void JS_RegExp_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* rx = ThisRegExp(self);
    Val source;
    jstext::GetProp(rx, "source", source);
    std::string text = "/";
    if (KIND_RValue(&source.v) == VALUE_STRING) text += js::TextOf(source.v);
    text += "/";
    if (PropBool(rx, "global")) text += 'g';
    if (PropBool(rx, "ignoreCase")) text += 'i';
    if (PropBool(rx, "multiline")) text += 'm';
    jstext::SetText(result, text);
}

void JS_RegExpObjectSetup()
{
    constexpr int kMethod = ERV_Configurable | ERV_Writable;
    VXObjectBase* proto = JS_NewPlainObject();
    JS_PrepareObject(proto, g_VXJSStandardBuiltInObjectPrototype, "RegExp");
    s_regexpPrototype = proto;
    proto->Add("toString", static_cast<VXObjectBase*>(JS_SetupFunction(JS_RegExp_prototype_toString, 0, false)),
               kMethod);
    proto->Add("exec", static_cast<VXObjectBase*>(JS_SetupFunction(JS_RegExp_prototype_exec, 1, false)), kMethod);
    proto->Add("test", static_cast<VXObjectBase*>(JS_SetupFunction(JS_RegExp_prototype_test, 1, false)), kMethod);

    CScriptRef* ctor = JS_SetupFunction(F_JSRegExpCall, 2, false);
    ctor->m_constructFn = JS_RegExp;
    proto->Add("constructor", static_cast<VXObjectBase*>(ctor), 0);
    {
        GCContextGuard ctx(ctor);
        js::StoreCell(ctor->InternalGetVXVar(0), js::ObjectValue(proto, kMethod));
    }
    g_pGlobal->Add("RegExp", static_cast<VXObjectBase*>(ctor), 0);
}
