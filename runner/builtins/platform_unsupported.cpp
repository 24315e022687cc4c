// The names of other platforms' services, bound to the not-supported stub: a game written for
// several platforms loads here, and each such call answers -1 and nothing else.
#include "runner/builtins/platform_unsupported.h"

#include "runner/core/function_table.h"
#include "runner/core/value.h"

namespace {

// Keeps tables of script function names that belong to other platforms and binds every one of them
// to a single stub that answers -1. Two registration functions walk the tables in a fixed order,
// in two halves, so that a caller can register other functions in between. UnsupportedNames walks
// the same tables in the same order and returns them as one list. The tables are constant and hold
// the only copy of each name and argument count, so a row added to one of them reaches both the
// registration and the list.
struct SUnsupported {
    // Points at a string literal, which lives as long as the program. Function_Add and the list
    // from UnsupportedNames are both given this pointer, so a row built from a temporary string
    // would leave them pointing at freed memory.
    const char* name;
    int argc;  // -1: any
};

// PlayStation 4
const SUnsupported kPs4[] = {
    {"ps4_share_screenshot_enable", 1}, {"ps4_share_video_enable", 1},   {"ps4_touchpad_mouse_enable", 1},
    {"ps4_gamepad_reset_color", 1},     {"ps4_gamepad_reset_colour", 1},
};

// Xbox One
const SUnsupported kXboxOne[] = {
    {"xboxone_get_user_count", 0},
    {"xboxone_generate_player_session_id", 0},
    {"xboxone_get_savedata_user", 0},
    {"xboxone_get_file_error", 0},
    {"xboxone_was_terminated", 0},
    {"xboxone_is_suspending", 0},
    {"xboxone_is_constrained", 0},
    {"xboxone_suspend", 0},
    {"xboxone_get_user", 1},
    {"xboxone_get_activating_user", 1},
    {"xboxone_user_is_active", 1},
    {"xboxone_user_is_guest", 1},
    {"xboxone_user_is_signed_in", 1},
    {"xboxone_user_is_remote", 1},
    {"xboxone_gamedisplayname_for_user", 1},
    {"xboxone_appdisplayname_for_user", 1},
    {"xboxone_user_id_for_user", 1},
    {"xboxone_agegroup_for_user", 1},
    {"xboxone_gamerscore_for_user", 1},
    {"xboxone_reputation_for_user", 1},
    {"xboxone_user_for_pad", 1},
    {"xboxone_pad_count_for_user", 1},
    {"xboxone_set_savedata_user", 1},
    {"xboxone_show_help", 1},
    {"xboxone_stats_get_stat_names", 1},
    {"xboxone_stats_add_user", 1},
    {"xboxone_stats_remove_user", 1},
    {"xboxone_matchmaking_start", 1},
    {"xboxone_matchmaking_stop", 1},
    {"xboxone_matchmaking_session_get_users", 1},
    {"xboxone_matchmaking_session_leave", 1},
    {"xboxone_matchmaking_set_find_timeout", 1},
    {"xboxone_chat_get_muted", 1},
    {"xboxone_chat_add_user", 1},
    {"xboxone_chat_remove_user", 1},
    {"xboxone_set_service_configuration_id", 1},
    {"xboxone_pad_for_user", 2},
    {"xboxone_sponsor_for_user", 2},
    {"xboxone_show_account_picker", 2},
    {"xboxone_show_profile_card_for_user", 2},
    {"xboxone_verify_string_async", 2},
    {"xboxone_stats_setup", 2},
    {"xboxone_stats_delete_stat", 2},
    {"xboxone_stats_get_stat", 2},
    {"xboxone_stats_flush_user", 2},
    {"xboxone_matchmaking_set_joinable_session", 2},
    {"xboxone_chat_add_user_to_channel", 2},
    {"xboxone_chat_remove_user_from_channel", 2},
    {"xboxone_chat_set_muted", 2},
    {"xboxone_check_privilege", 3},
    {"xboxone_stats_set_stat_real", 3},
    {"xboxone_stats_set_stat_int", 3},
    {"xboxone_stats_set_stat_string", 3},
    {"xboxone_achievements_set_progress", 3},
    {"xboxone_set_rich_presence", 3},
    {"xboxone_matchmaking_find", 3},
    {"xboxone_matchmaking_send_invites", 3},
    {"xboxone_matchmaking_join_session", 3},
    {"xboxone_chat_set_communication_relationship", 3},
    {"xboxone_sprite_add_from_gamerpicture", 4},
    {"xboxone_matchmaking_create", 4},
    {"xboxone_matchmaking_join_invite", 4},
    {"xboxone_read_player_leaderboard", 4},
    {"xboxone_stats_get_leaderboard", 6},
    {"xboxone_stats_get_social_leaderboard", 7},
    {"xboxone_fire_event", -1},
    {"xboxone_get_stats_for_user", -1},
};

// Xbox Live
const SUnsupported kXboxLive[] = {
    {"xboxlive_get_user_count", 0},
    {"xboxlive_generate_player_session_id", 0},
    {"xboxlive_get_savedata_user", 0},
    {"xboxlive_get_file_error", 0},
    {"xboxlive_get_user", 1},
    {"xboxlive_get_activating_user", 1},
    {"xboxlive_user_is_active", 1},
    {"xboxlive_user_is_guest", 1},
    {"xboxlive_user_is_signed_in", 1},
    {"xboxlive_user_is_signing_in", 1},
    {"xboxlive_user_is_remote", 1},
    {"xboxlive_gamedisplayname_for_user", 1},
    {"xboxlive_appdisplayname_for_user", 1},
    {"xboxlive_user_id_for_user", 1},
    {"xboxlive_agegroup_for_user", 1},
    {"xboxlive_gamerscore_for_user", 1},
    {"xboxlive_reputation_for_user", 1},
    {"xboxlive_user_for_pad", 1},
    {"xboxlive_pad_count_for_user", 1},
    {"xboxlive_set_savedata_user", 1},
    {"xboxlive_stats_get_stat_names", 1},
    {"xboxlive_stats_add_user", 1},
    {"xboxlive_stats_remove_user", 1},
    {"xboxlive_matchmaking_start", 1},
    {"xboxlive_matchmaking_stop", 1},
    {"xboxlive_matchmaking_session_get_users", 1},
    {"xboxlive_matchmaking_session_leave", 1},
    {"xboxlive_matchmaking_set_find_timeout", 1},
    {"xboxlive_chat_get_muted", 1},
    {"xboxlive_chat_add_user", 1},
    {"xboxlive_chat_remove_user", 1},
    {"xboxlive_set_service_configuration_id", 1},
    {"xboxlive_pad_for_user", 2},
    {"xboxlive_sponsor_for_user", 2},
    {"xboxlive_show_account_picker", 2},
    {"xboxlive_show_profile_card_for_user", 2},
    {"xboxlive_verify_string_async", 2},
    {"xboxlive_stats_setup", 2},
    {"xboxlive_stats_delete_stat", 2},
    {"xboxlive_stats_get_stat", 2},
    {"xboxlive_stats_flush_user", 2},
    {"xboxlive_matchmaking_set_joinable_session", 2},
    {"xboxlive_chat_add_user_to_channel", 2},
    {"xboxlive_chat_remove_user_from_channel", 2},
    {"xboxlive_chat_set_muted", 2},
    {"xboxlive_stats_set_stat_real", 3},
    {"xboxlive_stats_set_stat_int", 3},
    {"xboxlive_stats_set_stat_string", 3},
    {"xboxlive_achievements_set_progress", 3},
    {"xboxlive_set_rich_presence", 3},
    {"xboxlive_matchmaking_send_invites", 3},
    {"xboxlive_matchmaking_join_session", 3},
    {"xboxlive_chat_set_communication_relationship", 3},
    {"xboxlive_sprite_add_from_gamerpicture", 4},
    {"xboxlive_read_player_leaderboard", 4},
    {"xboxlive_matchmaking_join_invite", 4},
    {"xboxlive_stats_get_leaderboard", 6},
    {"xboxlive_stats_get_social_leaderboard", 7},
    {"xboxlive_gamertag_for_user", -1},
    {"xboxlive_get_token_and_signature", -1},
    {"xboxlive_fire_event", -1},
    {"xboxlive_get_stats_for_user", -1},
    {"xboxlive_matchmaking_create", -1},
    {"xboxlive_matchmaking_find", -1},
};

// Universal Windows Platform
const SUnsupported kUwp[] = {
    {"uwp_was_terminated", 0}, {"uwp_is_suspending", 0}, {"uwp_is_constrained", 0},
    {"uwp_suspend", 0},        {"uwp_show_help", 1},     {"uwp_check_privilege", 3},
};

// PlayStation Network
const SUnsupported kPsn[] = {
    {"psn_default_user_name", 0},
    {"psn_exit_np_libs", 0},
    {"psn_tick_error_dialog", 0},
    {"psn_default_user", 0},
    {"psn_matchmaking_create_game_session", 0},
    {"psn_load_modules", 0},
    {"psn_tick", 0},
    {"psn_name_for_pad", 1},
    {"psn_account_id_for_pad", 1},
    {"psn_get_trophy_unlock_state", 1},
    {"psn_name_for_user", 1},
    {"psn_user_for_pad", 1},
    {"psn_set_content_restriction", 1},
    {"psn_get_avatar_url", 1},
    {"psn_mask_profanity", 1},
    {"psn_init_trophy", 1},
    {"psn_init_leaderboard", 1},
    {"psn_np_status", 1},
    {"psn_show_error_dialog", 1},
    {"psn_communication_restriction_status", 1},
    {"psn_save_data_backup", 2},
    {"psn_unlock_trophy", 2},
    {"psn_get_leaderboard_score", 2},
    {"psn_check_np_availability", 2},
    {"psn_get_tus_data", 2},
    {"psn_get_tus_variable", 2},
    {"psn_delete_tus_data", 2},
    {"psn_content_restriction_add", 2},
    {"psn_init_np_libs", 3},
    {"psn_post_leaderboard_score", 3},
    {"psn_set_tus_variable", 3},
    {"psn_post_uds_event", 3},
    {"psn_get_leaderboard_score_range", 4},
    {"psn_post_leaderboard_score_comment", 4},
    {"psn_get_friends_scores", 4},
    {"psn_set_tus_data", 4},
};

// Console matchmaking
const SUnsupported kMatchmaking[] = {
    {"matchmaking_reset_create_params", 0}, {"matchmaking_reset_find_params", 0},
    {"matchmaking_session_find", 0},        {"matchmaking_stop", 0},
    {"matchmaking_tick_invites", 0},        {"matchmaking_session_get_users", 1},
    {"matchmaking_session_get_owner", 1},   {"matchmaking_session_set_closed", 1},
    {"matchmaking_session_set_open", 1},    {"matchmaking_session_set_hidden", 1},
    {"matchmaking_session_join", 1},        {"matchmaking_session_leave", 1},
    {"matchmaking_session_update", 1},      {"matchmaking_session_invite_start", 1},
    {"matchmaking_join_invite", 1},         {"matchmaking_add_create_param", 2},
    {"matchmaking_session_create", 2},      {"matchmaking_start", 2},
    {"matchmaking_add_find_param", 3},      {"matchmaking_send_invites", 3},
    {"matchmaking_send_invites_no_ui", 4},
};

// Movie recording of the web game service
const SUnsupported kMovieRecording[] = {
    {"wbq_pause_movie_recording", 0},
    {"wbq_resume_movie_recording", 0},
    {"wbq_stop_movie_recording", 1},
    {"wbq_start_movie_recording", 4},
};

// PlayStation 5
const SUnsupported kPs5[] = {
    {"ps5_share_features_enable", 1},
    {"ps5_share_features_disable", 1},
    {"ps5_gamepad_reset_color", 1},
    {"ps5_gamepad_reset_colour", 1},
    {"ps5_set_high_frame_rate", 1},
    {"ps5_gamepad_set_vibration_mode", 2},
    {"ps5_gamepad_set_trigger_effect_off", 2},
    {"ps5_gamepad_get_trigger_effect_state", 2},
    {"ps5_gamepad_set_trigger_effect_feedback", 3},
    {"ps5_gamepad_set_trigger_effect_weapon", 5},
    {"ps5_gamepad_set_trigger_effect_vibration", 5},
};

// Video playback
const SUnsupported kVideo[] = {
    {"video_close", 0},
    {"video_draw", 0},
    {"video_open", 1},
    {"video_set_volume", 1},
};

// Nintendo Switch
const SUnsupported kSwitch[] = {
    {"switch_get_operation_mode", 0},
    {"switch_get_performance_mode", 0},
    {"switch_language_get_desired_language", 0},
    {"switch_controller_vibration_permitted", 0},
    {"switch_controller_show_strap_guide", 0},
    {"switch_controller_support_show", 0},
    {"switch_controller_support_set_defaults", 0},
    {"switch_controller_support_get_player_count", 0},
    {"switch_controller_support_get_selected_id", 0},
    {"switch_controller_joycon_get_holdtype", 0},
    {"switch_controller_get_supported_styles", 0},
    {"switch_controller_get_handheld_activation_mode", 0},
    {"switch_screenshot_disable", 0},
    {"switch_screenshot_enable", 0},
    {"switch_recording_enable", 0},
    {"switch_recording_disable", 0},
    {"switch_save_data_commit", 0},
    {"switch_save_data_unmount", 0},
    {"switch_accounts_get_accounts", 0},
    {"switch_accounts_open_preselected_user", 0},
    {"switch_controller_get_default_joycon_assignment", 0},
    {"switch_controller_start_lr_assignment", 0},
    {"switch_controller_stop_lr_assignment", 0},
    {"switch_error_begin", 0},
    {"switch_error_end", 0},
    {"switch_free_communication_end", 0},
    {"switch_free_communication_available", 0},
    {"switch_set_cpu_boost_mode", 1},
    {"switch_get_performance_config", 1},
    {"switch_set_local_network_mode", 1},
    {"switch_controller_support_set_show_explain_text", 1},
    {"switch_controller_support_set_show_identification_colors", 1},
    {"switch_controller_support_set_show_identification_colours", 1},
    {"switch_controller_support_set_left_justify", 1},
    {"switch_controller_support_set_permit_joycon_dual", 1},
    {"switch_controller_support_set_singleplayer_only", 1},
    {"switch_controller_support_set_maintain_connections", 1},
    {"switch_controller_support_set_player_min", 1},
    {"switch_controller_support_set_player_max", 1},
    {"switch_controller_joycon_set_holdtype", 1},
    {"switch_controller_joycon_left_connected", 1},
    {"switch_controller_joycon_right_connected", 1},
    {"switch_controller_set_supported_styles", 1},
    {"switch_controller_set_handheld_activation_mode", 1},
    {"switch_controller_get_sixaxis_handle_count", 1},
    {"switch_screenshot_set_orientation", 1},
    {"switch_save_data_mount", 1},
    {"switch_theme_set", 1},
    {"switch_accounts_get_nickname", 1},
    {"switch_accounts_get_handle", 1},
    {"switch_accounts_open_user", 1},
    {"switch_accounts_close_user", 1},
    {"switch_accounts_login_user", 1},
    {"switch_accounts_is_user_open", 1},
    {"switch_accounts_is_user_online", 1},
    {"switch_accounts_get_online_token", 1},
    {"switch_accounts_network_service_available", 1},
    {"switch_irsensor_get_mode", 1},
    {"switch_accounts_get_netid", 1},
    {"switch_irsensor_cluster_config_set_defaults", 1},
    {"switch_irsensor_cluster_create_state_buffer", 1},
    {"switch_irsensor_moment_config_set_defaults", 1},
    {"switch_irsensor_moment_create_state_buffer", 1},
    {"switch_irsensor_image_config_set_defaults", 1},
    {"switch_irsensor_image_create_state_buffers", 1},
    {"switch_irsensor_hand_create_state_buffers", 1},
    {"switch_bnvib_load", 1},
    {"switch_bnvib_unload", 1},
    {"switch_bnvib_is_looping", 1},
    {"switch_bnvib_get_loop_end_position", 1},
    {"switch_bnvib_get_loop_interval", 1},
    {"switch_bnvib_get_loop_start_position", 1},
    {"switch_bnvib_get_length", 1},
    {"switch_bnvib_get_sampling_rate", 1},
    {"switch_matchmaking_start", 1},
    {"switch_matchmaking_stop", 1},
    {"switch_gameserver_logout_user", 1},
    {"switch_controller_set_default_joycon_assignment", 1},
    {"switch_error_show_os_code", 1},
    {"switch_error_get_os_code_info", 1},
    {"switch_error_set_application_code", 1},
    {"switch_error_set_dialog_message", 1},
    {"switch_error_set_fullscreen_message", 1},
    {"switch_error_set_language_code", 1},
    {"switch_free_communication_start", 1},
    {"switch_check_profanity", 1},
    {"switch_mask_profanity", 1},
    {"switch_set_performance_config", 2},
    {"switch_controller_support_set_identification_color", 2},
    {"switch_controller_support_set_identification_colour", 2},
    {"switch_controller_support_set_explain_text", 2},
    {"switch_controller_set_gyro_zero_drift_mode", 2},
    {"switch_controller_is_sensor_fusion_enabled", 2},
    {"switch_controller_get_sensor_fusion_params", 2},
    {"switch_controller_reset_sensor_fusion_params", 2},
    {"switch_add_ssl_certificate", 2},
    {"switch_irsensor_set_mode", 2},
    {"switch_irsensor_common_config_set_exposure_time", 2},
    {"switch_irsensor_common_config_set_light_target", 2},
    {"switch_irsensor_common_config_set_gain", 2},
    {"switch_irsensor_common_config_is_negative_image_used", 2},
    {"switch_irsensor_cluster_config_set_object_pixel_count_min", 2},
    {"switch_irsensor_cluster_config_set_object_pixel_count_max", 2},
    {"switch_irsensor_cluster_config_set_object_intensity_min", 2},
    {"switch_irsensor_cluster_config_set_external_light_filtering", 2},
    {"switch_irsensor_moment_config_set_preprocess", 2},
    {"switch_irsensor_moment_config_set_preprocess_intensity_threshold", 2},
    {"switch_irsensor_image_config_set_format", 2},
    {"switch_irsensor_image_config_set_orig_format", 2},
    {"switch_irsensor_image_config_set_trimming_format", 2},
    {"switch_irsensor_image_config_set_external_light_filtering", 2},
    {"switch_irsensor_hand_config_set_mode", 2},
    {"switch_bnvib_get_value", 2},
    {"switch_matchmaking_session_leave", 2},
    {"switch_matchmaking_session_join", 2},
    {"switch_controller_get_gyro_zero_drift_mode", 3},
    {"switch_controller_enable_sensor_fusion", 3},
    {"switch_irsensor_image_config_set_trimming_start", 3},
    {"switch_matchmaking_session_find", 3},
    {"switch_gameserver_login_user", 3},
    {"switch_leaderboard_post_score", 3},
    {"switch_controller_set_sensor_fusion_params", 4},
    {"switch_irsensor_common_config_set_all", 5},
    {"switch_irsensor_cluster_config_set_window_of_interest", 5},
    {"switch_irsensor_moment_config_set_window_of_interest", 5},
    {"switch_controller_vibrate_hd", 6},
    {"switch_matchmaking_session_create", 7},
    {"switch_matchmaking_session_autojoin", 7},
    {"switch_controller_support_set_all", 8},
    {"switch_controller_acceleration", -1},
    {"switch_controller_angular_velocity", -1},
    {"switch_controller_direction", -1},
    {"switch_controller_angle", -1},
    {"switch_controller_is_at_rest", -1},
    {"switch_accounts_select_account", -1},
    {"switch_leaderboard_get_scores", -1},
    {"switch_leaderboard_post_common_data", -1},
};

// Takes the table by reference to an array, so the compiler works out N and the loop covers
// exactly the rows written. No length or end marker has to be kept up to date when a row is added.
// A plain pointer to the rows would not compile here.
template <size_t N>
void Register(const SUnsupported (&names)[N])
{
    // Rows are registered in the order they are written, so moving a row within its table also
    // moves its place in the registration order. The argument count is passed on unchanged, -1
    // included, and nothing here looks for a name that occurs twice.
    for (const SUnsupported& n : names) Function_Add(n.name, F_Platform_Function_Not_Supported, n.argc, false);
}

}  // namespace

