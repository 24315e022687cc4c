// The kill test's soak object. At its creation it does the start-up's player steps (the profile
// list) and restores and loads the listed profile's save, its settings (written back at once)
// and a plain counter file as the game does before a read; it prints what it found
// (the counter of the save, the plain counter, the profile's name, the list's size and how many
// of the settings keys both files hold) and levels the plain file with the save. Then every step
// adds 1 to the counter in player_data and saves it, writes it to the plain file through the
// twins, saves the list and both settings files, prints the counter, and every tenth step renames
// the profile between two names.
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr const char* kNames[] = {"Soak", "Kite"};
constexpr int kRenameEvery = 10;
constexpr int kGameKeys = 2, kPlayerKeys = 13;
constexpr const char* kPlayerKeyNames[] = {
    "color_palette", "next_block_location", "preview_opacity", "board_shake",   "move_speed", "bloom_intensity",
    "ripple_effect", "particle_effect",     "flashing_effect", "precise_timer", "rumble",     "kb_das",
    "gp_das"};

kvl::Target Game() { return kvl::Object(obj::game_obj); }

Value CounterFile()
{
    Value file = kvl::Get(kvl::Global(), var::working_directory);
    file += "counter.txt";
    return file;
}

std::string Text(CInstance* self, CInstance* other, const Value& v)
{
    const Value s = kvl::Call(self, other, fn::string, {v});
    return kvl::Text(s) ? kvl::Text(s) : "";
}

// How many of the keys the file holds, after its restore.
int KeysIn(CInstance* self, CInstance* other, const Value& file, const char* const* keys, int n)
{
    kvl::Script(self, other, scr::file_restore, {file});
    kvl::Call(self, other, fn::ini_open, {file});
    int found = 0;
    for (int i = 0; i < n; ++i)
        found += kvl::Truthy(kvl::Call(self, other, fn::ini_key_exists, {Value("user_settings"), Value(keys[i])}));
    kvl::Call(self, other, fn::ini_close);
    return found;
}

}  // namespace

KVL_EVENT(soak_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target game = Game();
    kvl::Set(game, var::current_player, kvl::Undefined());
    kvl::Set(game, var::pending_player, kvl::Undefined());
    kvl::Set(game, var::player_data, kvl::Undefined());
    const Value map = kvl::Script(self, other, scr::load_players);
    kvl::Set(game, var::profile_map, map);
    const Value list = kvl::Call(self, other, fn::ds_map_find_value, {map, Value("player_list")});
    const int listed = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
    // The settings keys found, before anything is written again.
    Value gameFile = kvl::Get(kvl::Global(), var::working_directory);
    gameFile += "game_settings.ini";
    const char* gameKeys[] = {"fullscreen", "game_volume"};
    int keys = KeysIn(self, other, gameFile, gameKeys, kGameKeys);
    Value name = kvl::Call(self, other, fn::ds_map_find_value, {map, Value("current_player")});
    if (listed == 0) {
        name = Value(kNames[0]);
        kvl::Script(self, other, scr::add_player_entry, {name});
    } else if (kvl::Int(kvl::Call(self, other, fn::ds_list_find_index, {list, name})) < 0) {
        name = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(0)});
    }
    kvl::Set(game, var::current_player, name);
    Value own = kvl::Get(kvl::Global(), var::working_directory);
    own += "/profiles/";
    own += kvl::Script(self, other, scr::format_player_name, {name});
    own += "_settings.ini";
    if (listed > 0) keys += KeysIn(self, other, own, kPlayerKeyNames, kPlayerKeys);

    // As the start-up and a new profile's selection do: the settings read, then written back.
    kvl::Set(game, var::user_settings, kvl::Call(self, other, fn::NewKVLArray));
    kvl::Script(self, other, scr::load_settings);
    kvl::Script(self, other, scr::save_settings);
    Value data = kvl::Script(self, other, scr::verify_savefile);
    const Value file = CounterFile();
    kvl::Script(self, other, scr::file_restore, {file});
    const Value plain = kvl::Script(self, other, scr::load_file_buffer, {file});
    std::string line;
    const std::string tail = " " + Text(self, other, name) + " " + std::to_string(listed) + " " + std::to_string(keys);
    if (KIND_RValue(&data) == VALUE_UNDEFINED) {
        data = kvl::Call(self, other, fn::ds_map_create);
        kvl::Call(self, other, fn::ds_map_set, {data, Value("counter"), Value(0)});
        line = "soak start fresh " + Text(self, other, plain) + tail;
    } else {
        const Value counter = kvl::Call(self, other, fn::ds_map_find_value, {data, Value("counter")});
        line = "soak start " + Text(self, other, counter) + " " + Text(self, other, plain) + tail;
        // A kill between the two writes of a step leaves the plain file one behind: it starts
        // again level with the save, so each step moves both by one.
        if (Text(self, other, counter) != Text(self, other, plain))
            kvl::Script(self, other, scr::file_save_and_backup, {file, kvl::Call(self, other, fn::string, {counter})});
    }
    kvl::Set(game, var::player_data, data);
    kvl::Call(self, other, fn::show_debug_message, {Value(line.c_str())});
}

KVL_EVENT(soak_obj, Step, 0)
{
    KVL_FRAME();
    const kvl::Target game = Game();
    const Value data = kvl::Get(game, var::player_data);
    Value counter = kvl::Call(self, other, fn::ds_map_find_value, {data, Value("counter")});
    counter += 1;
    kvl::Call(self, other, fn::ds_map_set, {data, Value("counter"), counter});
    kvl::Script(self, other, scr::save_score);
    kvl::Script(self, other, scr::file_save_and_backup, {CounterFile(), kvl::Call(self, other, fn::string, {counter})});
    kvl::Script(self, other, scr::save_players);
    kvl::Script(self, other, scr::save_settings);
    const std::string line = "soak " + Text(self, other, counter);
    kvl::Call(self, other, fn::show_debug_message, {Value(line.c_str())});
    if (kvl::Int(counter) % kRenameEvery != 0) return;
    const std::string now = Text(self, other, kvl::Get(game, var::current_player));
    const Value to(now == kNames[0] ? kNames[1] : kNames[0]);
    kvl::Script(self, other, scr::rename_player_entry, {kvl::Get(game, var::current_player), to});
}
