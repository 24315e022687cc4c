// Short spellings for the text renderer's tests: globals, built-ins by name, numbers, record slots
// read and written in place, and a text element's typewriter state by name.
#pragma once

#include <initializer_list>
#include <vector>

#include "game/text/glint_layout.h"
#include "tests/game/game_harness.h"

namespace glint_test {

using kvl::Value;

inline Value Global(int v) { return game_harness::Harness::Global(v); }
inline void SetGlobal(int v, const Value& value) { kvl::Set(kvl::Global(), v, value); }
inline Value Call(const char* fn, std::initializer_list<Value> args = {})
{
    return game_harness::Harness::Call(fn, args);
}
inline double Num(const Value& v) { return kvl::Real(v); }
inline Value Slot(const Value& a, int i) { return kvl::Slot(a, i); }
// Writes slot i of a record in place, as the renderer's own writes do.
inline void Write(const Value& a, int i, const Value& v)
{
    Value copy(v);
    SET_RValue_Array(const_cast<Value*>(&a), &copy, nullptr, i);
}
inline std::vector<double> Numbers(const Value& a)
{
    std::vector<double> out;
    for (int i = 0; i < kvl::Length(a); ++i) out.push_back(Num(Slot(a, i)));
    return out;
}
inline Value State(const Value& element, const char* name = "default")
{
    return Call("ds_map_find_value", {Slot(element, glint::element_typewriters), Value(name)});
}

}  // namespace glint_test
