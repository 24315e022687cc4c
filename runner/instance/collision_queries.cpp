/*
 * Answers which instances a point, rectangle, ellipse, line or moved instance touches, either
 * through the collision tree or by walking instance lists directly. Each command fills an SQuery,
 * and most hand it to Run, where ShouldUseFastCollision picks the way; both ways end in Skip and
 * Take, so the same shape test decides a hit. With a list given, hits are appended to it and the
 * returned pointer is null; without one, the first hit ends the search. Queries also leave marks
 * behind: an object asked about may be brought into the tree and stay there for later queries.
 */
#include "runner/instance/collision_queries.h"

#include <algorithm>
#include <cmath>

#include "runner/core/error.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/collision.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"
#include "runner/instance/instance_move.h"

bool g_CollisionQueriesDirectOnly = false;

namespace {

enum class Shape { Point, Rectangle, Ellipse, Line, Place };

// Queries are not re-entrant: shape tests and filters run no script code.
struct SQuery {
    // MakeQuery fills these fields by position, so a field added or moved here must be added or
    // moved there too.
    Shape shape;
    int target;
    bool precise;
    bool notme;
    bool solidOnly;
    CInstance* self;
    float x1, y1, x2, y2;
    CInstanceHits* list;
    CInstance* found;
};

bool QueryGone(const CInstance* inst) { return (inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) != 0; }

bool Matches(const CInstance* inst, int target)
{
    // TARGET_ALL is tested first; from TARGET_FIRST_ID upward a target is one instance's id, and
    // what remains is an object index, which also matches instances of its descendants.
    if (target == TARGET_ALL) return true;
    if (target >= TARGET_FIRST_ID) return inst->i_id == target;
    return inst->i_object && (inst->i_objindex == target || inst->i_object->IsDecendentOf(target));
}

bool Hits(SQuery& q, CInstance* inst)
{
    switch (q.shape) {
    case Shape::Point:
        return inst->Collision_Point(q.x1, q.y1, q.precise);
    case Shape::Rectangle:
        return inst->Collision_Rectangle(q.x1, q.y1, q.x2, q.y2, q.precise);
    case Shape::Ellipse:
        return inst->Collision_Ellipse(q.x1, q.y1, q.x2, q.y2, q.precise);
    case Shape::Line:
        return inst->Collision_Line(q.x1, q.y1, q.x2, q.y2, q.precise);
    case Shape::Place:
        // The cheap flag test comes before the instance against instance test. Only Command_IsFree
        // sets solidOnly.
        if (q.solidOnly && !(inst->i_flags & INSTF_SOLID)) return false;
        return q.self->Collision_Instance(inst, true, true);
    }
    return false;
}

// True to go on.
bool Take(SQuery& q, CInstance* inst)
{
    if (!Hits(q, inst)) return true;
    if (!q.list) {
        q.found = inst;
        return false;
    }
    q.list->push_back(inst);
    return true;
}

bool Skip(const SQuery& q, const CInstance* inst)
{
    if (QueryGone(inst) || !IsGameInstance(inst)) return true;
    // A place query leaves self out whatever notme says, since self would meet itself where it
    // stands.
    if (q.shape == Shape::Place) return inst == q.self;
    return q.notme && inst == q.self;
}

bool TreeFilter(CInstance* inst, void* context)
{
    SQuery& q = *static_cast<SQuery*>(context);
    if (Skip(q, inst) || !Matches(inst, q.target)) return true;
    return Take(q, inst);
}

void WalkDirect(SQuery& q)
{
    // Matches is not asked here, as each branch picks only candidates that fit the target.
    if (q.target == TARGET_ALL) {
        if (!g_pRunInstances) return;
        for (CInstance* inst = g_pRunInstances->m_Active.head; inst; inst = inst->i_activenext)
            if (!Skip(q, inst) && !Take(q, inst)) return;
    } else if (q.target >= TARGET_FIRST_ID) {
        CInstance* inst = CInstance::Find(q.target);
        if (inst && !Skip(q, inst)) Take(q, inst);
    } else if (CObjectKV* obj = Object_Lookup(q.target)) {
        for (SInstanceNode* n = obj->m_InstancesRecursive.head; n; n = n->next)
            if (!Skip(q, n->inst) && !Take(q, n->inst)) return;
    }
}

int Trunc(float v) { return static_cast<int>(v); }

void SearchTree(SQuery& q)
{
    // Setters only mark boxes out of date, so without this the search would go by where instances
    // were.
    UpdateTree();
    CCollisionTree* tree = CollisionTree();
    int count = 0;
    if (q.shape == Shape::Line) {
        float ax = q.x1, ay = q.y1, bx = q.x2, by = q.y2;
        // The ends are swapped as pairs so that the width passed on is never negative: (10,0) to
        // (2,4) goes in as start (2,4) with extent (8,-4).
        if (bx < ax) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        // The line goes in as given: cut to whole units it can pass a box that the shape test,
        // and so the direct walk, finds.
        tree->SearchLine(tree->Root(), ax, ay, bx - ax, by - ay, count, TreeFilter, &q);
        return;
    }
    RTRect r;
    if (q.shape == Shape::Place) {
        // RunPlace has already put self's box at the tried position; the query's own coordinates
        // stay zero for this shape.
        r = CollisionKey(q.self);
    } else {
        // Corners may come in any order: x from 10.7 to 3.2 searches 3..10. The shape test in Hits
        // still uses the uncut values.
        r = {Trunc(std::fmin(q.x1, q.x2)), Trunc(std::fmin(q.y1, q.y2)), Trunc(std::fmax(q.x1, q.x2)),
             Trunc(std::fmax(q.y1, q.y2))};
    }
    tree->Search(tree->Root(), r, count, TreeFilter, &q);
}

void BringIn(CInstance* inst)
{
    // Entries already in the tree are left alone, so calling this again for an instance does no
    // harm.
    if (QueryGone(inst) || (inst->i_flags & INSTF_IN_TREE)) return;
    if (inst->i_flags & INSTF_BBOX_DIRTY) inst->Compute_BoundingBox(false);
    CollisionInsert(inst);
}

CInstance* Run(SQuery& q, bool treeAllowed)
{
    q.found = nullptr;
    // Asking for self by id while leaving self out can find nothing.
    if (q.notme && q.target >= TARGET_FIRST_ID && q.self && q.self->i_id == q.target) return nullptr;
    bool nothing = false;
    const bool tree = treeAllowed && ShouldUseFastCollision(q.target, &nothing);
    if (nothing) return nullptr;
    if (tree) SearchTree(q);
    else WalkDirect(q);
    return q.list ? nullptr : q.found;
}

// The place queries test self where it would stand, and put it back whatever they found.
CInstance* RunPlace(SQuery& q, float x, float y, bool alwaysTree)
{
    CInstance* self = q.self;
    const float sx = self->i_x, sy = self->i_y;
    const SInstanceBBox savedBox = self->i_bbox;
    const uint32_t savedDirty = self->i_flags & INSTF_BBOX_DIRTY;
    self->SetPosition(x, y);
    // The box is worked out without telling the tree. For a self already in the tree whose box
    // comes from its mask, UpdateTree then sees no change and keeps the entry under the saved box,
    // which is put back below; updating the tree here would leave entry and box disagreeing.
    if (self->i_flags & INSTF_BBOX_DIRTY) self->Compute_BoundingBox(false);
    CInstance* hit = nullptr;
    if (alwaysTree) {
        q.found = nullptr;
        SearchTree(q);
        hit = q.found;
    } else {
        hit = Run(q, true);
    }
    self->SetPosition(sx, sy);
    self->i_bbox = savedBox;
    // Only the dirty bit is restored, so other flags keep what they became meanwhile.
    self->i_flags = (self->i_flags & ~INSTF_BBOX_DIRTY) | savedDirty;
    return hit;
}

SQuery MakeQuery(Shape shape, CInstance* self, int target, bool precise, bool notme, CInstanceHits* list)
{
    // A struct as self (with, methods) is no instance to leave out: the query has no self.
    CInstance* me = IsGameInstance(self) ? self : nullptr;
    return SQuery{shape, target, precise, notme, false, me, 0, 0, 0, 0, list, nullptr};
}

}  // namespace

