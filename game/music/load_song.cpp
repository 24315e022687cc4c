// load_song: the chosen pack's song description read and its sounds opened, before the game's
// first loop is asked for. Every distinct file is opened once, as a stream, at the gain of the
// first family that names it; the song is placed at its "start" loop. A pack is a player's work:
// a file name that is not text is reported and skipped, and a description that cannot be read or
// has no start loop leaves a song that plays nothing.
#include "game/music/music_shared.h"

namespace {

using music::Find;
using music::Value;

constexpr int kRushMode = 4;
constexpr int kGroupSounds = 3;

struct Song {
    CInstance* self;
    CInstance* other;
    Value dir, streams;
};

// One file of the song opened at gain G, unless an earlier family opened it already.
void Load(const Song& s, const Value& file, const Value& gain)
{
    if (!music::IsString(file)) {
        // A file named by a number (or anything but text) cannot be opened: reported by its text.
        music::LogError(s.self, s.other, music::kMissingFile, file);
        return;
    }
    if (music::Is(s.self, s.other, fn::ds_map_exists, {s.streams, file})) return;
    kvl::Script(s.self, s.other, scr::check_audio_file, {s.dir, file});
    Value path = s.dir;
    path += file;
    const Value stream = kvl::Call(s.self, s.other, fn::audio_create_stream, {path});
    kvl::Call(s.self, s.other, fn::ds_map_set, {s.streams, file, stream});
    kvl::Call(s.self, s.other, fn::audio_sound_gain, {stream, gain, Value(0)});
}

// Calls f(key) for every key of a decoded map; a missing family visits nothing.
template <class F>
void ForEachKey(const Song& s, const Value& map, F f)
{
    if (music::IsUndefined(map)) return;
    const int n = kvl::Int(kvl::Call(s.self, s.other, fn::ds_map_size, {map}));
    Value key = kvl::Call(s.self, s.other, fn::ds_map_find_first, {map});
    for (int i = 0; i < n; ++i) {
        f(key);
        key = kvl::Call(s.self, s.other, fn::ds_map_find_next, {map, key});
    }
}

// Entries 0 to limit - 1 of the group under `key` (every entry for limit < 0); a group that is not
// a list counts as one of the wrong size.
void LoadGroupList(const Song& s, const Value& groups, const Value& key, int sizeCode, int limit, const Value& gain)
{
    const Value list = music::ListIn(s.self, s.other, groups, key);
    if (music::IsUndefined(list)) {
        if (sizeCode >= 0) music::LogError(s.self, s.other, sizeCode);
        else music::LogError(s.self, s.other, music::kMissingFile, Find(s.self, s.other, groups, key));
        return;
    }
    int n = kvl::Int(kvl::Call(s.self, s.other, fn::ds_list_size, {list}));
    if (sizeCode >= 0 && n != kGroupSounds) music::LogError(s.self, s.other, sizeCode);
    if (limit >= 0 && n > limit) n = limit;
    for (int i = 0; i < n; ++i) Load(s, kvl::Call(s.self, s.other, fn::ds_list_find_value, {list, Value(i)}), gain);
}

// The song's gain for a family: the master gain times the family's factor, or the master gain.
double FamilyGain(CInstance* self, CInstance* other, const Value& gains, const char* key, double master)
{
    const Value v = music::EntryOf(self, other, gains, key);
    return music::IsNumber(v) && std::isfinite(kvl::Real(v)) ? master * kvl::Real(v) : master;
}

void SetGains(CInstance* self, CInstance* other, const Value& data)
{
    const Value gains = music::MapIn(self, other, data, Value("gain"));
    double master = 1.0;
    const Value m = music::EntryOf(self, other, gains, "master");
    if (music::IsNumber(m) && std::isfinite(kvl::Real(m))) master = kvl::Real(m);
    music::SetVar(self, var::master_gain, Value(master));
    const std::pair<int, const char*> families[] = {{var::drop_gain, "drop"},
                                                    {var::move_gain, "move"},
                                                    {var::clear_gain, "clear"},
                                                    {var::combo_gain, "combo"},
                                                    {var::loop_gain, "loop"}};
    for (const auto& [v, key] : families) music::SetVar(self, v, Value(FamilyGain(self, other, gains, key, master)));
}

// The decoded description, or an empty one when the pack's file cannot be read or is no JSON
// object: the song then has no start loop, which is reported, and plays nothing.
Value ReadDescription(CInstance* self, CInstance* other, const Value& dir)
{
    Value path = dir;
    path += "data.json";
    const Value text = kvl::Script(self, other, scr::load_file_buffer, {path});
    if (music::IsString(text)) {
        Value data = kvl::Call(self, other, fn::json_decode, {text});
        if (music::Exists(self, other, data, music::kMapType)) return data;
    }
    return kvl::Call(self, other, fn::ds_map_create);
}

}  // namespace

