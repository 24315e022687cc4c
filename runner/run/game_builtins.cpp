/*
 * Holds the fixed, ordered table of game functions and enters those that have a routine into the
 * function table. A row pairs a script name and argument count with its routine, or with null when
 * there is none to register. InitGameFunctions walks the rows from top to bottom, so the table's
 * order is also the order of registration. Game_ReturnInstance is separate from the table: it
 * turns an instance pointer into the value a script receives, in one of two forms chosen by the
 * project kind.
 */
#include "runner/run/game_builtins.h"

#include "runner/core/function_table.h"
#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/game_functions.h"
#include "runner/run/least_builtins.h"

// The order is the order compiled games were resolved against; motion, planning, room control
// and geometry rows wait for their commands.
const SGameFunctionRow g_GameFunctionRows[] = {
    {"move_random", 2, nullptr},
    {"place_free", 2, F_PlaceFree},
    {"place_empty", 2, F_PlaceEmpty},
    {"place_meeting", 3, F_PlaceMeeting},
    {"place_snapped", 2, nullptr},
    {"move_snap", 2, nullptr},
    {"move_towards_point", 3, nullptr},
    {"move_contact_solid", 2, nullptr},
    {"move_contact_all", 2, nullptr},
    {"move_outside_solid", 2, nullptr},
    {"move_outside_all", 2, nullptr},
    {"move_bounce_solid", 1, nullptr},
    {"move_bounce_all", 1, nullptr},
    {"move_wrap", 3, nullptr},
    {"motion_set", 2, nullptr},
    {"motion_add", 2, nullptr},
    {"distance_to_point", 2, nullptr},
    {"distance_to_object", 1, nullptr},
    {"path_start", 4, nullptr},
    {"path_end", 0, nullptr},
    {"mp_linear_step", 4, nullptr},
    {"mp_linear_path", 5, nullptr},
    {"mp_linear_step_object", 4, nullptr},
    {"mp_linear_path_object", 5, nullptr},
    {"mp_potential_settings", 4, nullptr},
    {"mp_potential_step", 4, nullptr},
    {"mp_potential_path", 6, nullptr},
    {"mp_potential_step_object", 4, nullptr},
    {"mp_potential_path_object", 6, nullptr},
    {"mp_grid_create", 6, nullptr},
    {"mp_grid_destroy", 1, nullptr},
    {"mp_grid_clear_all", 1, nullptr},
    {"mp_grid_clear_cell", 3, nullptr},
    {"mp_grid_clear_rectangle", 5, nullptr},
    {"mp_grid_add_cell", 3, nullptr},
    {"mp_grid_get_cell", 3, nullptr},
    {"mp_grid_add_rectangle", 5, nullptr},
    {"mp_grid_add_instances", 3, nullptr},
    {"mp_grid_path", 7, nullptr},
    {"mp_grid_draw", 1, nullptr},
    {"mp_grid_to_ds_grid", 1, nullptr},
    {"collision_point", 5, F_CollisionPoint},
    {"collision_point_list", 7, F_CollisionPointList},
    {"collision_rectangle", 7, F_CollisionRectangle},
    {"collision_rectangle_list", 9, F_CollisionRectangleList},
    {"collision_circle", 6, F_CollisionCircle},
    {"collision_circle_list", 8, F_CollisionCircleList},
    {"collision_ellipse", 7, F_CollisionEllipse},
    {"collision_ellipse_list", 9, F_CollisionEllipseList},
    {"collision_line", 7, F_CollisionLine},
    {"collision_line_list", 9, F_CollisionLineList},
    {"instance_find", 2, F_InstanceFind},
    {"instance_exists", 1, F_InstanceExists},
    {"instance_number", 1, F_InstanceNumber},
    {"instance_position", 3, F_InstancePosition},
    {"instance_position_list", 4, F_InstancePositionList},
    {"instance_nearest", 3, F_InstanceNearest},
    {"instance_furthest", 3, F_InstanceFurthest},
    {"instance_place", 3, F_InstancePlace},
    {"instance_place_list", 5, F_InstancePlaceList},
    {"instance_create_depth", 4, F_InstanceCreateDepth},
    {"instance_create_layer", 4, F_InstanceCreateLayer},
    {"instance_copy", 1, F_InstanceCopy},
    {"instance_change", 2, F_InstanceChange},
    {"instance_destroy", -1, F_InstanceDestroy},
    {"position_empty", 2, F_PositionEmpty},
    {"position_meeting", 3, F_PositionMeeting},
    {"position_destroy", 2, F_PositionDestroy},
    {"position_change", 4, F_PositionChange},
    {"instance_id_get", 1, F_InstanceIdGet},
    {"instance_deactivate_all", 1, F_InstanceDeactivateAll},
    {"instance_deactivate_object", 1, F_InstanceDeactivateObject},
    {"instance_deactivate_region", 6, F_InstanceDeactivateRegion},
    {"instance_activate_all", 0, F_InstanceActivateAll},
    {"instance_activate_object", 1, F_InstanceActivateObject},
    {"instance_activate_region", 5, F_InstanceActivateRegion},
    {"room_goto", 1, nullptr},
    {"room_goto_previous", 0, nullptr},
    {"room_goto_next", 0, nullptr},
    {"room_previous", 1, nullptr},
    {"room_next", 1, nullptr},
    {"room_restart", 0, nullptr},
    {"game_end", -1, F_GameEnd},
    {"game_restart", 0, nullptr},
    {"game_load", 1, nullptr},
    {"game_save", 1, nullptr},
    {"game_save_buffer", 1, nullptr},
    {"game_load_buffer", 1, nullptr},
    {"transition_define", 2, nullptr},
    {"transition_exists", 1, nullptr},
    {"sleep", 1, nullptr},
    {"scheduler_resolution_set", 1, nullptr},
    {"scheduler_resolution_get", 0, nullptr},
    {"point_in_rectangle", 6, nullptr},
    {"point_in_triangle", 8, nullptr},
    {"point_in_circle", 5, nullptr},
    {"rectangle_in_rectangle", 8, nullptr},
    {"rectangle_in_triangle", 10, nullptr},
    {"rectangle_in_circle", 7, nullptr},
};
// Computed from the array, so it follows the table when rows change; code that walks the rows by
// index needs it as the bound.
const int g_GameFunctionRowCount = static_cast<int>(sizeof g_GameFunctionRows / sizeof g_GameFunctionRows[0]);
// Stops the build when a row is added or dropped by accident, since one lost row would shift every
// row after it. It checks only the number: two swapped rows or a changed name still compile, so
// those need care by hand. A deliberate change to the table must update 99 too.
static_assert(sizeof g_GameFunctionRows / sizeof g_GameFunctionRows[0] == 99);

void InitGameFunctions()
{
    // Rows without a routine are skipped, so their names are not registered from here. For
    // example, move_random is passed over and place_free is the first row added. Giving a null row
    // its routine is enough to register it, with no change to this loop. The argument count goes
    // through unchanged, -1 included.
    for (const SGameFunctionRow& row : g_GameFunctionRows)
        if (row.routine) Function_Add(row.name, row.routine, row.argc, false);
}

// Answers a script with an instance, or with the lack of one. A null inst is allowed in both
// forms, but looks different in each: an object value whose pointer is null, or the number -4.
void Game_ReturnInstance(RValue& result, CInstance* inst)
{
    if (g_fIsJSProject) {
        // The fields are written one by one and nothing held before is released here, so result
        // should not own anything on entry. The value carries the instance's own pointer, not a
        // copy of the instance, and no reference is counted at this point.
        result.kind = VALUE_OBJECT;
        result.flags = 0;
        result.pObj = inst;
        return;
    }
    // The id is returned as a real: an instance with i_id 100012 gives 100012. Code that reads the
    // answer must test for -4 before using it as an id.
    result = MakeReal(inst ? inst->i_id : -4);
}
