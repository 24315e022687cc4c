// update_timer(), run as the game controller by every play state: the wall-clock milliseconds
// since its last call go to the running game's play time and to the current player's two
// play-time statistics, all modes' and the current mode's.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {
constexpr int kPlayTime = 0;
}

KVL_SCRIPT(update_timer)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Value elapsed = kvl::Get(kvl::Global(), var::current_time);
    elapsed -= kvl::Get(me, var::last_time);
    kvl::Value played = kvl::Get(me, var::game_stats, kPlayTime);
    played += elapsed;
    kvl::Set(me, var::game_stats, played, kPlayTime);
    kvl::Script(self, other, scr::increment_stat, {kvl::Value("time_played"), elapsed});
    kvl::Value perMode("time_played_");
    perMode += kvl::Script(self, other, scr::get_game_mode_name);
    kvl::Script(self, other, scr::increment_stat, {perMode, elapsed});
    kvl::Set(me, var::last_time, kvl::Get(kvl::Global(), var::current_time));
    return result;
}

KVL_GLOBAL_SCRIPT(update_timer)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::update_timer, kvl::Method(&kvl_Script_update_timer, self));
    return result;
}
