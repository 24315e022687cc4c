// play_menu_sfx(name): a menu sound ("move", "select" or "back"), a little louder or softer each
// time; "select" is one of five at random. The gain is set on the sound's stream just before it
// plays, as the game's other effects set theirs.
#include <string_view>

#include "game/music/music_shared.h"

KVL_SCRIPT(play_menu_sfx)
{
    KVL_FRAME();
    using music::Value;
    if (!music::Is(self, other, fn::instance_exists, {Value(int(obj::audio_obj))})) return result;
    const kvl::Target audio = music::Audio();
    Value gain = kvl::Call(self, other, fn::random_range, {Value(0.8), Value(1)});
    gain *= kvl::Get(audio, var::menu_gain);
    const Value& name = kvl::Arg(argc, args, 0);
    const Value data = kvl::Get(audio, var::menu_audio_data);
    Value file;
    if (music::IsString(name) && std::string_view(kvl::Text(name)) == "select") {
        const Value list = music::ListIn(self, other, data, name);
        if (music::IsUndefined(list)) return result;
        Value last = kvl::Call(self, other, fn::ds_list_size, {list});
        last -= 1;
        file = kvl::Call(self, other, fn::ds_list_find_value, {list, kvl::Call(self, other, fn::irandom, {last})});
    } else {
        file = music::Find(self, other, data, name);
    }
    if (music::IsUndefined(file)) return result;
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) {
        const Value stream = music::Find(self, other, music::Var(self, var::menu_stream), file);
        if (music::IsUndefined(stream)) continue;
        kvl::Call(self, other, fn::audio_sound_gain, {stream, gain, Value(0)});
        music::PlayOnce(self, other, stream);
    }
    return result;
}

KVL_GLOBAL_SCRIPT(play_menu_sfx)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::play_menu_sfx, kvl::Method(&kvl_Script_play_menu_sfx, self));
    return result;
}
