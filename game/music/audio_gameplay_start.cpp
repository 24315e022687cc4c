// audio_gameplay_start: the intro pause is over; the scheduler starts the song's first loop at the
// controller's next step.
#include "game/music/music_shared.h"

KVL_SCRIPT(audio_gameplay_start)
{
    KVL_FRAME();
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) music::SetVar(self, var::state, music::Value(2));
    return result;
}

KVL_GLOBAL_SCRIPT(audio_gameplay_start)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::audio_gameplay_start, kvl::Method(&kvl_Script_audio_gameplay_start, self));
    return result;
}
