// A live instance of an object: a script object whose built-in fields the runner reads and
// writes every frame. Changes of object, depth and activation made during a pass are listed at
// once and committed by the list update after the pass, so an instance keeps its old lists until
// then.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runner/core/object_base.h"
#include "runner/core/value_pool.h"

class CObjectKV;
class Hash;
struct GCContext;
class CSkeletonInstance;
class tagIConsole;

// The number of the frame walk that made every instance's previous position its position (it
// never is INSTANCE_PREVIOUS_KEPT, the mark of a previous position kept while no walk looks at it).
extern uint32_t g_PreviousWalk;
constexpr uint32_t INSTANCE_PREVIOUS_KEPT = 0;
// Once in 2^32 walks the number comes round again: the stamps it passed over must not come to
// match a later walk's number.
void Instance_PreviousWalkWrapped();
inline void Instance_AdvancePreviousWalk()
{
    if (++g_PreviousWalk == INSTANCE_PREVIOUS_KEPT) [[unlikely]]
        Instance_PreviousWalkWrapped();
}

enum : uint32_t {
    INSTF_DESTROYED = 0x1,
    INSTF_DEACTIVATED = 0x2,  // requested
    INSTF_CREATED = 0x4,
    INSTF_BBOX_DIRTY = 0x8,
    INSTF_VISIBLE = 0x10,
    INSTF_SOLID = 0x20,
    INSTF_PERSISTENT = 0x40,
    INSTF_BEING_DESTROYED = 0x80,
    INSTF_CARRIED_IN = 0x100,
    INSTF_PRECISE = 0x200,
    INSTF_ON_LAYER = 0x400,
    INSTF_TIMELINE_RUNNING = 0x800,
    INSTF_TIMELINE_LOOP = 0x1000,
    INSTF_OUTSIDE_ROOM = 0x2000,
    INSTF_UNTRANSFORMED = 0x4000,
    INSTF_IN_TREE = 0x8000,
    INSTF_SEQUENCE_MADE = 0x10000,
    INSTF_IN_SEQUENCE = 0x20000,
    INSTF_OBJECT_CHANGE = 0x40000,
    INSTF_IN_DEACTIVE_LIST = 0x80000,  // committed
    INSTF_PATH_STATE = 0x100000,  // i_pathstate is made: the step's walks test this, not the pointer
    // The instance takes part in collisions: solid, or its object has collision events or was
    // brought in by a query. Kept in step with those by every write of them
    // (Instance_RefreshCollides), so a move tests it without reading the object.
    INSTF_COLLIDES = 0x200000,
    // Friction or gravity is not zero: the motion pass has forces to apply before the move. Kept in
    // step with both by every write of them (SetFriction, SetGravity, Assign), so the pass tells a
    // plain mover from the flags alone.
    INSTF_FORCES = 0x400000,
};

constexpr int INSTANCE_ALARMS = 12;
constexpr int INSTANCE_VAR_CACHE = 4;  // entries of the own-variable cache, a power of two
constexpr int32_t INSTANCE_VAR_CACHE_EMPTY = INT32_MIN;  // an id no entry is ever filled with

// Path and timeline state, made the first time one of its fields is written.
struct SInstancePathState {
    int32_t pathIndex = -1;
    float pathPosition = 0.0f;
    float pathPositionPrevious = 0.0f;
    float pathSpeed = 0.0f;
    float pathScale = 0.0f;
    float pathOrientation = 0.0f;
    int32_t pathEndAction = 0;
    float pathXStart = 0.0f;
    float pathYStart = 0.0f;
    int32_t timelineIndex = -1;
    float timelinePrevPosition = 0.0f;
    float timelinePosition = 0.0f;
    float timelineSpeed = 1.0f;
};

struct SCollisionLink {
    void* next = nullptr;
    void* prev = nullptr;
    void* list = nullptr;
};

struct SInstanceBBox {
    int32_t left, top, right, bottom;
};

class CInstance : public VXObjectBase {
public:
    CInstance(float x, float y, int id, int object, bool addToObject);
    ~CInstance() override;
    static CInstance* Alloc(float x, float y, int id, int object, bool addToObject);
    // From the instance pool (instance_pool.cpp).
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void Free(bool deferred) override;
    void ThreadFree(bool deferred, GCContext* ctx) override;
    void PreFree() override;

    void SetObjectIndex(int object, bool addToObject);
    void ChangeObjectIndex(int object);
    void TakeObjectProperties(CObjectKV* obj);
    void RelinkObjectTypes();
    void SetID(int id, bool updateTable);

