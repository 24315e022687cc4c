/*
 * Creates, changes, suspends and frees instances while keeping the object table, the id table,
 * each object's instance list and the collision state in agreement. Construction takes a table
 * slot and an object, but the id table is filled by a separate call. A change of object takes
 * effect on the instance at once, while its move between object lists waits in a queue until
 * RelinkObjectTypes. Changes of life, motion and walk order are noted as they happen, so that
 * walks elsewhere can tell that what they hold is out of date. Teardown first disconnects the
 * instance in PreFree on the main thread, after which the memory may be freed on another thread.
 */
#include "runner/instance/instance.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_table.h"
#include "runner/core/value.h"
#include "runner/draw/skeleton_instance.h"
#include "runner/instance/active_walk.h"
#include "runner/instance/instance_move.h"
#include "runner/instance/int_hash.h"
#include "runner/instance/run_state.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"

// Null until IdTable first makes it, so code that only looks up or deletes tests the pointer
// instead of creating an empty table.
Hash* CInstance::ms_ID2Instance = nullptr;
// The constructor copies this number without advancing it, so instances made between two changes
// of it share the same i_createcounter.
uint64_t CInstance::ms_CurrentCreateCounter = 0;
uint64_t g_MotionWrites = 0;
const CInstance* g_MotionPassCurrent = nullptr;
uint64_t g_StartWalkWrites = 0;
uint64_t g_MoveOrderWrites = 0;
// The number new instances are stamped with. When it runs out, Instance_PreviousWalkWrapped
// restarts it just past INSTANCE_PREVIOUS_KEPT, which is reserved as a mark and must not be taken
// for a walk.
uint32_t g_PreviousWalk = 1;
int CInstance::ms_markedCount = 0;

// These queues hold plain pointers and own no instance. An instance must leave all three before it
// is freed, which DisconnectFromLists sees to.
SInstanceList g_InstanceChangeArray;
SInstanceList g_InstanceActivateDeactive;
SInstanceList g_InstanceChangeDepth;
bool g_ActiveListDirty = false;
bool g_DeactiveListDirty = false;
bool g_fast_collision_add_all_objects = false;

namespace {

constexpr int ID_BUCKETS = 512;

Hash& IdTable()
{
    if (!CInstance::ms_ID2Instance) CInstance::ms_ID2Instance = new Hash(ID_BUCKETS, true);
    return *CInstance::ms_ID2Instance;
}

// The shared prototype of every instance; never collected.
VXObjectBase* InstancePrototype()
{
    // The lambda runs once, for the first instance built; every later call returns the same
    // pointer.
    static VXObjectBase* s_proto = [] {
        VXObjectBase* p = new VXObjectBase(0, VALUE_UNDEFINED);
        p->m_classTag = "[[Instance]]";
        return p;
    }();
    return s_proto;
}

void MarkLists()
{
    g_ActiveListDirty = true;
    g_DeactiveListDirty = true;
}

// Callers compare the flags before and after and come here only on a real change, so a repeated
// activation does not mark the lists again.
void MarkLifeChange()
{
    Instance_NoteLife();
    MarkLists();
}

}  // namespace

bool SInstanceList::Contains(const CInstance* inst) const
{
    for (int i = 0; i < count; ++i)
        if (items[i] == inst) return true;
    return false;
}

// Makes no test for duplicates; AppendOnce is the call for that. Capacity goes 16, 32, 64 and so
// on, and growing may move the array, so a pointer into items must not be kept across an append.
void SInstanceList::Append(CInstance* inst)
{
    if (count == capacity) {
        capacity = capacity ? capacity * 2 : 16;
        items = static_cast<CInstance**>(VXRealloc(items, sizeof(CInstance*) * static_cast<size_t>(capacity)));
    }
    items[count++] = inst;
}

