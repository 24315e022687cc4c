// Until the game modes are built: the hardest mode is unlocked for a profile whose settings
// record the unlock (slot 16), and enable_impossible only offers it.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

constexpr int kImpossibleSlot = 16;

}  // namespace

KVL_SCRIPT(check_impossible)
{
    KVL_FRAME();
    const kvl::Value slot = kvl::Get(kvl::Object(obj::game_obj), var::user_settings, kImpossibleSlot);
    static_cast<kvl::Value&>(result) = kvl::Bool(kvl::Truthy(slot));
    return result;
}

KVL_SCRIPT(enable_impossible)
{
    KVL_FRAME();
    kvl::Set(kvl::Object(obj::game_obj), var::impossible, kvl::Bool(true));
    return result;
}
