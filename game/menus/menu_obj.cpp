// menu_obj (object 11): the menu controller and its pages. Its other events come with the code that gives it a life.
#include "game/kvl/kvl.h"
#include "game/game_ids.h"

// Every object's pre-create runs only the inherited event.
KVL_EVENT(menu_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}
