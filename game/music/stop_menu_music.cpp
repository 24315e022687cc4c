// stop_menu_music: the menu loop fades out over 3 s and Alarm 0 of the audio controller stops it
// then. The faded voice is kept apart from `menu_loop`, so the alarm stops that voice and not a
// loop started again in the meantime (which would otherwise be cut 3 s into the menu).
#include "game/music/music_shared.h"

namespace {
constexpr int kFadeOutMs = 3000;
constexpr int kStepsPerSecond = 60;
constexpr int kStopAlarm = 0;
}  // namespace

KVL_SCRIPT(stop_menu_music)
{
    KVL_FRAME();
    using music::Value;
    const Value voice = music::Var(self, var::menu_loop);
    kvl::Call(self, other, fn::audio_sound_gain, {voice, Value(0), Value(kFadeOutMs)});
    music::SetVar(self, var::menu_loop_stopping, voice);
    kvl::Set(kvl::Self(self), var::alarm, Value(kFadeOutMs / 1000 * kStepsPerSecond), kStopAlarm);
    return result;
}

KVL_GLOBAL_SCRIPT(stop_menu_music)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::stop_menu_music, kvl::Method(&kvl_Script_stop_menu_music, self));
    return result;
}
