// delete_player_data(name), run by the confirm-delete page: the profile's files and list entry go,
// the profile selected before the deletion pages (the list file's "current_player") is selected
// again when it is still listed, else the first, else a new "P1"; the menu shows the player pages.
#include "game/players/player_files.h"

using namespace players;

namespace {

constexpr int kPlayerSelectPage = 3;

}  // namespace

KVL_SCRIPT(delete_player_data)
{
    KVL_FRAME();
    const Value& name = kvl::Arg(argc, args, 0);
    kvl::Script(self, other, scr::delete_player_files, {name});
    const Value list = PlayerList(self, other);
    const Value at = kvl::Call(self, other, fn::ds_list_find_index, {list, name});
    if (kvl::Int(at) >= 0) kvl::Call(self, other, fn::ds_list_delete, {list, at});
    kvl::Script(self, other, scr::save_players);
    SetGame(var::current_player, kvl::Undefined());
    kvl::Script(self, other, scr::load_last_profile);
    kvl::Script(self, other, scr::load_settings);
    kvl::Script(self, other, scr::save_settings);
    kvl::Script(self, other, scr::swap_palette);
    kvl::Script(self, other, scr::apply_palette);
    AsMenu(self, other, scr::refresh_profile_menus);
    TurnMenu(self, other, kPlayerSelectPage);
    return result;
}

KVL_GLOBAL_SCRIPT(delete_player_data)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::delete_player_data, kvl::Method(&kvl_Script_delete_player_data, self));
    return result;
}
