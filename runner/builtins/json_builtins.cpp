// The JSON built-ins: maps and lists to JSON text and back (json_encode, json_decode), and any
// script value to JSON text and back (json_stringify, json_parse), all over the one mapping.
#include "runner/builtins/json_builtins.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "runner/builtins/json_mapping.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/input_limits.h"
#include "runner/core/strings.h"
#include "runner/data/ds_handles.h"

namespace {

#define JSON_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

bool IsString(const RValue* v) { return KIND_RValue(v) == VALUE_STRING; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

JSON_BUILTIN(F_JsonEncode)
{
    std::string text;
    int64_t handle = argc > 0 ? VXGetInt64(args, 0) : -1;
    if (handle < 0 || handle > INT32_MAX || !DSMapToJSON(int(handle), &text)) {
        text.clear();
        if (handle >= 0 && handle <= INT32_MAX && DS_TableGet(themaps, handle) != nullptr)
            VXError("json_encode: the map's maps and lists nest deeper than %d levels", g_InputLimits.maxJsonDepth);
    }
    VXCreateString(&result, text.c_str());
}

}  // namespace

int JSON_Decode(const char* source)
{
    if (source == nullptr) return -1;
    if (std::strncmp(source, "\xEF\xBB\xBF", 3) == 0) source += 3;
    std::string text = source;
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    std::string inner = text.substr(first, last - first);
    // Anything but an object is wrapped as the member "default" of one: a value when it is a
    // whole array, a string otherwise.
    auto asValue = [](const std::string& s) { return "{ \"default\" : " + s + " }"; };
    auto asString = [](const std::string& s) { return "{ \"default\" : \"" + s + "\" }"; };
    std::string wrapped;
    if (!inner.empty() && inner.front() == '[') wrapped = inner.back() == ']' ? asValue(inner) : asString(inner);
    else if (!inner.empty() && inner.front() == '{' && inner.back() == '}') wrapped = text;
    else wrapped = asString(inner);

    json_object* tree = JSON_ParseText(wrapped.c_str());
    if (tree == nullptr) tree = JSON_ParseText(asString(inner).c_str());
    if (tree == nullptr) return -1;
    int map = JSON_ToNewDSMap(tree);
    json_object_put(tree);
    return map;
}

namespace {

JSON_BUILTIN(F_JsonDecode)
{
    result = MakeReal(-1);
    if (argc < 1) return;
    if (IsString(&args[0])) {
        const char* text = VXStringText(&args[0]);
        if (text == nullptr) return;
        result = MakeReal(JSON_Decode(text));
        return;
    }
    char text[512];
    std::snprintf(text, sizeof text, "{ \"default\" : \"%.2f\" }", VXGetReal(args, 0));
    result = MakeReal(JSON_Decode(text));
}

JSON_BUILTIN(F_JsonStringify)
{
    if (argc < 1) {
        VXError("json_stringify expects a parameter");
        return;
    }
    std::string text = JSON_ValueText(&args[0]);
    VXCreateString(&result, text.c_str());
}

JSON_BUILTIN(F_JsonParse)
{
    if (argc < 1 || !IsString(&args[0])) {
        VXError("json_parse : expects a string argument");
        return;
    }
    result = MakeUndefined();
    const char* text = VXStringText(&args[0]);
    bool parsed = false;
    json_object* tree = JSON_ParseText(text, &parsed);
    // The text null parses to no tree, and is the null value rather than an error.
    if (!parsed) {
        VXError("JSON parse error");
        return;
    }
    json_parse_ext(&result, tree);
    json_object_put(tree);
}

}  // namespace

void InitJsonFunctions()
{
    Function_Add("json_encode", F_JsonEncode, 1, false);
    Function_Add("json_decode", F_JsonDecode, 1, false);
    Function_Add("json_stringify", F_JsonStringify, 1, false);
    Function_Add("json_parse", F_JsonParse, 1, false);
}
