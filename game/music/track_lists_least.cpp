// load_music_packs, least form: the built-in track lists of data/tracklist.json as they stand,
// so the audio controller can start a song; the players' packs, their archives and the user's
// track list come with the whole scan.
#include "game/music/music_shared.h"

KVL_SCRIPT(load_music_packs)
{
    KVL_FRAME();
    using music::Value;
    Value path = kvl::Get(kvl::Global(), var::working_directory);
    path += "data/tracklist.json";
    const Value text = kvl::Script(self, other, scr::load_file_buffer, {path});
    Value lists = kvl::Undefined();
    if (music::IsString(text)) lists = kvl::Call(self, other, fn::json_decode, {text});
    if (!music::Exists(self, other, lists, music::kMapType)) lists = kvl::Call(self, other, fn::ds_map_create);
    // A list the file lacks is an empty one.
    for (const char* mode : {"standard", "rush"}) {
        if (!music::IsUndefined(music::ListIn(self, other, lists, Value(mode)))) continue;
        kvl::Call(self, other, fn::ds_map_delete, {lists, Value(mode)});
        kvl::Call(self, other, fn::ds_map_add_list, {lists, Value(mode), kvl::Call(self, other, fn::ds_list_create)});
    }
    music::SetVar(self, var::trackmap, lists);
    return result;
}

KVL_GLOBAL_SCRIPT(load_music_packs)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::load_music_packs, kvl::Method(&kvl_Script_load_music_packs, self));
    return result;
}
