// record_game_score(): the one way the core records a game's score. A game's score goes into the
// high scores once: whatever ends it first records it, and a later restart or quit of the same
// game finds it recorded. The gameplay start clears the mark for the next game.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(record_game_score)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    if (kvl::Truthy(kvl::Get(game, var::score_recorded))) return result;
    kvl::Script(self, other, scr::record_score);
    kvl::Set(game, var::score_recorded, kvl::Bool(true));
    return result;
}

KVL_GLOBAL_SCRIPT(record_game_score)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::record_game_score, kvl::Method(&kvl_Script_record_game_score, self));
    return result;
}
