// Until the screen ratio is built: check_screen_ratio leaves the view as the room made it.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(check_screen_ratio)
{
    KVL_FRAME();
    return result;
}
