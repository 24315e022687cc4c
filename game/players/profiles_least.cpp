// Until the profiles are built: the profile scripts over game_obj's profile_map, writing no file,
// and the settings accessor over user_settings. The edit and delete pages' choice waits in
// pending_player, so current_player names only the profile whose data is loaded.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kMainPage = 9, kEditNamePage = 7;

kvl::Target GameObj() { return kvl::Object(obj::game_obj); }

Value Profiles(CInstance* self, CInstance* other)
{
    return kvl::Call(self, other, fn::ds_map_find_value, {kvl::Get(GameObj(), var::profile_map), Value("player_list")});
}

bool MenuExists(CInstance* self, CInstance* other)
{
    return kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(int(obj::menu_obj))}));
}

void TurnMenu(CInstance* self, CInstance* other, int page)
{
    const kvl::Target menu = kvl::Object(obj::menu_obj);
    kvl::Set(menu, var::page, Value(page));
    kvl::Set(menu, var::selected, Value(0), 0);
    kvl::Set(menu, var::selected, Value(0), 1);
}

}  // namespace

KVL_SCRIPT(add_player_entry)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::ds_list_add, {Profiles(self, other), kvl::Arg(argc, args, 0)});
    return result;
}

// The old name's entry takes the new one, or the new one is appended; the pages follow and the
// renamed profile is selected.
KVL_SCRIPT(rename_player_entry)
{
    KVL_FRAME();
    const Value list = Profiles(self, other);
    const Value index = kvl::Call(self, other, fn::ds_list_find_index, {list, kvl::Arg(argc, args, 0)});
    if (kvl::Int(index) >= 0) kvl::Call(self, other, fn::ds_list_replace, {list, index, kvl::Arg(argc, args, 1)});
    else kvl::Call(self, other, fn::ds_list_add, {list, kvl::Arg(argc, args, 1)});
    if (MenuExists(self, other)) kvl::Script(self, other, scr::refresh_profile_menus);
    kvl::Script(self, other, scr::select_player, {kvl::Arg(argc, args, 1)});
    return result;
}

KVL_SCRIPT(select_player)
{
    KVL_FRAME();
    kvl::Set(GameObj(), var::current_player, kvl::Arg(argc, args, 0));
    kvl::Set(GameObj(), var::pending_player, kvl::Undefined());
    if (!MenuExists(self, other)) return result;
    for (kvl::With w(self, other, obj::menu_obj); w.Next();) {
        kvl::Script(self, other, scr::create_main_menu);
        kvl::Script(self, other, scr::refresh_profile_menus);
    }
    TurnMenu(self, other, kMainPage);
    return result;
}

KVL_SCRIPT(select_edit_player)
{
    KVL_FRAME();
    kvl::Set(GameObj(), var::pending_player, kvl::Arg(argc, args, 0));
    if (MenuExists(self, other)) TurnMenu(self, other, kEditNamePage);
    if (!kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(int(obj::onscreen_keyboard_obj))})))
        kvl::Call(self, other, fn::instance_create_layer,
                  {Value(0), Value(0), Value("Instances"), Value(int(obj::onscreen_keyboard_obj))});
    kvl::Set(kvl::Object(obj::onscreen_keyboard_obj), var::str, kvl::Arg(argc, args, 0));
    return result;
}

// get_set_setting(slot[, value]): the slot's value, after storing the value when one is given.
KVL_SCRIPT(get_set_setting)
{
    KVL_FRAME();
    const int slot = kvl::Int(kvl::Arg(argc, args, 0));
    const Value settings = kvl::Get(GameObj(), var::user_settings);
    if (argc > 1) kvl::Call(self, other, fn::array_set, {settings, Value(slot), kvl::Arg(argc, args, 1)});
    static_cast<Value&>(result) = kvl::Slot(settings, slot);
    return result;
}

KVL_GLOBAL_SCRIPT(profiles_least)
{
    KVL_FRAME();
    const kvl::Target g = kvl::Global();
    kvl::Set(g, var::add_player_entry, kvl::Method(&kvl_Script_add_player_entry, self));
    kvl::Set(g, var::rename_player_entry, kvl::Method(&kvl_Script_rename_player_entry, self));
    kvl::Set(g, var::select_player, kvl::Method(&kvl_Script_select_player, self));
    kvl::Set(g, var::select_edit_player, kvl::Method(&kvl_Script_select_edit_player, self));
    kvl::Set(g, var::get_set_setting, kvl::Method(&kvl_Script_get_set_setting, self));
    return result;
}
