// The collision tree's bookkeeping and the collision pass. Only instances that changed since the
// last pass (and whose objects have collision events), contacts that persist and precise
// multi-frame instances are tested, and a pair is looked at once per pass.
#include "runner/instance/collision.h"

#include <algorithm>
#include <vector>

#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_move.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"

CCollisionTree* g_tree = nullptr;
int32_t g_CollisionPass = 0;
int g_CollisionPairsTested = 0;
int g_CollisionPairsTouching = 0;
int g_CollisionTreesBuiltPlacing = 0;

namespace {

// An intrusive list threaded through one of the instance's link records.
struct SLinkList {
    SCollisionLink CInstance::*link;
    CInstance* head = nullptr;

    bool Holds(const CInstance* inst) const { return (inst->*link).list == this; }
    void Unlink(CInstance* inst)
    {
        SCollisionLink& k = inst->*link;
        if (k.list != this) return;
        auto* next = static_cast<CInstance*>(k.next);
        auto* prev = static_cast<CInstance*>(k.prev);
        if (prev) (prev->*link).next = next;
        else head = next;
        if (next) (next->*link).prev = prev;
        k = SCollisionLink{};
    }
    void PushHead(CInstance* inst)
    {
        SCollisionLink& k = inst->*link;
        k.list = this;
        k.prev = nullptr;
        k.next = head;
        if (head) (head->*link).prev = inst;
        head = inst;
    }
    void Clear()
    {
        while (head) Unlink(head);
    }
};

SLinkList s_dirty_list{&CInstance::i_dirtylink};
SLinkList s_test_list{&CInstance::i_testlink};

struct SCollision {
    CInstance* first;
    CInstance* second;
};
std::vector<SCollision> s_pairs;
std::vector<CInstance*> s_keep;

bool Gone(const CInstance* inst) { return (inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) != 0; }

bool BelongsInTree(const CInstance* inst)
{
    const CObjectKV* obj = inst->i_object;
    if (!obj || !(obj->m_flags & OBJFLAG_IN_TREE)) return false;
    return (inst->i_flags & INSTF_SOLID) || (obj->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION)) ||
           g_fast_collision_add_all_objects;
}

bool HasCollisionEvents(const CInstance* inst)
{
    return inst->i_object && (inst->i_object->m_flags & OBJFLAG_COLLISION_EVENTS);
}

RTRect Ordered(const SInstanceBBox& b)
{
    return {std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right), std::max(b.top, b.bottom)};
}

bool PairFilter(CInstance* found, void* context)
{
    auto* tester = static_cast<CInstance*>(context);
    if (found == tester || found->i_lastcollisionpass == g_CollisionPass) return true;
    CObjectKV* a = tester->i_object;
    CObjectKV* b = found->i_object;
    if (!a || !b) return true;
    if (!a->HasEventRecursive(ev_collision, found->i_objindex) &&
        !b->HasEventRecursive(ev_collision, tester->i_objindex))
        return true;
    s_pairs.push_back({tester, found});
    return true;
}

void StepBack(CInstance* inst)
{
    inst->SetPosition(inst->PreviousX(), inst->PreviousY());
    if (inst->i_pathstate) inst->i_pathstate->pathPosition = inst->i_pathstate->pathPositionPrevious;
}

bool MultiFramePrecise(const CInstance* inst)
{
    if (!(inst->i_flags & INSTF_PRECISE)) return false;
    const CSprite* spr = Sprite_Data(inst->i_maskindex >= 0 ? inst->i_maskindex : inst->i_spriteindex);
    return spr && spr->m_numb >= 2;
}

void ProcessPair(CInstance* a, CInstance* b)
{
    if (!a->Collision_Instance(b, true, true)) return;
    if ((a->i_flags | b->i_flags) & INSTF_DEACTIVATED) return;
    ++g_CollisionPairsTouching;
    if (HasCollisionEvents(b) && !s_test_list.Holds(b)) s_test_list.PushHead(b);
    if ((a->i_flags | b->i_flags) & INSTF_SOLID) {
        StepBack(a);
        StepBack(b);
    }
    Perform_Event(a, b, ev_collision, b->i_objindex);
    Perform_Event(b, a, ev_collision, a->i_objindex);
    if ((a->i_flags | b->i_flags) & INSTF_SOLID) {
        a->Adapt_Path();
        b->Adapt_Path();
        a->SetPosition(a->i_x + a->i_hspeed, a->i_y + a->i_vspeed);
        b->SetPosition(b->i_x + b->i_hspeed, b->i_y + b->i_vspeed);
        if (a->Collision_Instance(b, true, true)) {
            StepBack(a);
            StepBack(b);
        }
    }
}

}  // namespace

