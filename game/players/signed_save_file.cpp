// save_score, create_savefile, verify_savefile, file_get_verified, file_get_verified_encoded,
// update_save_version and initialize_highscore_map: a player's statistics and high scores as a
// JSON text signed with HMAC-SHA1 ("json#signature#"), replaced through the crash-safe twins and
// read back through them, a file that fails its signature or its shape giving way to its backup.
#include <string>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "game/players/player_files.h"
#include "game/players/save_signing_key.h"

namespace {

using kvl::Value;

Value& SignedSaveOut(RValue& result) { return static_cast<Value&>(result); }

constexpr int kSignatureLength = 40;
constexpr int kMapType = 1;
// The offline score queue holds one entry per leaderboard, in base64: beyond this it is no queue
// of the game's and is not read.
constexpr int kScoreQueueBound = 256 * 1024;

kvl::Target SignedSaveGameObj() { return kvl::Object(obj::game_obj); }

Value Sign(CInstance* self, CInstance* other, const Value& json)
{
    return kvl::Script(self, other, scr::sha1_string_utf8_hmac, {Value(SaveSigningKey()), json});
}

// "json#signature#", as the file holds it.
Value SignedText(CInstance* self, CInstance* other, const Value& json)
{
    Value text = json;
    text += "#";
    text += Sign(self, other, json);
    text += "#";
    return text;
}

// working_directory + "/profiles/" + the file-safe name + ".sav"; undefined, with a console line,
// for a name that cannot name a file (nothing is then read or written).
Value SaveFileOf(CInstance* self, CInstance* other, const Value& player, const char* who)
{
    if (!kvl::Truthy(kvl::Script(self, other, scr::is_player_name, {player}))) {
        const std::string line = std::string(who) +
                                 ": the player name is empty, longer than 20 characters or holds a control "
                                 "character; no save file is read or written";
        kvl::Call(self, other, fn::show_debug_message, {Value(line.c_str())});
        return kvl::Undefined();
    }
    Value file = kvl::Get(kvl::Global(), var::working_directory);
    file += "/profiles/";
    file += kvl::Script(self, other, scr::format_player_name, {player});
    file += ".sav";
    return file;
}

// A number that names no nested structure.
bool IsPlainNumber(CInstance* self, CInstance* other, const Value& map, const Value& key, const Value& value)
{
    return players::Is(self, other, fn::is_numeric, {value}) &&
           !players::Is(self, other, fn::ds_map_is_map, {map, key}) &&
           !players::Is(self, other, fn::ds_map_is_list, {map, key});
}

// "high_scores" a nested map of nested lists of numbers, every other member a number. Once it is
// verified a save is still outside input (the key ships with the game), so no member reaches a
// data-structure call as a handle before this holds.
bool HasSaveShape(CInstance* self, CInstance* other, const Value& data)
{
    if (!players::Is(self, other, fn::is_numeric, {data}) ||
        !players::Is(self, other, fn::ds_exists, {data, Value(kMapType)}))
        return false;
    for (Value key = kvl::Call(self, other, fn::ds_map_find_first, {data}); !players::IsUndefined(key);
         key = kvl::Call(self, other, fn::ds_map_find_next, {data, key})) {
        const Value value = kvl::Call(self, other, fn::ds_map_find_value, {data, key});
        const char* name = kvl::Text(key);
        if (!name || std::string(name) != "high_scores") {
            if (!IsPlainNumber(self, other, data, key, value)) return false;
            continue;
        }
        if (!players::Is(self, other, fn::ds_map_is_map, {data, key})) return false;
        for (Value mode = kvl::Call(self, other, fn::ds_map_find_first, {value}); !players::IsUndefined(mode);
             mode = kvl::Call(self, other, fn::ds_map_find_next, {value, mode})) {
            if (!players::Is(self, other, fn::ds_map_is_list, {value, mode})) return false;
            const Value list = kvl::Call(self, other, fn::ds_map_find_value, {value, mode});
            const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
            for (int i = 0; i < n; ++i) {
                const Value at(i);
                if (!players::Is(self, other, fn::is_numeric,
                                 {kvl::Call(self, other, fn::ds_list_find_value, {list, at})}) ||
                    players::Is(self, other, fn::ds_list_is_map, {list, at}) ||
                    players::Is(self, other, fn::ds_list_is_list, {list, at}))
                    return false;
            }
        }
    }
    return true;
}

// A verified map of the save's shape, or undefined: a text that decodes to nothing (-1) or to
// another shape is a damaged file, and a misshapen map is destroyed here.
Value Usable(CInstance* self, CInstance* other, const Value& data)
{
    if (players::IsUndefined(data)) return data;
    if (HasSaveShape(self, other, data)) return data;
    if (players::Is(self, other, fn::is_numeric, {data}) && kvl::Int(data) >= 0 &&
        players::Is(self, other, fn::ds_exists, {data, Value(kMapType)}))
        kvl::Call(self, other, fn::ds_map_destroy, {data});
    return kvl::Undefined();
}

// The signed text "json#signature#" checked by position from the end; the map it holds, or
// undefined when the signature differs.
Value Verified(CInstance* self, CInstance* other, const Value& content)
{
    const int length = kvl::Int(kvl::Call(self, other, fn::string_length, {content}));
    const Value stored =
        kvl::Call(self, other, fn::string_copy, {content, Value(length - kSignatureLength), Value(kSignatureLength)});
    const Value json =
        kvl::Call(self, other, fn::string_copy, {content, Value(1), Value(length - kSignatureLength - 2)});
    const Value computed = Sign(self, other, json);
    const char* a = kvl::Text(stored);
    const char* b = kvl::Text(computed);
    if (!a || !b || std::string(a) != b) return kvl::Undefined();
    return kvl::Call(self, other, fn::json_decode, {json});
}

}  // namespace

