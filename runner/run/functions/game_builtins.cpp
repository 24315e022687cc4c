/*
 * Holds the table that ties each built-in's script name to its routine and argument count, and
 * hands it row by row to Function_Add through InitGameFunctions. The routines themselves live in
 * other files and share the one signature the row type demands. Those that answer with an instance
 * pass it through Game_ReturnInstance, which picks between a numeric id and an object reference by
 * the global g_fIsJSProject. The position of a row matters as much as its contents, so the table,
 * its count and the asserted size have to change together.
 */
#include "runner/run/functions/game_builtins.h"

#include "runner/core/function_table.h"
#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/functions/game_functions.h"

// The order is the order compiled games were resolved against: every row is registered, so
// that each keeps its place.
const SGameFunctionRow g_GameFunctionRows[] = {
    {"move_random", 2, F_MoveRandom},
    {"place_free", 2, F_PlaceFree},
    {"place_empty", 2, F_PlaceEmpty},
    {"place_meeting", 3, F_PlaceMeeting},
    {"place_snapped", 2, F_PlaceSnapped},
    {"move_snap", 2, F_MoveSnap},
    {"move_towards_point", 3, F_MoveTowardsPoint},
    {"move_contact_solid", 2, F_MoveContactSolid},
    {"move_contact_all", 2, F_MoveContactAll},
    {"move_outside_solid", 2, F_MoveOutsideSolid},
    {"move_outside_all", 2, F_MoveOutsideAll},
    {"move_bounce_solid", 1, F_MoveBounceSolid},
    {"move_bounce_all", 1, F_MoveBounceAll},
    {"move_wrap", 3, F_MoveWrap},
    {"motion_set", 2, F_MotionSet},
    {"motion_add", 2, F_MotionAdd},
    {"distance_to_point", 2, F_DistanceToPoint},
    {"distance_to_object", 1, F_DistanceToObject},
    {"path_start", 4, F_PathStart},
    {"path_end", 0, F_PathEnd},
    {"mp_linear_step", 4, F_MpLinearStep},
    {"mp_linear_path", 5, F_MpLinearPath},
    {"mp_linear_step_object", 4, F_MpLinearStepObject},
    {"mp_linear_path_object", 5, F_MpLinearPathObject},
    {"mp_potential_settings", 4, F_MpPotentialSettings},
    {"mp_potential_step", 4, F_MpPotentialStep},
    {"mp_potential_path", 6, F_MpPotentialPath},
    {"mp_potential_step_object", 4, F_MpPotentialStepObject},
    {"mp_potential_path_object", 6, F_MpPotentialPathObject},
    {"mp_grid_create", 6, F_MpGridCreate},
    {"mp_grid_destroy", 1, F_MpGridDestroy},
    {"mp_grid_clear_all", 1, F_MpGridClearAll},
    {"mp_grid_clear_cell", 3, F_MpGridClearCell},
    {"mp_grid_clear_rectangle", 5, F_MpGridClearRectangle},
    {"mp_grid_add_cell", 3, F_MpGridAddCell},
    {"mp_grid_get_cell", 3, F_MpGridGetCell},
    {"mp_grid_add_rectangle", 5, F_MpGridAddRectangle},
    {"mp_grid_add_instances", 3, F_MpGridAddInstances},
    {"mp_grid_path", 7, F_MpGridPath},
    {"mp_grid_draw", 1, F_MpGridDraw},
    {"mp_grid_to_ds_grid", 1, F_MpGridToDsGrid},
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
    {"room_goto", 1, F_RoomGoto},
    {"room_goto_previous", 0, F_RoomGotoPrevious},
    {"room_goto_next", 0, F_RoomGotoNext},
    {"room_previous", 1, F_RoomPrevious},
    {"room_next", 1, F_RoomNext},
    {"room_restart", 0, F_RoomRestart},
    {"game_end", -1, F_GameEnd},
    {"game_restart", 0, F_GameRestart},
    {"game_load", 1, F_GameLoad},
    {"game_save", 1, F_GameSave},
    {"game_save_buffer", 1, F_GameSaveBuffer},
    {"game_load_buffer", 1, F_GameLoadBuffer},
    {"transition_define", 2, F_TransitionDefine},
    {"transition_exists", 1, F_TransitionExists},
    {"sleep", 1, F_Sleep},
    {"scheduler_resolution_set", 1, F_SchedulerResolutionSet},
    {"scheduler_resolution_get", 0, F_SchedulerResolutionGet},
    {"point_in_rectangle", 6, F_PointInRectangle},
    {"point_in_triangle", 8, F_PointInTriangle},
    {"point_in_circle", 5, F_PointInCircle},
    {"rectangle_in_rectangle", 8, F_RectangleInRectangle},
    {"rectangle_in_triangle", 10, F_RectangleInTriangle},
    {"rectangle_in_circle", 7, F_RectangleInCircle},
};
// Worked out here because sizeof needs the complete array. Files that include the header see an
// array of unknown length and depend on this number to walk it.
const int g_GameFunctionRowCount = static_cast<int>(sizeof g_GameFunctionRows / sizeof g_GameFunctionRows[0]);
// Stops the build when a row is added or dropped without this number being changed too. It checks
// the length alone: two rows swapped would still pass, yet both would lose their place.
static_assert(sizeof g_GameFunctionRows / sizeof g_GameFunctionRows[0] == 99);

// Walks the table from the first row to the last, so the order of registration is the order of the
// rows.
void InitGameFunctions()
{
    // No row is passed over and the routine pointer isn't tested. The row keeps argc before
    // routine while the call takes routine before argc, so a new field must not be matched by
    // position. The last argument is the same false for all rows.
    for (const SGameFunctionRow& row : g_GameFunctionRows) Function_Add(row.name, row.routine, row.argc, false);
}

// Writes the whole result in both modes, so callers needn't prepare it. A null inst is accepted
// and means that nothing was found or made.
void Game_ReturnInstance(RValue& result, CInstance* inst)
{
    // In object-reference mode the fields are set by hand, and a null inst gives an object value
    // with a null pointer rather than a number.
    if (g_fIsJSProject) {
        result.kind = VALUE_OBJECT;
        result.flags = 0;
        result.pObj = inst;
        return;
    }
    // In id mode an instance with id 100005 comes back as the real 100005, and null as -4. A
    // built-in that reports failure with another number, as F_InstanceCreateDepth does with -1,
    // has to set it itself instead of calling here.
    result = MakeReal(inst ? inst->i_id : -4);
}