CCollisionTree* CollisionTree()
{
    if (!g_tree) g_tree = new CCollisionTree(1024);
    return g_tree;
}

RTRect CollisionKey(const CInstance* inst) { return Ordered(inst->i_bbox); }
bool CollisionInTestList(const CInstance* inst) { return s_test_list.Holds(inst); }
bool CollisionInDirtyList(const CInstance* inst) { return s_dirty_list.Holds(inst); }
bool CollisionIsRemoved(CInstance*) { return false; }

void CollisionInsert(CInstance* inst)
{
    CollisionTree();
    inst->Compute_BoundingBox(true);
    if (HasCollisionEvents(inst) && !s_test_list.Holds(inst)) s_test_list.PushHead(inst);
}

void CollisionMarkDirty(CInstance* inst)
{
    // Every move of an instance that takes part in collisions is heard of here.
    inst->ForgetMoveNoted();
    if (!Instance_CollidesByObject(inst)) return;
    s_dirty_list.Unlink(inst);
    s_dirty_list.PushHead(inst);
    if (HasCollisionEvents(inst) && !s_test_list.Holds(inst)) s_test_list.PushHead(inst);
}

void CollisionUpdate(CInstance* inst, const SInstanceBBox& oldBox)
{
    const bool inTree = (inst->i_flags & INSTF_IN_TREE) != 0;
    if (!inTree && Gone(inst)) return;
    if (!BelongsInTree(inst)) return;
    CCollisionTree* tree = CollisionTree();
    const RTRect before = Ordered(oldBox), now = Ordered(inst->i_bbox);
    if (inTree) {
        if (before.minx == now.minx && before.miny == now.miny && before.maxx == now.maxx && before.maxy == now.maxy)
            return;
        tree->Remove(before, inst, true);
    }
    tree->Insert(now, inst);
    inst->i_flags |= INSTF_IN_TREE;
}

void CollisionRemove(CInstance* inst)
{
    if (g_tree && (inst->i_flags & INSTF_IN_TREE)) {
        g_tree->Remove(Ordered(inst->i_bbox), inst, true);
        inst->i_flags &= ~INSTF_IN_TREE;
    }
    s_dirty_list.Unlink(inst);
    s_test_list.Unlink(inst);
}

void UpdateTree()
{
    while (CInstance* inst = s_dirty_list.head) {
        s_dirty_list.Unlink(inst);
        if (Gone(inst)) continue;
        // A skeleton's pose gives its box when it has bounding polygons; else the mask does.
        if (inst->i_skeleton) {
            const SInstanceBBox before = inst->i_bbox;
            if (inst->ComputeSkeletonBox()) {
                CollisionUpdate(inst, before);
                continue;
            }
        }
        inst->Compute_BoundingBox(true);
    }
}

namespace {

void ForgetQueryMarks()
{
    bool cleared = false;
    for (int i = 0; i < g_ObjectNumber; ++i)
        if (CObjectKV* obj = Object_Lookup(i); obj && (obj->m_flags & OBJFLAG_QUERY_COLLISION)) {
            obj->m_flags &= ~OBJFLAG_QUERY_COLLISION;
            cleared = true;
        }
    // Instances that took part in collisions only through a query mark no longer do.
    if (cleared) Instance_RefreshCollidesOf(nullptr);
}

// What the rebuild does for each active instance, once the query marks are forgotten.
void RebuildStep(CInstance* inst)
{
    inst->i_flags = (inst->i_flags & ~INSTF_IN_TREE) | INSTF_BBOX_DIRTY;
    CollisionMarkDirty(inst);
    if (!Gone(inst) && inst->i_object && (inst->i_object->m_flags & OBJFLAG_IN_TREE)) inst->Compute_BoundingBox(true);
}

struct SPlacingTree {
    bool on = false;
    bool clean = false;
    int count = 0;
    const CCollisionTree* tree = nullptr;
} s_placing;

}  // namespace