// Removes the first match and keeps the order of the rest. Removing the first of three moves 3 - 0
// - 1 = 2 pointers down. A forward loop that removes the current entry must not advance its index,
// or it skips the next one. False means the instance was not there, which Deactivate and Activate
// rely on.
bool SInstanceList::Remove(const CInstance* inst)
{
    for (int i = 0; i < count; ++i) {
        if (items[i] != inst) continue;
        std::memmove(&items[i], &items[i + 1], sizeof(CInstance*) * static_cast<size_t>(count - i - 1));
        --count;
        return true;
    }
    return false;
}

// Releases the array, not the instances in it. With count and capacity back at zero, the list can
// be used again and the next Append starts from 16.
void SInstanceList::Free()
{
    VXFree(items);
    items = nullptr;
    count = capacity = 0;
}

void RemoveFromActiveLists(CInstance* inst)
{
    g_InstanceChangeArray.Remove(inst);
    g_InstanceActivateDeactive.Remove(inst);
    g_InstanceChangeDepth.Remove(inst);
}

// The instance leaves here holding its id but absent from the id table; Instance_AddFreshId or
// SetID enters it.
CInstance::CInstance(float x, float y, int id, int object, bool addToObject)
    : VXObjectBase(g_nInstanceVariables, VALUE_UNSET)
{
    if (g_fGarbageCollection) m_generation = GetNewObjGCGen();
    i_createcounter = ms_CurrentCreateCounter;
    Instance_NoteLife();
    // The slot must be taken before the collector calls below, which pass its index along.
    m_tableIndex = g_slotObjects.allocSlot(this);
    if (g_fGarbageCollection) {
        GC_UpdateRange(m_generation, m_tableIndex);
        GCNoteBirth(this);
    }
    // -1 marks an alarm that is not set; GetTimer gives the same value for an alarm number out of
    // range.
    for (int& t : i_timer) t = -1;
    // Position and id are stored only after this call, so nothing reached from SetObjectIndex may
    // depend on them.
    SetObjectIndex(object, addToObject);
    i_x = i_xstart = i_xprevious = x;
    i_y = i_ystart = i_yprevious = y;
    i_previouswalk = g_PreviousWalk;
    i_id = id;
    // ForEachTabledInstance recognises instances by this kind, so until it is set, a walk of the
    // table passes this one over.
    m_objectKind = OBJKIND_INSTANCE;
    m_protoObject = InstancePrototype();
}

// The lines a step reads, counted from the instance's start (the pool puts it on a line bound):
// a step that moves the instance and reads and writes its own variables reads the base's kind
// line and the cache line after it; the motion pass reads the kind line alone; drawing reads the
// kind line and the sprite line.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {
constexpr size_t kLine = 64;
template <size_t Offset, size_t Size>
constexpr size_t LineOfField()
{
    static_assert(Offset / kLine == (Offset + Size - 1) / kLine, "a field straddles two lines");
    return Offset / kLine;
}
#define VX_LINE_OF(field) LineOfField<offsetof(CInstance, field), sizeof(CInstance::field)>()
constexpr size_t kKindLine = LineOfField<offsetof(VXObjectBase, m_objectKind), sizeof(int32_t)>();
// These checks cost nothing at run time. Adding or moving a field in the class can push another
// off its line, and the build then stops here instead of steps quietly becoming slower.
static_assert(VX_LINE_OF(i_flags) == kKindLine && VX_LINE_OF(i_x) == kKindLine && VX_LINE_OF(i_y) == kKindLine &&
                  VX_LINE_OF(i_previouswalk) == kKindLine && VX_LINE_OF(i_xprevious) == kKindLine &&
                  VX_LINE_OF(i_yprevious) == kKindLine,
              "a move's fields share the kind line");
static_assert(VX_LINE_OF(i_hspeed) == kKindLine && VX_LINE_OF(i_vspeed) == kKindLine &&
                  VX_LINE_OF(i_friction) == kKindLine && VX_LINE_OF(i_gravity) == kKindLine,
              "the motion pass's fields share the kind line");
