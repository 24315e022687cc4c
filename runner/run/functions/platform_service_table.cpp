// The platform-service table. Most services are absent on a desktop: the rows answer what the
// system knows, do nothing where a service would act, and the other platforms' names answer -1.
#include "runner/run/functions/platform_service_table.h"

#include "runner/builtins/input_sink.h"
#include "runner/builtins/platform_builtins_internal.h"
#include "runner/builtins/platform_unsupported.h"
#include "runner/builtins/interaction_builtins.h"
#include "runner/builtins/virtual_key_builtins.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/timing.h"
#include "runner/data/buffer_vertex.h"
#include "runner/data/ds_builtins.h"
#include "runner/net/platform_services.h"
#include "runner/platform/service_hooks.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/game_file/header.h"
#include "runner/run/functions/platform_display_builtins.h"
#include "runner/run/game_file/platform_setup.h"
#include "runner/script/js_builtins.h"

namespace {

// Sensors and keypads this platform does not have: nothing ever sets these.
float s_accelX = 0, s_accelY = 0, s_accelZ = 0;
bool s_keypadOpen = false;

const char* Text(RValue* args, int i)
{
    const char* t = VXGetString(args, i);
    return t ? t : "";
}

PLATFORM_BUILTIN(F_Vexo_GetTimer) { Platform_SetReal(result, double(Timing_Time())); }
PLATFORM_BUILTIN(F_Vexo_GetPlatform) { Platform_SetReal(result, Vexo_GetPlatform_DoWork()); }
PLATFORM_BUILTIN(F_Vexo_GetDevice) { Platform_SetReal(result, GetDeviceM()); }
PLATFORM_BUILTIN(F_Vexo_GetCPUDetails)
{
    const char* details = GetCPUDetailsM();
    Platform_SetReal(result, details ? std::atof(details) : 0.0);
}
PLATFORM_BUILTIN(F_Vexo_GetConfig) { Platform_SetText(result, g_pConfigName ? g_pConfigName : "Default"); }
PLATFORM_BUILTIN(F_Vexo_GetLanguage) { Platform_SetText(result, GetLanguageString()); }
PLATFORM_BUILTIN(F_Vexo_GetRegion) { Platform_SetText(result, GetRegionString()); }
PLATFORM_BUILTIN(F_Vexo_Permission) { Platform_SetReal(result, 0); }
PLATFORM_BUILTIN(F_CodeIsCompiled) { Platform_SetReal(result, 1); }
PLATFORM_BUILTIN(F_Vexo_GetDPIX) { Platform_SetReal(result, GetDPIX()); }
PLATFORM_BUILTIN(F_Vexo_GetDPIY) { Platform_SetReal(result, GetDPIY()); }
PLATFORM_BUILTIN(F_Vexo_GetDomain) { Platform_SetText(result, "localhost"); }
PLATFORM_BUILTIN(F_BE_Nothing) {}
PLATFORM_BUILTIN(F_Vexo_LeaveRating) { LeaveRating(Text(args, 0), Text(args, 1), Text(args, 2), Text(args, 3)); }
PLATFORM_BUILTIN(F_Vexo_GetTiltX) { Platform_SetReal(result, s_accelX); }
PLATFORM_BUILTIN(F_Vexo_GetTiltY) { Platform_SetReal(result, s_accelY); }
PLATFORM_BUILTIN(F_Vexo_GetTiltZ) { Platform_SetReal(result, s_accelZ); }
PLATFORM_BUILTIN(F_Vexo_IsKeypadOpen) { Platform_SetReal(result, s_keypadOpen ? 1 : 0); }
PLATFORM_BUILTIN(F_Vexo_OSPauseEvent) { Platform_SetReal(result, g_OSPauseEvent ? 1 : 0); }
PLATFORM_BUILTIN(F_Vexo_OSHasFocus) { Platform_SetReal(result, 1); }
PLATFORM_BUILTIN(F_Vexo_IsNetworkConnected)
{
    Platform_SetReal(result, GetIsNetworkConnected(argc > 0 ? VXGetBool(args, 0) : true) ? 1 : 0);
}
PLATFORM_BUILTIN(F_Vexo_PowersaveEnable) { VXPowersaveEnable(VXGetBool(args, 0)); }
PLATFORM_BUILTIN(F_Vexo_LockOrientation)
{
    Platform_SetReal(result, 0);
    if (VXGetInt32(args, 0) > 0) {
        int o = GetOrientation();
        RestrictOrientation(o == 0, o == 1, o == 2, o == 3);
    } else {
        RestrictOrientation(g_AllowedOrientations[0], g_AllowedOrientations[1], g_AllowedOrientations[2],
                            g_AllowedOrientations[3]);
    }
}
PLATFORM_BUILTIN(F_Vexo_AnalyticsEvent) { VXAnalyticsEvent(Text(args, 0)); }
PLATFORM_BUILTIN(F_KVLReleaseMode) { SetDebugMode(VXGetReal(args, 0) < 0.5); }
PLATFORM_BUILTIN(F_ExtensionStubFuncReal) { Platform_SetReal(result, 0); }
PLATFORM_BUILTIN(F_ExtensionStubFuncString) { Platform_SetText(result, ""); }

void Add(const char* name, TRoutine f, int argc) { Function_Add(name, f, argc, false); }

}  // namespace

