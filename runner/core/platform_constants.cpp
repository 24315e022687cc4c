// The platform-service constants: operating systems, devices, browsers, the online services'
// event kinds, asset and data-structure kinds and the on-screen keyboard's options. Registered
// after the fixed constants, so a name both lists carry takes this list's value.
#include <initializer_list>

#include "runner/core/constants.h"

// Null counts as false. InitVexoFunctionConstants asks it once per call, so it has to be set
// before that call to have an effect.
bool (*g_pfnConstantsNewGeneration)() = nullptr;

namespace {

struct SNamed {
    const char* name;
    double value;
};

void Listed(std::initializer_list<SNamed> entries)
{
    for (const SNamed& e : entries) AddRealConstant(e.name, e.value);
}

// The position in the list decides the value, so a name put in the middle shifts each one after
// it, and a gap in the values needs a separate call. The count runs in `first`, the function's own
// copy.
void Numbered(double first, std::initializer_list<const char*> names)
{
    for (const char* n : names) AddRealConstant(n, first++);
}

void OperatingSystems(bool newGeneration)
{
    Listed({{"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}});
    // Value 2 is left without a name in the new-generation mode. The next list starts at an
    // explicit 3, so os_ios is 3 and os_amazon 19 in both modes.
    if (!newGeneration) AddRealConstant("os_psp", 2);
    Numbered(3,
             {"os_ios", "os_android", "os_symbian", "os_linux", "os_winphone", "os_tizen", "os_win8native", "os_wiiu",
              "os_3ds", "os_psvita", "os_bb10", "os_ps4", "os_xboxone", "os_ps3", "os_xbox360", "os_uwp", "os_amazon"});
    // Compiled-code builds report their system with bit 16 set.
    Numbered(65536, {"os_llvm_win32", "os_llvm_macosx", "os_llvm_psp", "os_llvm_ios", "os_llvm_android",
                     "os_llvm_symbian", "os_llvm_linux", "os_llvm_winphone"});
}

// Three separate calls because each group counts from 0 again: kbv_type_ascii, kbv_returnkey_go
// and kbv_autocapitalize_words are all 1.
void OnScreenKeyboard()
{
    Numbered(0, {"kbv_type_default", "kbv_type_ascii", "kbv_type_url", "kbv_type_email", "kbv_type_numbers",
                 "kbv_type_phone", "kbv_type_phone_name"});
    Numbered(0, {"kbv_returnkey_default", "kbv_returnkey_go", "kbv_returnkey_google", "kbv_returnkey_join",
                 "kbv_returnkey_next", "kbv_returnkey_route", "kbv_returnkey_search", "kbv_returnkey_send",
                 "kbv_returnkey_yahoo", "kbv_returnkey_done", "kbv_returnkey_continue", "kbv_returnkey_emergency"});
    Numbered(0, {"kbv_autocapitalize_none", "kbv_autocapitalize_words", "kbv_autocapitalize_sentences",
                 "kbv_autocapitalize_characters"});
}

}  // namespace

void InitVexoFunctionConstants()
{
    // Read once and kept, so that os_psp and the keyboard names are decided by the same answer:
    // one run registers either the first or the second, not both.
    bool newGeneration = g_pfnConstantsNewGeneration && g_pfnConstantsNewGeneration();
    OperatingSystems(newGeneration);
    // Written as pairs because the values neither run in sequence nor are unique: device_ios_ipad
    // and device_tablet are both 2, so the number alone does not tell them apart.
    Listed({{"device_ios_unknown", -1},
            {"device_ios_iphone", 0},
            {"device_ios_iphone_retina", 1},
            {"device_ios_ipad", 2},
            {"device_ios_ipad_retina", 3},
            {"device_ios_iphone5", 4},
            {"device_emulator", 256},
            {"device_tablet", 2}});
    // Starting at -1 puts browser_unknown at 0 and browser_ie at 1, up to browser_ie_mobile at 10.
    Numbered(-1, {"browser_not_a_browser", "browser_unknown", "browser_ie", "browser_firefox", "browser_chrome",
                  "browser_safari", "browser_safari_mobile", "browser_opera", "browser_android_default",
                  "browser_windows_store", "browser_tizen", "browser_ie_mobile"});
    Numbered(0, {"of_challenge_win", "of_challenge_lose", "of_challenge_tie"});
    Numbered(0, {"leaderboard_type_number", "leaderboard_type_time_mins_secs"});
    // 1012 to 1014 have no names.
    Numbered(1002, {"achievement_our_info", "achievement_friends_info", "achievement_leaderboard_info",
                    "achievement_achievement_info", "achievement_pic_loaded", "achievement_challenge_completed",
                    "achievement_challenge_completed_by_remote", "achievement_challenge_received",
                    "achievement_challenge_list_received", "achievement_challenge_launched"});
    // The ten names before end at 1011, so this one needs its own call to land on 1015.
    AddRealConstant("achievement_stat_event", 1015);
    Numbered(0, {"achievement_filter_all_players", "achievement_filter_friends_only",
                 "achievement_filter_favorites_only", "achievement_filter_friends_alt"});
    Numbered(0, {"achievement_type_achievement_challenge", "achievement_type_achievement_score"});
    // The -1 is for asset_unknown alone; the real kinds count from asset_object at 0 to
    // asset_animationcurve at 12.
    Numbered(-1, {"asset_unknown", "asset_object", "asset_sprite", "asset_sound", "asset_room", "asset_background",
                  "asset_path", "asset_script", "asset_font", "asset_timeline", "asset_tiles", "asset_shader",
                  "asset_sequence", "asset_animationcurve"});
    // These count from 1, so 0 names no structure kind; ds_type_priority is 6.
    Numbered(1, {"ds_type_map", "ds_type_list", "ds_type_stack", "ds_type_queue", "ds_type_grid", "ds_type_priority"});
    if (newGeneration) OnScreenKeyboard();
}
