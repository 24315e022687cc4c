// A game that names a built-in and a variable the runner does not have: start-up lists both in one
// line, and calling the built-in raises an error naming it instead of calling through -1.
#include <string>

#include "game/kvl/kvl.h"
#include "game_ids.h"

KVL_EVENT(obj_ctl, Create, 0)
{
    KVL_FRAME();
    try {
        kvl::Call(self, other, fn::no_such_builtin_here);
    } catch (const VXKVLException& e) {
        kvl::Call(self, other, fn::show_debug_message, {kvl::Value((std::string("trace: ") + e.what()).c_str())});
    }
    kvl::Call(self, other, fn::game_end);
}