double Vexo_GetPlatform_DoWork() { return 1.0; }

void SetDebugMode(bool on)
{
    g_DebugMode = on;
    Setup_SetupDataStructureFunctions(on);
    Setup_VertexBufferFunctions(on);
}

void InitVexoFunctions()
{
    PlatformServices_Start();
    InitVirtualKeyFunctions();
    Add("Vexo_LoginAchievements", F_Vexo_LoginAchievements, 0);
    Add("Vexo_LogoutAchievements", F_Vexo_LogoutAchievements, 0);
    Add("Vexo_PostAchievement", F_Vexo_PostAchievement, 2);
    Add("Vexo_PostScore", F_Vexo_PostScore, 2);
    Add("Vexo_AchievementsAvailable", F_Vexo_AchievementsAvailable, 0);
    Add("achievement_available", F_Vexo_AchievementsAvailable, 0);
    Add("achievement_post_score", F_Vexo_PostScore, 2);
    Add("achievement_post", F_Vexo_PostAchievement, 2);
    Add("achievement_increment", F_Vexo_IncrementAchievement, 2);
    Add("achievement_event", F_Vexo_AchievementEvent, 1);
    Add("achievement_login", F_Vexo_LoginAchievements, 0);
    Add("achievement_logout", F_Vexo_LogoutAchievements, 0);
    Add("achievement_reset", F_Vexo_AchievementReset, 0);
    Add("achievement_show_achievements", F_Vexo_AchievementsShowAchievements, 0);
    Add("achievement_show", F_Vexo_AchievementsShow, 2);
    Add("achievement_show_leaderboards", F_Vexo_AchievementsShowLeaderboards, 0);
    Add("achievement_load_friends", F_Vexo_AchievementsLoadFriends, 0);
    Add("achievement_load_leaderboard", F_Vexo_AchievementLoadLeaderboard, 4);
    Add("achievement_get_pic", F_Vexo_Achievement_GetPic, 1);
    Add("achievement_get_info", F_Vexo_Achievement_GetInfo, 1);
    Add("achievement_load_progress", F_Vexo_AchievementLoadProgress, 0);
    Add("achievement_send_challenge", F_Vexo_AchievementSendChallenge, 5);
    Add("achievement_get_challenges", F_Vexo_AchievementGetChallenges, 0);
    Add("achievement_show_challenge_notifications", F_Vexo_AchievementShowChallengeNotifications, 3);
    Add("cloud_file_save", F_Vexo_CloudFileSave, 2);
    Add("cloud_string_save", F_Vexo_CloudStringSave, 2);
    Add("cloud_synchronise", F_Vexo_CloudSynchronise, 0);
    Add("Vexo_OpenURL", F_Vexo_OpenURL, 1);
    Add("Vexo_OpenURL_ext", F_Vexo_OpenURL_ext, 2);
    Add("Vexo_OpenURL_full", F_Vexo_OpenURL_full, 3);
    Add("url_open", F_Vexo_OpenURL, 1);
    Add("url_open_ext", F_Vexo_OpenURL_ext, 2);
    Add("url_open_full", F_Vexo_OpenURL_full, 3);
    Add("url_get_domain", F_Vexo_GetDomain, 1);
    // Clickable page elements exist only in a browser.
    Add("clickable_add", F_BE_Nothing, 6);
    Add("clickable_add_ext", F_BE_Nothing, 8);
    Add("clickable_change", F_BE_Nothing, 4);
    Add("clickable_change_ext", F_BE_Nothing, 5);
    Add("clickable_delete", F_BE_Nothing, 1);
    Add("clickable_exists", F_BE_Nothing, 1);
    Add("clickable_set_style", F_BE_Nothing, 2);
    Add("shop_leave_rating", F_Vexo_LeaveRating, 4);
    Add("Vexo_GetTimer", F_Vexo_GetTimer, 0);
    Add("Vexo_GetPlatform", F_Vexo_GetPlatform, 0);
    Add("Vexo_GetDevice", F_Vexo_GetDevice, 0);
    Add("Vexo_GetCPUDetails", F_Vexo_GetCPUDetails, 0);
    Add("Vexo_GetConfig", F_Vexo_GetConfig, 0);
    Add("get_timer", F_Vexo_GetTimer, 0);
    Add("os_get_config", F_Vexo_GetConfig, 0);
    Add("os_get_info", F_Vexo_OsGetInfo, 0);
    Add("os_get_language", F_Vexo_GetLanguage, 0);
    Add("os_get_region", F_Vexo_GetRegion, 0);
    Add("os_request_permission", F_Vexo_Permission, 1);
    Add("os_check_permission", F_Vexo_Permission, 1);
    Add("code_is_compiled", F_CodeIsCompiled, 0);
    Add("display_get_dpi_x", F_Vexo_GetDPIX, 0);
    Add("display_get_dpi_y", F_Vexo_GetDPIY, 0);
    Add("display_set_gui_size", F_Vexo_SetGUISize, 2);
    Add("display_get_gui_width", F_Vexo_GetGUIWidth, 0);
    Add("display_get_gui_height", F_Vexo_GetGUIHeight, 0);
    Add("display_set_gui_maximise", F_Vexo_SetGUIMaximise, 2);
    Add("display_set_gui_maximize", F_Vexo_SetGUIMaximise, 2);
    Add("Vexo_OF_StartDashboard", F_Vexo_OF_StartDashboard, 0);
    Add("Vexo_OF_AddAchievement", F_Vexo_OF_AddAchievement, 2);
    Add("Vexo_OF_AddLeaderboard", F_Vexo_OF_AddLeaderboard, 3);
    Add("Vexo_OF_SendChallenge", F_Vexo_OF_SendChallenge, 3);
    Add("Vexo_OF_SendInvite", F_Vexo_OF_SendInvite, 1);
    Add("Vexo_OF_SendSocial", F_Vexo_OF_SendSocial, 3);
    Add("Vexo_OF_SetURL", F_Vexo_OF_SetURL, 1);
    Add("Vexo_OF_AcceptChallenge", F_Vexo_OF_AcceptChallenge, 0);
    Add("Vexo_OF_IsOnline", F_Vexo_Achievement_IsOnline, 0);
    Add("Vexo_OF_SendChallengeResult", F_Vexo_OF_SendChallengeResult, 2);
    Add("openfeint_start", F_Vexo_OF_StartDashboard, 0);
    Add("achievement_map_achievement", F_Vexo_OF_AddAchievement, 2);
    Add("achievement_map_leaderboard", F_Vexo_OF_AddLeaderboard, 3);
    Add("openfeint_send_challenge", F_Vexo_OF_SendChallenge, 3);
    Add("openfeint_send_invite", F_Vexo_OF_SendInvite, 1);
    Add("openfeint_send_social", F_Vexo_OF_SendSocial, 3);
    Add("openfeint_set_url", F_Vexo_OF_SetURL, 1);
    Add("openfeint_accept_challenge", F_Vexo_OF_AcceptChallenge, 0);
    Add("achievement_login_status", F_Vexo_Achievement_IsOnline, 0);
    Add("openfeint_send_result", F_Vexo_OF_SendChallengeResult, 2);
    Add("Vexo_MouseCheckButton", F_Vexo_MouseCheckButton, 2);
    Add("device_mouse_check_button", F_Vexo_MouseCheckButton, 2);
    Add("Vexo_MouseCheckButtonPressed", F_Vexo_MouseCheckButtonPressed, 2);
    Add("device_mouse_check_button_pressed", F_Vexo_MouseCheckButtonPressed, 2);
    Add("Vexo_MouseCheckButtonReleased", F_Vexo_MouseCheckButtonReleased, 2);
    Add("device_mouse_check_button_released", F_Vexo_MouseCheckButtonReleased, 2);
    Add("Vexo_MouseX", F_Vexo_MouseX, 1);
    Add("device_mouse_x", F_Vexo_MouseX, 1);
    Add("Vexo_MouseY", F_Vexo_MouseY, 1);
    Add("device_mouse_y", F_Vexo_MouseY, 1);
    Add("Vexo_MouseXRaw", F_Vexo_MouseXRaw, 1);
    Add("device_mouse_raw_x", F_Vexo_MouseXRaw, 1);
    Add("Vexo_MouseYRaw", F_Vexo_MouseYRaw, 1);
    Add("device_mouse_raw_y", F_Vexo_MouseYRaw, 1);
    Add("device_mouse_x_to_gui", F_MouseXToGUI, 1);
    Add("device_mouse_y_to_gui", F_MouseYToGUI, 1);
    Add("Vexo_GetTiltX", F_Vexo_GetTiltX, 0);
    Add("device_get_tilt_x", F_Vexo_GetTiltX, 0);
    Add("Vexo_GetTiltY", F_Vexo_GetTiltY, 0);
    Add("device_get_tilt_y", F_Vexo_GetTiltY, 0);
    Add("Vexo_GetTiltZ", F_Vexo_GetTiltZ, 0);
    Add("device_get_tilt_z", F_Vexo_GetTiltZ, 0);
    Add("Vexo_IsKeypadOpen", F_Vexo_IsKeypadOpen, 0);
    Add("device_is_keypad_open", F_Vexo_IsKeypadOpen, 0);
    Add("os_is_paused", F_Vexo_OSPauseEvent, 0);
    Add("window_has_focus", F_Vexo_OSHasFocus, 0);
    Add("base64_encode", F_Vexo_Base64Encode, 1);
    Add("base64_decode", F_Vexo_Base64Decode, 1);
    Add("md5_string_unicode", F_Vexo_MD5Unicode, 1);
    Add("md5_string_utf8", F_Vexo_MD5Utf8, 1);
    Add("md5_file", F_Vexo_MD5File, 1);
    Add("sha1_string_unicode", F_Vexo_SHA1Unicode, 1);
    Add("sha1_string_utf8", F_Vexo_SHA1Utf8, 1);
    Add("sha1_file", F_Vexo_SHA1File, 1);
    Add("os_is_network_connected", F_Vexo_IsNetworkConnected, 0);
    Add("os_powersave_enable", F_Vexo_PowersaveEnable, 1);
    Add("os_lock_orientation", F_Vexo_LockOrientation, 1);
    Add("analytics_event", F_Vexo_AnalyticsEvent, 1);
    Add("analytics_event_ext", F_Vexo_AnalyticsEventExt, -1);
    RegisterPhoneTileFunctions();
    Add("kvl_release_mode", F_KVLReleaseMode, 1);
    Add("application_surface_draw_enable", F_KVLApplicationSurfaceDrawEnable, 1);
    Add("application_get_position", F_ApplicationGetPos, 0);
    Add("application_surface_enable", F_AppSurfaceEnable, 1);
    Add("application_surface_is_enabled", F_AppSurfaceIsEnabled, 0);
    Add("extension_stubfunc_real", F_ExtensionStubFuncReal, 0);
    Add("extension_stubfunc_string", F_ExtensionStubFuncString, 0);
    RegisterUnsupportedNames_BeforeInputPlayback();
    InitInputPlaybackFunctions();
    RegisterUnsupportedNames_AfterInputPlayback();
    InitJavaScriptFunctions();
}
