// Until the game's other states are built: each of these state scripts does nothing, so the
// controller stays in the state it is put in.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

#define KVL_EMPTY_STATE(s) \
    KVL_SCRIPT(s)          \
    {                      \
        KVL_FRAME();       \
        return result;     \
    }

KVL_EMPTY_STATE(game_state_gameplay_end)
KVL_EMPTY_STATE(game_state_gameplay_exit)
KVL_EMPTY_STATE(game_state_block_hit)
KVL_EMPTY_STATE(game_state_block_resolve)
KVL_EMPTY_STATE(game_state_check_lines)
KVL_EMPTY_STATE(game_state_pause)