KVL_SCRIPT(save_score)
{
    KVL_FRAME();
    const Value file = SaveFileOf(self, other, kvl::Get(SignedSaveGameObj(), var::current_player), "save_score");
    if (players::IsUndefined(file)) return result;
    const Value data = kvl::Get(SignedSaveGameObj(), var::player_data);
    kvl::Call(self, other, fn::ds_map_set, {data, Value("v"), Value(1)});
    Value folder = kvl::Get(kvl::Global(), var::working_directory);
    folder += "/profiles/";
    if (!players::Is(self, other, fn::directory_exists, {folder}))
        kvl::Call(self, other, fn::directory_create, {folder});
    const Value json = kvl::Call(self, other, fn::json_encode, {data});
    kvl::Script(self, other, scr::file_save_and_backup, {file, SignedText(self, other, json)});
    return result;
}

KVL_SCRIPT(create_savefile)
{
    KVL_FRAME();
    const Value map = kvl::Call(self, other, fn::ds_map_create);
    const Value json = kvl::Call(self, other, fn::json_encode, {map});
    kvl::Call(self, other, fn::ds_map_destroy, {map});
    kvl::Script(self, other, scr::save_file_buffer, {kvl::Arg(argc, args, 0), SignedText(self, other, json)});
    return result;
}

KVL_SCRIPT(file_get_verified)
{
    KVL_FRAME();
    const Value& file = kvl::Arg(argc, args, 0);
    SignedSaveOut(result) = kvl::Undefined();
    if (!players::Is(self, other, fn::file_exists, {file})) return result;
    // A file that cannot be loaded reads as the number -1, whose text fails the signature.
    const Value content =
        kvl::Call(self, other, fn::string,
                  {kvl::Script(self, other, scr::load_file_buffer, {file, Value(players::kSaveFileBound)})});
    SignedSaveOut(result) = Verified(self, other, content);
    return result;
}

