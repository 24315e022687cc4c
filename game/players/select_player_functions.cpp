// select_delete_player and select_edit_player: the delete and edit pages' choice of a profile. It
// waits in game_obj's pending_player, which the confirm-delete page and the name entry's edit
// mode read: current_player keeps naming the profile whose save and settings are loaded, so a save
// made before the choice is confirmed goes to that profile's files, never to the chosen one's.
#include "game/players/player_files.h"

using namespace players;

namespace {

constexpr int kConfirmDeletePage = 8, kEditNamePage = 7;

}  // namespace

KVL_SCRIPT(select_delete_player)
{
    KVL_FRAME();
    SetGame(var::pending_player, kvl::Arg(argc, args, 0));
    AsMenu(self, other, scr::create_confirm_delete_menu);
    TurnMenu(self, other, kConfirmDeletePage);
    return result;
}

KVL_SCRIPT(select_edit_player)
{
    KVL_FRAME();
    const Value& name = kvl::Arg(argc, args, 0);
    SetGame(var::pending_player, name);
    TurnMenu(self, other, kEditNamePage);
    if (!Is(self, other, fn::instance_exists, {Value(int(obj::onscreen_keyboard_obj))}))
        kvl::Call(self, other, fn::instance_create_layer,
                  {Value(0), Value(0), Value("Instances"), Value(int(obj::onscreen_keyboard_obj))});
    kvl::Set(kvl::Object(obj::onscreen_keyboard_obj), var::str, name);
    return result;
}

KVL_GLOBAL_SCRIPT(select_player_functions)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::select_delete_player, kvl::Method(&kvl_Script_select_delete_player, self));
    kvl::Set(kvl::Global(), var::select_edit_player, kvl::Method(&kvl_Script_select_edit_player, self));
    return result;
}