static_assert(VX_LINE_OF(i_varCacheId) == kKindLine + 1 && VX_LINE_OF(i_varCacheCell) == kKindLine + 1,
              "the own-variable cache is one line, the next");
static_assert(VX_LINE_OF(i_objindex) == kKindLine + 1 && VX_LINE_OF(i_createcounter) == kKindLine + 1 &&
                  VX_LINE_OF(i_movenoted) == kKindLine + 1,
              "the step walk's own tests share the cache line");
static_assert(VX_LINE_OF(i_object) == kKindLine + 2 && VX_LINE_OF(i_spriteindex) == kKindLine + 2 &&
                  VX_LINE_OF(i_imageindex) == kKindLine + 2 && VX_LINE_OF(i_imagespeed) == kKindLine + 2 &&
                  VX_LINE_OF(i_imagescalex) == kKindLine + 2 && VX_LINE_OF(i_imagescaley) == kKindLine + 2 &&
                  VX_LINE_OF(i_imageangle) == kKindLine + 2 && VX_LINE_OF(i_imagealpha) == kKindLine + 2 &&
                  VX_LINE_OF(i_imageblend) == kKindLine + 2,
              "drawing's fields share the line after the cache");
#undef VX_LINE_OF
}  // namespace
#pragma GCC diagnostic pop

namespace {

// Every instance is in the object table, those of no object's list and of rooms not running too.
template <class F>
void ForEachTabledInstance(F f)
{
    // Free slots are null and other kinds of object share the table, so both tests must pass
    // before the cast.
    for (int32_t i = 0; i < g_slotObjects.m_size; ++i) {
        VXObjectBase* o = g_slotObjects.m_objects[i];
        if (o && o->m_objectKind == OBJKIND_INSTANCE) f(static_cast<CInstance*>(o));
    }
}

}  // namespace

// A null object means every instance. Scanning the table instead of the object's own list also
// reaches instances built with addToObject false, which point to the object without being listed
// by it.
void Instance_RefreshCollidesOf(const CObjectKV* obj)
{
    // The writes that call this are a handful a room.
    ForEachTabledInstance([obj](CInstance* inst) {
        if (!obj || inst->i_object == obj) Instance_RefreshCollides(inst);
    });
}

void Instance_PreviousWalkWrapped()
{
    // Every stamp but the kept ones becomes the last walk's: one stored then stays as it is, and
    // one older had the position as its previous position, which storing it now keeps so.
    constexpr uint32_t last = ~uint32_t(0);
    ForEachTabledInstance([](CInstance* inst) {
        // A move noted under a number the walks come to again would be taken for a later walk's.
        inst->ForgetMoveNoted();
        // Kept stamps leave here with their stored previous position untouched, but only after
        // their noted move has been forgotten, which applies to them as well.
        if (inst->i_previouswalk == INSTANCE_PREVIOUS_KEPT || inst->i_previouswalk == last) return;
        inst->i_xprevious = inst->i_x;
        inst->i_yprevious = inst->i_y;
        inst->i_previouswalk = last;
    });
    // Must follow the restamping. Otherwise an instance last stamped 5 would, when the new count
    // reached 5, look as if its previous position had been stored in that walk.
    g_PreviousWalk = INSTANCE_PREVIOUS_KEPT + 1;
}

// Both hooks may be null, and every call tests them first, so instances work with no physics
// installed.
void (*g_pfnInstanceFreePhysics)(CInstance* inst) = nullptr;
void (*g_pfnInstanceRebuildPhysics)(CInstance* inst) = nullptr;

// The matching delete is in Free and ThreadFree; the caller must not delete through another path
// once the collector manages the instance.
CInstance* CInstance::Alloc(float x, float y, int id, int object, bool addToObject)
{
    return new CInstance(x, y, id, object, addToObject);
}

