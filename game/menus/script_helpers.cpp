// trace, copy_2d_array, table_get, format_number_string and format_time_string: the small
// helpers the screens share. Each returns a new value and leaves its arguments alone.
#include <cmath>
#include <cstdint>
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

Value& Out(RValue& result) { return static_cast<Value&>(result); }

std::string Str(CInstance* self, CInstance* other, const RValue& v)
{
    const Value s = kvl::Call(self, other, fn::string, {v});
    const char* t = kvl::Text(s);
    return t ? t : "";
}

// The precise-timer slot of the player's settings.
constexpr int kPreciseTimerSlot = 11;

}  // namespace

KVL_SCRIPT(trace)
{
    KVL_FRAME();
    std::string line = Str(self, other, kvl::Arg(argc, args, 0));
    for (int i = 1; i < argc; ++i) line += ", " + Str(self, other, *args[i]);
    kvl::Call(self, other, fn::show_debug_message, {Value(line.c_str())});
    return result;
}

KVL_SCRIPT(copy_2d_array)
{
    KVL_FRAME();
    const Value& source = kvl::Arg(argc, args, 0);
    Value copy(0);
    const int h = kvl::Int(kvl::Call(self, other, fn::array_height_2d, {source}));
    for (int i = 0; i < h; ++i) {
        const int w = kvl::Int(kvl::Call(self, other, fn::array_length_2d, {source, Value(i)}));
        if (w <= 0) continue;
        const Value row = kvl::Slot(source, i);
        // A new row for every copied one: the copy never shares a row with its source.
        Value fresh = kvl::Undefined();
        for (int j = 0; j < w; ++j) kvl::SetSlot(fresh, j, kvl::Slot(row, j), self);
        kvl::SetSlot(copy, i, fresh, self);
    }
    Out(result) = copy;
    return result;
}

KVL_SCRIPT(table_get)
{
    KVL_FRAME();
    Value v = kvl::Arg(argc, args, 0);
    for (int i = 1; i < argc; ++i) {
        Value next = kvl::Slot(v, kvl::Int(*args[i]));
        v = next;
    }
    Out(result) = v;
    return result;
}

KVL_SCRIPT(format_number_string)
{
    KVL_FRAME();
    Value s = kvl::Call(self, other, fn::string, {kvl::Arg(argc, args, 0)});
    const int len = kvl::Int(kvl::Call(self, other, fn::string_length, {s}));
    const int groups = (len - 1) / 3;
    // Right to left, so every position still counts the string as it was before any comma.
    for (int g = 0, offset = 2; g < groups; ++g, offset += 3)
        s = kvl::Call(self, other, fn::string_insert, {Value(","), s, Value(len - offset)});
    Out(result) = s;
    return result;
}

KVL_SCRIPT(format_time_string)
{
    KVL_FRAME();
    const double ms = kvl::Real(kvl::Arg(argc, args, 0));
    bool precise = argc >= 2 && kvl::Truthy(*args[1]);
    // Read at every call, so switching the setting shows at the next one.
    if (!precise) {
        const Value settings = kvl::Get(kvl::Object(obj::game_obj), var::user_settings);
        precise = KIND_RValue(&settings) == VALUE_ARRAY && kvl::Length(settings) > kPreciseTimerSlot &&
                  kvl::Truthy(kvl::Slot(settings, kPreciseTimerSlot));
    }
    const double total = std::floor(ms / 1000);
    const double sec = std::fmod(total, 60);
    std::string frac;
    if (precise) {
        frac = Str(self, other, Value(std::fmod(ms, 1000)));
        if (frac.empty()) frac = "000";
        else if (frac.size() == 1) frac = "00" + frac;
        else if (frac.size() == 2) frac = "0" + frac;
        frac = "." + frac;
    }
    std::string secs = Str(self, other, Value(sec));
    if (sec < 10) secs = "0" + secs;
    const int64_t minutes = int64_t(total) / 60;
    std::string mins = Str(self, other, Value(double(minutes % 60))) + ":";
    std::string hrs;
    if (minutes >= 60) {
        if (minutes % 60 < 10) mins = "0" + mins;
        hrs = Str(self, other, Value(double(minutes / 60))) + ":";
    }
    Out(result) = Value((hrs + mins + secs + frac).c_str());
    return result;
}

KVL_GLOBAL_SCRIPT(script_helpers)
{
    KVL_FRAME();
    KVL_BIND(trace);
    KVL_BIND(copy_2d_array);
    KVL_BIND(table_get);
    KVL_BIND(format_number_string);
    KVL_BIND(format_time_string);
    return result;
}