    void Activate();
    void Deactivate();
    void SetDeactivated(bool deactivated);

    void Assign(const CInstance* source, bool addToObject);

    void SetSpriteIndex(int sprite);
    void SetImageIndexExt(float index);
    void Set_MaskIndex(int mask);
    float GetImageIndex();
    int GetImageNumber();
    void SetImageScaleX(float s);
    void SetImageScaleY(float s);
    void SetImageAngle(float a);
    void UpdateUntransformed();

    int GetTimer(int n) const;
    void SetTimer(int n, int value);

    // Motion: both forms of velocity are kept in step, snapped near integers.
    void SetPosition(float x, float y);
    void SetDirection(float d);
    void SetSpeed(float s);
    void SetHspeed(float h);
    void SetVspeed(float v);
    void SetFriction(float f);
    void SetGravity(float g);
    void Compute_Speed1();
    void Compute_Speed2();
    void Compute_BoundingBox(bool updateTree);
    void AddTo_Speed(float direction, float amount);
    void Adapt_Speed();
    void Assign_Path(int path, float speed, float scale, float orientation, bool relative, int endAction);
    bool Adapt_Path();  // true when an end of the path was reached with a non-zero path speed

    // Shape tests against the instance's collision area.
    bool Collision_Point(float x, float y, bool precise);
    bool Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise);
    bool Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise);
    bool Collision_Line(float x1, float y1, float x2, float y2, bool precise);
    bool Collision_Instance(CInstance* other, bool precise, bool updateBoxes);
    // Skeleton sprites: the animation state (made on first use when the sprite is a skeleton
    // sprite, null otherwise), the box of its pose, and the collision of its bounding polygons
    // with another instance.
    CSkeletonInstance* SkeletonAnimation();
    bool ComputeSkeletonBox();
    bool Collision_Skeleton(CInstance* other, bool precise);
    void FreeSkeleton();

    // The previous position as scripts and the engine see it.
    bool PreviousStored() const { return i_previouswalk == g_PreviousWalk || i_previouswalk == INSTANCE_PREVIOUS_KEPT; }
    float PreviousX() const { return PreviousStored() ? i_xprevious : i_x; }
    float PreviousY() const { return PreviousStored() ? i_yprevious : i_y; }
    void SetPreviousX(float x)
    {
        StorePrevious();
        i_xprevious = x;
    }
    void SetPreviousY(float y)
    {
        StorePrevious();
        i_yprevious = y;
    }
    // Before a move: the first move since the frame walk keeps the position it moves from. One
    // that is kept (off the running room's active list) is not touched.
    void NotePreviousBeforeMove()
    {
        if (i_previouswalk != g_PreviousWalk) [[unlikely]]
            StorePrevious();
    }
    // Makes the previous position the stored one for the current walk, unless it is kept.
    void StorePrevious()
    {
        if (PreviousStored()) return;
        i_xprevious = i_x;
        i_yprevious = i_y;
        i_previouswalk = g_PreviousWalk;
    }
    // Leaving the running room's active list, no frame walk looks at it: its previous position
    // stays as it is now until it comes back (ReleasePrevious), when the next walk makes it new.
    void KeepPrevious()
    {
        StorePrevious();
        i_previouswalk = INSTANCE_PREVIOUS_KEPT;
    }
    void ReleasePrevious()
    {
        if (i_previouswalk == INSTANCE_PREVIOUS_KEPT) i_previouswalk = g_PreviousWalk;
    }
    // Call wherever the box's mark is cleared or the instance comes to take part in collisions.
    void ForgetMoveNoted() { i_movenoted = INSTANCE_PREVIOUS_KEPT; }

    SInstancePathState* PathState();  // made on first use
    void SetPathPosition(float p);
    void SetPathPositionPrevious(float p);

    void DisconnectFromLists();
    // Prints the built-in fields and then each variable to the console.
    void Dump(tagIConsole* console);

    bool IsActive() const { return (i_flags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) == 0; }

    // The instance's own cell of a script variable (never the prototype's), or null; the second
    // form makes the cell when it is missing. Both answer what the variable map answers, through
    // a small cache of the cells met last, so a step that reads the same few variables of each
    // instance every frame costs no map lookup. An entry is trusted on its id alone: the entries
    // are emptied wherever this instance gives back cells of its own variables (the base object
    // tells the instance module, see NoteVarCellsDropped), so nothing done to other objects costs
    // it a lookup and a hit tests nothing but the id.
    RValue* OwnVarCached(int id) const { return OwnVarHit(id) ? OwnVarHitCell(id) : nullptr; }
    // The two halves of OwnVarCached, for callers that test the hit and then use the cell: the
    // cell of a hit is never null, as only cells found are entered.
    bool OwnVarHit(int id) const { return i_varCacheId[static_cast<unsigned>(id) & (INSTANCE_VAR_CACHE - 1)] == id; }
    RValue* OwnVarHitCell(int id) const { return i_varCacheCell[static_cast<unsigned>(id) & (INSTANCE_VAR_CACHE - 1)]; }
    RValue* OwnVar(int id)
    {
        if (RValue* cell = OwnVarCached(id)) return cell;
        return OwnVarMiss(id, false);
    }
    RValue* OwnVarCreated(int id)
    {
        if (RValue* cell = OwnVarCached(id)) return cell;
        return OwnVarMiss(id, true);
    }
    // The cell of a variable this instance is known not to have (OwnVar just answered null and
    // nothing added it since): made and cached without a second lookup.
    RValue* OwnVarNew(int id);
    // Empties the cache: called wherever the instance gives back cells of its own variables.
    void ForgetOwnVars()
    {
        for (int32_t& k : i_varCacheId) k = INSTANCE_VAR_CACHE_EMPTY;
    }
    static CInstance* Find(int id);  // from the id table, destroyed and deactivated ones too

    // The rest of the base object's last line, which every variable access reads for its kind
    // word: what a step that moves the instance and
    // the motion pass read and write, so that both find it in that one line (the pool puts
    // instances on line bounds; the class asks no stronger alignment, since compiled code may
    // pass any object as an instance and only its kind tells).
    uint32_t i_flags = 0;
    float i_x = 0.0f, i_y = 0.0f;
    // The previous position is made when it is first needed: i_xprevious/i_yprevious hold it only
    // while i_previouswalk is the current frame walk's number (g_PreviousWalk) or
    // INSTANCE_PREVIOUS_KEPT; otherwise it is the position. Read it through PreviousX/PreviousY.
    uint32_t i_previouswalk = 0;
    float i_xprevious = 0.0f, i_yprevious = 0.0f;
    float i_hspeed = 0.0f, i_vspeed = 0.0f;
    float i_friction = 0.0f;
    float i_gravity = 0.0f;

    // The next line: the own-variable cache (OwnVar), whose ids and cells are all one visit of a
    // step that reads variables needs, and what the step walk tests of an instance when it cannot
    // trust its record of the list.
    int32_t i_objindex = 0;
    int32_t i_varCacheId[INSTANCE_VAR_CACHE] = {INSTANCE_VAR_CACHE_EMPTY, INSTANCE_VAR_CACHE_EMPTY,
                                                INSTANCE_VAR_CACHE_EMPTY, INSTANCE_VAR_CACHE_EMPTY};
    // The frame walk's number once a move has left the instance where any further move of that
    // walk needs only its store: the previous position stored (or kept), the box marked out of
    // date and no part taken in collisions. What ends one of those forgets it (ForgetMoveNoted):
    // the box computed, the instance made to take part in collisions (and every move the
    // collision lists hear of), the walk's number wrapped. It fills the padding before the cells,
    // in the line a step reads for its variables.
    uint32_t i_movenoted = INSTANCE_PREVIOUS_KEPT;
    RValue* i_varCacheCell[INSTANCE_VAR_CACHE] = {};
    uint64_t i_createcounter = 0;

    // The line drawing and animation read besides the first: object, sprite, frame and how it
    // is drawn.
    CObjectKV* i_object = nullptr;
    int32_t i_spriteindex = -1;
    float i_imageindex = 0.0f;
    float i_imagespeed = 1.0f;
    float i_imagescalex = 1.0f;
    float i_imagescaley = 1.0f;
    float i_imageangle = 0.0f;
    float i_imagealpha = 1.0f;
    uint32_t i_imageblend = 0xFFFFFF;
    SInstancePathState* i_pathstate = nullptr;  // made when INSTF_PATH_STATE is set

    int32_t i_id = 0;
    float i_seqpos = 0.0f;
    float i_seqposprev = 0.0f;
    float i_seqdir = 1.0f;
    float i_xstart = 0.0f, i_ystart = 0.0f;
    float i_direction = 0.0f;
    float i_speed = 0.0f;
    float i_gravitydir = 270.0f;
    SInstanceBBox i_bbox = {0, 0, 0, 0};
    int32_t i_timer[INSTANCE_ALARMS];
    CObjectKV* i_prevobject = nullptr;
    int32_t i_layerid = -1;
    int32_t i_maskindex = -1;
    SCollisionLink i_testlink;
    SCollisionLink i_dirtylink;
    float i_depth = 0.0f;
    float i_sortdepth = 0.0f;
    float i_skelframes = -1.0f;
    uint16_t i_mouseover = 2;
    int32_t i_lastcollisionpass = -1;  // no pass has tested it yet
    bool i_disconnected = false;  // PreFree took it out of the engine tables

    // Seldom read by a step: a no-op move reads the skeleton, the list walks keep to arrays.
    CInstance* i_activenext = nullptr;
    CInstance* i_activeprev = nullptr;
    void* i_physics = nullptr;
    CSkeletonInstance* i_skeleton = nullptr;  // owned
    VXObjectBase* i_sequenceowner = nullptr;

