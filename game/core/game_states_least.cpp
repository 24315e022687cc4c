// Until the game's states are built: each of the controller's state scripts not yet built does
// nothing, so the controller stays in the state it is put in. The menus come up at start-up in
// the title start's place.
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
KVL_EMPTY_STATE(game_state_endgame)
