// delete_player_files(name): a profile's save and settings files with every twin, ".temp" ones too:
// a leftover ".temp" would otherwise be promoted into a later profile of the same file-safe name.
#include "game/players/player_files.h"

using namespace players;

KVL_SCRIPT(delete_player_files)
{
    KVL_FRAME();
    const Value& name = kvl::Arg(argc, args, 0);
    if (!IsPlayerName(self, other, name)) return result;
    for (const char* suffix : {".sav", "_settings.ini"}) {
        const Value file = PlayerFile(self, other, name, suffix);
        DeleteIfThere(self, other, file);
        DeleteIfThere(self, other, Joined(file, ".backup"));
        DeleteIfThere(self, other, Joined(file, ".temp"));
    }
    return result;
}

KVL_GLOBAL_SCRIPT(delete_player_files)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::delete_player_files, kvl::Method(&kvl_Script_delete_player_files, self));
    return result;
}
