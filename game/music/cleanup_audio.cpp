// cleanup_audio: a song's life ends (a restart or leaving the game): every stream it opened stops
// and goes, with its decoded description. A second call finds both maps gone and only resets the
// loop timer.
#include "game/music/music_shared.h"

KVL_SCRIPT(cleanup_audio)
{
    KVL_FRAME();
    using music::Value;
    music::SetVar(self, var::loop_t, Value(0));
    music::SetVar(self, var::current_loop_playing, kvl::Undefined());
    const Value streams = music::Var(self, var::audio_stream);
    const Value data = music::Var(self, var::music_data);
    if (!music::Exists(self, other, streams, music::kMapType) || !music::Exists(self, other, data, music::kMapType))
        return result;
    const int n = kvl::Int(kvl::Call(self, other, fn::ds_map_size, {streams}));
    Value key = kvl::Call(self, other, fn::ds_map_find_first, {streams});
    for (int i = 0; i < n; ++i) {
        const Value stream = music::Find(self, other, streams, key);
        kvl::Call(self, other, fn::audio_stop_sound, {stream});
        kvl::Call(self, other, fn::audio_destroy_stream, {stream});
        key = kvl::Call(self, other, fn::ds_map_find_next, {streams, key});
    }
    kvl::Call(self, other, fn::ds_map_destroy, {data});
    kvl::Call(self, other, fn::ds_map_destroy, {streams});
    return result;
}

KVL_GLOBAL_SCRIPT(cleanup_audio)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::cleanup_audio, kvl::Method(&kvl_Script_cleanup_audio, self));
    return result;
}
