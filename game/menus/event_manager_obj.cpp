// event_manager_obj (object 17): the game's event bus. It owns the map from event names to their
// listener lists; the lists are held by the map, so destroying the map at clean-up ends them all.
#include "game/kvl/kvl.h"
#include "game/game_ids.h"

// Every object's pre-create runs only the inherited event.
KVL_EVENT(event_manager_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(event_manager_obj, Create, 0)
{
    KVL_FRAME();
    kvl::Set(kvl::Self(self), var::event_map, kvl::Call(self, other, fn::ds_map_create));
}

// The lists go with the map, each taken out of it and destroyed first, then the map: nothing of
// the bus is left for the end of the game.
namespace {

void DestroyBus(CInstance* self, CInstance* other)
{
    const kvl::Value map = kvl::Get(kvl::Self(self), var::event_map);
    for (;;) {
        const kvl::Value key = kvl::Call(self, other, fn::ds_map_find_first, {map});
        if (KIND_RValue(&key) == VALUE_UNDEFINED) break;
        const kvl::Value list = kvl::Call(self, other, fn::ds_map_find_value, {map, key});
        kvl::Call(self, other, fn::ds_map_delete, {map, key});
        kvl::Call(self, other, fn::ds_list_destroy, {list});
    }
    kvl::Call(self, other, fn::ds_map_destroy, {map});
}

}  // namespace

KVL_EVENT(event_manager_obj, CleanUp, 0)
{
    KVL_FRAME();
    DestroyBus(self, other);
}

// At the game's end too: the lists must be gone before the runner frees what is left.
KVL_EVENT(event_manager_obj, Other, 3)
{
    KVL_FRAME();
    DestroyBus(self, other);
    kvl::Set(kvl::Self(self), var::event_map, kvl::Call(self, other, fn::ds_map_create));
}
