// The hardest mode's unlock: check_impossible (the rule), enable_impossible (the unlock, its
// notification and saved setting the first time only) and check_unlock_impossible, which the
// controller listens to "game_end" with. The fixed profile name unlocks the mode by itself; it is
// a rule of the game, not a guard of anything.
#include <cstring>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kUnlockedSlot = 16;
constexpr int kIntense = 2;
constexpr double kUnlockScore = 4000000;
const char* const kUnlockName = "fandoweltrumb";

kvl::Target GameObj() { return kvl::Object(obj::game_obj); }

bool Unlocked() { return kvl::Truthy(kvl::Get(GameObj(), var::user_settings, kUnlockedSlot)); }

}  // namespace

// The intense best score, then the saved unlock, then the exact name.
KVL_SCRIPT(check_impossible)
{
    KVL_FRAME();
    const Value best = kvl::Script(self, other, scr::get_highscore, {Value(kIntense)});
    const bool scored =
        kvl::Truthy(kvl::Call(self, other, fn::is_numeric, {best})) && !kvl::Less(best, Value(kUnlockScore));
    const Value player = kvl::Get(GameObj(), var::current_player);
    const char* name = kvl::Text(player);
    static_cast<Value&>(result) = kvl::Bool(scored || Unlocked() || (name && std::strcmp(name, kUnlockName) == 0));
    return result;
}

KVL_SCRIPT(enable_impossible)
{
    KVL_FRAME();
    if (!Unlocked()) {
        const Value text = kvl::Call(self, other, fn::variable_struct_get,
                                     {kvl::Get(GameObj(), var::localized), Value("notification_impossible_unlock")});
        kvl::Script(self, other, scr::create_notification, {text});
        kvl::Set(GameObj(), var::user_settings, kvl::Bool(true), kUnlockedSlot);
        kvl::Script(self, other, scr::save_settings);
    }
    kvl::Set(GameObj(), var::impossible, kvl::Bool(true));
    kvl::Script(self, other, scr::create_game_mode_menu);
    return result;
}

KVL_SCRIPT(check_unlock_impossible)
{
    KVL_FRAME();
    if (Unlocked()) return result;
    if (kvl::Truthy(kvl::Script(self, other, scr::check_impossible))) kvl::Script(self, other, scr::enable_impossible);
    return result;
}

KVL_GLOBAL_SCRIPT(impossible_unlock)
{
    KVL_FRAME();
    const kvl::Target g = kvl::Global();
    kvl::Set(g, var::check_impossible, kvl::Method(&kvl_Script_check_impossible, self));
    kvl::Set(g, var::enable_impossible, kvl::Method(&kvl_Script_enable_impossible, self));
    kvl::Set(g, var::check_unlock_impossible, kvl::Method(&kvl_Script_check_unlock_impossible, self));
    return result;
}
