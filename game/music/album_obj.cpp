// album_obj (object 15): the album records of the music selection page while it is open, one per
// song shown, built on first sight; the covers it loaded go with it.
#include "game/music/music_shared.h"

namespace {
using music::Value;
}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(album_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(album_obj, Create, 0)
{
    KVL_FRAME();
    const Value selected = kvl::Get(kvl::Object(obj::menu_obj), var::selected);
    music::SetVar(self, var::track_num, kvl::Slot(selected, 0));
    music::SetVar(self, var::tracklist, kvl::Call(self, other, fn::ds_list_create));
    kvl::Script(self, other, scr::load_album_info);
}

// The covers this visit loaded are deleted; the default cover belongs to the game. Destroying the
// cache destroys the records it owns.
KVL_EVENT(album_obj, CleanUp, 0)
{
    KVL_FRAME();
    const Value list = music::Var(self, var::tracklist);
    const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
    for (int i = 0; i < n; ++i) {
        if (!music::Is(self, other, fn::ds_list_is_map, {list, Value(i)})) continue;
        const Value record = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(i)});
        const Value cover = music::Find(self, other, record, Value("cover"));
        if (!music::IsNumber(cover) || kvl::Int(cover) == int(spr::default_cover_spr)) continue;
        kvl::Call(self, other, fn::sprite_delete, {cover});
    }
    kvl::Call(self, other, fn::ds_list_destroy, {list});
}