KVL_SCRIPT(file_get_verified_encoded)
{
    KVL_FRAME();
    const Value& file = kvl::Arg(argc, args, 0);
    SignedSaveOut(result) = kvl::Undefined();
    if (!players::Is(self, other, fn::file_exists, {file})) return result;
    const Value loaded = kvl::Call(self, other, fn::string,
                                   {kvl::Script(self, other, scr::load_file_buffer, {file, Value(kScoreQueueBound)})});
    SignedSaveOut(result) = Verified(self, other, kvl::Call(self, other, fn::base64_decode, {loaded}));
    return result;
}

KVL_SCRIPT(verify_savefile)
{
    KVL_FRAME();
    const Value player = argc > 0 ? Value(*args[0]) : kvl::Get(SignedSaveGameObj(), var::current_player);
    const Value file = SaveFileOf(self, other, player, "verify_savefile");
    SignedSaveOut(result) = kvl::Undefined();
    if (players::IsUndefined(file)) return result;
    kvl::Script(self, other, scr::file_restore, {file, Value(players::kSaveFileBound)});
    const Value read = players::CopyToRead(self, other, file);
    Value data = Usable(self, other, kvl::Script(self, other, scr::file_get_verified, {read}));
    if (players::IsUndefined(data) && players::Is(self, other, fn::file_exists, {read})) {
        if (players::ReadsTheBackup(read, file)) {
            players::Say(self, other, players::InSaveFolder(read) + " is damaged; the save starts afresh");
        } else {
            // Only the backup can be left now: it is copied, and stays, should the copy fail too.
            const Value second = players::SecondCopy(self, other, file, players::kSaveFileBound);
            if (players::Is(self, other, fn::file_exists, {second}))
                data = Usable(self, other, kvl::Script(self, other, scr::file_get_verified, {second}));
            players::Say(self, other,
                         players::InSaveFolder(file) + " is damaged (cut short, edited or unreadable); " +
                             (players::IsUndefined(data) ? "it has no good backup, so the save starts afresh"
                                                         : "its backup is read"));
        }
    }
    SignedSaveOut(result) = data;
    return result;
}

KVL_SCRIPT(update_save_version)
{
    KVL_FRAME();
    const Value data = kvl::Get(SignedSaveGameObj(), var::player_data);
    const Value v("v");
    if (players::IsUndefined(kvl::Call(self, other, fn::ds_map_find_value, {data, v})))
        kvl::Call(self, other, fn::ds_map_set, {data, v, Value(0)});
    const Value version = kvl::Call(self, other, fn::ds_map_find_value, {data, v});
    if (kvl::Equal(version, Value(0))) {
        kvl::Script(self, other, scr::recalculate_clear_total);
        kvl::Call(self, other, fn::ds_map_set, {data, Value("combos"), Value(0)});
        kvl::Script(self, other, scr::save_score);
    }
    return result;
}

KVL_SCRIPT(initialize_highscore_map)
{
    KVL_FRAME();
    if (players::IsUndefined(kvl::Get(SignedSaveGameObj(), var::player_data)))
        kvl::Set(SignedSaveGameObj(), var::player_data, kvl::Call(self, other, fn::ds_map_create));
    const Value data = kvl::Get(SignedSaveGameObj(), var::player_data);
    const Value key("high_scores");
    if (!players::Is(self, other, fn::ds_map_exists, {data, key}))
        kvl::Call(self, other, fn::ds_map_add_map, {data, key, kvl::Call(self, other, fn::ds_map_create)});
    return result;
}

KVL_GLOBAL_SCRIPT(signed_save_file)
{
    KVL_FRAME();
    KVL_BIND(save_score);
    KVL_BIND(create_savefile);
    KVL_BIND(verify_savefile);
    KVL_BIND(file_get_verified);
    KVL_BIND(file_get_verified_encoded);
    KVL_BIND(update_save_version);
    KVL_BIND(initialize_highscore_map);
    return result;
}
