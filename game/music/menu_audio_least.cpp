// load_menu_audio, least form: the menu sounds' two maps, empty, so the audio controller can
// start; the menu loop and sounds come with the menus' audio.
#include "game/music/music_shared.h"

KVL_SCRIPT(load_menu_audio)
{
    KVL_FRAME();
    music::SetVar(self, var::menu_audio_data, kvl::Call(self, other, fn::ds_map_create));
    music::SetVar(self, var::menu_stream, kvl::Call(self, other, fn::ds_map_create));
    return result;
}

KVL_GLOBAL_SCRIPT(load_menu_audio)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::load_menu_audio, kvl::Method(&kvl_Script_load_menu_audio, self));
    return result;
}
