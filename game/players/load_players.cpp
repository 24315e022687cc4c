// load_players, save_players and load_last_profile: the profiles file ("profiles/profiles.json",
// {"player_list": [display names], "current_player": name}) read into game_obj's profile_map and
// written back through the crash-safe twins, and the profile chosen when the title page is left.
// The file is outside input: a text that is not a map holding a nested list "player_list" is
// handled as a damaged save, and entries that cannot name a player's files are dropped.
#include <string>

#include "game/players/player_files.h"

using namespace players;

namespace {

constexpr const char* kFirstPlayer = "P1";
// The list holds display names of up to 20 characters, and the selection page offers six: beyond
// this bound the file is no list of the game's and is not read.
constexpr int kListFileBound = 64 * 1024;

Value ListFile() { return Joined(ProfilesFolder(), "profiles.json"); }

Value FreshMap(CInstance* self, CInstance* other)
{
    const Value map = kvl::Call(self, other, fn::ds_map_create);
    kvl::Call(self, other, fn::ds_map_add_list,
              {map, Value("player_list"), kvl::Call(self, other, fn::ds_list_create)});
    return map;
}

// The file decoded, when it is a map with a nested list "player_list" (a number that only names
// some other list is not one); undefined otherwise, the decoded map destroyed.
Value Decoded(CInstance* self, CInstance* other, const Value& file)
{
    const Value text = kvl::Script(self, other, scr::load_file_buffer, {file, Value(kListFileBound)});
    if (!kvl::Text(text)) return kvl::Undefined();
    const Value map = kvl::Call(self, other, fn::json_decode, {text});
    if (!IsMap(self, other, map)) return kvl::Undefined();
    if (Is(self, other, fn::ds_map_is_list, {map, Value("player_list")})) return map;
    kvl::Call(self, other, fn::ds_map_destroy, {map});
    return kvl::Undefined();
}

// Entries that are not player names reach no file name: they go, with a line each.
void DropBadNames(CInstance* self, CInstance* other, const Value& map)
{
    const Value list = kvl::Call(self, other, fn::ds_map_find_value, {map, Value("player_list")});
    for (int i = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list})) - 1; i >= 0; --i) {
        const Value entry = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(i)});
        if (IsPlayerName(self, other, entry)) continue;
        Say(self, other,
            "load_players: entry " + std::to_string(i) +
                " of the player list is not a name of 1 to 20 characters without control characters; it is dropped");
        kvl::Call(self, other, fn::ds_list_delete, {list, Value(i)});
    }
}

}  // namespace

KVL_SCRIPT(load_players)
{
    KVL_FRAME();
    EnsureProfilesFolder(self, other);
    const Value file = ListFile();
    kvl::Script(self, other, scr::file_restore, {file, Value(kListFileBound)});
    const Value read = CopyToRead(self, other, file);
    Value map = kvl::Undefined();
    if (Exists(self, other, read)) {
        map = Decoded(self, other, read);
        if (IsUndefined(map)) {
            // As a damaged save: the file goes and its backup, when there is one, has its turn.
            const bool last = ReadsTheBackup(read, file);
            Say(self, other,
                "load_players: " + InSaveFolder(read) + " is not a player list" + (last ? "" : "; its backup is read"));
            const Value second = last ? kvl::Undefined() : SecondCopy(self, other, file, kListFileBound);
            if (!IsUndefined(second) && Exists(self, other, second)) map = Decoded(self, other, second);
            if (IsUndefined(map)) {
                Say(self, other,
                    "load_players: there is no good backup of " + InSaveFolder(file) + "; the list starts empty");
                DeleteIfThere(self, other, file);
            }
        }
    }
    if (IsUndefined(map)) map = FreshMap(self, other);
    DropBadNames(self, other, map);
    Out(result) = map;
    return result;
}

KVL_SCRIPT(save_players)
{
    KVL_FRAME();
    EnsureProfilesFolder(self, other);
    const Value text = kvl::Call(self, other, fn::json_encode, {Game(var::profile_map)});
    kvl::Script(self, other, scr::file_save_and_backup, {ListFile(), text});
    return result;
}

KVL_SCRIPT(load_last_profile)
{
    KVL_FRAME();
    if (IsUndefined(Game(var::current_player))) {
        const Value map = Game(var::profile_map);
        const Value list = PlayerList(self, other);
        if (Is(self, other, fn::ds_map_exists, {map, Value("current_player")}))
            SetGame(var::current_player, kvl::Call(self, other, fn::ds_map_find_value, {map, Value("current_player")}));
        const Value first = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(0)});
        if (kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list})) == 0) {
            kvl::Script(self, other, scr::add_player_entry, {Value(kFirstPlayer)});
            kvl::Script(self, other, scr::select_player, {Value(kFirstPlayer)});
        } else if (IsUndefined(Game(var::current_player))) {
            kvl::Script(self, other, scr::select_player, {first});
        } else if (kvl::Int(kvl::Call(self, other, fn::ds_list_find_index, {list, Game(var::current_player)})) >= 0) {
            kvl::Script(self, other, scr::select_player, {Game(var::current_player)});
        } else {
            kvl::Script(self, other, scr::select_player, {first});
        }
    }
    AsMenu(self, other, scr::refresh_profile_menus);
    AsMenu(self, other, scr::create_main_menu);
    return result;
}

KVL_GLOBAL_SCRIPT(load_players)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::load_players, kvl::Method(&kvl_Script_load_players, self));
    kvl::Set(kvl::Global(), var::save_players, kvl::Method(&kvl_Script_save_players, self));
    kvl::Set(kvl::Global(), var::load_last_profile, kvl::Method(&kvl_Script_load_last_profile, self));
    return result;
}
