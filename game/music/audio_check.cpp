// audio_check(handle): whether a sound or voice handle names something that exists; an
// undefined handle is no sound, asked without troubling the engine.
#include "game/music/music_shared.h"

KVL_SCRIPT(audio_check)
{
    KVL_FRAME();
    const music::Value& handle = kvl::Arg(argc, args, 0);
    music::Out(result) = kvl::Bool(!music::IsUndefined(handle) && music::Is(self, other, fn::audio_exists, {handle}));
    return result;
}

KVL_GLOBAL_SCRIPT(audio_check)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::audio_check, kvl::Method(&kvl_Script_audio_check, self));
    return result;
}
