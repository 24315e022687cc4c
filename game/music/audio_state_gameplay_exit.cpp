// audio_state_gameplay_exit: audio state 5, the player has left the game: the song's sounds and
// data go, once.
#include "game/music/music_shared.h"

KVL_SCRIPT(audio_state_gameplay_exit)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::cleanup_audio);
    music::SetVar(self, var::state, music::Value(0));
    return result;
}

KVL_GLOBAL_SCRIPT(audio_state_gameplay_exit)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::audio_state_gameplay_exit, kvl::Method(&kvl_Script_audio_state_gameplay_exit, self));
    return result;
}
