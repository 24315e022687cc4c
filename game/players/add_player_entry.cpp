// add_player_entry(name): the name appended to the player list, and the list saved. The profile's
// files come when it is selected. A name that cannot name files is refused, nothing changed.
#include "game/players/player_files.h"

using namespace players;

KVL_SCRIPT(add_player_entry)
{
    KVL_FRAME();
    const Value& name = kvl::Arg(argc, args, 0);
    if (!IsPlayerName(self, other, name)) {
        Say(self, other,
            "add_player_entry: not a name of 1 to 20 characters without control characters; nothing added");
        return result;
    }
    kvl::Call(self, other, fn::ds_list_add, {PlayerList(self, other), name});
    kvl::Script(self, other, scr::save_players);
    return result;
}

KVL_GLOBAL_SCRIPT(add_player_entry)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::add_player_entry, kvl::Method(&kvl_Script_add_player_entry, self));
    return result;
}
