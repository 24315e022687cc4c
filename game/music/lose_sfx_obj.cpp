// lose_sfx_obj (object 18): the losing sound. It plays the fail sound once and slows the dying
// loop down along a straight line, like a record running out, until the loop's voice falls
// silent or five seconds have passed.
#include "game/music/music_shared.h"

namespace {
constexpr double kLifetime = 5.0;
// Seconds over which the pitch falls from 1 to 0.
constexpr double kPitchFall = 4.0;
}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(lose_sfx_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(lose_sfx_obj, Create, 0)
{
    KVL_FRAME();
    using music::Value;
    music::SetVar(self, var::t, Value(0));
    music::SetVar(self, var::t_end, Value(kLifetime));
    music::SetVar(self, var::pitch, Value(1));
    music::SetVar(self, var::audio, kvl::Get(music::Audio(), var::current_loop_playing));
    music::PlayOnce(self, other, kvl::Get(music::Audio(), var::fail_stream));
}

KVL_EVENT(lose_sfx_obj, Step, 0)
{
    KVL_FRAME();
    using music::Value;
    double t = kvl::Real(music::Var(self, var::t)) + kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::delta_t));
    const double pitch = 1.0 - t / kPitchFall;
    music::SetVar(self, var::pitch, Value(pitch));
    // No loop was playing at the loss: nothing to bend, and the instance ends now.
    const Value voice = music::Var(self, var::audio);
    if (!music::IsUndefined(voice) && music::Is(self, other, fn::audio_is_playing, {voice}))
        kvl::Call(self, other, fn::audio_sound_pitch, {voice, Value(pitch)});
    else t = kvl::Real(music::Var(self, var::t_end));
    music::SetVar(self, var::t, Value(t));
    if (!kvl::Less(Value(t), music::Var(self, var::t_end))) kvl::Call(self, other, fn::instance_destroy);
}
