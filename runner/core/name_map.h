#pragma once
// A map keyed by name in which a C string or a string view is looked up without making a string
// of it: the loader's lookups by name, thousands at each load, stay free of allocations.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct NameMapHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

template <class V>
using NameMap = std::unordered_map<std::string, V, NameMapHash, std::equal_to<>>;
