// Live tiles, badges, sharing and the other store-platform calls do nothing on this platform;
// games written for those stores still run, and the console says why nothing happened.
#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"

// The arguments are never read, so one handler serves names with any number of them. The answer 0
// also reads as false, which suits a query such as win8_device_touchscreen_available. The message
// is printed on every call, not just the first.
void F_Vexo_Win8_NULL(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = MakeReal(0);
    dbg_csol->Output("Windows8 functionality not supported\n");
}

// Works like the handler above, with its own message so that the console tells the two families of
// calls apart.
void F_Vexo_WinUWP_NULL(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = MakeReal(0);
    dbg_csol->Output("Windows UWP functionality not supported\n");
}

namespace {

// A row holds only what differs between registrations. The handler is not part of it, because all
// rows of a table share one.
struct Stub {
    const char* name;
    int argc;
};

// The table a name stands in decides which handler and message it gets, so a new win8_ name
// belongs here and a uwp_ name in the next table.
const Stub s_win8[] = {
    {"win8_livetile_tile_notification", 4},
    {"win8_livetile_tile_clear", 0},
    {"win8_livetile_badge_notification", 1},
    {"win8_livetile_badge_clear", 0},
    {"win8_livetile_queue_enable", 1},
    {"win8_appbar_enable", 1},
    {"win8_appbar_add_element", 6},
    {"win8_appbar_remove_element", 1},
    {"win8_share_image", 3},
    {"win8_share_screenshot", 2},
    {"win8_share_file", 3},
    {"win8_share_url", 3},
    {"win8_share_text", 3},
    {"win8_settingscharm_add_entry", 2},
    {"win8_settingscharm_add_html_entry", 3},
    {"win8_settingscharm_add_xaml_entry", 4},
    {"win8_settingscharm_set_xaml_property", 4},
    {"win8_settingscharm_get_xaml_property", 3},
    {"win8_settingscharm_remove_entry", 1},
    {"win8_search_enable", 1},
    {"win8_search_disable", 0},
    {"win8_search_add_suggestions", 1},
    {"win8_device_touchscreen_available", 0},
    {"win8_secondarytile_pin", 8},
    {"win8_secondarytile_delete", 1},
    {"win8_secondarytile_badge_notification", 2},
    {"win8_livetile_notification_begin", 1},
    {"win8_livetile_notification_secondary_begin", 2},
    {"win8_livetile_notification_expiry", 1},
    {"win8_livetile_notification_tag", 1},
    {"win8_livetile_notification_text_add", 1},
    {"win8_livetile_notification_image_add", 1},
    {"win8_livetile_notification_end", 0},
};

// The counts are not always those of the win8_ twin: uwp_appbar_add_element takes 7 arguments
// where win8_appbar_add_element takes 6.
const Stub s_uwp[] = {
    {"uwp_livetile_tile_clear", 0},
    {"uwp_livetile_badge_notification", 1},
    {"uwp_livetile_badge_clear", 0},
    {"uwp_livetile_queue_enable", 1},
    {"uwp_secondarytile_pin", 8},
    {"uwp_secondarytile_delete", 1},
    {"uwp_secondarytile_badge_notification", 2},
    {"uwp_secondarytile_tile_clear", 1},
    {"uwp_secondarytile_badge_clear", 1},
    {"uwp_livetile_notification_begin", 1},
    {"uwp_livetile_notification_secondary_begin", 2},
    {"uwp_livetile_notification_expiry", 1},
    {"uwp_livetile_notification_tag", 1},
    {"uwp_livetile_notification_text_add", 1},
    {"uwp_livetile_notification_image_add", 1},
    {"uwp_livetile_notification_end", 0},
    {"uwp_livetile_notification_template_add", 1},
    {"uwp_appbar_enable", 1},
    {"uwp_appbar_add_element", 7},
    {"uwp_appbar_remove_element", 1},
    {"uwp_device_touchscreen_available", 0},
};

}  // namespace

// Walks both tables and registers every row under its own argument count. The names are string
// literals, so their pointers stay valid after this returns.
void InitMetroFunctions()
{
    for (const Stub& s : s_win8) Function_Add(s.name, F_Vexo_Win8_NULL, s.argc, false);
    for (const Stub& s : s_uwp) Function_Add(s.name, F_Vexo_WinUWP_NULL, s.argc, false);
}
