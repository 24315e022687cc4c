// The collision and placement built-ins: read the arguments and hand them to the query commands.
// The list forms append ids after the list's own entries, optionally nearest first, and return
// how many this call found.
#include <algorithm>

#include "runner/core/conversions.h"
#include "runner/core/value.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/list.h"
#include "runner/instance/collision_queries.h"
#include "runner/instance/instance.h"
#include "runner/run/functions/game_builtins.h"
#include "runner/run/functions/game_functions.h"

namespace {

float F(RValue* args, int n) { return VXGetFloat(args, n); }
int I(RValue* args, int n) { return VXGetInt32(args, n); }
bool B(RValue* args, int n) { return VXGetBool(args, n); }

// Nearest first by squared distance in single precision.
void Order(CInstanceHits& hits, float rx, float ry)
{
    // Measures to each instance's own position, not to its shape. Squares sort like the distances
    // themselves, so no root is needed: from (0, 0), an instance at (3, 4) scores 25 and comes
    // before one at (6, 0) with 36. The stable sort keeps equally distant instances in the order
    // the query found them.
    std::stable_sort(hits.begin(), hits.end(), [rx, ry](const CInstance* a, const CInstance* b) {
        const float ax = a->i_x - rx, ay = a->i_y - ry, bx = b->i_x - rx, by = b->i_y - ry;
        return ax * ax + ay * ay < bx * bx + by * by;
    });
}

// Shared end of the list forms. Sorting touches only this call's hits, so earlier entries of the
// list keep their places: a list of 3 that gains 2 hits holds 5 entries, and the result is 2. With
// no hits the list is unchanged and the result is 0.
void Deliver(RValue& result, CDS_List* list, CInstanceHits& hits, bool ordered, float rx, float ry)
{
    if (ordered) Order(hits, rx, ry);
    for (CInstance* inst : hits) {
        RValue id = MakeReal(inst->i_id);
        list->Add(&id);
    }
    result = MakeReal(static_cast<double>(hits.size()));
}

}  // namespace

void F_CollisionPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    // The null takes the place of the hit list that the list form passes, and the answer is the
    // returned instance. The coordinates come first in the script's arguments but last in the
    // command's.
    Game_ReturnInstance(
        result, Command_CollisionPoint(self, I(args, 2), B(args, 3), B(args, 4), nullptr, F(args, 0), F(args, 1)));
}

void F_CollisionPointList(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    CDS_List* list = F_DsListGetCDS(I(args, 5));
    // With no list to fill, the query is skipped and the result stays as the caller set it. The
    // other list forms do the same.
    if (!list) return;
    CInstanceHits hits;
    const float x = F(args, 0), y = F(args, 1);
    // The return value is not used here; the instances arrive in hits, which Deliver then reads.
    Command_CollisionPoint(self, I(args, 2), B(args, 3), B(args, 4), &hits, x, y);
    Deliver(result, list, hits, B(args, 6), x, y);
}

void F_CollisionRectangle(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    Game_ReturnInstance(result, Command_CollisionRectangle(self, I(args, 4), B(args, 5), B(args, 6), nullptr,
                                                           F(args, 0), F(args, 1), F(args, 2), F(args, 3)));
}

void F_CollisionRectangleList(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    CDS_List* list = F_DsListGetCDS(I(args, 7));
    if (!list) return;
    CInstanceHits hits;
    const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
    Command_CollisionRectangle(self, I(args, 4), B(args, 5), B(args, 6), &hits, x1, y1, x2, y2);
    // Nearest is measured from the centre of the rectangle: corners (0, 0) and (100, 40) give (50,
    // 20). The average comes out the same whichever opposite corners the script names.
    Deliver(result, list, hits, B(args, 8), (x1 + x2) / 2, (y1 + y2) / 2);
}

void F_CollisionCircle(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    const float x = F(args, 0), y = F(args, 1), r = F(args, 2);
    // A circle is passed on as the ellipse that fills its bounding square: centre (50, 50) with
    // radius 10 becomes 40, 40, 60, 60. One radius replaces two coordinates, so the object is
    // argument 3 here and not 4.
    Game_ReturnInstance(result, Command_CollisionEllipse(self, I(args, 3), B(args, 4), B(args, 5), nullptr, x - r,
                                                         y - r, x + r, y + r));
}

void F_CollisionCircleList(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    CDS_List* list = F_DsListGetCDS(I(args, 6));
    if (!list) return;
    CInstanceHits hits;
    const float x = F(args, 0), y = F(args, 1), r = F(args, 2);
    Command_CollisionEllipse(self, I(args, 3), B(args, 4), B(args, 5), &hits, x - r, y - r, x + r, y + r);
    // Sorts from the given centre directly, without deriving it from the square again.
    Deliver(result, list, hits, B(args, 7), x, y);
}

void F_CollisionEllipse(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    Game_ReturnInstance(result, Command_CollisionEllipse(self, I(args, 4), B(args, 5), B(args, 6), nullptr, F(args, 0),
                                                         F(args, 1), F(args, 2), F(args, 3)));
}

