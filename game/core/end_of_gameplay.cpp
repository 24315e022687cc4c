// The controller's states once play has stopped. game_state_gameplay_end() (state 4) keeps the
// finished board and its banner up until both spin verbs are held in one step, then tears the game
// down once and opens the end-of-game page; game_state_gameplay_exit() (state 5) goes back to the
// title start; game_state_pause() (state 11) waits for the pause page to act.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

using kvl::Value;

namespace {

constexpr int kSpinRight = 7, kSpinLeft = 8;
constexpr int kEndgame = 12, kTitleStart = 0, kEndgamePage = 21;

bool Held(int verb) { return kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::check, verb)); }
bool EndOfExists(CInstance* self, CInstance* other, int object)
{
    return kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(object)}));
}

// Listeners are registered by script id, as the bus compares them.
void RemoveListener(CInstance* self, CInstance* other, const char* event, int script)
{
    kvl::Script(self, other, scr::remove_listener,
                {Value(event), kvl::Get(kvl::Self(self), var::id), Value(script + kFunctionIdScriptBase)});
}

}  // namespace

KVL_SCRIPT(game_state_gameplay_end)
{
    KVL_FRAME();
    if (!Held(kSpinRight) || !Held(kSpinLeft)) return result;
    // The held verbs are used up here, so the page that opens does not take them too.
    kvl::Script(self, other, scr::zero_input);
    if (EndOfExists(self, other, obj::gameover_obj))
        kvl::Call(self, other, fn::instance_destroy, {Value(int(obj::gameover_obj))});
    kvl::Set(kvl::Self(self), var::state, Value(kEndgame));
    kvl::Script(self, other, scr::destroy_board);
    RemoveListener(self, other, "combo", scr::display_combo);
    RemoveListener(self, other, "perfect_clear", scr::display_perfect_clear);
    if (!EndOfExists(self, other, obj::menu_obj)) {
        const Value menu = kvl::Call(self, other, fn::instance_create_layer,
                                     {Value(0), Value(0), Value("UI"), Value(int(obj::menu_obj))});
        kvl::Set(kvl::Of(menu), var::page, Value(kEndgamePage));
    }
    return result;
}

KVL_SCRIPT(game_state_gameplay_exit)
{
    KVL_FRAME();
    kvl::Set(kvl::Self(self), var::state, Value(kTitleStart));
    return result;
}

KVL_SCRIPT(game_state_pause)
{
    KVL_FRAME();
    return result;
}

KVL_GLOBAL_SCRIPT(end_of_gameplay)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::game_state_gameplay_end, kvl::Method(&kvl_Script_game_state_gameplay_end, self));
    kvl::Set(kvl::Global(), var::game_state_gameplay_exit, kvl::Method(&kvl_Script_game_state_gameplay_exit, self));
    kvl::Set(kvl::Global(), var::game_state_pause, kvl::Method(&kvl_Script_game_state_pause, self));
    return result;
}