CInstance::~CInstance()
{
    // After PreFree the engine tables no longer know the instance; the free thread may be
    // running this and must not touch them.
    if (!i_disconnected) {
        DisconnectFromLists();
        if (ms_ID2Instance) ms_ID2Instance->DeleteValue(i_id, this);
        if (i_physics && g_pfnInstanceFreePhysics) g_pfnInstanceFreePhysics(this);
    }
    delete i_pathstate;
    i_pathstate = nullptr;
    FreeSkeleton();
    // PreFree leaves the slot alone, so the instance stays in the object table until this point.
    // An index of -1 means it holds no slot.
    if (m_tableIndex != -1) g_slotObjects.releaseSlot(m_tableIndex);
    m_tableIndex = -1;
}

// Reserve takes a total, not an increase: with 300 ids held and 200 more expected, it is asked for
// 500. Zero or a negative number does nothing and does not create the table.
void Instance_ReserveIds(int more)
{
    if (more > 0) IdTable().Reserve(IdTable().Count() + more);
}

CInstance* CInstance::Find(int id)
{
    return ms_ID2Instance ? static_cast<CInstance*>(ms_ID2Instance->Find(id)) : nullptr;
}

// Skips the delete that SetID does first, so it is meant for an instance whose id has not been
// entered yet.
void Instance_AddFreshId(CInstance* inst) { IdTable().Insert(inst->i_id, inst); }

void CInstance::SetID(int id, bool updateTable)
{
    // The old entry is found by the old id, so it must go before i_id is overwritten. With
    // updateTable false only the field changes, and Find goes on answering by the old entry.
    if (updateTable) IdTable().DeleteValue(i_id, this);
    i_id = id;
    if (updateTable) IdTable().Insert(id, this);
}

// Moves the instance between object lists at once, unlike ChangeObjectIndex, which queues the
// move. With addToObject false the instance points to its object but is not in its list. If the
// index names no object, i_object stays null and mask, depth and sprite keep their earlier values.
void CInstance::SetObjectIndex(int object, bool addToObject)
{
    Instance_NoteLife();
    i_objindex = object;
    if (i_object) i_object->RemoveInstance(this);
    i_object = nullptr;
    // An index of -1 is turned into object 0, so the lookup below runs with 0.
    if (i_objindex == -1) i_objindex = 0;
    CObjectKV* obj = Object_Lookup(i_objindex);
    if (!obj) {
        Instance_RefreshCollides(this);
        return;
    }
    i_object = obj;
    if (addToObject) obj->AddInstance(this);
    i_maskindex = obj->m_maskIndex;
    i_depth = static_cast<float>(obj->m_depth);
    TakeObjectProperties(obj);
}

// Solidity, visibility, persistence and sprite come from the object whenever the instance
// takes one on, at creation or through a change of object.
void CInstance::TakeObjectProperties(CObjectKV* obj)
{
    if (obj->m_flags & OBJFLAG_SOLID) {
        i_flags |= INSTF_SOLID | INSTF_BBOX_DIRTY;
        CollisionMarkDirty(this);
    } else {
        i_flags &= ~INSTF_SOLID;
        // A solid instance stays in collision regardless. One that is not solid is taken out only
        // if its object neither has collision events nor is queried for collisions, and the global
        // override is off.
        if (!(obj->m_flags & (OBJFLAG_COLLISION_EVENTS | OBJFLAG_QUERY_COLLISION)) && !g_fast_collision_add_all_objects)
            CollisionRemove(this);
    }
    // Each flag is cleared as well as set, so nothing of the former object's visibility or
    // persistence survives a change of object.
    i_flags = (obj->m_flags & OBJFLAG_VISIBLE) ? (i_flags | INSTF_VISIBLE) : (i_flags & ~INSTF_VISIBLE);
    i_flags = (obj->m_flags & OBJFLAG_PERSISTENT) ? (i_flags | INSTF_PERSISTENT) : (i_flags & ~INSTF_PERSISTENT);
    SetSpriteIndex(obj->m_spriteIndex);
    i_flags |= INSTF_BBOX_DIRTY;
    Instance_RefreshCollides(this);
    CollisionMarkDirty(this);
}

