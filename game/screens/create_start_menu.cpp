// create_start_menu: a builder that makes no page; nothing calls it.
#include "game/screens/screen_kit.h"

using namespace screens;

KVL_SCRIPT(create_start_menu)
{
    KVL_FRAME();
    return result;
}

KVL_GLOBAL_SCRIPT(create_start_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_start_menu);
    return result;
}
