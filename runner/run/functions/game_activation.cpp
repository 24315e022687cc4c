// Deactivating and activating instances by object, by region and all at once. The caches of the
// room's active and deactivated instances are rebuilt only when an activation change, a
// destruction or the end of a room has made them stale.
#include "runner/core/conversions.h"
#include "runner/core/memory.h"
#include "runner/core/value.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/collision_queries.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/instance/with_obj_iterator.h"
#include "runner/run/functions/game_builtins.h"
#include "runner/run/functions/game_functions.h"
#include "runner/run/rooms/room.h"

namespace {

// Kept for the whole run. A rebuild sets the count to 0 and reuses the storage, so a returned
// pointer shows new contents after the next rebuild.
SInstanceCache s_active, s_deactive;

// The visitors take nothing but an instance, so the region reaches them through this shared state.
// SetRegion must run before the walk.
struct SRegion {
    float left, top, right, bottom;
    bool inside;
} s_region;

void Append(SInstanceCache& c, CInstance* inst)
{
    if (c.count == c.capacity) {
        // Capacity starts at 32 and doubles: 32, 64, 128.
        const int cap = c.capacity ? c.capacity * 2 : 32;
        c.items = static_cast<CInstance**>(VXRealloc(c.items, sizeof(CInstance*) * cap));
        c.capacity = cap;
    }
    c.items[c.count++] = inst;
}

bool Live(const CInstance* inst) { return !(inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)); }
bool Sleeping(const CInstance* inst)
{
    // Both flags are masked but only the deactivated one may be set, so a destroyed instance is
    // neither live nor sleeping.
    return (inst->i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) == INSTF_DEACTIVATED;
}

void Take(SInstanceCache& c, CInstance* head, bool (*want)(const CInstance*), PFN_InstanceVisitor visitor)
{
    for (CInstance* inst = head; inst;) {
        // The link is read before the visitor runs, since a visitor may activate or deactivate the
        // instance.
        CInstance* next = inst->i_activenext;
        if (want(inst)) {
            if (visitor) visitor(inst);
            // Appended even if the visitor has just changed its state; the dirty mark set by that
            // change makes the next call rebuild the list.
            Append(c, inst);
        }
        inst = next;
    }
}

bool OutsideBox(const CInstance* inst)
{
    const SInstanceBBox& b = inst->i_bbox;
    // Strict comparisons: a box that starts at 100 still touches a region that ends at 100.
    return s_region.top > b.bottom || s_region.left > b.right || b.left > s_region.right || b.top > s_region.bottom;
}

void DeactivationTest(CInstance* inst)
{
    if (!Live(inst)) return;
    if (inst->i_flags & INSTF_BBOX_DIRTY) inst->Compute_BoundingBox(true);
    // With inside true the instances that touch the region are deactivated, with inside false
    // those wholly outside it.
    if (OutsideBox(inst) != s_region.inside) inst->Deactivate();
}

void ActivationTest(CInstance* inst)
{
    bool outside;
    // Without a sprite or mask there is no box to test, so the instance's position is used as a
    // point.
    if (Sprite_Exists(inst->i_spriteindex) || Sprite_Exists(inst->i_maskindex)) {
        if (inst->i_flags & INSTF_BBOX_DIRTY) inst->Compute_BoundingBox(true);
        outside = OutsideBox(inst);
    } else {
        outside = inst->i_y > s_region.bottom || inst->i_x > s_region.right || inst->i_x < s_region.left ||
                  inst->i_y < s_region.top;
    }
    if (outside != s_region.inside && Sleeping(inst)) inst->Activate();
}

void SetRegion(RValue* args)
{
    s_region.left = VXGetFloat(args, 0);
    s_region.top = VXGetFloat(args, 1);
    // Scripts give a size, stored as an edge: left 10 and width 50 make right 60.
    s_region.right = s_region.left + VXGetFloat(args, 2);
    s_region.bottom = s_region.top + VXGetFloat(args, 3);
    s_region.inside = VXGetBool(args, 4);
}

// Works on a snapshot: activating and deactivating mark the caches dirty as they go.
template <typename Fn>
void EachOf(SInstanceCache* c, Fn fn)
{
    const int n = c->count;
    // At least one slot is requested, so an empty list never asks for 0 bytes.
    CInstance** items = static_cast<CInstance**>(VXAlloc(sizeof(CInstance*) * (n ? n : 1)));
    for (int i = 0; i < n; ++i) items[i] = c->items[i];
    for (int i = 0; i < n; ++i) fn(items[i]);
    VXFree(items);
}

}  // namespace

