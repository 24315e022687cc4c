// display_combo() and display_perfect_clear(), least forms: the listeners a new game registers
// for its combo and perfect-clear captions, showing nothing until the captions are built.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(display_combo)
{
    KVL_FRAME();
    return result;
}

KVL_SCRIPT(display_perfect_clear)
{
    KVL_FRAME();
    return result;
}
