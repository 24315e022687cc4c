#pragma once
// What every script of the text renderer shares: globals by id, built-ins with a short spelling,
// its reports, and writes into records in place (records are shared by reference, so a write
// must reach the one array every holder sees).
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "game/text/glint_records.h"

namespace glint {

using kvl::Value;

inline Value G(int v) { return kvl::Get(kvl::Global(), v); }
inline void SetG(int v, const Value& value) { kvl::Set(kvl::Global(), v, value); }

inline Value Fn(int fn, std::initializer_list<Value> args = {}) { return kvl::Call(nullptr, nullptr, fn, args); }

// Whether glint_init has run: the generator's state marks it.
inline bool Initialised() { return kvl::Truthy(Fn(fn::variable_global_exists, {Value("__glint_lcg")})); }

// Errors go through show_error, which raises the runner's script error whatever the flag.
inline void Error(const std::string& message, bool abort)
{
    Fn(fn::show_error, {Value(message.c_str()), kvl::Bool(abort)});
}
inline void Debug(const std::string& message) { Fn(fn::show_debug_message, {Value(message.c_str())}); }

inline bool IsUndefined(const RValue& v)
{
    return KIND_RValue(&v) == VALUE_UNDEFINED || KIND_RValue(&v) == VALUE_UNSET;
}
inline bool IsString(const RValue& v) { return KIND_RValue(&v) == VALUE_STRING; }
inline bool IsArray(const RValue& v) { return KIND_RValue(&v) == VALUE_ARRAY; }
// A number of any kind is_real accepts: the real alone.
inline bool IsReal(const RValue& v) { return KIND_RValue(&v) == VALUE_REAL; }
// The kinds is_numeric accepts, tested here: the call was a built-in call per glyph and per draw.
inline bool IsNumber(const RValue& v)
{
    const uint32_t k = KIND_RValue(&v);
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

// The text `string` gives for any value.
inline std::string Str(const RValue& v)
{
    Value s = Fn(fn::string, {Value(v)});
    const char* t = kvl::Text(s);
    return t ? t : "";
}

// Element i of a record, read or written in place (out of range raises the runner's error).
inline Value At(const RValue& record, int i) { return kvl::Slot(record, i); }
inline void Put(const RValue& record, int i, const Value& value)
{
    if (KIND_RValue(&record) != VALUE_ARRAY || i < 0 || i >= kvl::Length(record)) {
        VXError("index %d is outside the record", i);
        return;
    }
    // The array's own write, which tells the collector that the record now holds the value.
    Value copy(value);
    SET_RValue_Array(const_cast<RValue*>(&record), &copy, nullptr, i);
}

inline Value NewArray(int n, const Value& fill = Value::Undefined()) { return Fn(fn::array_create, {Value(n), fill}); }

// Maps by handle.
inline bool MapHas(const RValue& map, const RValue& key)
{
    return kvl::Truthy(Fn(fn::ds_map_exists, {Value(map), Value(key)}));
}
inline Value MapGet(const RValue& map, const RValue& key)
{
    return Fn(fn::ds_map_find_value, {Value(map), Value(key)});
}
inline void MapSet(const RValue& map, const RValue& key, const Value& value)
{
    Fn(fn::ds_map_set, {Value(map), Value(key), value});
}

// A glyph of a font record by code, or undefined: the array form when it has one, else the map.
inline Value FindGlyph(const RValue& font, double code)
{
    Value array = At(font, font_glyph_array);
    if (!IsUndefined(array)) {
        Value lo = At(font, font_min_code), hi = At(font, font_max_code);
        if (!IsNumber(lo) || !IsNumber(hi) || code < kvl::Real(lo) || code > kvl::Real(hi)) return Value::Undefined();
        int i = int(code - kvl::Real(lo));
        if (i < 0 || i >= kvl::Length(array)) return Value::Undefined();
        return At(array, i);
    }
    Value map = At(font, font_glyph_map);
    if (IsUndefined(map)) return Value::Undefined();
    return MapGet(map, Value(code));
}

// Every glyph record of a font, in the map's iteration order or the array's index order.
template <typename F>
void EachGlyph(const RValue& font, F&& f)
{
    Value map = At(font, font_glyph_map);
    if (!IsUndefined(map)) {
        int n = kvl::Int(Fn(fn::ds_map_size, {map}));
        Value key = Fn(fn::ds_map_find_first, {map});
        for (int k = 0; k < n; ++k) {
            Value g = MapGet(map, key);
            if (IsArray(g)) f(g);
            key = Fn(fn::ds_map_find_next, {map, key});
        }
        return;
    }
    Value array = At(font, font_glyph_array);
    if (!IsArray(array)) return;
    for (int i = 0, n = kvl::Length(array); i < n; ++i)
        if (Value g = At(array, i); IsArray(g)) f(g);
}

// The result slot of a compiled script.
inline RValue& Return(RValue& result, const Value& v)
{
    static_cast<Value&>(result) = v;
    return result;
}

}  // namespace glint

// A script file's top-level code: binds the script to the global of its name.
#define GLINT_BIND(s)                                                           \
    KVL_GLOBAL_SCRIPT(s)                                                        \
    {                                                                           \
        KVL_FRAME();                                                            \
        kvl::Set(kvl::Global(), var::s, kvl::Method(&kvl_Script_##s, nullptr)); \
        return result;                                                          \
    }
