// The screens', menus' and core's scripts that the players' scripts call, for a test game that has
// only the players' sources: no page to build, no palette to show, the hardest mode locked, and
// statistics shown as empty text.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

#define NOTHING(script) \
    KVL_SCRIPT(script)  \
    {                   \
        KVL_FRAME();    \
        return result;  \
    }
NOTHING(create_settings_menu)
NOTHING(create_game_mode_menu)
NOTHING(create_main_menu)
NOTHING(create_confirm_delete_menu)
NOTHING(refresh_profile_menus)
NOTHING(swap_palette)
NOTHING(apply_palette)
NOTHING(enable_impossible)
NOTHING(add_listener)
NOTHING(create_notification)

KVL_SCRIPT(check_impossible)
{
    KVL_FRAME();
    static_cast<kvl::Value&>(result) = kvl::Bool(false);
    return result;
}

#define EMPTY_TEXT(script)                                 \
    KVL_SCRIPT(script)                                     \
    {                                                      \
        KVL_FRAME();                                       \
        static_cast<kvl::Value&>(result) = kvl::Value(""); \
        return result;                                     \
    }
EMPTY_TEXT(format_number_string)
EMPTY_TEXT(format_time_string)
