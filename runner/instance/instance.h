#pragma once
// The least form of game instances, object definitions and the running room: only what
// with-iteration and the error heading need. The full instance subsystem replaces it.
#include <cstdint>

#include "runner/core/object_base.h"

class CObjectKV;
struct SWithGatherList;

enum : uint32_t {
    INSTF_DESTROYED = 0x01,
    INSTF_DEACTIVATED = 0x02,
};

class CInstance : public VXObjectBase {
public:
    // Registers the instance under its id and appends it to its object's list and the lists
    // of the object's ancestors, and to the running room when there is one.
    CInstance(int id, CObjectKV* object);
    ~CInstance() override;

    bool IsActive() const { return (m_instFlags & (INSTF_DESTROYED | INSTF_DEACTIVATED)) == 0; }

    int32_t i_id;
    int32_t i_objectIndex;
    uint32_t m_instFlags = 0;
    CObjectKV* m_pObject;
    CInstance* m_pNextInRoom = nullptr;
    // Intrusive link with-iteration uses to gather instances without duplicates.
    CInstance* m_pWithNext = nullptr;
    CInstance* m_pWithPrev = nullptr;
    SWithGatherList* m_pWithList = nullptr;

    // The instance of that id (destroyed and deactivated ones too), or null.
    static CInstance* Find(int id);
};

class CObjectKV {
public:
    CObjectKV(const char* name, int index, CObjectKV* parent);
    ~CObjectKV();
    CObjectKV(const CObjectKV&) = delete;
    CObjectKV& operator=(const CObjectKV&) = delete;

    void AddInstance(CInstance* inst);
    void RemoveInstance(CInstance* inst);

    const char* m_pName;
    int32_t m_index;
    CObjectKV* m_pParent;
    int32_t m_parentIndex;
    // The instances of this object and of all its descendants, in creation order.
    CInstance** m_ppInstances = nullptr;
    int32_t m_nInstances = 0;
    int32_t m_nInstancesCapacity = 0;
};

// The object of that index, or null.
CObjectKV* Object_Find(int index);
bool Object_Exists(int index);
const char* Object_Name(int index);

// The running room: its instances in list order.
struct CRoom {
    CInstance* m_pFirstActive = nullptr;
    CInstance* m_pLastActive = nullptr;
};
extern CRoom* Run_Room;

// Instances whose object changes at the end of the step, and those waiting to be activated or
// deactivated.
extern CInstance** g_InstanceChangeArray;
extern int g_InstanceChangeCount;
extern CInstance** g_InstanceActivateDeactive;
extern int g_InstanceActivateDeactiveCount;

// Puts this module's services in place for core (with-iteration, object names in errors).
void Instance_InstallHooks();
