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

KVL_EVENT(event_manager_obj, CleanUp, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::ds_map_destroy, {kvl::Get(kvl::Self(self), var::event_map)});
}
