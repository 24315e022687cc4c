// The vars form's step written as the game's own sources write compiled code: values in
// temporaries of the value class, variables through the helper layer by name, comparisons through
// the helper layer's one comparison. Its figure beside the vars form's is what the helper layer
// costs the game.
#include "game/kvl/kvl.h"
#include "game_ids.h"

using kvl::Value;

KVL_EVENT(obj_kvl, Step, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    Value x = kvl::Get(me, var::x);
    x += kvl::Get(me, var::vx);
    Value y = kvl::Get(me, var::y);
    y += kvl::Get(me, var::vy);
    kvl::Set(me, var::x, x);
    kvl::Set(me, var::y, y);
    if (kvl::Less(x, Value(0)) || kvl::Greater(x, Value(800))) {
        Value vx(0);
        vx -= kvl::Get(me, var::vx);
        kvl::Set(me, var::vx, vx);
    }
    if (kvl::Less(y, Value(0)) || kvl::Greater(y, Value(600))) {
        Value vy(0);
        vy -= kvl::Get(me, var::vy);
        kvl::Set(me, var::vy, vy);
    }
}
