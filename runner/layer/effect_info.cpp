// Reading effect definitions from their JSON text.
#include "runner/layer/effect_info.h"

#include <json-c/json.h>

#include <cstdlib>
#include <cstring>

#include "runner/core/console.h"

namespace {

// A parameter holds at most this many values: a definition asking for more is hostile or
// broken, and its parameter is skipped rather than allocated.
constexpr int64_t kMaxParamValues = 4096;

// Owns the parsed tree and releases it on every return path. The objects that Member and the array
// reads hand out are borrowed from it and must not be released or kept beyond it.
struct Json {
    json_object* p = nullptr;
    ~Json()
    {
        if (p) json_object_put(p);
    }
};

// Gives null for a missing key and also for a JSON null, which json-c represents as a null
// pointer.
json_object* Member(json_object* o, const char* key)
{
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

bool IsArray(json_object* v) { return v && json_object_is_type(v, json_type_array); }

// A value that is not a string comes back as its JSON text, so the number 5 reads as "5". The
// result is a copy and outlives the tree.
std::string JsonText(json_object* o, const char* key)
{
    json_object* v = Member(o, key);
    if (!v || json_object_is_type(v, json_type_null)) return "";
    return json_object_get_string(v);
}

int64_t Int(json_object* o, const char* key)
{
    json_object* v = Member(o, key);
    return v ? json_object_get_int64(v) : 0;
}

// Accepts loosely typed values: true gives 1, the string "0.5" gives 0.5, and text without a
// leading number, arrays, objects and null give 0.
double Number(json_object* v)
{
    if (!v) return 0;
    switch (json_object_get_type(v)) {
    case json_type_boolean:
        return json_object_get_boolean(v) ? 1 : 0;
    case json_type_double:
    case json_type_int:
        return json_object_get_double(v);
    case json_type_string:
        return std::strtod(json_object_get_string(v), nullptr);
    default:
        return 0;
    }
}

// One value converted as the parameter's type stores it.
void Store(EffectValues& out, size_t at, int32_t type, json_object* v)
{
    // The slot must already exist, so Allocate has to run first. A type of none stores nothing and
    // leaves the zero from Allocate.
    switch (type) {
    case EFFECT_PARAM_FLOAT:
        out.numbers[at] = static_cast<float>(Number(v));
        break;
    case EFFECT_PARAM_INT: {
        double d = Number(v);
        // Clamps before the cast, whose result is undefined for values out of range: 3e9 becomes
        // 2147483647. In range the fraction is dropped, so 2.9 gives 2 and -2.9 gives -2.
        out.numbers[at] = d >= 2147483647.0 ? 2147483647 : d <= -2147483648.0 ? -2147483648.0 : int32_t(d);
        break;
    }
    case EFFECT_PARAM_BOOL:
        // Exactly 0.5 counts as false; 0.6 counts as true.
        out.numbers[at] = Number(v) > 0.5 ? 1 : 0;
        break;
    case EFFECT_PARAM_SAMPLER:
        out.names[at] = v && !json_object_is_type(v, json_type_null) ? json_object_get_string(v) : "";
        break;
    default:
        break;
    }
}

// Sizes both vectors whatever the type, so numbers and names can be indexed alike. Slots that the
// JSON does not fill keep 0 or an empty name.
void Allocate(EffectValues& out, size_t n)
{
    out.present = true;
    out.numbers.assign(n, 0.0);
    out.names.assign(n, std::string());
}

// Values from the first key that holds an array; else, for a single value, from the first key
// that holds a plain value.
void ReadValues(EffectValues& out, const EffectParameterInfo& p, json_object* o, const char* key, const char* alt)
{
    // Four elements with an array size of 3 make 12 values, and with an array size of 0 or 1 they
    // make 4. A shorter JSON array leaves the rest at zero; a longer one is cut off.
    const size_t n = size_t(p.Count());
    json_object* arr = IsArray(Member(o, key))          ? Member(o, key)
                       : alt && IsArray(Member(o, alt)) ? Member(o, alt)
                                                        : nullptr;
    if (arr) {
        Allocate(out, n);
        size_t len = json_object_array_length(arr);
        for (size_t i = 0; i < n && i < len; ++i) Store(out, i, p.type, json_object_array_get_idx(arr, i));
        return;
    }
    // One plain value can only stand for a parameter of exactly one element that is not an array;
    // otherwise the block stays marked as not present.
    if (p.elements != 1 || p.arraySize != 0) return;
    // For a plain value the alternate key goes first, unlike the array search above: with
    // "defaults" 1 and "default" 2, the value is 2.
    json_object* single = alt && Member(o, alt) ? Member(o, alt) : Member(o, key);
    if (!single || json_object_is_type(single, json_type_object) || json_object_is_type(single, json_type_null)) return;
    Allocate(out, 1);
    Store(out, 0, p.type, single);
}

// The match is exact, case included. An unknown type gives none, and the parameter is still kept.
int32_t ParamType(const std::string& t)
{
    if (t == "float") return EFFECT_PARAM_FLOAT;
    if (t == "int") return EFFECT_PARAM_INT;
    if (t == "bool") return EFFECT_PARAM_BOOL;
    if (t == "sampler") return EFFECT_PARAM_SAMPLER;
    return EFFECT_PARAM_NONE;
}

bool ReadParam(EffectParameterInfo& p, json_object* o)
{
    p.name = JsonText(o, "name");
    p.displayName = JsonText(o, "displayname");
    p.type = ParamType(JsonText(o, "type"));
    int64_t elements = Int(o, "elements"), arraySize = Int(o, "arraysize");
    // Negative counts mean no values; counts past the bound are refused.
    if (elements < 0) elements = 0;
    if (arraySize < 0) arraySize = 0;
    // An array size of 0 counts as 1 here, as in Count(). Four elements by 1024 make 4096 and
    // pass; four by 1025 are refused.
    if (elements > kMaxParamValues || elements * (arraySize > 1 ? arraySize : 1) > kMaxParamValues) return false;
    // Type, elements and array size must be set before ReadValues, which takes its length and
    // conversion from them.
    p.elements = int32_t(elements);
    p.arraySize = int32_t(arraySize);
    ReadValues(p.defaults, p, o, "defaults", "default");
    ReadValues(p.minimum, p, o, "min", nullptr);
    ReadValues(p.maximum, p, o, "max", nullptr);
    if (p.type == EFFECT_PARAM_SAMPLER) {
        std::string options = JsonText(o, "options");
        size_t start = 0;
        // For "repeat|filter" the first bar is at 6, giving "repeat"; start becomes 7, the end at
        // 13 gives "filter", and start 14 ends the loop. Unknown words are ignored.
        while (start <= options.size()) {
            size_t bar = options.find('|', start);
            if (bar == std::string::npos) bar = options.size();
            std::string token = options.substr(start, bar - start);
            if (token == "repeat") p.repeat = true;
            if (token == "filter") p.filter = true;
            start = bar + 1;
        }
    }
    return true;
}

}  // namespace

bool EffectInfo::SetupFromJson(const char* text, std::string* error)
{
    Json root;
    const std::string source = text ? text : "";
    json_tokener* tok = json_tokener_new();
    if (!tok) {
        if (error) *error = "JSON parse error";
        return false;
    }
    // The terminating zero is handed over too, so a bare literal at the end is complete.
    root.p = json_tokener_parse_ex(tok, source.c_str(), int(source.size()) + 1);
    // The error and the end position belong to the tokener, so both are read before it is freed;
    // the parsed tree is separate and stays.
    json_tokener_error jerr = json_tokener_get_error(tok);
    // Text left after the value (or a value cut short) is not a definition either.
    size_t end = json_tokener_get_parse_end(tok);
    json_tokener_free(tok);
    while (end < source.size() && std::strchr(" \t\r\n", source[end])) ++end;
    // Trailing blanks have been passed over by now, so "{} x" fails because of the x while "{}"
    // followed by a newline is accepted.
    if (jerr != json_tokener_success || end < source.size()) {
        if (error) *error = "JSON parse error";
        return false;
    }
    if (!root.p) return true;  // "null": a root that is not an object
    if (!json_object_is_type(root.p, json_type_object)) return true;
    name = JsonText(root.p, "name");
    displayName = JsonText(root.p, "displayname");
    std::string type = JsonText(root.p, "type");
    // A filter named "blur" uses the shader "blur_shader", while an effect of that name uses the
    // script "blur". Any other type keeps kind none but still gets the shader name.
    if (type == "filter") {
        kind = EFFECT_KIND_FILTER;
        shaderOrScript = name + "_shader";
    } else if (type == "effect") {
        kind = EFFECT_KIND_SCRIPT;
        shaderOrScript = name;
    } else {
        shaderOrScript = name + "_shader";
    }
    json_object* list = Member(root.p, "parameters");
    // A definition without a parameter list is complete and simply has no parameters.
    if (!IsArray(list)) return true;
    size_t n = json_object_array_length(list);
    params.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        json_object* o = json_object_array_get_idx(list, i);
        EffectParameterInfo p;
        // One bad entry is logged and left out while the others keep their order, so an index in
        // params may differ from the index in the JSON list.
        if (!o || !json_object_is_type(o, json_type_object) || !ReadParam(p, o)) {
            dbg_csol->Output("Malformed parameter in filter/effect %s\n", name.c_str());
            continue;
        }
        params.push_back(std::move(p));
    }
    return true;
}

// Searches in order, so the first of two parameters with the same name is found. The pointer leads
// into params and is good only until that vector changes.
const EffectParameterInfo* EffectInfo::FindParam(const char* paramName) const
{
    if (!paramName) return nullptr;
    for (const EffectParameterInfo& p : params)
        if (p.name == paramName) return &p;
    return nullptr;
}
