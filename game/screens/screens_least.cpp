// Until the screens are built: the page builders but the settings and remap pages' write the pages
// with their buttons, the player-delete and edit-select pages run as list pages, the screens' other
// layouts do nothing and refresh_profile_menus rebuilds the profile pages; a button whose action is not built yet runs menu_action_least, which does nothing. A label made
// from a player's name goes through glint_plain_text, since profiles.json may hold anything.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kMostProfiles = 6;
constexpr int kNone = -4;

bool IsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED || KIND_RValue(&v) == VALUE_UNSET; }
Value Id(int script) { return Value(script + kFunctionIdScriptBase); }
kvl::Target GameObj() { return kvl::Object(obj::game_obj); }

struct Builder {
    CInstance* self;
    CInstance* other;

    Value Text(const char* member) const
    {
        return kvl::Call(self, other, fn::variable_struct_get, {kvl::Get(GameObj(), var::localized), Value(member)});
    }
    Value Joined(const char* prefix, const Value& rest) const
    {
        Value v(prefix);
        v += rest;
        return v;
    }
    Value Plain(const Value& name) const { return kvl::Script(self, other, scr::glint_plain_text, {name}); }
    void Page(int page, int layout, int previous = kNone) const
    {
        kvl::Script(self, other, scr::create_menu_page, {Value(page), Id(layout), Value(previous)});
    }
    void Run(int script, std::initializer_list<Value> args) const { kvl::Script(self, other, script, args); }
    Value Profiles() const
    {
        return kvl::Call(self, other, fn::ds_map_find_value,
                         {kvl::Get(GameObj(), var::profile_map), Value("player_list")});
    }
    int ProfileCount() const { return kvl::Int(kvl::Call(self, other, fn::ds_list_size, {Profiles()})); }
    Value Profile(int i) const { return kvl::Call(self, other, fn::ds_list_find_value, {Profiles(), Value(i)}); }
    // A variable of the game controller that its start-up may not set yet.
    Value GameVar(const char* name, int v, const Value& fallback) const
    {
        const Value game = kvl::Call(self, other, fn::instance_find, {Value(int(obj::game_obj)), Value(0)});
        if (!kvl::Truthy(kvl::Call(self, other, fn::variable_instance_exists, {game, Value(name)}))) return fallback;
        return kvl::Get(GameObj(), v);
    }
};

// The pending choice of the edit and delete pages, else the current profile; "" for none.
Value ChosenName()
{
    Value name = kvl::Get(GameObj(), var::pending_player);
    if (IsUndefined(name)) name = kvl::Get(GameObj(), var::current_player);
    return IsUndefined(name) ? Value("") : name;
}

void ProfileButtons(const Builder& b, int page, const char* prefix, int action)
{
    for (int i = 0, n = b.ProfileCount(); i < n; ++i) {
        const Value name = b.Profile(i);
        b.Run(scr::add_button_script, {Value(page), b.Joined(prefix, b.Plain(name)), Id(action), name});
    }
}

}  // namespace

KVL_SCRIPT(create_warning_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(0, scr::warning_page_layout);
    return result;
}

KVL_SCRIPT(create_title_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(1, scr::title_page_layout);
    return result;
}

KVL_SCRIPT(create_pause_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    b.Page(2, scr::pause_page_layout);
    b.Run(scr::add_button_script, {Value(2), b.Text("pausemenu_resume"), Id(scr::menu_action_least)});
    b.Run(scr::add_button_script, {Value(2), b.Text("menu_settings"), Id(scr::go_to_settings)});
    b.Run(scr::add_button_script, {Value(2), b.Text("pausemenu_restart"), Id(scr::menu_action_least)});
    b.Run(scr::add_button_script, {Value(2), b.Text("pausemenu_end"), Id(scr::menu_action_least)});
    return result;
}

KVL_SCRIPT(create_player_select_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    b.Page(3, scr::standard_list_page_layout, 9);
    ProfileButtons(b, 3, "", scr::select_player);
    const int n = b.ProfileCount();
    if (n < kMostProfiles)
        b.Run(scr::add_button_page_turn,
              {Value(3), b.Joined("[new_player_spr] ", b.Text("menu_new_player")), Value(4)});
    if (n > 0) {
        b.Run(scr::add_button_page_turn, {Value(3), b.Joined("[edit_spr] ", b.Text("menu_edit_name")), Value(6)});
        b.Run(scr::add_button_page_turn, {Value(3), Value("[trash_spr]"), Value(5)});
    }
    return result;
}

// Written directly: the new-player page has no description list.
KVL_SCRIPT(create_new_player_menu)
{
    KVL_FRAME();
    Value record = kvl::Call(self, other, fn::NewKVLArray);
    kvl::Call(self, other, fn::array_push, {record, Id(scr::new_player_page_layout)});
    kvl::Call(self, other, fn::array_push, {record, Value(3)});
    kvl::Call(self, other, fn::array_push, {record, kvl::Call(self, other, fn::NewKVLArray)});
    kvl::Set(kvl::Object(obj::menu_obj), var::pages, record, 4);
    return result;
}