KVL_SCRIPT(load_song)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const int mode = kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::game_mode));
    const Value list = Find(self, other, kvl::Get(me, var::trackmap), Value(mode == kRushMode ? "rush" : "standard"));
    // A track the list does not hold names no pack: its description cannot be read.
    const Value folder = music::IsNumber(list)
                             ? kvl::Call(self, other, fn::ds_list_find_value, {list, kvl::Get(me, var::track)})
                             : kvl::Undefined();
    Value dir = kvl::Get(me, var::music_directory);
    if (music::IsString(folder)) dir += folder;
    dir += "/";
    kvl::Set(me, var::track_dir, dir);

    const Value data = ReadDescription(self, other, dir);
    kvl::Set(me, var::music_data, data);
    const Value loops = music::MapIn(self, other, data, Value("loops"));
    kvl::Set(me, var::loop, loops);
    kvl::Set(me, var::progression, music::MapIn(self, other, data, Value("progressions")));
    kvl::Set(me, var::music_info, music::MapIn(self, other, data, Value("info")));
    SetGains(self, other, data);

    const Song s{self, other, dir, kvl::Call(self, other, fn::ds_map_create)};
    kvl::Set(me, var::audio_stream, s.streams);
    const Value drops = music::MapIn(self, other, data, Value("drop_groups"));
    const Value drop = kvl::Get(me, var::drop_gain);
    ForEachKey(s, drops, [&](const Value& key) {
        const Value file = Find(self, other, drops, key);
        // Only a single file name is a drop group; a list of one is not.
        if (music::IsString(file)) Load(s, file, drop);
        else music::LogError(self, other, music::kDropGroupShape);
    });
    const Value clears = music::MapIn(self, other, data, Value("clear_groups"));
    const Value clear = kvl::Get(me, var::clear_gain);
    ForEachKey(s, clears,
               [&](const Value& key) { LoadGroupList(s, clears, key, music::kClearGroupSize, kGroupSounds, clear); });
    const Value moves = music::MapIn(self, other, data, Value("move_groups"));
    const Value move = kvl::Get(me, var::move_gain);
    ForEachKey(s, moves, [&](const Value& key) { LoadGroupList(s, moves, key, -1, -1, move); });
    const Value combos = music::MapIn(self, other, data, Value("combo_groups"));
    const Value combo = kvl::Get(me, var::combo_gain);
    ForEachKey(s, combos,
               [&](const Value& key) { LoadGroupList(s, combos, key, music::kComboGroupSize, kGroupSounds, combo); });
    const Value loopGain = kvl::Get(me, var::loop_gain);
    ForEachKey(s, loops, [&](const Value& key) {
        const Value record = music::MapIn(self, other, loops, key);
        if (music::IsUndefined(record)) return;
        // A loop without a file is no error here; one whose file is not text is.
        const Value file = music::EntryOf(self, other, record, "audio");
        if (!music::IsUndefined(file)) Load(s, file, loopGain);
    });

    const Value startName("start");
    const Value start = music::MapIn(self, other, loops, startName);
    kvl::Set(me, var::song_section, Value(0));
    kvl::Set(me, var::current_loop_name, startName);
    kvl::Set(me, var::current_loop, start);
    if (music::IsUndefined(start)) {
        music::LogError(self, other, music::kMissingLoop, startName);
        // The queued loop is the missing start: the scheduler starts nothing, and the song plays
        // on in silence instead of reaching into the last song's freed records.
        kvl::Set(me, var::next_loop_name, startName);
        kvl::Set(me, var::next_loop, kvl::Undefined());
        return result;
    }
    kvl::Set(me, var::next_loop_name, startName);
    kvl::Set(me, var::next_loop, start);

    const Value startFile = music::TextIn(self, other, start, "audio");
    if (!music::IsUndefined(startFile)) {
        kvl::Script(self, other, scr::check_audio_file, {dir, startFile});
        kvl::Call(self, other, fn::audio_sound_gain, {Find(self, other, s.streams, startFile), loopGain, Value(0)});
    }
    const double bpm = music::LoopNumber(self, other, start, "bpm", music::kDefaultBpm, music::kMissingBpm);
    const double beats = music::LoopNumber(self, other, start, "length", music::kDefaultBeats, music::kMissingLength);
    kvl::Set(me, var::bpm, Value(bpm));
    kvl::Set(me, var::beats, Value(beats));
    kvl::Set(me, var::loop_len, Value(60.0 / bpm * beats));
    return result;
}

KVL_GLOBAL_SCRIPT(load_song)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::load_song, kvl::Method(&kvl_Script_load_song, self));
    return result;
}