void F_CollisionEllipseList(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    CDS_List* list = F_DsListGetCDS(I(args, 7));
    if (!list) return;
    CInstanceHits hits;
    const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
    Command_CollisionEllipse(self, I(args, 4), B(args, 5), B(args, 6), &hits, x1, y1, x2, y2);
    // Same centre rule as for the rectangle, since the ellipse is given by its bounding box.
    Deliver(result, list, hits, B(args, 8), (x1 + x2) / 2, (y1 + y2) / 2);
}

void F_CollisionLine(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    Game_ReturnInstance(result, Command_CollisionLine(self, I(args, 4), B(args, 5), B(args, 6), nullptr, F(args, 0),
                                                      F(args, 1), F(args, 2), F(args, 3)));
}

void F_CollisionLineList(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    CDS_List* list = F_DsListGetCDS(I(args, 7));
    if (!list) return;
    CInstanceHits hits;
    const float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
    Command_CollisionLine(self, I(args, 4), B(args, 5), B(args, 6), &hits, x1, y1, x2, y2);
    // Ordered from the start of the line, not from its middle, so swapping the two ends can change
    // the order of the ids.
    Deliver(result, list, hits, B(args, 8), x1, y1);
}

void F_InstancePosition(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    // This query takes no self, unlike the collision and place forms, so the calling instance is
    // not passed on.
    Game_ReturnInstance(result, Command_InstancePosition(F(args, 0), F(args, 1), I(args, 2), nullptr));
}

void F_InstancePositionList(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CDS_List* list = F_DsListGetCDS(I(args, 3));
    if (!list) return;
    CInstanceHits hits;
    const float x = F(args, 0), y = F(args, 1);
    Command_InstancePosition(x, y, I(args, 2), &hits);
    // The tested point also serves as the reference for the order.
    Deliver(result, list, hits, B(args, 4), x, y);
}

void F_InstancePlace(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    // Here self is passed along, because the test is about self standing at the given position and
    // not about a bare point.
    Game_ReturnInstance(result, Command_InstancePlace(self, I(args, 2), nullptr, F(args, 0), F(args, 1)));
}

void F_InstancePlaceList(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    CDS_List* list = F_DsListGetCDS(I(args, 3));
    if (!list) return;
    CInstanceHits hits;
    const float x = F(args, 0), y = F(args, 1);
    Command_InstancePlace(self, I(args, 2), &hits, x, y);
    // Distances are measured from the position being tried, not from where self stands now.
    Deliver(result, list, hits, B(args, 4), x, y);
}

void F_PositionEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    // The answer is inverted: finding an instance at the point gives 0, finding none gives 1.
    result = MakeReal(Command_ObjectAt(F(args, 0), F(args, 1), TARGET_ALL) ? 0 : 1);
}

void F_PositionMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    // Goes through the direct entry so that scripts and compiled code resolve the self and other
    // targets alike. The result is made as a bool, while the neighbouring place tests return a
    // real 0 or 1.
    result = MakeBool(VXKVL_position_meeting(self, other, I(args, 2), F(args, 0), F(args, 1)));
}

void F_PlaceFree(RValue& result, CInstance* self, CInstance*, int, RValue* args)
{
    result = MakeReal(Command_IsFree(self, F(args, 0), F(args, 1)) ? 1 : 0);
}

void F_PlaceEmpty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    // The target is optional, and argument 2 may be read only when three were passed. With any
    // other count the test covers every instance.
    const int target = argc == 3 ? I(args, 2) : TARGET_ALL;
    result = MakeReal(Command_IsEmpty(self, target, F(args, 0), F(args, 1)) ? 1 : 0);
}

void F_PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    int target = I(args, 2);
    // Nothing can meet a target of no one, so this answers 0 before any query is made.
    if (target == TARGET_NOONE) {
        result = MakeReal(0);
        return;
    }
    // Command_IsMeeting is not given other, so these two targets must become plain ids first. If
    // the one meant is not an instance, the target becomes TARGET_NOONE and is still handed to the
    // query.
    if (target == TARGET_SELF) target = IsGameInstance(self) ? self->i_id : TARGET_NOONE;
    else if (target == TARGET_OTHER) target = IsGameInstance(other) ? other->i_id : TARGET_NOONE;
    result = MakeReal(Command_IsMeeting(self, target, F(args, 0), F(args, 1)) ? 1 : 0);
}

bool VXKVL_place_free(CInstance* self, float x, float y) { return Command_IsFree(self, x, y); }

// Resolves the self and other targets here because Command_PositionMeeting receives neither
// instance. Any other target goes through unchanged.
bool VXKVL_position_meeting(CInstance* self, CInstance* other, int target, float x, float y)
{
    if (target == TARGET_SELF) target = IsGameInstance(self) ? self->i_id : TARGET_NOONE;
    else if (target == TARGET_OTHER) target = IsGameInstance(other) ? other->i_id : TARGET_NOONE;
    return Command_PositionMeeting(x, y, target);
}
