// Object definitions: what instances are made from. Each definition's event table holds its own
// events and, once parents are resolved, the nearest ancestor's events and the collision events
// spread to descendants, so that dispatch finds any event with one lookup.
#pragma once

#include <cstdint>

#include "runner/core/hash_map.h"

class CInstance;
class CEvent;
class CObjectKV;
class Hash;

enum : uint32_t {
    OBJFLAG_SOLID = 0x1,
    OBJFLAG_VISIBLE = 0x2,
    OBJFLAG_PERSISTENT = 0x4,
    OBJFLAG_COLLISION_EVENTS = 0x8,  // takes part in collision events
    OBJFLAG_IN_TREE = 0x10,  // its instances may enter the collision tree
    OBJFLAG_QUERY_COLLISION = 0x20,  // a query brought it into collision with its descendants
    OBJFLAG_COLLISIONS_EXPANDED = 0x40,
};

struct SInstanceNode {
    SInstanceNode* next;
    SInstanceNode* prev;
    CInstance* inst;
};

struct SInstanceLinkedList {
    SInstanceNode* head = nullptr;
    SInstanceNode* tail = nullptr;
    int count = 0;

    void Append(CInstance* inst);
    bool Remove(CInstance* inst);  // the first node holding it
    void Clear();
};

using CObjectChildren = CHashMap<int, CObjectKV*, 2>;
using CObjectEvents = CHashMap<int64_t, CEvent*, 3>;
// What one event table entry costs, for the loader's count of memory.
constexpr uint64_t kEventEntryBytes = 24;

class CObjectKV {
public:
    explicit CObjectKV(int index);
    ~CObjectKV();
    CObjectKV(const CObjectKV&) = delete;
    CObjectKV& operator=(const CObjectKV&) = delete;

    // Back to a fresh definition (keeps the index).
    void Clear();
    void SetName(const char* text);
    void SetNameRef(const char* text);  // takes the text without copying (frees it later)
    bool LoadFromChunk(const uint8_t* record, const uint8_t* base);

    CEvent* GetEventDirect(int type, int subtype);
    CEvent* GetEventRecursive(int type, int subtype);
    bool HasEventRecursive(int type, int subtype);
    // Inserts under the key, replacing whatever the key held.
    void AddEvent(int type, int subtype, CEvent* event);

    void AddInstance(CInstance* inst);
    void RemoveInstance(CInstance* inst);
    void ClearInstanceInfo();

    bool IsDecendentOf(int ancestor) const;
    void CopyParentEvents();
    void ClearParentEvents();
    // False (the load failed) when loading would spend more than the file allows.
    bool ExpandCollisionEvents();
    bool AddEventForChildrenRecursively(CEvent* event, CObjectKV* other, int type);
    // The parent's events that this map lacks: with parents done before children, the parent's
    // map already holds everything inherited from further up, nearest first.
    bool InheritFromParent();
    void SetInCollisionRecursive();

    char* m_pName = nullptr;
    CObjectKV* m_pParent = nullptr;
    CObjectChildren* m_pChildren;
    CObjectEvents* m_pEvents;
    float* m_pShapePoints = nullptr;  // x, y pairs
    bool m_usesPhysics = false;
    bool m_sensor = false;
    bool m_awake = false;
    bool m_kinematic = false;
    int32_t m_collisionShape = 0;
    int32_t m_collisionGroup = 0;
    float m_density = 0.0f;
    float m_restitution = 0.0f;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    float m_friction = 0.0f;
    int32_t m_shapePointCount = 0;
    SInstanceLinkedList m_Instances;  // instances of this object
    SInstanceLinkedList m_InstancesRecursive;  // of this object and every descendant
    uint32_t m_flags = OBJFLAG_IN_TREE | OBJFLAG_VISIBLE;
    int32_t m_spriteIndex = -1;
    int32_t m_depth = 0;
    int32_t m_parentIndex = -1;
    int32_t m_maskIndex = -1;
    int32_t m_index;

private:
    bool ExpandOwnCollisionEvents();
};

// The object table.
extern Hash* g_ObjectHash;
extern int g_ObjectNumber;
extern int g_DummyObjectIndex;

CObjectKV* Object_Lookup(int index);  // null when the index names no object
bool Object_Exists(int index);
const char* Object_Name(int index);
int Object_Find(const char* name);
int Object_Add();
void CreateDummyObject();
void Object_Prepare();
// Removes and destroys the definition; false (nothing removed) while instances of it or of a
// descendant are alive.
bool Object_Delete(int index);
// Links parents and prepares every event table; false (with a console message) when a parent
// chain runs in a cycle, which is then cut where it was found.
bool PatchParents();
void Object_ClearAllInstanceInfo();
void FINALIZE_Object_Class();
void FINALIZE_Object_Main();
// Inserts a definition made outside the chunk reader (tests, run-time additions) at its index.
void Object_Insert(CObjectKV* object);
// Frees the scratch arrays of collision expansion.
void Object_FreeEventCache();
