// create_fade: the one fade, on the "Transitions" layer, with its timing, curves and colour.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

KVL_SCRIPT(create_fade)
{
    KVL_FRAME();
    kvl::Value& out = static_cast<kvl::Value&>(result);
    out = kvl::Undefined();
    if (kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {kvl::Value(int(obj::fade_obj))}))) return result;
    const kvl::Value id =
        kvl::Call(self, other, fn::instance_create_layer,
                  {kvl::Value(0), kvl::Value(0), kvl::Value("Transitions"), kvl::Value(int(obj::fade_obj))});
    // Stored as given: a missing argument replaces the default with undefined.
    const int fields[] = {var::time_in, var::ease_in, var::time_out, var::ease_out, var::color};
    for (int i = 0; i < 5; ++i) kvl::Set(kvl::Of(id), fields[i], kvl::Arg(argc, args, i));
    out = id;
    return result;
}

KVL_GLOBAL_SCRIPT(create_fade)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::create_fade, kvl::Method(&kvl_Script_create_fade, self));
    return result;
}
