// The fixed constants in their registration order (560 entries, all reals).
#include <cstdio>
#include <initializer_list>

#include "runner/core/constants.h"

namespace {

// Names taking first, first + step, first + 2 * step, ... in the order given.
void Numbered(double first, std::initializer_list<const char*> names, double step = 1.0)
{
    // The running value starts at first and grows by step after each name. Inserting a name in the
    // middle of a list therefore shifts every later value in that call; new names that must not
    // disturb the others belong at the end or in a Listed call.
    double v = first;
    for (const char* n : names) {
        AddRealConstant(n, v);
        v += step;
    }
}

// One explicit pair, for groups with gaps, aliases or values out of sequence. The integer and
// hexadecimal literals in the tables become doubles, which hold them exactly.
struct SNamed {
    const char* name;
    double value;
};
void Listed(std::initializer_list<SNamed> entries)
{
    for (const SNamed& e : entries) AddRealConstant(e.name, e.value);
}

// The twelve audio names, registered twice.
void AudioConstants()
{
    // The three groups restart at 0 independently: the falloff names run from 0 to 6, and
    // audio_mono to audio_3d from 0 to 2.
    Numbered(0, {"audio_falloff_none", "audio_falloff_inverse_distance", "audio_falloff_inverse_distance_clamped",
                 "audio_falloff_linear_distance", "audio_falloff_linear_distance_clamped",
                 "audio_falloff_exponent_distance", "audio_falloff_exponent_distance_clamped"});
    Listed({{"audio_old_system", 0}, {"audio_new_system", 1}});
    Numbered(0, {"audio_mono", "audio_stereo", "audio_3d"});
}

// Both ends are inclusive, and the value follows the distance from the first suffix, not the
// suffix itself. With from 1 and firstValue 112, suffix 3 gets 112 + (3 - 1) = 114. Nothing is
// registered when from is above to.
void NumberedSuffix(const char* prefix, int from, int to, double firstValue)
{
    // One buffer serves all passes because AddConstant stores its own copy of the name. The
    // longest name built here, ev_joystick1_button8, takes 20 characters plus the terminator.
    char name[64];
    for (int i = from; i <= to; ++i) {
        std::snprintf(name, sizeof name, "%s%d", prefix, i);
        AddRealConstant(name, firstValue + (i - from));
    }
}

}  // namespace