// Switches the object now but leaves the object lists as they are, so a loop over either object's
// list is not disturbed. RelinkObjectTypes does the move later.
void CInstance::ChangeObjectIndex(int object)
{
    g_InstanceChangeArray.AppendOnce(this);
    Instance_NoteLife();
    i_objindex = object;
    i_flags |= INSTF_OBJECT_CHANGE;
    // Only the first change records the former object, because its list is the one that still
    // holds the instance. Going from A to B to C before relinking keeps A here, and the instance
    // then moves straight from A to C.
    if (!i_prevobject) i_prevobject = i_object;
    CObjectKV* obj = Object_Lookup(object);
    // With no such object i_object becomes null, but i_prevobject and the queue entry remain, so
    // relinking still takes the instance off its old list.
    if (!obj) {
        i_object = nullptr;
        Instance_RefreshCollides(this);
        return;
    }
    i_object = obj;
    i_maskindex = obj->m_maskIndex;
    // In the new-generation mode depth belongs to the instance's layer, not its object.
    if (!g_isPelk) i_depth = static_cast<float>(obj->m_depth);
    TakeObjectProperties(obj);
    if (!g_isPelk) g_InstanceChangeDepth.AppendOnce(this);
    // Tests both sides, so a body is reconsidered when the instance already has one and when only
    // the new object asks for one.
    if ((i_physics || obj->m_usesPhysics) && g_pfnInstanceRebuildPhysics) g_pfnInstanceRebuildPhysics(this);
}

// Finishes a queued change of object. Clearing i_prevobject lets the next ChangeObjectIndex record
// a new former object.
void CInstance::RelinkObjectTypes()
{
    if (i_prevobject) i_prevobject->RemoveInstance(this);
    i_prevobject = nullptr;
    if (i_object) i_object->AddInstance(this);
    // A deactivated instance is passed over, since adding it here would put it back among the
    // active ones.
    if (g_pRunInstances && !(i_flags & INSTF_DEACTIVATED)) {
        g_pRunInstances->RemoveActive(this);
        g_pRunInstances->AddActive(this);
    }
}

// INSTF_IN_DEACTIVE_LIST tells where the instance is now, INSTF_DEACTIVATED where it should be. If
// it is still in the active list, a move is queued. If it is already in the deactive list, a
// pending activation must be in the queue, and removing that cancels it. So deactivating and
// activating again before the queue is handled moves nothing.
void CInstance::Deactivate()
{
    if (!(i_flags & INSTF_IN_DEACTIVE_LIST)) {
        g_InstanceActivateDeactive.Append(this);
    } else if (g_InstanceActivateDeactive.count == 0 || !g_InstanceActivateDeactive.Remove(this)) {
        if (dbg_csol) dbg_csol->Output("Error re-deactivating instance %d\n", i_id);
    }
    uint32_t before = i_flags;
    i_flags |= INSTF_DEACTIVATED;
    if (i_flags != before) MarkLifeChange();
}

// The mirror of Deactivate: it queues a move out of the deactive list, or cancels a deactivation
// that has not been carried out yet.
void CInstance::Activate()
{
    if (i_flags & INSTF_IN_DEACTIVE_LIST) {
        g_InstanceActivateDeactive.Append(this);
    } else if (g_InstanceActivateDeactive.count == 0 || !g_InstanceActivateDeactive.Remove(this)) {
        if (dbg_csol) dbg_csol->Output("Error re-activating instance %d\n", i_id);
    }
    uint32_t before = i_flags;
    if (i_flags & INSTF_DEACTIVATED) CollisionMarkDirty(this);
    i_flags &= ~INSTF_DEACTIVATED;
    if (i_flags != before) MarkLifeChange();
}

