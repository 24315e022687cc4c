// The score uploads and the offline score queue: verify_score_log, the four listeners of the
// game's end, steam_upload_score_failsafe, steam_save_offline_score and
// steam_update_offline_score. A value Steam cannot take now waits in the current Steam user's
// signed file "profiles/<id>.json" (base64 of "json#signature#"), one value per board, the better
// one kept; the next start on which Steam runs sends them. The file is outside input: a board's
// member counts only as a plain number and "id" only as a text.
#include <cstring>

#include "game/players/save_signing_key.h"
#include "game/players/steam_scores.h"

using namespace players;

namespace {

constexpr int kScore = 2;
constexpr int kMarathon = 0, kEndless = 1, kIntense = 2, kRush = 4, kHardest = 5;

// The Steam user's id as the file names it, or undefined when Steam knows no user.
Value UserIdText(CInstance* self, CInstance* other)
{
    const Value id = kvl::Call(self, other, fn::steam_get_user_steam_id);
    if (kvl::Equal(id, Value(-1))) return kvl::Undefined();
    return kvl::Call(self, other, fn::string, {id});
}

Value QueueFile(const Value& idText)
{
    Value path = ProfilesFolder();
    path += idText;
    path += ".json";
    return path;
}

Value NewQueue(CInstance* self, CInstance* other, const Value& idText)
{
    const Value map = kvl::Call(self, other, fn::ds_map_create);
    kvl::Call(self, other, fn::ds_map_set, {map, Value("id"), idText});
    return map;
}

// A member that is a number and no nested list or map.
bool NumberMember(CInstance* self, CInstance* other, const Value& map, const Value& key)
{
    if (!Is(self, other, fn::ds_map_exists, {map, key})) return false;
    return Is(self, other, fn::is_numeric, {kvl::Call(self, other, fn::ds_map_find_value, {map, key})}) &&
           !Is(self, other, fn::ds_map_is_map, {map, key}) && !Is(self, other, fn::ds_map_is_list, {map, key});
}

enum class Owner { kNone, kOurs, kOthers };

// Whose file the map is: "id" as a text equal to the user's, another user's text, or none (a
// missing id or one of another kind, which makes the file unusable).
Owner OwnerOf(CInstance* self, CInstance* other, const Value& map, const Value& idText)
{
    const Value key("id");
    if (!Is(self, other, fn::ds_map_exists, {map, key}) || Is(self, other, fn::ds_map_is_map, {map, key}) ||
        Is(self, other, fn::ds_map_is_list, {map, key}))
        return Owner::kNone;
    const char* id = kvl::Text(kvl::Call(self, other, fn::ds_map_find_value, {map, key}));
    if (!id) return Owner::kNone;
    return std::strcmp(id, kvl::Text(idText)) == 0 ? Owner::kOurs : Owner::kOthers;
}

// The user's queue read from its file: the map, or undefined with the file dealt with (a damaged
// or unsigned file deleted, another user's left). `fresh` says what a file that fails its
// signature gives way to: a new queue (when saving) or nothing (when retrying).
Value ReadQueue(CInstance* self, CInstance* other, const Value& path, const Value& idText, bool fresh)
{
    const Value data = kvl::Script(self, other, scr::file_get_verified_encoded, {path});
    if (IsUndefined(data)) {
        kvl::Call(self, other, fn::file_delete, {path});
        return fresh ? NewQueue(self, other, idText) : kvl::Undefined();
    }
    // The signed text held no JSON object.
    if (!IsMap(self, other, data)) {
        kvl::Call(self, other, fn::file_delete, {path});
        return kvl::Undefined();
    }
    switch (OwnerOf(self, other, data, idText)) {
    case Owner::kOurs:
        return data;
    case Owner::kNone:
        kvl::Call(self, other, fn::file_delete, {path});
        break;
    case Owner::kOthers:
        break;
    }
    kvl::Call(self, other, fn::ds_map_destroy, {data});
    return kvl::Undefined();
}

void Upload(CInstance* self, CInstance* other, const char* board, const Value& value)
{
    kvl::Script(self, other, scr::steam_upload_score_failsafe, {Value(board), value});
}

}  // namespace

KVL_SCRIPT(verify_score_log)
{
    KVL_FRAME();
    const Value log = Game(var::score_log);
    Value sum(0);
    const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {log}));
    for (int i = 0; i < n; ++i) sum += kvl::Call(self, other, fn::ds_list_find_value, {log, Value(i)});
    Out(result) = kvl::Bool(kvl::Equal(kvl::Get(GameObj(), var::game_stats, kScore), sum));
    return result;
}

KVL_SCRIPT(leaderboard_check_game_end)
{
    KVL_FRAME();
    if (!kvl::Truthy(kvl::Script(self, other, scr::verify_score_log))) return result;
    const Value score = kvl::Get(GameObj(), var::game_stats, kScore);
    const Value mode = Game(var::game_mode);
    const char* board = kvl::Equal(mode, Value(kMarathon))  ? "Marathon"
                        : kvl::Equal(mode, Value(kIntense)) ? "Intense"
                        : kvl::Equal(mode, Value(kEndless)) ? "Endless"
                        : kvl::Equal(mode, Value(kRush))    ? "Rush"
                        : kvl::Equal(mode, Value(kHardest)) ? "Impossible"
                                                            : nullptr;
    if (board) Upload(self, other, board, score);
    return result;
}