bool IsGameInstance(const CInstance* inst) { return inst && inst->m_objectKind == OBJKIND_INSTANCE; }

bool NotAnInstance(const CInstance* self)
{
    if (IsGameInstance(self)) return false;
    VXError("current self is not an instance");
    return true;
}

// Tells whether the tree should serve this target, and sets nothing when no instance can match, in
// which case the caller skips both ways. It is more than a question: a true answer may first mark
// objects and insert their instances.
bool ShouldUseFastCollision(int target, bool* nothing)
{
    *nothing = false;
    if (g_CollisionQueriesDirectOnly) {
        *nothing = target != TARGET_ALL && target < TARGET_FIRST_ID && !Object_Lookup(target);
        return false;
    }
    if (target >= TARGET_FIRST_ID) return false;
    if (target == TARGET_ALL) {
        if (g_fast_collision_add_all_objects) return true;
        // The first query for everything pays for bringing all objects in; later ones return at
        // the test above.
        g_fast_collision_add_all_objects = true;
        for (int i = 0; i < g_ObjectNumber; ++i) {
            CObjectKV* obj = Object_Lookup(i);
            if (!obj || (obj->m_flags & (OBJFLAG_QUERY_COLLISION | OBJFLAG_COLLISION_EVENTS))) continue;
            // The mark must precede BringIn, because CollisionUpdate turns away instances whose
            // object has no reason to be in the tree.
            obj->m_flags |= OBJFLAG_QUERY_COLLISION;
            Instance_RefreshCollidesOf(obj);
            // The object's own list suffices, as the loop reaches each descendant by its own
            // index.
            for (SInstanceNode* n = obj->m_Instances.head; n; n = n->next) {
                CInstance* inst = n->inst;
                const int mask = inst->i_maskindex >= 0 ? inst->i_maskindex : inst->i_spriteindex;
                if (Sprite_Exists(mask)) BringIn(inst);
            }
        }
        return true;
    }
    CObjectKV* obj = target >= 0 ? Object_Lookup(target) : nullptr;
    if (!obj || obj->m_InstancesRecursive.count == 0) {
        *nothing = true;
        return false;
    }
    // An object with fewer instances than the root's level is walked instead: with the root at
    // level 2, a single instance is tested directly and nothing is marked.
    if (obj->m_InstancesRecursive.count < CollisionTree()->Root()->level) return false;
    if ((obj->m_flags & (OBJFLAG_QUERY_COLLISION | OBJFLAG_COLLISION_EVENTS)) || g_fast_collision_add_all_objects)
        return true;
    obj->SetInCollisionRecursive();
    for (SInstanceNode* n = obj->m_InstancesRecursive.head; n; n = n->next) BringIn(n->inst);
    return true;
}

