// The game built-ins' routines, for the registration table and the tests that call them as game
// code does.
#pragma once

struct RValue;
class CInstance;

// One signature for all the declarations, the same as the routine member of SGameFunctionRow
// below. A definition with other parameter types would be a separate overload, and the name the
// table refers to would then fail to link.
#define VX_GAME_FN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
// The order of these declarations carries no meaning and differs from the table, which begins with
// F_MoveRandom. New ones can go anywhere here, but a table row can't.
VX_GAME_FN(F_PlaceFree);
VX_GAME_FN(F_PlaceEmpty);
VX_GAME_FN(F_PlaceMeeting);
VX_GAME_FN(F_CollisionPoint);
VX_GAME_FN(F_CollisionPointList);
VX_GAME_FN(F_CollisionRectangle);
VX_GAME_FN(F_CollisionRectangleList);
VX_GAME_FN(F_CollisionCircle);
VX_GAME_FN(F_CollisionCircleList);
VX_GAME_FN(F_CollisionEllipse);
VX_GAME_FN(F_CollisionEllipseList);
VX_GAME_FN(F_CollisionLine);
VX_GAME_FN(F_CollisionLineList);
VX_GAME_FN(F_InstanceFind);
VX_GAME_FN(F_InstanceExists);
VX_GAME_FN(F_InstanceNumber);
VX_GAME_FN(F_InstancePosition);
VX_GAME_FN(F_InstancePositionList);
VX_GAME_FN(F_InstanceNearest);
VX_GAME_FN(F_InstanceFurthest);
VX_GAME_FN(F_InstancePlace);
VX_GAME_FN(F_InstancePlaceList);
VX_GAME_FN(F_InstanceCreateDepth);
VX_GAME_FN(F_InstanceCreateLayer);
VX_GAME_FN(F_InstanceCopy);
VX_GAME_FN(F_InstanceChange);
VX_GAME_FN(F_InstanceDestroy);
VX_GAME_FN(F_PositionEmpty);
VX_GAME_FN(F_PositionMeeting);
VX_GAME_FN(F_PositionDestroy);
VX_GAME_FN(F_PositionChange);
VX_GAME_FN(F_InstanceIdGet);
VX_GAME_FN(F_InstanceDeactivateAll);
VX_GAME_FN(F_InstanceDeactivateObject);
VX_GAME_FN(F_InstanceDeactivateRegion);
VX_GAME_FN(F_InstanceActivateAll);
VX_GAME_FN(F_InstanceActivateObject);
VX_GAME_FN(F_InstanceActivateRegion);
VX_GAME_FN(F_MoveRandom);
VX_GAME_FN(F_PlaceSnapped);
VX_GAME_FN(F_MoveSnap);
VX_GAME_FN(F_MoveTowardsPoint);
VX_GAME_FN(F_MoveContactSolid);
VX_GAME_FN(F_MoveContactAll);
VX_GAME_FN(F_MoveOutsideSolid);
VX_GAME_FN(F_MoveOutsideAll);
VX_GAME_FN(F_MoveBounceSolid);
VX_GAME_FN(F_MoveBounceAll);
VX_GAME_FN(F_MoveWrap);
VX_GAME_FN(F_MotionSet);
VX_GAME_FN(F_MotionAdd);
VX_GAME_FN(F_DistanceToPoint);
VX_GAME_FN(F_DistanceToObject);
VX_GAME_FN(F_PathStart);
VX_GAME_FN(F_PathEnd);
VX_GAME_FN(F_MpLinearStep);
VX_GAME_FN(F_MpLinearPath);
VX_GAME_FN(F_MpLinearStepObject);
VX_GAME_FN(F_MpLinearPathObject);
VX_GAME_FN(F_MpPotentialSettings);
VX_GAME_FN(F_MpPotentialStep);
VX_GAME_FN(F_MpPotentialPath);
VX_GAME_FN(F_MpPotentialStepObject);
VX_GAME_FN(F_MpPotentialPathObject);
VX_GAME_FN(F_MpGridCreate);
VX_GAME_FN(F_MpGridDestroy);
VX_GAME_FN(F_MpGridClearAll);
VX_GAME_FN(F_MpGridClearCell);
VX_GAME_FN(F_MpGridClearRectangle);
VX_GAME_FN(F_MpGridAddCell);
VX_GAME_FN(F_MpGridGetCell);
VX_GAME_FN(F_MpGridDraw);
VX_GAME_FN(F_MpGridAddRectangle);
VX_GAME_FN(F_MpGridAddInstances);
VX_GAME_FN(F_MpGridPath);
VX_GAME_FN(F_MpGridToDsGrid);
VX_GAME_FN(F_RoomGoto);
VX_GAME_FN(F_RoomGotoPrevious);
VX_GAME_FN(F_RoomGotoNext);
VX_GAME_FN(F_RoomPrevious);
VX_GAME_FN(F_RoomNext);
VX_GAME_FN(F_RoomRestart);
VX_GAME_FN(F_GameRestart);
// Saved games (run/game_saved.cpp).
VX_GAME_FN(F_GameLoad);
VX_GAME_FN(F_GameSave);
VX_GAME_FN(F_GameSaveBuffer);
VX_GAME_FN(F_GameLoadBuffer);
VX_GAME_FN(F_TransitionDefine);
VX_GAME_FN(F_TransitionExists);
VX_GAME_FN(F_Sleep);
VX_GAME_FN(F_SchedulerResolutionSet);
VX_GAME_FN(F_SchedulerResolutionGet);
// These shape tests use neither self nor other. The point tests give 0 or 1, the rectangle tests
// 0, 1 or 2.
VX_GAME_FN(F_PointInRectangle);
VX_GAME_FN(F_PointInTriangle);
VX_GAME_FN(F_PointInCircle);
VX_GAME_FN(F_RectangleInRectangle);
VX_GAME_FN(F_RectangleInTriangle);
VX_GAME_FN(F_RectangleInCircle);
VX_GAME_FN(F_GameEnd);
#undef VX_GAME_FN

// One row of the registration table; rows whose built-in is not built yet have no routine and
// are skipped, so every other row keeps its place.
struct SGameFunctionRow {
    // A bare pointer that the row doesn't own. The table fills it with string literals, which live
    // as long as the program.
    const char* name;
    // The number of arguments the built-in is registered with. instance_destroy and game_end carry
    // -1, and the routine of instance_destroy looks at its argc at run time: none, one or two
    // arguments each take a different course.
    int argc;
    // The answer goes out through result. Routines with nothing to answer, such as
    // F_MpGridClearAll, leave it untouched, so it keeps what the caller put there.
    void (*routine)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
};
// Declared without a length, so sizeof and range-for don't work on it outside the defining file;
// use the count below.
extern const SGameFunctionRow g_GameFunctionRows[];
extern const int g_GameFunctionRowCount;
