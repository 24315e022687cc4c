// load_menu_audio: the menu loop and the menu sounds opened once, as streams, when the audio
// controller is made; they live as long as the game. A missing file gives the stream -1, which
// plays nothing.
#include "game/music/music_shared.h"

namespace {

using music::Value;

constexpr const char* kFiles[] = {"menu_loop.ogg",     "menu_move.ogg",     "menu_back.ogg",     "menu_select_0.ogg",
                                  "menu_select_1.ogg", "menu_select_2.ogg", "menu_select_3.ogg", "menu_select_4.ogg"};
constexpr int kFirstSelect = 3;
constexpr int kFileCount = int(sizeof kFiles / sizeof kFiles[0]);

}  // namespace

KVL_SCRIPT(load_menu_audio)
{
    KVL_FRAME();
    Value folder = kvl::Get(kvl::Global(), var::working_directory);
    folder += "data/audio/";
    const Value data = kvl::Call(self, other, fn::ds_map_create);
    const Value streams = kvl::Call(self, other, fn::ds_map_create);
    music::SetVar(self, var::menu_audio_data, data);
    music::SetVar(self, var::menu_stream, streams);
    for (const char* file : kFiles) {
        Value path = folder;
        path += file;
        kvl::Call(self, other, fn::ds_map_set,
                  {streams, Value(file), kvl::Call(self, other, fn::audio_create_stream, {path})});
    }
    kvl::Call(self, other, fn::ds_map_set, {data, Value("loop"), Value(kFiles[0])});
    kvl::Call(self, other, fn::ds_map_set, {data, Value("move"), Value(kFiles[1])});
    kvl::Call(self, other, fn::ds_map_set, {data, Value("back"), Value(kFiles[2])});
    const Value select = kvl::Call(self, other, fn::ds_list_create);
    for (int i = kFirstSelect; i < kFileCount; ++i) kvl::Call(self, other, fn::ds_list_add, {select, Value(kFiles[i])});
    kvl::Call(self, other, fn::ds_map_add_list, {data, Value("select"), select});
    return result;
}

KVL_GLOBAL_SCRIPT(load_menu_audio)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::load_menu_audio, kvl::Method(&kvl_Script_load_menu_audio, self));
    return result;
}