// Reads none of its arguments and does not ask which name was called, which is why one function
// can serve rows with any argument count. It prints nothing either, unlike the phone tile
// handlers, so a game may call it every frame without filling the console.
void F_Platform_Function_Not_Supported(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    // Releases whatever the result held before it is overwritten, as Platform_SetReal does;
    // assigning alone would drop the old value without freeing it.
    FREE_RValue(&result);
    // The answer is a real number for every name, also for one such as psn_name_for_pad, where a
    // script may expect text. It is -1 and not the 0 of the phone tile handlers, so a script can
    // tell the two answers apart.
    result = MakeReal(-1.0);
}

// First of two halves. It covers seven tables, from kPs4 to kMovieRecording, and the other three
// wait for RegisterUnsupportedNames_AfterInputPlayback. Merging the halves, or moving a table from
// one to the other, changes which names come before anything the caller registers between them.
// UnsupportedNames repeats this order and has to be changed along with it.
void RegisterUnsupportedNames_BeforeInputPlayback()
{
    // The reset function is listed under both spellings, color and colour, with the same argument
    // count. Each spelling is a row of its own, since nothing here derives one from the other.
    Register(kPs4);
    Register(kXboxOne);
    // Many names match those of kXboxOne apart from the prefix, but the counts are not always the
    // same: xboxone_matchmaking_create takes 4 arguments and xboxone_matchmaking_find takes 3,
    // while both xboxlive_ forms take any number. Do not generate one table from the other.
    Register(kXboxLive);
    // These six names have xboxone_ counterparts with the same counts, for example
    // uwp_check_privilege and xboxone_check_privilege with 3 each, but no xboxlive_ ones.
    Register(kUwp);
    Register(kPsn);
    // These names begin with plain matchmaking_ and are separate from the xboxone_, xboxlive_ and
    // switch_ matchmaking rows, which stay in their own tables with their own counts. A
    // matchmaking_start call takes 2 arguments, for instance, and xboxone_matchmaking_start takes
    // 1.
    Register(kMatchmaking);
    Register(kMovieRecording);
}

