// load_album_info: the album record (title, author, cover) of the song on show, read from its
// pack the first time the page shows it. A cover is the pack's own only at exactly 96 by 96
// pixels; anything else, or no readable picture, shows the game's default cover.
#include "game/music/music_shared.h"

namespace {

using music::Find;
using music::Value;

constexpr int kRushMode = 4;
constexpr int kCoverSize = 96;

// The pack's cover, loaded as one frame from its top left corner, or the default cover.
Value Cover(CInstance* self, CInstance* other, const Value& folder)
{
    Value path = folder;
    path += "cover.png";
    if (!music::Is(self, other, fn::file_exists, {path})) return Value(int(spr::default_cover_spr));
    const Value sprite = kvl::Call(self, other, fn::sprite_add,
                                   {path, Value(1), kvl::Bool(false), kvl::Bool(false), Value(0), Value(0)});
    if (kvl::Int(kvl::Call(self, other, fn::sprite_get_height, {sprite})) == kCoverSize &&
        kvl::Int(kvl::Call(self, other, fn::sprite_get_width, {sprite})) == kCoverSize)
        return sprite;
    if (kvl::Int(sprite) >= 0) kvl::Call(self, other, fn::sprite_delete, {sprite});
    return Value(int(spr::default_cover_spr));
}

}  // namespace

KVL_SCRIPT(load_album_info)
{
    KVL_FRAME();
    const Value n = music::Var(self, var::track_num);
    const Value cache = music::Var(self, var::tracklist);
    const bool rush = kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::game_mode)) == kRushMode;
    const Value tracks = Find(self, other, kvl::Get(music::Audio(), var::trackmap), Value(rush ? "rush" : "standard"));

    if (kvl::Int(kvl::Call(self, other, fn::ds_list_size, {cache})) <= kvl::Int(n))
        kvl::Call(self, other, fn::ds_list_set, {cache, n, Value(0)});
    // A record is an entry the cache owns as a map (a map's handle may itself be 0).
    if (music::Is(self, other, fn::ds_list_is_map, {cache, n})) return result;

    // A track the list does not hold (an empty list) has no pack to read: it shows the defaults.
    const Value pack =
        music::IsNumber(tracks) ? kvl::Call(self, other, fn::ds_list_find_value, {tracks, n}) : kvl::Undefined();
    Value data = kvl::Undefined();
    Value folder;
    if (music::IsString(pack)) {
        folder = kvl::Get(music::Audio(), var::music_directory);
        folder += pack;
        folder += "/";
        Value path = folder;
        path += "data.json";
        const Value text = kvl::Script(self, other, scr::load_file_buffer, {path});
        if (music::IsString(text)) data = kvl::Call(self, other, fn::json_decode, {text});
        if (!music::Exists(self, other, data, music::kMapType)) data = kvl::Undefined();
    }
    const Value info = music::MapIn(self, other, data, Value("info"));
    const Value record = kvl::Call(self, other, fn::ds_map_create);
    const Value title = music::TextIn(self, other, info, "title");
    const Value author = music::TextIn(self, other, info, "author");
    kvl::Call(self, other, fn::ds_map_set,
              {record, Value("title"), music::IsUndefined(title) ? Value("Untitled") : title});
    kvl::Call(self, other, fn::ds_map_set,
              {record, Value("author"), music::IsUndefined(author) ? Value("Unknown") : author});
    kvl::Call(self, other, fn::ds_map_set,
              {record, Value("cover"),
               music::IsString(pack) ? Cover(self, other, folder) : Value(int(spr::default_cover_spr))});
    kvl::Call(self, other, fn::ds_list_set, {cache, n, record});
    kvl::Call(self, other, fn::ds_list_mark_as_map, {cache, n});
    if (!music::IsUndefined(data)) kvl::Call(self, other, fn::ds_map_destroy, {data});
    return result;
}

KVL_GLOBAL_SCRIPT(load_album_info)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::load_album_info, kvl::Method(&kvl_Script_load_album_info, self));
    return result;
}
