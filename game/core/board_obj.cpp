// board_obj (object 5): the board: its grids, shake, ripple and the playfield's drawing. Its other events come with the code that gives it a life.
#include "game/kvl/kvl.h"
#include "game/game_ids.h"

// Every object's pre-create runs only the inherited event.
KVL_EVENT(board_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}
