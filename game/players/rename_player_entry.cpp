// rename_player_entry(old, new): the old profile selected, its save and settings written under the
// new name, its list entry renamed in place (appended when it is not listed), the list saved, and
// only then the old files deleted, so that a stop at any moment leaves the profile the list names
// with its files; then the profile pages are rebuilt and the new name selected. Names that
// cannot name files are refused, nothing changed.
#include <string>

#include "game/players/player_files.h"

using namespace players;

KVL_SCRIPT(rename_player_entry)
{
    KVL_FRAME();
    const Value& from = kvl::Arg(argc, args, 0);
    const Value& to = kvl::Arg(argc, args, 1);
    if (!IsPlayerName(self, other, from) || !IsPlayerName(self, other, to)) {
        Say(self, other,
            "rename_player_entry: not a name of 1 to 20 characters without control characters; nothing renamed");
        return result;
    }
    const Value list = PlayerList(self, other);
    kvl::Script(self, other, scr::select_player, {from});
    if (std::string(kvl::Text(from)) == kvl::Text(to)) return result;
    SetGame(var::current_player, to);
    const bool moved = FileSafe(self, other, from) != FileSafe(self, other, to);
    if (moved) {
        kvl::Script(self, other, scr::save_score);
        kvl::Script(self, other, scr::save_settings);
    }
    const Value at = kvl::Call(self, other, fn::ds_list_find_index, {list, from});
    if (kvl::Int(at) >= 0) kvl::Call(self, other, fn::ds_list_replace, {list, at, to});
    else kvl::Call(self, other, fn::ds_list_add, {list, to});
    kvl::Script(self, other, scr::save_players);
    if (moved) kvl::Script(self, other, scr::delete_player_files, {from});
    AsMenu(self, other, scr::refresh_profile_menus);
    kvl::Script(self, other, scr::select_player, {to});
    return result;
}

KVL_GLOBAL_SCRIPT(rename_player_entry)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::rename_player_entry, kvl::Method(&kvl_Script_rename_player_entry, self));
    return result;
}
