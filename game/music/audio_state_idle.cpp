// audio_state_idle: audio state 0, in the menus and while a game is paused: nothing to schedule.
#include "game/music/music_shared.h"

KVL_SCRIPT(audio_state_idle)
{
    KVL_FRAME();
    return result;
}

KVL_GLOBAL_SCRIPT(audio_state_idle)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::audio_state_idle, kvl::Method(&kvl_Script_audio_state_idle, self));
    return result;
}
