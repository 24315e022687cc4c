// Until the leaderboard downloads are built: steam_get_scores marks the request sent and asks for
// nothing, so the leaderboard page waits on "LOADING" as it does for a download not yet back.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(steam_get_scores)
{
    KVL_FRAME();
    kvl::Set(kvl::Object(obj::steam_leaderboards_obj), var::status, kvl::Value(0));
    return result;
}

KVL_GLOBAL_SCRIPT(leaderboard_downloads_least)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::steam_get_scores, kvl::Method(&kvl_Script_steam_get_scores, self));
    return result;
}
