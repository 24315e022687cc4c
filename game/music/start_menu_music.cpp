// start_menu_music: the menu loop starts somewhere new each time, from silence, so coming back to
// the menus never sounds like a restart.
#include "game/music/music_shared.h"

namespace {
constexpr int kFadeInMs = 2500;
}  // namespace

KVL_SCRIPT(start_menu_music)
{
    KVL_FRAME();
    using music::Value;
    const Value streams = music::Var(self, var::menu_stream);
    const Value stream = music::Find(self, other, streams,
                                     music::Find(self, other, music::Var(self, var::menu_audio_data), Value("loop")));
    const Value voice = kvl::Call(self, other, fn::audio_play_sound, {stream, Value(1), kvl::Bool(true)});
    music::SetVar(self, var::menu_loop, voice);
    // Without a sound device nothing plays and the voice has no length to start somewhere in.
    const Value length = kvl::Call(self, other, fn::audio_sound_length, {voice});
    if (music::IsNumber(length))
        kvl::Call(self, other, fn::audio_sound_set_track_position,
                  {voice, kvl::Call(self, other, fn::random, {length})});
    kvl::Call(self, other, fn::audio_sound_gain, {voice, Value(0), Value(0)});
    kvl::Call(self, other, fn::audio_sound_gain, {voice, music::Var(self, var::menu_gain), Value(kFadeInMs)});
    return result;
}

KVL_GLOBAL_SCRIPT(start_menu_music)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::start_menu_music, kvl::Method(&kvl_Script_start_menu_music, self));
    return result;
}
