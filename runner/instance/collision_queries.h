// Which instances occupy a point, a rectangle, an ellipse, a line, or the place an instance would
// take elsewhere. Each query either walks the instance lists or searches the collision tree, chosen
// per call, and the tree takes in the instances of an object the first time a query asks for it.
#pragma once

#include <vector>

class CInstance;

// Targets of the game built-ins.
constexpr int TARGET_SELF = -1;
constexpr int TARGET_OTHER = -2;
constexpr int TARGET_ALL = -3;
constexpr int TARGET_NOONE = -4;
constexpr int TARGET_FIRST_ID = 100000;

// The found instances go to list when one is given (and the result is null); otherwise the first
// one met is returned.
using CInstanceHits = std::vector<CInstance*>;

// True when the query should search the tree; *nothing is set when the target finds nothing.
bool ShouldUseFastCollision(int target, bool* nothing);
bool IsGameInstance(const CInstance* inst);
// A self that is a struct or other script object: the error is raised and true returned.
bool NotAnInstance(const CInstance* self);

CInstance* Command_CollisionPoint(CInstance* self, int target, bool precise, bool notme, CInstanceHits* list, float x,
                                  float y);
CInstance* Command_CollisionRectangle(CInstance* self, int target, bool precise, bool notme, CInstanceHits* list,
                                      float x1, float y1, float x2, float y2);
CInstance* Command_CollisionEllipse(CInstance* self, int target, bool precise, bool notme, CInstanceHits* list,
                                    float x1, float y1, float x2, float y2);
CInstance* Command_CollisionLine(CInstance* self, int target, bool precise, bool notme, CInstanceHits* list, float x1,
                                 float y1, float x2, float y2);
CInstance* Command_InstancePosition(float x, float y, int target, CInstanceHits* list);
CInstance* Command_InstancePlace(CInstance* self, int target, CInstanceHits* list, float x, float y);
bool Command_IsEmpty(CInstance* self, int target, float x, float y);
bool Command_IsFree(CInstance* self, float x, float y);
bool Command_IsMeeting(CInstance* self, int target, float x, float y);
bool Command_ObjectAt(float x, float y, int target);
bool Command_PositionMeeting(float x, float y, int target);

// For tests: every query walks the lists when set, so both paths can be compared.
extern bool g_CollisionQueriesDirectOnly;
