// Until the game's states are built: each of the controller's state scripts here does nothing, so
// the controller stays in the state it is put in, but for the line check, which hands a settled
// board straight to the next piece so that pieces follow one another. The menus come up at
// start-up in the title start's place.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

#define KVL_EMPTY_STATE(s) \
    KVL_SCRIPT(s)          \
    {                      \
        KVL_FRAME();       \
        return result;     \
    }

KVL_EMPTY_STATE(game_state_title_start)
KVL_EMPTY_STATE(game_state_mainmenu)
KVL_EMPTY_STATE(game_state_gameplay_start)
KVL_EMPTY_STATE(game_state_intro_pause)
KVL_EMPTY_STATE(game_state_gameplay_end)
KVL_EMPTY_STATE(game_state_gameplay_exit)
KVL_SCRIPT(game_state_check_lines)
{
    KVL_FRAME();
    kvl::Set(kvl::Self(self), var::state, kvl::Value(6));
    return result;
}
KVL_EMPTY_STATE(game_state_pause)
KVL_EMPTY_STATE(game_state_endgame)
