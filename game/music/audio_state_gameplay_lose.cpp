// audio_state_gameplay_lose: audio state 3, the game is lost: the playing loop fades out over the
// five seconds in which the losing sound bends its pitch down, and nothing follows it.
#include "game/music/music_shared.h"

namespace {
constexpr int kLossFadeMs = 5000;
}

KVL_SCRIPT(audio_state_gameplay_lose)
{
    KVL_FRAME();
    using music::Value;
    const Value voice = music::Var(self, var::current_loop_playing);
    if (!music::IsUndefined(voice)) kvl::Call(self, other, fn::audio_sound_gain, {voice, Value(0), Value(kLossFadeMs)});
    kvl::Call(self, other, fn::instance_create_layer,
              {Value(0), Value(0), Value("Instances"), Value(int(obj::lose_sfx_obj))});
    music::SetVar(self, var::state, Value(0));
    return result;
}

KVL_GLOBAL_SCRIPT(audio_state_gameplay_lose)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::audio_state_gameplay_lose, kvl::Method(&kvl_Script_audio_state_gameplay_lose, self));
    return result;
}