// Second half, to be called after the first for the registration to match the order of
// UnsupportedNames. Neither half checks that the other has run, and neither remembers having run,
// so calling one again would pass all its rows to Function_Add a second time.
void RegisterUnsupportedNames_AfterInputPlayback()
{
    Register(kPs5);
    Register(kVideo);
    // Both spellings have their own rows here too, as in
    // switch_controller_support_set_identification_color and its colour form, with 2 arguments
    // each. Rows go by rising argument count, with the -1 rows last, as in the other tables.
    Register(kSwitch);
}

// Gives each name with its argument count, where -1 again means any. It reads the tables and not
// the function table, so it gives the same answer before and after registration. The vector
// belongs to the caller and is built anew on each call, but the names in it are the literals of
// the tables and must not be freed.
std::vector<std::pair<const char*, int>> UnsupportedNames()
{
    std::vector<std::pair<const char*, int>> all;
    // A generic lambda, because each table is an array type of its own length. Taking the table by
    // reference keeps that length for the loop; by value it would decay to a pointer, and the
    // range-based for would not compile.
    auto add = [&](const auto& table) {
        for (const SUnsupported& n : table) all.emplace_back(n.name, n.argc);
    };
    // The calls from here down are a second, hand-kept list of the tables. One that is registered
    // above but not added here would work in scripts and yet be absent from the answer. As kPs4
    // has five rows, entries 0 to 4 are the ps4_ names and entry 5 is xboxone_get_user_count with
    // 0.
    add(kPs4);
    add(kXboxOne);
    add(kXboxLive);
    add(kUwp);
    add(kPsn);
    add(kMatchmaking);
    add(kMovieRecording);
    // The second registration half starts here. The list has no mark at this point:
    // wbq_start_movie_recording is followed directly by ps5_share_features_enable, although a
    // caller may have registered other functions between the two.
    add(kPs5);
    add(kVideo);
    add(kSwitch);
    return all;
}
