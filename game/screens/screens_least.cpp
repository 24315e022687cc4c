// Until the screens are built: the page builders still here write their pages with their
// buttons, the screens' other layouts do nothing and go_to_settings opens the settings page; a
// button whose action is not built yet runs menu_action_least, which does nothing. A label made
// from a player's name goes through glint_plain_text, since profiles.json may hold anything.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kNone = -4;
constexpr int kSettingsPage = 15;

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
    // A variable of the game controller that its start-up may not set yet.
    Value GameVar(const char* name, int v, const Value& fallback) const
    {
        const Value game = kvl::Call(self, other, fn::instance_find, {Value(int(obj::game_obj)), Value(0)});
        if (!kvl::Truthy(kvl::Call(self, other, fn::variable_instance_exists, {game, Value(name)}))) return fallback;
        return kvl::Get(GameObj(), v);
    }
    Value Options(std::initializer_list<const char*> members) const
    {
        Value a = kvl::Call(self, other, fn::NewKVLArray);
        for (const char* m : members) kvl::Call(self, other, fn::array_push, {a, Text(m)});
        return a;
    }
    Value Setting(int slot) const { return kvl::Script(self, other, scr::get_set_setting, {Value(slot)}); }
};

void RemapPage(const Builder& b, int page, bool gamepad)
{
    struct Verb {
        int verb;
        const char* label;
        const char* description;
    };
    static constexpr Verb kVerbs[] = {
        {0, "mapping_up", "mapping_direction_description"},
        {1, "mapping_down", "mapping_direction_description"},
        {2, "mapping_left", "mapping_direction_description"},
        {3, "mapping_right", "mapping_direction_description"},
        {11, "mapping_back_cancel", "mapping_direction_description"},
        {10, "mapping_ok_confirm", "mapping_direction_description"},
        {4, "mapping_move_left", "mapping_move_left_description"},
        {5, "mapping_move_right", "mapping_move_right_description"},
        {6, "mapping_drop", "mapping_drop_description"},
        {8, "mapping_spin_left", "mapping_spin_left_description"},
        {7, "mapping_spin_right", "mapping_spin_right_description"},
        {9, "mapping_pause", "mapping_pause_description"},
        {12, "mapping_screenshot", "mapping_screenshot_description"},
    };
    b.Page(page, scr::remap_page_layout, 18);
    const Value p(page);
    b.Run(scr::add_button_page_turn_ext, {p, b.Text("settings_back"), b.Text("settings_back_description"), Value(18)});
    const struct {
        const char* label;
        const char* description;
        int script;
    } kActions[] = {{"settings_apply", "settings_apply_description", scr::apply_remapping},
                    {"settings_reset", "settings_reset_description", scr::reset_remapping}};
    for (const auto& a : kActions) {
        Value description = b.Text(a.description);
        description += Value("\n");
        description += b.Text("mapping_affects_all_profiles");
        b.Run(scr::add_button_script_ext, {p, b.Text(a.label), description, Id(a.script), kvl::Bool(gamepad)});
    }
    for (const Verb& v : kVerbs) {
        if (gamepad && v.verb == 12) continue;
        b.Run(scr::add_remap_button, {p, b.Text(v.label), b.Text(v.description), Value(v.verb), kvl::Bool(gamepad)});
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

KVL_SCRIPT(create_endgame_menu)
{
    KVL_FRAME();
    Builder{self, other}.Page(21, scr::endgame_page_layout);
    return result;
}

KVL_SCRIPT(create_settings_menu)
{
    KVL_FRAME();
    const Builder b{self, other};
    const Value p(kSettingsPage);
    b.Page(kSettingsPage, scr::settings_page_layout, 9);
    b.Run(scr::add_button_select_ext,
          {p, b.Text("settings_colors"), b.Text("settings_colors_description"), Value(0),
           b.GameVar("palette_names", var::palette_names, kvl::Call(self, other, fn::NewKVLArray))});
    b.Run(scr::add_button_page_turn_ext,
          {p, b.Text("settings_gameplay"), b.Text("settings_gameplay_description"), Value(17)});
    b.Run(scr::add_button_page_turn_ext,
          {p, b.Text("settings_controls"), b.Text("settings_controls_description"), Value(18)});
    b.Run(scr::add_button_page_turn_ext,
          {p, b.Text("settings_effects"), b.Text("settings_effects_description"), Value(16)});
    b.Run(scr::add_button_toggle_ext,
          {p, b.Text("settings_fullscreen"), b.Text("settings_fullscreen_description"), Value(3)});
    b.Run(scr::add_button_slider_ext,
          {p, b.Text("settings_volume"), b.Text("settings_volume_description"), Value(10), Value(0), Value(1)});
    const double soundtest = kvl::Real(b.Setting(12));
    if (soundtest == 0 || soundtest == 1)
        b.Run(scr::add_button_toggle_ext,
              {p, b.Text("settings_soundtest"), b.Text("settings_soundtest_description"), Value(12)});

    const Value effects(16);
    b.Page(16, scr::settings_page_layout, kSettingsPage);
    b.Run(scr::add_button_toggle_ext,
          {effects, b.Text("settings_shake"), b.Text("settings_shake_description"), Value(2)});
    b.Run(scr::add_button_slider_ext,
          {effects, b.Text("settings_bloom"), b.Text("settings_bloom_description"), Value(6), Value(0), Value(1)});
    b.Run(scr::add_button_toggle_ext,
          {effects, b.Text("settings_ripple"), b.Text("settings_ripple_description"), Value(7)});
    b.Run(scr::add_button_toggle_ext,
          {effects, b.Text("settings_particles"), b.Text("settings_particles_description"), Value(8)});
    b.Run(scr::add_button_toggle_ext,
          {effects, b.Text("settings_flashing"), b.Text("settings_flashing_description"), Value(9)});

    const Value gameplay(17);
    b.Page(17, scr::settings_page_layout, kSettingsPage);
    b.Run(scr::add_button_slider_ext, {gameplay, b.Text("settings_drop_preview"),
                                       b.Text("settings_drop_preview_description"), Value(1), Value(0), Value(1)});
    b.Run(scr::add_button_select_ext,
          {gameplay, b.Text("settings_next_block"), b.Text("settings_next_block_description"), Value(4),
           b.Options({"settings_upper_left", "settings_upper_right", "settings_lower_left", "settings_lower_right"})});
    b.Run(scr::add_button_toggle_ext,
          {gameplay, b.Text("settings_precise_timer"), b.Text("settings_precise_timer_description"), Value(11)});

    const Value controls(18);
    const Value speeds = b.Options({"settings_precise", "settings_leisurely", "settings_sticky", "settings_standard",
                                    "settings_slick", "settings_reckless"});
    b.Page(18, scr::settings_page_layout, kSettingsPage);
    b.Run(scr::add_button_select_ext,
          {controls, b.Text("settings_move_speed"), b.Text("settings_move_speed_description"), Value(5), speeds});
    b.Run(scr::add_button_select_ext, {controls, b.Text("settings_kb_move_delay"),
                                       b.Text("settings_kb_move_delay_description"), Value(14), speeds});
    b.Run(scr::add_button_select_ext, {controls, b.Text("settings_gp_move_delay"),
                                       b.Text("settings_gp_move_delay_description"), Value(15), speeds});
    b.Run(scr::add_button_toggle_ext,
          {controls, b.Text("settings_gamepad_rumble"), b.Text("settings_rumble_description"), Value(13)});
    b.Run(scr::add_button_page_turn_ext,
          {controls, b.Text("settings_map_keyboard"), b.Text("settings_map_keyboard_description"), Value(19)});
    b.Run(scr::add_button_page_turn_ext,
          {controls, b.Text("settings_map_gamepad"), b.Text("settings_map_gamepad_description"), Value(20)});

    kvl::Script(self, other, scr::create_remap_kb_menu);
    kvl::Script(self, other, scr::create_remap_gp_menu);
    return result;
}

// The remap pages, rebuilt from the current bindings when the settings are built and by a reset.
KVL_SCRIPT(create_remap_kb_menu)
{
    KVL_FRAME();
    RemapPage(Builder{self, other}, 19, false);
    return result;
}

KVL_SCRIPT(create_remap_gp_menu)
{
    KVL_FRAME();
    RemapPage(Builder{self, other}, 20, true);
    return result;
}

// The settings page returns to the page that opened it.
KVL_SCRIPT(go_to_settings)
{
    KVL_FRAME();
    const kvl::Target menu = kvl::Object(obj::menu_obj);
    const Value pages = kvl::Get(menu, var::pages);
    kvl::Call(self, other, fn::array_set, {kvl::Slot(pages, kSettingsPage), Value(1), kvl::Get(menu, var::page)});
    kvl::Set(menu, var::page, Value(kSettingsPage));
    kvl::Set(menu, var::selected, Value(0), 0);
    kvl::Set(menu, var::selected, Value(0), 1);
    return result;
}

KVL_SCRIPT(menu_action_least)
{
    KVL_FRAME();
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
NOTHING_YET(endgame_page_layout)
NOTHING_YET(settings_page_layout)
NOTHING_YET(remap_page_layout)
