// get_localized_struct: every visible text of the chosen language in one struct, a member per key,
// built once at start-up and read by every screen.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

// The keys, in the order they are looked up; the asset check reads the same table.
const char* const kKeys[] = {
#include "game/menus/localised_keys.inc"
};
constexpr int kKeyCount = int(sizeof kKeys / sizeof kKeys[0]);
static_assert(kKeyCount == 204, "the text struct has 204 members");

}  // namespace

KVL_SCRIPT(get_localized_struct)
{
    KVL_FRAME();
    // Every lookup first, then one struct literal of name and value pairs.
    kvl::Value pairs[2 * kKeyCount];
    RValue* argv[2 * kKeyCount];
    for (int i = 0; i < kKeyCount; ++i) {
        pairs[2 * i] = kvl::Value(kKeys[i]);
        pairs[2 * i + 1] = kvl::Script(self, other, scr::get_localization, {kvl::Value(kKeys[i])});
    }
    for (int i = 0; i < 2 * kKeyCount; ++i) argv[i] = &pairs[i];
    static_cast<kvl::Value&>(result) = kvl::Call(self, other, fn::NewObject, 2 * kKeyCount, argv);
    return result;
}

KVL_GLOBAL_SCRIPT(localized_text)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::get_localized_struct, kvl::Method(&kvl_Script_get_localized_struct, self));
    return result;
}