CInstance* Command_CollisionPoint(CInstance* self, int target, bool precise, bool notme, CInstanceHits* list, float x,
                                  float y)
{
    SQuery q = MakeQuery(Shape::Point, self, target, precise, notme, list);
    q.x1 = x;
    q.y1 = y;
    // Points and ellipses do not allow the tree, so these queries never mark an object or insert
    // an instance.
    return Run(q, false);
}

CInstance* Command_CollisionRectangle(CInstance* self, int target, bool precise, bool notme, CInstanceHits* list,
                                      float x1, float y1, float x2, float y2)
{
    SQuery q = MakeQuery(Shape::Rectangle, self, target, precise, notme, list);
    q.x1 = x1, q.y1 = y1, q.x2 = x2, q.y2 = y2;
    return Run(q, true);
}

CInstance* Command_CollisionEllipse(CInstance* self, int target, bool precise, bool notme, CInstanceHits* list,
                                    float x1, float y1, float x2, float y2)
{
    SQuery q = MakeQuery(Shape::Ellipse, self, target, precise, notme, list);
    q.x1 = x1, q.y1 = y1, q.x2 = x2, q.y2 = y2;
    return Run(q, false);
}

CInstance* Command_CollisionLine(CInstance* self, int target, bool precise, bool notme, CInstanceHits* list, float x1,
                                 float y1, float x2, float y2)
{
    SQuery q = MakeQuery(Shape::Line, self, target, precise, notme, list);
    q.x1 = x1, q.y1 = y1, q.x2 = x2, q.y2 = y2;
    return Run(q, true);
}

CInstance* Command_InstancePosition(float x, float y, int target, CInstanceHits* list)
{
    SQuery q = MakeQuery(Shape::Point, nullptr, target, true, false, list);
    q.x1 = x;
    q.y1 = y;
    return Run(q, false);
}

CInstance* Command_InstancePlace(CInstance* self, int target, CInstanceHits* list, float x, float y)
{
    if (NotAnInstance(self)) return nullptr;
    SQuery q = MakeQuery(Shape::Place, self, target, true, false, list);
    return RunPlace(q, x, y, false);
}

bool Command_IsEmpty(CInstance* self, int target, float x, float y)
{
    // Here and in the two commands below, a self that is no instance raises the error and then
    // counts as touching nothing.
    if (NotAnInstance(self)) return true;
    SQuery q = MakeQuery(Shape::Place, self, target, true, false, nullptr);
    return RunPlace(q, x, y, false) == nullptr;
}

bool Command_IsFree(CInstance* self, float x, float y)
{
    if (NotAnInstance(self)) return true;
    SQuery q = MakeQuery(Shape::Place, self, TARGET_ALL, true, false, nullptr);
    q.solidOnly = true;
    // Going straight to the tree skips ShouldUseFastCollision, which for TARGET_ALL would bring
    // every object in. Solid instances belong in the tree by their own flag, so none of that is
    // needed.
    return RunPlace(q, x, y, !g_CollisionQueriesDirectOnly) == nullptr;
}

bool Command_IsMeeting(CInstance* self, int target, float x, float y)
{
    if (NotAnInstance(self)) return false;
    SQuery q = MakeQuery(Shape::Place, self, target, true, false, nullptr);
    return RunPlace(q, x, y, false) != nullptr;
}

bool Command_ObjectAt(float x, float y, int target) { return Command_InstancePosition(x, y, target, nullptr); }

bool Command_PositionMeeting(float x, float y, int target)
{
    bool nothing = false;
    const bool tree = ShouldUseFastCollision(target, &nothing);
    if (nothing) return false;
    if (!tree) return Command_ObjectAt(x, y, target);
    SQuery q = MakeQuery(Shape::Point, nullptr, target, true, false, nullptr);
    // The tree way tests the point cut to whole units, so 10.7 is tested as 10, while the direct
    // way above keeps the fraction.
    const int ix = Trunc(x), iy = Trunc(y);
    q.x1 = static_cast<float>(ix);
    q.y1 = static_cast<float>(iy);
    q.x2 = q.x1, q.y2 = q.y1;
    UpdateTree();
    CCollisionTree* t = CollisionTree();
    int count = 0;
    t->Search(t->Root(), RTRect{ix, iy, ix, iy}, count, TreeFilter, &q);
    return q.found != nullptr;
}
