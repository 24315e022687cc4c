// The album choice page: no buttons, its albums read from the audio controller's lists each frame.
#include "game/screens/choice_pages.h"

using namespace screens;

KVL_SCRIPT(create_music_select_menu)
{
    KVL_FRAME();
    NewPage(self, other, choice_pages::kMusicSelectPage, scr::music_select_page_layout, choice_pages::kGameModePage);
    return result;
}

KVL_GLOBAL_SCRIPT(create_music_select_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_music_select_menu);
    return result;
}
