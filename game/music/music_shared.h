#pragma once
// What the music scripts share: the audio controller's variables by id, the song description's
// values read with their kinds checked (a player's pack is outside input: a number where a file
// name belongs, or a list where a loop record belongs, must never reach a string or map
// operation), and the error log's call.
#include <cmath>
#include <string>
#include <string_view>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace music {

using kvl::Value;

constexpr int kMapType = 1;
constexpr int kListType = 2;

// The audio error codes of the log.
enum AudioError {
    kClearGroupSize = 0,
    kComboGroupSize = 1,
    kDropGroupShape = 2,
    kMissingAudio = 3,
    kMissingFile = 4,
    kMissingLoop = 5,
    kMissingMoveGroup = 6,
    kMissingClearGroup = 7,
    kMissingBpm = 8,
    kMissingLength = 9,
    kMissingProgression = 10,
};

inline Value& Out(RValue& result) { return static_cast<Value&>(result); }

inline bool IsUndefined(const RValue& v) { return KIND_RValue(&v) == VALUE_UNDEFINED; }

inline bool IsNumber(const RValue& v)
{
    const int k = KIND_RValue(&v);
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

inline bool IsString(const RValue& v) { return kvl::Text(v) != nullptr; }

// The value of a number that is above 0 and finite, else 0: a tempo or a length of 0, below 0 or
// unbounded counts as missing.
inline double PositiveFinite(const RValue& v)
{
    if (!IsNumber(v)) return 0.0;
    const double d = kvl::Real(v);
    return std::isfinite(d) && d > 0.0 ? d : 0.0;
}

inline bool Is(CInstance* self, CInstance* other, int fn, std::initializer_list<Value> args)
{
    return kvl::Truthy(kvl::Call(self, other, fn, args));
}

// Whether v is a live data structure of the type.
inline bool Exists(CInstance* self, CInstance* other, const Value& v, int type)
{
    return IsNumber(v) && Is(self, other, fn::ds_exists, {v, Value(type)});
}

inline Value Find(CInstance* self, CInstance* other, const Value& map, const Value& key)
{
    return kvl::Call(self, other, fn::ds_map_find_value, {map, key});
}

// The map held under `key` of a decoded map, or undefined when the entry is anything else.
inline Value MapIn(CInstance* self, CInstance* other, const Value& map, const Value& key)
{
    if (!IsNumber(map) || !IsString(key) || !Is(self, other, fn::ds_map_is_map, {map, key})) return kvl::Undefined();
    return Find(self, other, map, key);
}

// The list held under `key` of a decoded map, or undefined when the entry is anything else.
inline Value ListIn(CInstance* self, CInstance* other, const Value& map, const Value& key)
{
    if (!IsNumber(map) || !IsString(key) || !Is(self, other, fn::ds_map_is_list, {map, key})) return kvl::Undefined();
    return Find(self, other, map, key);
}

// A text entry of a record, or undefined when the record is missing or the entry is not text.
inline Value TextIn(CInstance* self, CInstance* other, const Value& record, const char* key)
{
    if (!IsNumber(record)) return kvl::Undefined();
    Value v = Find(self, other, record, Value(key));
    return IsString(v) ? v : kvl::Undefined();
}

// A number entry of a record, or undefined.
inline Value EntryOf(CInstance* self, CInstance* other, const Value& record, const char* key)
{
    if (!IsNumber(record)) return kvl::Undefined();
    return Find(self, other, record, Value(key));
}

inline kvl::Target Audio() { return kvl::Object(obj::audio_obj); }

inline Value Var(CInstance* self, int v) { return kvl::Get(kvl::Self(self), v); }
inline void SetVar(CInstance* self, int v, const Value& value) { kvl::Set(kvl::Self(self), v, value); }

// The loop record named `name` in the song's loops, or undefined.
inline Value LoopRecord(CInstance* self, CInstance* other, const Value& name)
{
    return MapIn(self, other, Var(self, var::loop), name);
}

// A song whose info gives the mode "rush"; any other song, or none, is a standard song.
inline bool RushSong(CInstance* self, CInstance* other)
{
    const Value data = Var(self, var::music_data);
    if (!Exists(self, other, data, kMapType)) return false;
    const Value mode = TextIn(self, other, MapIn(self, other, data, Value("info")), "mode");
    return IsString(mode) && std::string_view(kvl::Text(mode)) == "rush";
}

// Whether a name can be a pack's folder in the music folder: not empty, "." or "..", and without
// a separator, so that a pack, or an archive named after it, never reaches outside its own folder
// or stands for the music folder itself.
inline bool IsPackName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

// Text with the first occurrence of `what` replaced by `with`.
inline std::string ReplaceFirst(std::string text, std::string_view what, std::string_view with)
{
    if (const size_t at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

inline void LogError(CInstance* self, CInstance* other, int code)
{
    kvl::Script(self, other, scr::log_audio_error, {Value(code)});
}
inline void LogError(CInstance* self, CInstance* other, int code, const Value& detail)
{
    kvl::Script(self, other, scr::log_audio_error, {Value(code), detail});
}

constexpr double kDefaultBpm = 120.0;
constexpr double kDefaultBeats = 16.0;

// A loop's tempo or length in beats, or its default with the error logged.
inline double LoopNumber(CInstance* self, CInstance* other, const Value& record, const char* key, double fallback,
                         int code)
{
    const double v = PositiveFinite(EntryOf(self, other, record, key));
    if (v > 0.0) return v;
    LogError(self, other, code);
    return fallback;
}

// A voice's track position and whether it plays; an id that names no voice reads 0 and false.
// With audio switched off the built-in answers nothing at all, which reads as 0 too.
inline double TrackPosition(CInstance* self, CInstance* other, const Value& voice)
{
    const Value position = kvl::Call(self, other, fn::audio_sound_get_track_position, {voice});
    return IsNumber(position) ? kvl::Real(position) : 0.0;
}

// Plays a sound once at priority 1, as every music voice is started.
inline Value PlayOnce(CInstance* self, CInstance* other, const Value& sound)
{
    return kvl::Call(self, other, fn::audio_play_sound, {sound, Value(1), kvl::Bool(false)});
}

}  // namespace music
