// The keyboard and gamepad remap pages: Back, Apply and Reset, then a row per verb the player may
// rebind (the pad has no screenshot row), each holding that verb's codes as they are bound now,
// an add mark while fewer than three are, a remove mark from two entries on. Edits stay on the
// page until Apply or the next build.
#include "game/screens/settings_screens.h"

using namespace settings_screens;

namespace {

struct Row {
    int verb;
    const char* label;
    const char* description;
};

constexpr int kScreenshotVerb = 12;
constexpr Row kRows[] = {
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
    {kScreenshotVerb, "mapping_screenshot", "mapping_screenshot_description"},
};

void Build(CInstance* self, CInstance* other, int page, bool gamepad)
{
    const Value p(page);
    kvl::Script(self, other, scr::create_menu_page, {p, Id(scr::remap_page_layout), Value(controls_page)});
    kvl::Script(
        self, other, scr::add_button_page_turn_ext,
        {p, Text(self, other, "settings_back"), Text(self, other, "settings_back_description"), Value(controls_page)});
    const struct {
        const char* label;
        const char* description;
        int script;
    } commands[] = {{"settings_apply", "settings_apply_description", scr::apply_remapping},
                    {"settings_reset", "settings_reset_description", scr::reset_remapping}};
    for (const auto& c : commands) {
        Value description = Text(self, other, c.description);
        description += Value("\n");
        description += Text(self, other, "mapping_affects_all_profiles");
        kvl::Script(self, other, scr::add_button_script_ext,
                    {p, Text(self, other, c.label), description, Id(c.script), kvl::Bool(gamepad)});
    }
    for (const Row& r : kRows) {
        if (gamepad && r.verb == kScreenshotVerb) continue;
        kvl::Script(self, other, scr::add_remap_button,
                    {p, Text(self, other, r.label), Text(self, other, r.description), Value(r.verb),
                     gamepad ? kvl::Bool(true) : kvl::Undefined()});
    }
}

}  // namespace

KVL_SCRIPT(create_remap_kb_menu)
{
    KVL_FRAME();
    Build(self, other, keys_page, false);
    return result;
}

KVL_SCRIPT(create_remap_gp_menu)
{
    KVL_FRAME();
    Build(self, other, pads_page, true);
    return result;
}

KVL_GLOBAL_SCRIPT(create_remap_kb_menu)
{
    KVL_FRAME();
    const kvl::Target g = kvl::Global();
    kvl::Set(g, var::create_remap_kb_menu, kvl::Method(&kvl_Script_create_remap_kb_menu, self));
    kvl::Set(g, var::create_remap_gp_menu, kvl::Method(&kvl_Script_create_remap_gp_menu, self));
    return result;
}