KVL_SCRIPT(leaderboard_check_finish_marathon)
{
    KVL_FRAME();
    if (!kvl::Truthy(kvl::Script(self, other, scr::verify_score_log))) return result;
    const Value& mode = kvl::Arg(argc, args, 0);
    const Value& time = kvl::Arg(argc, args, 1);
    if (kvl::Equal(mode, Value(kMarathon)) || kvl::Equal(mode, Value(kIntense)))
        Upload(self, other, "Marathon Speedrun", time);
    else if (kvl::Equal(mode, Value(kHardest))) Upload(self, other, "Impossible Speedrun", time);
    return result;
}

KVL_SCRIPT(leaderboard_check_finish_endless)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::verify_score_log);
    return result;
}

KVL_SCRIPT(leaderboard_check_finish_rush)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::verify_score_log);
    return result;
}

KVL_SCRIPT(steam_upload_score_failsafe)
{
    KVL_FRAME();
    const Value& board = kvl::Arg(argc, args, 0);
    const Value& value = kvl::Arg(argc, args, 1);
    const Value id = kvl::Call(self, other, fn::steam_upload_score, {board, value});
    if (kvl::Equal(id, Value(-1))) kvl::Script(self, other, scr::steam_save_offline_score, {board, value});
    return result;
}

KVL_SCRIPT(steam_save_offline_score)
{
    KVL_FRAME();
    const Value& board = kvl::Arg(argc, args, 0);
    const Value& value = kvl::Arg(argc, args, 1);
    // Without a user there is nobody to file the value under.
    const Value idText = UserIdText(self, other);
    if (IsUndefined(idText)) return result;
    EnsureProfilesFolder(self, other);
    const Value path = QueueFile(idText);
    const Value map =
        Exists(self, other, path) ? ReadQueue(self, other, path, idText, true) : NewQueue(self, other, idText);
    if (IsUndefined(map)) return result;
    if (NumberMember(self, other, map, board) &&
        !Beats(board, value, kvl::Call(self, other, fn::ds_map_find_value, {map, board}))) {
        kvl::Call(self, other, fn::ds_map_destroy, {map});
        return result;
    }
    // A member of the wrong kind goes, nested structure and all, before the value takes its name.
    if (Is(self, other, fn::ds_map_exists, {map, board})) kvl::Call(self, other, fn::ds_map_delete, {map, board});
    kvl::Call(self, other, fn::ds_map_set, {map, board, value});
    const Value json = kvl::Call(self, other, fn::json_encode, {map});
    kvl::Call(self, other, fn::ds_map_destroy, {map});
    Value text = json;
    text += "#";
    text += kvl::Script(self, other, scr::sha1_string_utf8_hmac, {Value(SaveSigningKey()), json});
    text += "#";
    kvl::Script(self, other, scr::save_file_buffer, {path, kvl::Call(self, other, fn::base64_encode, {text})});
    return result;
}

KVL_SCRIPT(steam_update_offline_score)
{
    KVL_FRAME();
    const Value idText = UserIdText(self, other);
    if (IsUndefined(idText)) return result;
    if (!Is(self, other, fn::directory_exists, {ProfilesFolder()})) return result;
    const Value path = QueueFile(idText);
    if (!Exists(self, other, path)) return result;
    const Value map = ReadQueue(self, other, path, idText, false);
    if (IsUndefined(map)) return result;
    // Gone before anything is sent: a value that cannot go now is queued afresh.
    kvl::Call(self, other, fn::file_delete, {path});
    const Value names = kvl::Get(SteamObj(), var::lb_names);
    for (int i = 0, n = kvl::Length(names); i < n; ++i) {
        const Value name = kvl::Slot(names, i);
        if (NumberMember(self, other, map, name))
            kvl::Script(self, other, scr::steam_upload_score_failsafe,
                        {name, kvl::Call(self, other, fn::ds_map_find_value, {map, name})});
    }
    kvl::Call(self, other, fn::ds_map_destroy, {map});
    return result;
}

KVL_GLOBAL_SCRIPT(score_uploads)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::verify_score_log, kvl::Method(&kvl_Script_verify_score_log, self));
    kvl::Set(kvl::Global(), var::leaderboard_check_game_end, kvl::Method(&kvl_Script_leaderboard_check_game_end, self));
    kvl::Set(kvl::Global(), var::leaderboard_check_finish_marathon,
             kvl::Method(&kvl_Script_leaderboard_check_finish_marathon, self));
    kvl::Set(kvl::Global(), var::leaderboard_check_finish_endless,
             kvl::Method(&kvl_Script_leaderboard_check_finish_endless, self));
    kvl::Set(kvl::Global(), var::leaderboard_check_finish_rush,
             kvl::Method(&kvl_Script_leaderboard_check_finish_rush, self));
    kvl::Set(kvl::Global(), var::steam_upload_score_failsafe,
             kvl::Method(&kvl_Script_steam_upload_score_failsafe, self));
    kvl::Set(kvl::Global(), var::steam_save_offline_score, kvl::Method(&kvl_Script_steam_save_offline_score, self));
    kvl::Set(kvl::Global(), var::steam_update_offline_score, kvl::Method(&kvl_Script_steam_update_offline_score, self));
    return result;
}
