// The four settings pages: settings (palette, full screen, volume, the sound test once the game's
// settings file holds it, and the ways to the three others), effects, gameplay and controls, then
// the two remap pages. Texts, options and palette names are copied as they are now, and each
// button takes the setting's value now: a change of language or player shows at the next build.
//
// The settings files lie in the save folder and their reader takes any number, so a select's
// value is taken only when it is a whole number naming one of its options; otherwise the slot's
// default is put back in the setting, and the page shows that.
#include <string>

#include "game/screens/settings_screens.h"

using namespace settings_screens;

namespace {

struct Builder {
    CInstance* self;
    CInstance* other;
    int page;

    Value T(const char* member) const { return Text(self, other, member); }
    void Run(int script, std::initializer_list<Value> args) const { kvl::Script(self, other, script, args); }

    void PageTurn(const char* label, int target) const
    {
        Run(scr::add_button_page_turn_ext, {Value(page), T(label), Description(label), Value(target)});
    }
    void Toggle(const char* label, int slot) const
    {
        Run(scr::add_button_toggle_ext, {Value(page), T(label), Description(label), Value(slot)});
    }
    void Slider(const char* label, int slot) const
    {
        Run(scr::add_button_slider_ext, {Value(page), T(label), Description(label), Value(slot)});
    }
    void Select(const char* label, int slot, const Value& options, int fallback) const
    {
        const Value now = kvl::Script(self, other, scr::get_set_setting, {Value(slot)});
        if (!Names(now, kvl::Length(options)))
            kvl::Script(self, other, scr::get_set_setting, {Value(slot), Value(fallback)});
        Run(scr::add_button_select_ext, {Value(page), T(label), Description(label), Value(slot), options});
    }
    // A label's description is its key with "_description" after it.
    Value Description(const char* label) const { return T((std::string(label) + "_description").c_str()); }

    Value Options(std::initializer_list<const char*> members) const
    {
        Value a = kvl::Call(self, other, fn::NewKVLArray);
        for (const char* m : members) kvl::Call(self, other, fn::array_push, {a, T(m)});
        return a;
    }
    static bool Names(const Value& v, int count)
    {
        const int kind = KIND_RValue(&v);
        if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL) return false;
        const double d = kvl::Real(v);
        return d >= 0 && d < count && d == std::floor(d);
    }
};

// The defaults of the select slots, as the settings reader gives them for a missing value.
constexpr int kPaletteDefault = 0, kCornerDefault = 0, kMoveSpeedDefault = 3, kKeyDelayDefault = 0,
              kPadDelayDefault = 4;
constexpr int kSoundTestSlot = 12;

// A copy of the palette names as they are now; later changes to the list do not reach the page.
Value PaletteNames(CInstance* self, CInstance* other)
{
    const Value names = Game(var::palette_names);
    Value copy = kvl::Call(self, other, fn::NewKVLArray);
    for (int i = 0, n = kvl::Length(names); i < n; ++i)
        kvl::Call(self, other, fn::array_push, {copy, kvl::Slot(names, i)});
    return copy;
}

}  // namespace

KVL_SCRIPT(create_settings_menu)
{
    KVL_FRAME();
    const Builder b{self, other, settings_page};
    b.Run(scr::create_menu_page, {Value(settings_page), Id(scr::settings_page_layout), Value(kMainMenuPage)});
    b.Select("settings_colors", 0, PaletteNames(self, other), kPaletteDefault);
    b.PageTurn("settings_gameplay", gameplay_page);
    b.PageTurn("settings_controls", controls_page);
    b.PageTurn("settings_effects", effects_page);
    b.Toggle("settings_fullscreen", 3);
    b.Slider("settings_volume", 10);
    // Shown only once the game's settings file holds 0 or 1 for it: -1 means never set.
    const Value soundtest = kvl::Script(self, other, scr::get_set_setting, {Value(kSoundTestSlot)});
    if (kvl::Equal(soundtest, Value(1)) || kvl::Equal(soundtest, Value(0)))
        b.Toggle("settings_soundtest", kSoundTestSlot);

    kvl::Script(self, other, scr::create_settings_effects_menu);
    kvl::Script(self, other, scr::create_settings_gameplay_menu);
    kvl::Script(self, other, scr::create_settings_controls_menu);
    kvl::Script(self, other, scr::create_remap_kb_menu);
    kvl::Script(self, other, scr::create_remap_gp_menu);
    return result;
}

KVL_SCRIPT(create_settings_effects_menu)
{
    KVL_FRAME();
    const Builder b{self, other, effects_page};
    b.Run(scr::create_menu_page, {Value(effects_page), Id(scr::settings_page_layout), Value(settings_page)});
    b.Toggle("settings_shake", 2);
    b.Slider("settings_bloom", 6);
    b.Toggle("settings_ripple", 7);
    b.Toggle("settings_particles", 8);
    b.Toggle("settings_flashing", 9);
    return result;
}

KVL_SCRIPT(create_settings_gameplay_menu)
{
    KVL_FRAME();
    const Builder b{self, other, gameplay_page};
    b.Run(scr::create_menu_page, {Value(gameplay_page), Id(scr::settings_page_layout), Value(settings_page)});
    b.Slider("settings_drop_preview", 1);
    b.Select("settings_next_block", 4,
             b.Options({"settings_upper_left", "settings_upper_right", "settings_lower_left", "settings_lower_right"}),
             kCornerDefault);
    b.Toggle("settings_precise_timer", 11);
    return result;
}

KVL_SCRIPT(create_settings_controls_menu)
{
    KVL_FRAME();
    const Builder b{self, other, controls_page};
    b.Run(scr::create_menu_page, {Value(controls_page), Id(scr::settings_page_layout), Value(settings_page)});
    b.Select("settings_move_speed", 5,
             b.Options({"settings_precise", "settings_leisurely", "settings_sticky", "settings_standard",
                        "settings_slick", "settings_reckless"}),
             kMoveSpeedDefault);
    // The delays show the number they store, in sixtieths of a second.
    auto delays = [&] {
        Value a = kvl::Call(self, other, fn::NewKVLArray);
        for (int i = 0; i <= 10; ++i) kvl::Call(self, other, fn::array_push, {a, Value(std::to_string(i).c_str())});
        return a;
    };
    b.Select("settings_kb_move_delay", 14, delays(), kKeyDelayDefault);
    b.Select("settings_gp_move_delay", 15, delays(), kPadDelayDefault);
    // The rumble's description is the longer one.
    b.Run(scr::add_button_toggle_ext, {Value(controls_page), b.T("settings_gamepad_rumble"),
                                       b.T("settings_rumble_extended_description"), Value(13)});
    b.PageTurn("settings_map_keyboard", keys_page);
    b.PageTurn("settings_map_gamepad", pads_page);
    return result;
}

KVL_GLOBAL_SCRIPT(create_settings_menu)
{
    KVL_FRAME();
    const kvl::Target g = kvl::Global();
    kvl::Set(g, var::create_settings_menu, kvl::Method(&kvl_Script_create_settings_menu, self));
    kvl::Set(g, var::create_settings_effects_menu, kvl::Method(&kvl_Script_create_settings_effects_menu, self));
    kvl::Set(g, var::create_settings_gameplay_menu, kvl::Method(&kvl_Script_create_settings_gameplay_menu, self));
    kvl::Set(g, var::create_settings_controls_menu, kvl::Method(&kvl_Script_create_settings_controls_menu, self));
    return result;
}