private:
    RValue* OwnVarMiss(int id, bool create);

public:
    static Hash* ms_ID2Instance;
    static uint64_t ms_CurrentCreateCounter;
    static int ms_markedCount;
};

// Counts the writes that may set an instance moving or stop it (hspeed, vspeed, friction, gravity,
// a path record made): while none happens, what the motion pass found of each instance last time
// still holds, and it passes over those it found standing. The instance the pass is moving is not
// counted, as the pass looks at it again once it has moved it.
extern uint64_t g_MotionWrites;
extern const CInstance* g_MotionPassCurrent;
inline void Instance_NoteMotion(const CInstance* inst)
{
    if (inst != g_MotionPassCurrent) ++g_MotionWrites;
}

// Counts the writes that make an instance need a visit of the frame's first walk or stop needing
// one (a sprite index set from below 0 to 0 or more or back, a path record made, a timeline
// started or stopped): while none happens, the walk visits only those it found needing one.
extern uint64_t g_StartWalkWrites;
inline void Instance_NoteStartWalk() { ++g_StartWalkWrites; }

// Lists of instances waiting for the next list update; an instance is in each at most once.
struct SInstanceList {
    CInstance** items = nullptr;
    int count = 0;
    int capacity = 0;

    bool Contains(const CInstance* inst) const;
    void Append(CInstance* inst);  // capacity doubles when full
    void AppendOnce(CInstance* inst)
    {
        if (!Contains(inst)) Append(inst);
    }
    bool Remove(const CInstance* inst);
    void Clear() { count = 0; }
    void Free();
};

