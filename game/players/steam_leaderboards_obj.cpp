// steam_leaderboards_obj (object 10): the leaderboard downloads. Its other events come with the code that gives it a life.
#include "game/kvl/kvl.h"
#include "game/game_ids.h"

// Every object's pre-create runs only the inherited event.
KVL_EVENT(steam_leaderboards_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}