SInstanceCache* GetActiveList(PFN_InstanceVisitor visitor)
{
    // A visitor forces a full walk even when the cache is current, because it has to meet the
    // instances itself.
    if (!visitor && !g_ActiveListDirty) return &s_active;
    s_active.count = 0;
    // Cleared before the walk, not after, so that a change made by the visitor can mark the cache
    // stale again.
    g_ActiveListDirty = false;
    if (Run_Room) {
        Take(s_active, Run_Room->m_Active.head, Live, visitor);
        // With activation changes pending, an instance's flags may already differ from the list it
        // is linked in, so the other list is searched too.
        if (g_InstanceActivateDeactive.count) Take(s_active, Run_Room->m_Deactive.head, Live, visitor);
    }
    return &s_active;
}

SInstanceCache* GetDeactiveList(PFN_InstanceVisitor visitor)
{
    if (!visitor && !g_DeactiveListDirty) return &s_deactive;
    s_deactive.count = 0;
    g_DeactiveListDirty = false;
    if (Run_Room) {
        if (g_InstanceActivateDeactive.count) Take(s_deactive, Run_Room->m_Active.head, Sleeping, visitor);
        Take(s_deactive, Run_Room->m_Deactive.head, Sleeping, visitor);
    }
    return &s_deactive;
}

void F_InstanceDeactivateAll(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    EachOf(GetActiveList(nullptr), [](CInstance* inst) {
        if (Live(inst)) inst->Deactivate();
    });
    // The caller is deactivated with the rest and then woken again, unless it has been destroyed.
    if (VXGetBool(args, 0) && IsGameInstance(self) && !(self->i_flags & INSTF_DESTROYED)) self->Activate();
}

void F_InstanceDeactivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args)
{
    for (WithObjIterator it(VXGetInt32(args, 0), self, other, false); *it; it.Next()) {
        VXObjectBase* obj = *it;
        // The iterator can yield objects that are not instances; they must be skipped before the
        // cast.
        if (obj->m_objectKind != OBJKIND_INSTANCE) continue;
        auto* inst = static_cast<CInstance*>(obj);
        if (Live(inst)) inst->Deactivate();
    }
}

void F_InstanceDeactivateRegion(RValue&, CInstance* self, CInstance*, int, RValue* args)
{
    SetRegion(args);
    GetActiveList(DeactivationTest);
    // Argument 5 spares the caller, which is woken only if the region test has put it to sleep.
    if (VXGetBool(args, 5) && IsGameInstance(self) && (self->i_flags & INSTF_DEACTIVATED)) self->Activate();
}

void F_InstanceActivateAll(RValue&, CInstance*, CInstance*, int, RValue*)
{
    EachOf(GetDeactiveList(nullptr), [](CInstance* inst) {
        if (!Sleeping(inst)) return;
        // Queued by hand, then the flag is cleared; the queue's count is what makes the list
        // builders search both room lists.
        g_InstanceActivateDeactive.Append(inst);
        inst->SetDeactivated(false);
    });
}

void VXKVL_instance_activate_object(CInstance* self, CInstance* other, int target)
{
    // Self and other are used directly, without searching the sleeping list.
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* inst = target == TARGET_SELF ? self : other;
        if (IsGameInstance(inst) && !(inst->i_flags & INSTF_DESTROYED)) inst->Activate();
        return;
    }
    if (target >= TARGET_FIRST_ID) {
        CInstance* inst = CInstance::Find(target);
        if (inst && Sleeping(inst)) inst->Activate();
        return;
    }
    // Negative targets other than TARGET_ALL match nothing.
    if (target != TARGET_ALL && target < 0) return;
    EachOf(GetDeactiveList(nullptr), [target](CInstance* inst) {
        if (!Sleeping(inst)) return;
        // An object index also wakes instances of its descendants.
        if (target == TARGET_ALL || inst->i_objindex == target ||
            (inst->i_object && inst->i_object->IsDecendentOf(target)))
            inst->Activate();
    });
}

void F_InstanceActivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args)
{
    VXKVL_instance_activate_object(self, other, VXGetInt32(args, 0));
}

void F_InstanceActivateRegion(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    SetRegion(args);
    // The visitor does the activating during the walk, so the returned list is not used.
    GetDeactiveList(ActivationTest);
}