KVL_SCRIPT(create_player_delete_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    b.Page(5, scr::delete_player_page_layout, 3);
    ProfileButtons(b, 5, "[trash_spr] ", scr::select_delete_player);
    return result;
}

KVL_SCRIPT(create_player_edit_select_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    b.Page(6, scr::delete_player_page_layout, 3);
    ProfileButtons(b, 6, "[edit_spr] ", scr::select_edit_player);
    return result;
}

KVL_SCRIPT(create_edit_name_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(7, scr::edit_player_page_layout, 6);
    return result;
}

KVL_SCRIPT(create_confirm_delete_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    b.Page(8, scr::standard_list_page_layout, 5);
    b.Run(scr::add_button_page_turn, {Value(8), b.Text("menu_cancel"), Value(5)});
    const Value name = ChosenName();
    Value label = b.Text("menu_delete_profile");
    label += Value(": ");
    label += b.Plain(name);
    b.Run(scr::add_button_script, {Value(8), label, Id(scr::delete_player_data), name});
    return result;
}

KVL_SCRIPT(create_main_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    const Value p(9);
    b.Page(9, scr::mainmenu_page_layout, 1);
    b.Run(scr::add_button_page_turn, {p, b.Text("mainmenu_start"), Value(10)});
    b.Run(scr::add_button_script, {p, b.Text("menu_settings"), Id(scr::go_to_settings)});
    b.Run(scr::add_button_page_turn, {p, b.Text("mainmenu_scores_stats"), Value(13)});
    b.Run(scr::add_button_page_turn, {p, b.Text("menu_credits"), Value(12)});
    b.Run(scr::add_button_script, {p, b.Text("menu_discord"), Id(scr::menu_action_least)});
    b.Run(scr::add_button_script, {p, b.Text("menu_quit_game"), Id(scr::menu_action_least)});
    const Value current = kvl::Get(GameObj(), var::current_player);
    b.Run(scr::add_button_page_turn, {p, IsUndefined(current) ? Value("") : b.Plain(current), Value(3)});
    return result;
}

KVL_SCRIPT(create_game_mode_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    b.Page(10, scr::game_mode_page_layout, 9);
    const struct {
        const char* label;
        int mode;
    } modes[] = {{"mode_marathon", 0}, {"mode_endless", 1}, {"mode_rush", 4}, {"mode_intense", 2}, {"mode_relaxed", 3}};
    for (const auto& m : modes)
        b.Run(scr::add_button_script, {Value(10), b.Text(m.label), Id(scr::menu_action_least), Value(m.mode)});
    if (kvl::Truthy(b.GameVar("impossible", var::impossible, kvl::Bool(false))))
        b.Run(scr::add_button_script, {Value(10), b.Text("mode_impossible"), Id(scr::menu_action_least), Value(5)});
    return result;
}

KVL_SCRIPT(create_music_select_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(11, scr::music_select_page_layout, 10);
    return result;
}

KVL_SCRIPT(create_credits_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(12, scr::credits_page_layout, 9);
    const kvl::Target menu = kvl::Object(obj::menu_obj);
    kvl::Set(menu, var::game_credits, kvl::Call(self, other, fn::NewKVLArray));
    kvl::Set(menu, var::page_scroll, Value(0));
    kvl::Set(menu, var::credits_speed, Value(5));
    return result;
}

KVL_SCRIPT(create_stats_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(13, scr::stats_page_layout, 9);
    return result;
}

KVL_SCRIPT(create_endgame_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(21, scr::endgame_page_layout);
    return result;
}

KVL_SCRIPT(refresh_profile_menus)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::create_player_select_menu);
    kvl::Script(self, other, scr::create_player_delete_menu);
    kvl::Script(self, other, scr::create_player_edit_select_menu);
    kvl::Script(self, other, scr::create_confirm_delete_menu);
    return result;
}

KVL_SCRIPT(menu_action_least)
{
    KVL_FRAME();
    return result;
}

// The player-delete and edit-select pages, lists of one button per profile, as list pages.
KVL_SCRIPT(delete_player_page_layout)
{
    KVL_FRAME();
    kvl::Script(self, other, scr::standard_list_page_layout);
    return result;
}

// The screens' other layouts, which draw and do nothing yet.
#define NOTHING_YET(layout) \
    KVL_SCRIPT(layout)      \
    {                       \
        KVL_FRAME();        \
        return result;      \
    }
NOTHING_YET(warning_page_layout)
NOTHING_YET(title_page_layout)
NOTHING_YET(pause_page_layout)
NOTHING_YET(mainmenu_page_layout)
NOTHING_YET(game_mode_page_layout)
NOTHING_YET(music_select_page_layout)
NOTHING_YET(stats_page_layout)
NOTHING_YET(credits_page_layout)
NOTHING_YET(endgame_page_layout)
