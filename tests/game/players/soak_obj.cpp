// The kill test's soak object: it restores and loads the player's save and a plain counter file
// as the game does before a read, prints what it found (and levels the plain file with the save),
// then every step adds 1 to the counter in player_data, saves it, writes it to the plain file
// through the twins and prints it.
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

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

}  // namespace

KVL_EVENT(soak_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    kvl::Set(game, var::current_player, Value("Soak"));
    Value data = kvl::Script(self, other, scr::verify_savefile);
    const Value file = CounterFile();
    kvl::Script(self, other, scr::file_restore, {file});
    const Value plain = kvl::Script(self, other, scr::load_file_buffer, {file});
    std::string line;
    if (KIND_RValue(&data) == VALUE_UNDEFINED) {
        data = kvl::Call(self, other, fn::ds_map_create);
        kvl::Call(self, other, fn::ds_map_set, {data, Value("counter"), Value(0)});
        line = "soak start fresh " + Text(self, other, plain);
    } else {
        const Value counter = kvl::Call(self, other, fn::ds_map_find_value, {data, Value("counter")});
        line = "soak start " + Text(self, other, counter) + " " + Text(self, other, plain);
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
    const Value data = kvl::Get(kvl::Object(obj::game_obj), var::player_data);
    Value counter = kvl::Call(self, other, fn::ds_map_find_value, {data, Value("counter")});
    counter += 1;
    kvl::Call(self, other, fn::ds_map_set, {data, Value("counter"), counter});
    kvl::Script(self, other, scr::save_score);
    kvl::Script(self, other, scr::file_save_and_backup, {CounterFile(), kvl::Call(self, other, fn::string, {counter})});
    const std::string line = "soak " + Text(self, other, counter);
    kvl::Call(self, other, fn::show_debug_message, {Value(line.c_str())});
}
