// audio_state_gameplay_end: audio state 4, the game is over: a standard song cuts to its "end"
// loop, a rush song lets its current loop play out and starts nothing.
#include "game/music/music_shared.h"

namespace {
constexpr int kEndFadeMs = 100;
}

KVL_SCRIPT(audio_state_gameplay_end)
{
    KVL_FRAME();
    using music::Value;
    if (!music::RushSong(self, other)) {
        const Value voice = music::Var(self, var::current_loop_playing);
        if (!music::IsUndefined(voice))
            kvl::Call(self, other, fn::audio_sound_gain, {voice, Value(0), Value(kEndFadeMs)});
        const Value name("end");
        const Value record = music::LoopRecord(self, other, name);
        music::SetVar(self, var::current_loop_name, name);
        music::SetVar(self, var::current_loop, record);
        if (music::IsUndefined(record)) {
            music::LogError(self, other, music::kMissingLoop, name);
        } else {
            // Kept under the loop's name, not its file's: the end loop may share its file with
            // another loop whose stream has its own gain.
            const Value streams = music::Var(self, var::audio_stream);
            const Value file = music::TextIn(self, other, record, "audio");
            if (!music::Is(self, other, fn::ds_map_exists, {streams, name}) && !music::IsUndefined(file)) {
                Value path = music::Var(self, var::track_dir);
                path += file;
                const Value stream = kvl::Call(self, other, fn::audio_create_stream, {path});
                kvl::Call(self, other, fn::ds_map_set, {streams, name, stream});
                kvl::Call(self, other, fn::audio_sound_gain, {stream, music::Var(self, var::loop_gain), Value(0)});
            }
            // An end loop without a file plays nothing.
            Value voice = Value(-1);
            if (music::Is(self, other, fn::ds_map_exists, {streams, name}))
                voice = music::PlayOnce(self, other, music::Find(self, other, streams, name));
            music::SetVar(self, var::current_loop_playing, voice);
        }
    }
    music::SetVar(self, var::state, Value(0));
    return result;
}

KVL_GLOBAL_SCRIPT(audio_state_gameplay_end)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::audio_state_gameplay_end, kvl::Method(&kvl_Script_audio_state_gameplay_end, self));
    return result;
}
