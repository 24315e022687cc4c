// The localisation script file: the table of every visible text, read from a CSV grid into a
// struct of one member per row key, the language chosen by its identifier, texts looked up by key.
#include <cmath>
#include <cstring>
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

Value& Out(RValue& result) { return static_cast<Value&>(result); }

// The row that selects the language; its absence is what a byte-order mark in front of the first
// key also causes, since the mark stays part of that key.
constexpr const char* kLanguageRow = "language_id";

// Equal by bytes for two strings, by the maths epsilon for two numbers; values of different kinds
// never match and never raise.
bool SameValue(const RValue& a, const RValue& b)
{
    const char* ta = kvl::Text(a);
    const char* tb = kvl::Text(b);
    if (ta || tb) return ta && tb && std::strcmp(ta, tb) == 0;
    const int ka = KIND_RValue(&a), kb = KIND_RValue(&b);
    const bool na = ka == VALUE_REAL || ka == VALUE_INT32 || ka == VALUE_INT64 || ka == VALUE_BOOL;
    const bool nb = kb == VALUE_REAL || kb == VALUE_INT32 || kb == VALUE_INT64 || kb == VALUE_BOOL;
    return na && nb && std::fabs(kvl::Real(a) - kvl::Real(b)) <= g_KVLMathEpsilon;
}

std::string PathText(const RValue& path)
{
    const char* t = kvl::Text(path);
    return t ? t : "(no file name)";
}

}  // namespace

KVL_SCRIPT(load_localization_struct)
{
    KVL_FRAME();
    const Value& path = kvl::Arg(argc, args, 0);
    Value table = kvl::Call(self, other, fn::NewObject);
    kvl::Set(kvl::Global(), var::__localization_struct, table);
    const Value grid = kvl::Call(self, other, fn::load_csv, {path});
    // A missing or empty table would only surface later as a data-structure error far from its
    // cause; the file and what it lacks are named here instead.
    if (kvl::Real(grid) < 0) {
        VXError("The localisation table %s is missing or holds no rows", PathText(path).c_str());
        return result;
    }
    const int w = kvl::Int(kvl::Call(self, other, fn::ds_grid_width, {grid}));
    const int h = kvl::Int(kvl::Call(self, other, fn::ds_grid_height, {grid}));
    for (int y = 0; y < h; ++y) {
        Value row = kvl::Call(self, other, fn::NewKVLArray);
        for (int x = 1; x < w; ++x)
            kvl::Call(self, other, fn::array_push,
                      {row, kvl::Call(self, other, fn::ds_grid_get, {grid, Value(x), Value(y)})});
        const Value key = kvl::Call(self, other, fn::ds_grid_get, {grid, Value(0), Value(y)});
        kvl::Call(self, other, fn::variable_struct_set, {table, key, row});
    }
    kvl::Call(self, other, fn::ds_grid_destroy, {grid});
    if (!kvl::Truthy(kvl::Call(self, other, fn::variable_struct_exists, {table, Value(kLanguageRow)}))) {
        const std::string marked = std::string("\xEF\xBB\xBF") + kLanguageRow;
        const bool bom =
            kvl::Truthy(kvl::Call(self, other, fn::variable_struct_exists, {table, Value(marked.c_str())}));
        VXError("The localisation table %s has no \"%s\" row%s", PathText(path).c_str(), kLanguageRow,
                bom ? " (a byte-order mark stands before its first key; save it without one)" : "");
    }
    return result;
}

KVL_SCRIPT(set_localization_language)
{
    KVL_FRAME();
    const Value& wanted = kvl::Arg(argc, args, 0);
    kvl::Set(kvl::Global(), var::__localization_selected_id, Value(0));
    const Value table = kvl::Get(kvl::Global(), var::__localization_struct);
    const Value ids = kvl::Call(self, other, fn::variable_struct_get, {table, Value(kLanguageRow)});
    if (KIND_RValue(&ids) != VALUE_ARRAY) {
        VXError("The localisation table has no \"%s\" row", kLanguageRow);
        return result;
    }
    const int n = kvl::Length(ids);
    for (int i = 0; i < n; ++i) {
        if (SameValue(kvl::Slot(ids, i), wanted)) {
            kvl::Set(kvl::Global(), var::__localization_selected_id, Value(i));
            break;
        }
    }
    return result;
}

KVL_SCRIPT(init_localization)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::load_localization_struct, {kvl::Arg(argc, args, 0)});
    kvl::Script(self, other, scr::set_localization_language, {kvl::Arg(argc, args, 1)});
    return result;
}

KVL_SCRIPT(get_localization)
{
    KVL_FRAME();
    const Value& key = kvl::Arg(argc, args, 0);
    const Value table = kvl::Get(kvl::Global(), var::__localization_struct);
    Out(result) = Value("");
    if (!kvl::Truthy(kvl::Call(self, other, fn::variable_struct_exists, {table, key}))) return result;
    const Value row = kvl::Call(self, other, fn::variable_struct_get, {table, key});
    const double selected = kvl::Real(kvl::Get(kvl::Global(), var::__localization_selected_id));
    if (KIND_RValue(&row) == VALUE_ARRAY && kvl::Length(row) > selected) Out(result) = kvl::Slot(row, int(selected));
    return result;
}

KVL_SCRIPT(get_localization_language_names)
{
    KVL_FRAME();
    const Value table = kvl::Get(kvl::Global(), var::__localization_struct);
    Out(result) = kvl::Call(self, other, fn::variable_struct_get, {table, Value("language_name")});
    return result;
}

KVL_GLOBAL_SCRIPT(localization)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::init_localization, kvl::Method(&kvl_Script_init_localization, self));
    kvl::Set(kvl::Global(), var::load_localization_struct, kvl::Method(&kvl_Script_load_localization_struct, self));
    kvl::Set(kvl::Global(), var::set_localization_language, kvl::Method(&kvl_Script_set_localization_language, self));
    kvl::Set(kvl::Global(), var::get_localization, kvl::Method(&kvl_Script_get_localization, self));
    kvl::Set(kvl::Global(), var::get_localization_language_names,
             kvl::Method(&kvl_Script_get_localization_language_names, self));
    return result;
}
