// The game built-ins' routines, for the registration table and the tests that call them as game
// code does.
#pragma once

struct RValue;
class CInstance;

#define VX_GAME_FN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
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
#undef VX_GAME_FN

// One row of the registration table; rows whose built-in is not built yet have no routine and
// are skipped, so every other row keeps its place.
struct SGameFunctionRow {
    const char* name;
    int argc;
    void (*routine)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
};
extern const SGameFunctionRow g_GameFunctionRows[];
extern const int g_GameFunctionRowCount;