extern SInstanceList g_InstanceChangeArray;  // pending object changes
extern SInstanceList g_InstanceActivateDeactive;  // pending activation changes
extern SInstanceList g_InstanceChangeDepth;  // pending depth re-sorts
extern bool g_ActiveListDirty;
extern bool g_DeactiveListDirty;
extern bool g_fast_collision_add_all_objects;

// Puts this module's services in place for core: with-iteration, names in error reports, the
// unhandled-exception path of Perform_Event.
void Instance_InstallHooks();

// Drops the instance from the pending lists.
void RemoveFromActiveLists(CInstance* inst);
void FINALIZE_Instance_Class();

// What the instance needs of the sprite table: filled in by the sprite module.
struct SInstanceSpriteInfo {
    int frames;
    int width, height;
    int xorigin, yorigin;
    int bboxLeft, bboxTop, bboxRight, bboxBottom;
    bool skeleton;
};
// True and the info filled when the sprite exists. Without a sprite module no sprite exists.
extern bool (*g_pfnSpriteInfo)(int sprite, SInstanceSpriteInfo* info);

// The `layer` variable through the layer module: the id of the instance's layer (-1 when on none
// or on a layer made for a depth), and a move onto the layer of an id. Unset, no layer exists.
extern int (*g_pfnInstanceLayer)(CInstance* inst);
extern void (*g_pfnSetInstanceLayer)(CInstance* inst, int layerId);

// A sprite's name for Dump (filled in by the sprite module).
extern const char* (*g_pfnSpriteName)(int sprite);

// The instance's physics body through the physics module: freed with the instance (on the main
// thread), and made again from the new object's settings when the object changes. Unset, no
// instance has a body.
extern void (*g_pfnInstanceFreePhysics)(CInstance* inst);
extern void (*g_pfnInstanceRebuildPhysics)(CInstance* inst);

// The collision tree's marks (filled in by the collision tree module).
void CollisionMarkDirty(CInstance* inst);
void CollisionRemove(CInstance* inst);
void CollisionUpdate(CInstance* inst, const SInstanceBBox& oldBox);