// Changes the flag without queuing a move between lists, which Activate and Deactivate do as well.
void CInstance::SetDeactivated(bool deactivated)
{
    uint32_t before = i_flags;
    if (deactivated) {
        i_flags |= INSTF_DEACTIVATED;
    } else if (i_flags & INSTF_DEACTIVATED) {
        CollisionMarkDirty(this);
        i_flags &= ~INSTF_DEACTIVATED;
    }
    if (i_flags != before) MarkLifeChange();
}

// Copies src over this instance, its id included, but does not touch the id table; the caller must
// see that the table agrees. The instance leaves its old object's list first, while i_object still
// names it.
void CInstance::Assign(const CInstance* src, bool addToObject)
{
    Instance_NoteLife();  // object and flags, life ones too, come from src
    if (i_object) i_object->RemoveInstance(this);
    i_object = nullptr;
    i_skelframes = -1.0f;
    i_id = src->i_id;
    i_spriteindex = src->i_spriteindex;
    i_seqpos = src->i_seqpos;
    i_seqposprev = src->i_seqposprev;
    i_seqdir = src->i_seqdir;
    i_imageindex = src->i_imageindex;
    i_imagespeed = src->i_imagespeed;
    i_imagescalex = src->i_imagescalex;
    i_imagescaley = src->i_imagescaley;
    i_imageangle = src->i_imageangle;
    i_imagealpha = src->i_imagealpha;
    i_imageblend = src->i_imageblend;
    i_maskindex = src->i_maskindex;
    i_depth = src->i_depth;
    i_x = src->i_x;
    i_y = src->i_y;
    i_xstart = src->i_xstart;
    i_ystart = src->i_ystart;
    // As a script's write of the previous position: a kept one stays kept.
    SetPreviousX(src->PreviousX());
    SetPreviousY(src->PreviousY());
    i_direction = src->i_direction;
    i_speed = src->i_speed;
    i_friction = src->i_friction;
    i_gravitydir = src->i_gravitydir;
    i_gravity = src->i_gravity;
    i_hspeed = src->i_hspeed;
    i_vspeed = src->i_vspeed;
    Instance_NoteMotion(this);
    // The sprite and the timeline's running mark come as they stand: the frame's first walk hears
    // of them.
    Instance_NoteStartWalk();
    i_flags = (i_flags & ~INSTF_BBOX_DIRTY) | (src->i_flags & INSTF_BBOX_DIRTY);
    ForgetMoveNoted();
    if (i_flags & INSTF_BBOX_DIRTY) CollisionMarkDirty(this);
    i_bbox = src->i_bbox;
    i_objindex = src->i_objindex;
    i_object = src->i_object;
    if (addToObject && i_object) i_object->AddInstance(this);
    std::memcpy(i_timer, src->i_timer, sizeof i_timer);
    if (src->m_valueMap) AssignVars(src);
    // Both marks are this instance's own: PathState below makes the record when it is copied, and
    // whether it collides is found again here.
    constexpr uint32_t kOwn = INSTF_PATH_STATE | INSTF_COLLIDES;
    // Takes all flags from src except the two in kOwn. Copying INSTF_PATH_STATE would claim a path
    // record that this instance may not have.
    i_flags = (src->i_flags & ~kOwn) | (i_flags & kOwn);
    Instance_RefreshCollides(this);
    Instance_RefreshForces(this);
    if (src->i_pathstate) {
        SInstancePathState* ps = PathState();
        const SInstancePathState* s = src->i_pathstate;
        ps->pathIndex = s->pathIndex;
        // The position is held to 0 to 1, so 1.2 becomes 1, as in SetPathPosition.
        ps->pathPosition = std::fmin(1.0f, std::fmax(0.0f, s->pathPosition));
        ps->pathPositionPrevious = s->pathPositionPrevious;
        ps->pathSpeed = s->pathSpeed;
        ps->pathScale = s->pathScale;
        ps->pathOrientation = s->pathOrientation;
        ps->pathEndAction = s->pathEndAction;
        ps->timelineIndex = s->timelineIndex;
        ps->timelinePrevPosition = s->timelinePrevPosition;
        ps->timelinePosition = s->timelinePosition;
        ps->timelineSpeed = s->timelineSpeed;
    }
    if (src->i_skeleton) {
        FreeSkeleton();
        // Each instance frees its own skeleton, so the copy needs a new one; sharing the pointer
        // would free it twice.
        i_skeleton = new CSkeletonInstance(*src->i_skeleton);
    }
    i_layerid = src->i_layerid;
}