void RebuildTree(bool clearQueryMarks)
{
    delete g_tree;
    g_tree = new CCollisionTree(1024);
    if (!g_pRunInstances) return;
    if (clearQueryMarks) ForgetQueryMarks();
    for (CInstance* inst = g_pRunInstances->m_Active.head; inst; inst = inst->i_activenext) RebuildStep(inst);
    for (CInstance* inst = g_pRunInstances->m_Deactive.head; inst; inst = inst->i_activenext)
        inst->i_flags &= ~INSTF_IN_TREE;
}

void CollisionTree_BeginPlacing()
{
    delete g_tree;
    g_tree = new CCollisionTree(1024);
    s_placing = {true, true, 0, g_tree};
}

void CollisionTree_Placed(const SRoomInstances* room, CInstance* inst)
{
    if (!s_placing.on || !s_placing.clean) return;
    CObjectKV* obj = inst->i_object;
    // A list put in depth order afterwards is walked in another order than it was placed in; and
    // an instance that takes part only through its object's query mark was put in the dirty list
    // where the rebuild, with the marks forgotten, leaves it out and so lists it after the others.
    const bool markOnly = obj && (obj->m_flags & OBJFLAG_QUERY_COLLISION) &&
                          !(obj->m_flags & OBJFLAG_COLLISION_EVENTS) && !(inst->i_flags & INSTF_SOLID);
    if (room->m_placedOutOfOrder || markOnly || room != g_pRunInstances) {
        s_placing.clean = false;
        return;
    }
    ++s_placing.count;
    // The step sees the instance's object as the rebuild does, its mark forgotten; the mark stays
    // for the placing of the next ones until End forgets them all.
    const uint32_t flags = obj ? obj->m_flags : 0;
    if (obj) obj->m_flags &= ~OBJFLAG_QUERY_COLLISION;
    RebuildStep(inst);
    if (obj) obj->m_flags = flags;
}

bool CollisionTree_EndPlacing(const SRoomInstances* room)
{
    const bool built = s_placing.on && s_placing.clean && room == g_pRunInstances && g_tree == s_placing.tree &&
                       s_placing.count == room->m_Active.count && !room->m_Deactive.head;
    s_placing = {};
    if (built) {
        ForgetQueryMarks();
        ++g_CollisionTreesBuiltPlacing;
    }
    return built;
}

int CollisionDirtyOrder(CInstance** out, int capacity)
{
    int n = 0;
    for (CInstance* inst = s_dirty_list.head; inst; inst = static_cast<CInstance*>(inst->i_dirtylink.next))
        if (n < capacity) out[n++] = inst;
    return n;
}

void CleanCollisions()
{
    delete g_tree;
    g_tree = new CCollisionTree(1024);
    s_dirty_list.Clear();
    s_test_list.Clear();
}

void HandleCollision()
{
    s_pairs.clear();
    s_keep.clear();
    if (g_tree) {
        UpdateTree();
        while (CInstance* inst = s_test_list.head) {
            s_test_list.Unlink(inst);
            if (Gone(inst)) continue;
            int count = 0;
            g_tree->Search(g_tree->Root(), Ordered(inst->i_bbox), count, PairFilter, inst);
            if (MultiFramePrecise(inst)) s_keep.push_back(inst);
            inst->i_lastcollisionpass = g_CollisionPass;
        }
    }
    ++g_CollisionPass;
    g_CollisionPairsTested = static_cast<int>(s_pairs.size());
    g_CollisionPairsTouching = 0;
    s_test_list.Clear();
    for (CInstance* inst : s_keep)
        if (!s_test_list.Holds(inst)) s_test_list.PushHead(inst);
    // Events may queue more pairs' instances for the next pass but never add pairs to this one;
    // an index keeps the walk valid whatever the events do.
    for (size_t i = 0; i < s_pairs.size(); ++i) ProcessPair(s_pairs[i].first, s_pairs[i].second);
}