// Appends to whatever the list already holds and does not clear it, so a second call without
// FINALIZE_Code_Constant between them registers everything again. The order of the calls matters
// only where a name occurs twice, as the later entry is the one found.
void INITIALIZE_Code_Constant()
{
    // The negative numbers stand for special instance targets, apart from ordinary values counted
    // from 0. The run skips -6: global is -5 and local is -7.
    Listed({{"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7}});
    // The single-precision value of pi, widened.
    Listed({{"true", 1}, {"false", 0}, {"pi", static_cast<double>(3.14159265358979323846f)}});
    Numbered(1,
             {"pr_pointlist", "pr_linelist", "pr_linestrip", "pr_trianglelist", "pr_trianglestrip", "pr_trianglefan"});
    // Values are in 0xBBGGRR order, so red sits in the low byte: c_red is 0x0000FF, and c_orange,
    // 0x40A0FF, means red 255, green 160 and blue 64. Writing a new entry in the web order of red
    // first would swap red and blue. c_ltgray and c_silver are the same colour.
    Listed({{"c_aqua", 0xFFFF00},
            {"c_black", 0x000000},
            {"c_blue", 0xFF0000},
            {"c_dkgray", 0x404040},
            {"c_fuchsia", 0xFF00FF},
            {"c_gray", 0x808080},
            {"c_green", 0x008000},
            {"c_lime", 0x00FF00},
            {"c_ltgray", 0xC0C0C0},
            {"c_maroon", 0x000080},
            {"c_navy", 0x800000},
            {"c_olive", 0x008080},
            {"c_purple", 0x800080},
            {"c_red", 0x0000FF},
            {"c_silver", 0xC0C0C0},
            {"c_teal", 0x808000},
            {"c_white", 0xFFFFFF},
            {"c_yellow", 0x00FFFF},
            {"c_orange", 0x40A0FF}});
    Numbered(0, {"bm_normal", "bm_add", "bm_max", "bm_subtract"});
    // These factors overlap the four modes above: bm_add and bm_zero are both 1, bm_max and bm_one
    // both 2. A number alone does not tell which set it came from; the function receiving it has
    // to know.
    Listed({{"bm_zero", 1},
            {"bm_one", 2},
            {"bm_src_color", 3},
            {"bm_src_colour", 3},
            {"bm_inv_src_color", 4},
            {"bm_inv_src_colour", 4},
            {"bm_src_alpha", 5},
            {"bm_inv_src_alpha", 6},
            {"bm_dest_alpha", 7},
            {"bm_inv_dest_alpha", 8},
            {"bm_dest_color", 9},
            {"bm_dest_colour", 9},
            {"bm_inv_dest_colour", 10},
            {"bm_src_alpha_sat", 11}});
    Numbered(0, {"tf_point", "tf_linear", "tf_anisotropic"});
    Numbered(0, {"mip_off", "mip_on", "mip_markedonly"});
    AudioConstants();
    // Horizontal and vertical alignment are separate scales, so fa_left and fa_top are both 0, and
    // fa_center and fa_middle both 1.
    Numbered(0, {"fa_left", "fa_center", "fa_right"});
    Numbered(0, {"fa_top", "fa_middle", "fa_bottom"});
    // Starting at -1 puts mb_none on 0 and the real buttons on 1 to 3.
    Numbered(-1, {"mb_any", "mb_none", "mb_left", "mb_right", "mb_middle"});
    // vk_nokey and vk_anykey take 0 and 1 as pseudo keys. vk_enter and vk_return are two names for
    // 13.
    Listed({{"vk_nokey", 0},    {"vk_anykey", 1},  {"vk_enter", 13},       {"vk_return", 13}, {"vk_shift", 16},
            {"vk_control", 17}, {"vk_alt", 18},    {"vk_escape", 27},      {"vk_space", 32},  {"vk_backspace", 8},
            {"vk_tab", 9},      {"vk_pause", 19},  {"vk_printscreen", 44}, {"vk_left", 37},   {"vk_right", 39},
            {"vk_up", 38},      {"vk_down", 40},   {"vk_home", 36},        {"vk_end", 35},    {"vk_delete", 46},
            {"vk_insert", 45},  {"vk_pageup", 33}, {"vk_pagedown", 34}});
    // Gives vk_f1 112 up to vk_f10 121. The next two keys do not continue that run, which is why
    // they are listed by hand.
    NumberedSuffix("vk_f", 1, 10, 112);
    Listed({{"vk_f11", 128}, {"vk_f12", 129}});
    // Runs from 96 for vk_numpad0 to 105 for vk_numpad9, directly below the keypad operators at
    // 106 to 111.
    NumberedSuffix("vk_numpad", 0, 9, 96);
    Listed({{"vk_divide", 111},
            {"vk_multiply", 106},
            {"vk_subtract", 109},
            {"vk_add", 107},
            {"vk_decimal", 110},
            {"vk_lshift", 160},
            {"vk_lcontrol", 162},
            {"vk_lalt", 164},
            {"vk_rshift", 161},
            {"vk_rcontrol", 163},
            {"vk_ralt", 165}});
    // A run of 30 consecutive values, from 32769 for gp_face1 to 32798 for gp_axis_orientation_w.
    // The high base keeps them clear of small button or axis indices. gp_padu, the thirteenth
    // name, is 32781.
    Numbered(32769, {"gp_face1",
                     "gp_face2",
                     "gp_face3",
                     "gp_face4",
                     "gp_shoulderl",
                     "gp_shoulderr",
                     "gp_shoulderlb",
                     "gp_shoulderrb",
                     "gp_select",
                     "gp_start",
                     "gp_stickl",
                     "gp_stickr",
                     "gp_padu",
                     "gp_padd",
                     "gp_padl",
                     "gp_padr",
                     "gp_axislh",
                     "gp_axislv",
                     "gp_axisrh",
                     "gp_axisrv",
                     "gp_axis_acceleration_x",
                     "gp_axis_acceleration_y",
                     "gp_axis_acceleration_z",
                     "gp_axis_angular_velocity_x",
                     "gp_axis_angular_velocity_y",
                     "gp_axis_angular_velocity_z",
                     "gp_axis_orientation_x",
                     "gp_axis_orientation_y",
                     "gp_axis_orientation_z",
                     "gp_axis_orientation_w"});
    // Event types, listed as pairs because the order is not numeric: ev_step is 3 but stands
    // before ev_alarm, 2. ev_clean_up and ev_cleanup are both 12.
    Listed({{"ev_create", 0},
            {"ev_destroy", 1},
            {"ev_clean_up", 12},
            {"ev_step", 3},
            {"ev_alarm", 2},
            {"ev_keyboard", 5},
            {"ev_mouse", 6},
            {"ev_collision", 4},
            {"ev_other", 7},
            {"ev_draw", 8},
            {"ev_keypress", 9},
            {"ev_keyrelease", 10},
            {"ev_trigger", 11},
            {"ev_cleanup", 12},
            {"ev_gesture", 13},
            {"ev_pre_create", 14}});
    // From here on the numbers are subevents, which have meaning only together with an event type.
    // ev_left_button is 0, as is ev_create, and ev_global_release ends this run at 13.
    Numbered(0, {"ev_left_button", "ev_right_button", "ev_middle_button", "ev_no_button", "ev_left_press",
                 "ev_right_press", "ev_middle_press", "ev_left_release", "ev_right_release", "ev_middle_release",
                 "ev_mouse_enter", "ev_mouse_leave", "ev_global_press", "ev_global_release"});
    Listed({{"ev_joystick1_left", 16}, {"ev_joystick1_right", 17}, {"ev_joystick1_up", 18}, {"ev_joystick1_down", 19}});
    // Buttons 1 to 8 take 21 to 28, leaving 20 unused after the four directions at 16 to 19. The
    // second joystick repeats the layout 15 higher, with directions from 31 and buttons from 36 to
    // 43.
    NumberedSuffix("ev_joystick1_button", 1, 8, 21);
    Listed({{"ev_joystick2_left", 31}, {"ev_joystick2_right", 32}, {"ev_joystick2_up", 33}, {"ev_joystick2_down", 34}});
    NumberedSuffix("ev_joystick2_button", 1, 8, 36);
    // Fills 50 to 58; the wheel names follow at 60 and 61, so 59 stays free.
    Numbered(50, {"ev_global_left_button", "ev_global_right_button", "ev_global_middle_button", "ev_global_left_press",
                  "ev_global_right_press", "ev_global_middle_press", "ev_global_left_release",
                  "ev_global_right_release", "ev_global_middle_release"});
    Listed({{"ev_mouse_wheel_up", 60}, {"ev_mouse_wheel_down", 61}});
    // Subevents of another family, starting again at 0 and ending at 9, so that the user events
    // can follow at 10.
    Numbered(0, {"ev_outside", "ev_boundary", "ev_game_start", "ev_game_end", "ev_room_start", "ev_room_end",
                 "ev_no_more_lives", "ev_animation_end", "ev_end_of_path", "ev_no_more_health"});
    // ev_user0 is 10 and ev_user15 is 25: the subevent number is the user number plus 10.
    NumberedSuffix("ev_user", 0, 15, 10);
    Listed({{"ev_close_button", 30}});
    // View n is 40 + n when outside and 50 + n at the boundary, so view 7 gives 47 and 57. The
    // animation names continue at 58.
    NumberedSuffix("ev_outside_view", 0, 7, 40);
    NumberedSuffix("ev_boundary_view", 0, 7, 50);
    Listed({{"ev_animation_update", 58},
            {"ev_animation_event", 59},
            {"ev_web_image_load", 60},
            {"ev_web_sound_load", 61},
            {"ev_web_async", 62},
            {"ev_dialog_async", 63},
            {"ev_web_iap", 66},
            {"ev_web_cloud", 67},
            {"ev_web_networking", 68},
            {"ev_web_steam", 69},
            {"ev_social", 70},
            {"ev_push_notification", 71},
            {"ev_async_save_load", 72},
            {"ev_audio_recording", 73},
            {"ev_audio_playback", 74},
            {"ev_system_event", 75},
            {"ev_broadcast_message", 76}});
    Numbered(0, {"ev_step_normal", "ev_step_begin", "ev_step_end"});
    Numbered(0, {"ev_gesture_tap", "ev_gesture_double_tap", "ev_gesture_drag_start", "ev_gesture_dragging",
                 "ev_gesture_drag_end", "ev_gesture_flick", "ev_gesture_pinch_start", "ev_gesture_pinch_in",
                 "ev_gesture_pinch_out", "ev_gesture_pinch_end", "ev_gesture_rotate_start", "ev_gesture_rotating",
                 "ev_gesture_rotate_end"});
    // Each global gesture is its local counterpart plus 64: ev_gesture_flick is 5 and
    // ev_global_gesture_flick is 69. The two lists must therefore keep the same order and length.
    // This range, 64 to 76, overlaps the asynchronous subevents above, for instance ev_web_iap at
    // 66.
    Numbered(64, {"ev_global_gesture_tap", "ev_global_gesture_double_tap", "ev_global_gesture_drag_start",
                  "ev_global_gesture_dragging", "ev_global_gesture_drag_end", "ev_global_gesture_flick",
                  "ev_global_gesture_pinch_start", "ev_global_gesture_pinch_in", "ev_global_gesture_pinch_out",
                  "ev_global_gesture_pinch_end", "ev_global_gesture_rotate_start", "ev_global_gesture_rotating",
                  "ev_global_gesture_rotate_end"});
    // Shorter names for numbers mostly given above, such as ev_async for ev_web_async at 62.
    // ev_social, ev_push_notification, the two audio names and ev_system_event are registered a
    // second time with the same values; a changed number must be changed in both lists, or the
    // later one takes effect.
    Listed({{"ev_async", 62},
            {"ev_dialog", 63},
            {"ev_gui", 64},
            {"ev_iap", 66},
            {"ev_cloud", 67},
            {"ev_networking", 68},
            {"ev_steam", 69},
            {"ev_social", 70},
            {"ev_push_notification", 71},
            {"ev_save_load", 72},
            {"ev_audio_recording", 73},
            {"ev_audio_playback", 74},
            {"ev_system_event", 75}});
    Listed({{"ty_real", 0}, {"ty_string", 1}, {"dll_cdecl", 0}, {"dll_stdcall", 1}});
    // Single bits meant to be combined: fa_readonly with fa_hidden makes 3. They share the fa_
    // prefix with the alignment names but not their scale.
    Listed({{"fa_readonly", 1},
            {"fa_hidden", 2},
            {"fa_sysfile", 4},
            {"fa_volumeid", 8},
            {"fa_directory", 16},
            {"fa_archive", 32}});
    Listed({{"cr_default", 0}, {"cr_none", -1}, {"cr_arrow", -2}, {"cr_cross", -3}, {"cr_beam", -4}});
    // Counts downwards, continuing the cursors above: cr_size_nesw is -6, cr_hourglass -11 and
    // cr_size_all, the seventeenth name, -22. The run leaves out -5.
    Numbered(-6,
             {"cr_size_nesw", "cr_size_ns", "cr_size_nwse", "cr_size_we", "cr_uparrow", "cr_hourglass", "cr_drag",
              "cr_nodrop", "cr_hsplit", "cr_vsplit", "cr_multidrag", "cr_sqlwait", "cr_no", "cr_appstart", "cr_help",
              "cr_handpoint", "cr_size_all"},
             -1.0);
    Numbered(0, {"pt_shape_pixel", "pt_shape_disk", "pt_shape_square", "pt_shape_line", "pt_shape_star",
                 "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere", "pt_shape_flare", "pt_shape_spark",
                 "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"});
    Numbered(0, {"ps_distr_linear", "ps_distr_gaussian", "ps_distr_invgaussian"});
    Numbered(0, {"ps_shape_rectangle", "ps_shape_ellipse", "ps_shape_diamond", "ps_shape_line"});
    Numbered(0, {"ps_force_constant", "ps_force_linear", "ps_force_quadratic"});
    Numbered(0, {"ps_deflect_vertical", "ps_deflect_horizontal"});
    Numbered(0, {"ps_change_all", "ps_change_shape", "ps_change_motion"});
    // Numbered apart from the particle shapes, so similar names differ: ef_spark is 7 while
    // pt_shape_spark is 9.
    Numbered(0, {"ef_explosion", "ef_ring", "ef_ellipse", "ef_firework", "ef_smoke", "ef_smokeup", "ef_star",
                 "ef_spark", "ef_flare", "ef_cloud", "ef_rain", "ef_snow"});
    Numbered(0, {"display_landscape", "display_portrait", "display_landscape_flipped", "display_portrait_flipped"});
    // os_win32 and os_windows are aliases for 0, and -1 stands outside the platform range.
    Listed({{"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}});
    // Runs from 1 to 18, with os_uwp last. The next run starts at 20, so 19 belongs to no name
    // here.
    Numbered(1, {"os_macosx", "os_psp", "os_ios", "os_android", "os_symbian", "os_linux", "os_winphone", "os_tizen",
                 "os_win8native", "os_wiiu", "os_3ds", "os_psvita", "os_bb10", "os_ps4", "os_xboxone", "os_ps3",
                 "os_xbox360", "os_uwp"});
    Numbered(20, {"os_tvos", "os_switch", "os_ps5", "os_xboxseriesxs", "os_tarvex"});
    Numbered(0, {"phy_joint_anchor_1_x", "phy_joint_anchor_1_y", "phy_joint_anchor_2_x", "phy_joint_anchor_2_y",
                 "phy_joint_reaction_force_x", "phy_joint_reaction_force_y", "phy_joint_reaction_torque"});
    // Listed by hand because the angle, 8, comes before the motor speed, 7. Together with the runs
    // on either side, the joint values cover 0 to 18 without a gap.
    Listed({{"phy_joint_angle", 8}, {"phy_joint_motor_speed", 7}});
    Numbered(9, {"phy_joint_motor_torque", "phy_joint_max_motor_torque", "phy_joint_translation", "phy_joint_speed",
                 "phy_joint_motor_force", "phy_joint_max_motor_force", "phy_joint_length_1", "phy_joint_length_2",
                 "phy_joint_damping_ratio", "phy_joint_frequency"});
    // Each value is one bit, so views can be added together: shapes with joints is 3, and all
    // seven make 127.
    Listed({{"phy_debug_render_shapes", 1},
            {"phy_debug_render_joints", 2},
            {"phy_debug_render_coms", 4},
            {"phy_debug_render_aabb", 8},
            {"phy_debug_render_obb", 16},
            {"phy_debug_render_core_shapes", 32},
            {"phy_debug_render_collision_pairs", 64}});
    // The second registration repeats the same values, so lookups return the same numbers as
    // before, now from these later entries. It still adds twelve entries to const_numb.
    AudioConstants();
    Numbered(0, {"matrix_view", "matrix_projection", "matrix_world"});
    Numbered(0, {"ov_friends", "ov_community", "ov_players", "ov_settings", "ov_gamegroup", "ov_achievements"});
    Numbered(0, {"lb_sort_none", "lb_sort_ascending", "lb_sort_descending"});
    Numbered(0, {"lb_disp_none", "lb_disp_numeric", "lb_disp_time_sec", "lb_disp_time_ms"});
    Listed({{"ugc_result_success", 1}});
    Numbered(0, {"ugc_filetype_community", "ugc_filetype_microtrans"});
    Numbered(0, {"ugc_visibility_public", "ugc_visibility_friends_only", "ugc_visibility_private"});
    // The ugc names mix upper and lower case, and Code_Constant_Find matches exactly, so a name
    // must be spelled as it stands here. This run ends at 11 with ugc_query_RankedByTextSearch.
    Numbered(0, {"ugc_query_RankedByVote", "ugc_query_RankedByPublicationDate",
                 "ugc_query_AcceptedForGameRankedByAcceptanceDate", "ugc_query_RankedByTrend",
                 "ugc_query_FavoritedByFriendsRankedByPublicationDate",
                 "ugc_query_CreatedByFriendsRankedByPublicationDate", "ugc_query_RankedByNumTimesReported",
                 "ugc_query_CreatedByFollowedUsersRankedByPublicationDate", "ugc_query_NotYetRated",
                 "ugc_query_RankedByTotalVotesAsc", "ugc_query_RankedByVotesUp", "ugc_query_RankedByTextSearch"});
    Numbered(0, {"ugc_sortorder_CreationOrderDesc", "ugc_sortorder_CreationOrderAsc", "ugc_sortorder_TitleAsc",
                 "ugc_sortorder_LastUpdatedDesc", "ugc_sortorder_SubscriptionDateDesc", "ugc_sortorder_VoteScoreDesc",
                 "ugc_sortorder_ForModeration"});
    Numbered(0, {"ugc_list_Published", "ugc_list_VotedOn", "ugc_list_VotedUp", "ugc_list_VotedDown",
                 "ugc_list_WillVoteLater", "ugc_list_Favorited", "ugc_list_Subscribed", "ugc_list_UsedOrPlayed",
                 "ugc_list_Followed"});
    Numbered(0, {"ugc_match_Items", "ugc_match_Items_Mtx", "ugc_match_Items_ReadyToUse", "ugc_match_Collections",
                 "ugc_match_Artwork", "ugc_match_Videos", "ugc_match_Screenshots", "ugc_match_AllGuides",
                 "ugc_match_WebGuides", "ugc_match_IntegratedGuides", "ugc_match_UsableInGame",
                 "ugc_match_ControllerBindings"});
    Listed({{"timezone_local", 0}, {"timezone_utc", 1}});
    Numbered(0, {"buffer_fixed", "buffer_grow", "buffer_wrap", "buffer_fast", "buffer_vbuffer"});
    // Starts at 1, so 0 is no element type. The order does not follow size: buffer_u64 is 12,
    // after buffer_string at 11.
    Numbered(1, {"buffer_u8", "buffer_s8", "buffer_u16", "buffer_s16", "buffer_u32", "buffer_s32", "buffer_f16",
                 "buffer_f32", "buffer_f64", "buffer_bool", "buffer_string", "buffer_u64", "buffer_text"});
    Numbered(0, {"buffer_seek_start", "buffer_seek_relative", "buffer_seek_end"});
    // Comes last, so a constant added there takes precedence over one of the same name in this
    // table.
    InitVexoFunctionConstants();
}