// Out of range reads as an alarm that is not set, and SetTimer ignores such a number, so callers
// need not check it.
int CInstance::GetTimer(int n) const { return (n < 0 || n >= INSTANCE_ALARMS) ? -1 : i_timer[n]; }

void CInstance::SetTimer(int n, int value)
{
    if (n < 0 || n >= INSTANCE_ALARMS) return;
    i_timer[n] = value;
}

// Makes the record on first use, so merely setting a path position creates one. The flag and the
// three notes are made once, with the record, since from then on the instance may follow a path or
// run a timeline.
SInstancePathState* CInstance::PathState()
{
    if (!i_pathstate) {
        i_pathstate = new SInstancePathState();
        i_flags |= INSTF_PATH_STATE;
        Instance_NoteMotion(this);
        Instance_NoteMoveOrder();
        Instance_NoteStartWalk();
    }
    return i_pathstate;
}

void CInstance::SetPathPosition(float p) { PathState()->pathPosition = std::fmin(1.0f, std::fmax(0.0f, p)); }
void CInstance::SetPathPositionPrevious(float p)
{
    PathState()->pathPositionPrevious = std::fmin(1.0f, std::fmax(0.0f, p));
}

// Leaves both object lists because a change of object still waiting has the instance listed under
// i_prevobject, not i_object. The pointers are nulled, so a second call finds nothing to remove.
void CInstance::DisconnectFromLists()
{
    Instance_NoteLife();
    RemoveFromActiveLists(this);
    CollisionRemove(this);
    if (i_object) i_object->RemoveInstance(this);
    i_object = nullptr;
    i_flags &= ~INSTF_COLLIDES;
    if (i_prevobject) i_prevobject->RemoveInstance(this);
    i_prevobject = nullptr;
}

// Runs on the main thread before the instance goes, on whichever thread it is then freed.
void CInstance::PreFree()
{
    if (!i_disconnected) {
        DisconnectFromLists();
        if (ms_ID2Instance) ms_ID2Instance->DeleteValue(i_id, this);
        // Tells the destructor that the tables are already done with, which lets it run on the
        // free thread.
        i_disconnected = true;
    }
    if (i_physics && g_pfnInstanceFreePhysics) g_pfnInstanceFreePhysics(this);
    FreeSkeleton();
    VXObjectBase::PreFree();
}

void CInstance::Free(bool deferred)
{
    // The collector may free without a separate PreFree; disconnecting twice is harmless.
    PreFree();
    // The variables are released here, before the delete, because the destructor does not do it.
    FreeVars(this, deferred, nullptr);
    delete this;
}

// Does not call PreFree, so that must already have run on the main thread; otherwise the
// destructor would change the lists and the id table from this one.
void CInstance::ThreadFree(bool deferred, GCContext* ctx)
{
    FreeVars(this, deferred, ctx);
    delete this;
}

bool CInstance::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    // Passes the mark on to the sequence owner, which could otherwise be collected while this
    // instance still points to it.
    if (i_sequenceowner) AddGCRefObj(i_sequenceowner, false);
    return true;
}

// Clears the id table but keeps the Hash itself, so ms_ID2Instance stays valid for later use. The
// queues can likewise be filled again. No instance is freed here.
void FINALIZE_Instance_Class()
{
    if (CInstance::ms_ID2Instance) CInstance::ms_ID2Instance->Clear();
    g_InstanceChangeArray.Free();
    g_InstanceActivateDeactive.Free();
    g_InstanceChangeDepth.Free();
    Instance_NoteStartWalk();
}
