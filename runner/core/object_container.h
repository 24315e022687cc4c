// The global object container: members are live for as long as they are
// registered. Engine code that keeps a raw pointer to a script object
// registers it with AddGlobalObject and unregisters it with RemoveGlobalObject.
#pragma once

#include "runner/core/gc.h"
#include "runner/core/object_base.h"

class GCObjectContainer : public VXObjectBase {
public:
    using MemberMap = CHashMap<VXObjectBase*, VXObjectBase*, 3>;
    MemberMap* m_members;
    // The members again, each under the generation it had when last looked at (never above the
    // one it has: generations only rise). A collection queues only the members it may collect,
    // so a young collection never touches the old ones, however many they are; the rest reach
    // what young objects they hold through the write barrier, as any old object does.
    MemberMap* m_byGeneration[GC_NUM_GENERATIONS];
    // A number no other container of the run has had (from 1). What is kept for one container
    // compares it rather than the container's address, which a later container may be given.
    const uint64_t m_serial;

    explicit GCObjectContainer(int numVars);
    ~GCObjectContainer() override;

    void AddObject(VXObjectBase* obj);
    void RemoveObject(VXObjectBase* obj);
    // Room for `more` new members beside those there, so adding them never grows the tables.
    void Reserve(int more);

    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void Free(bool keepMap) override;
    void ThreadFree(bool keepMap, GCContext* ctx) override;
};

// The single container, reachable from the global object's "ObjectContainer".
extern GCObjectContainer* g_pGCObjectContainer;

void AddGlobalObject(VXObjectBase* obj);
void RemoveGlobalObject(VXObjectBase* obj);
// Before `more` new objects are added at once (a room placing its instances).
void ReserveGlobalObjects(int more);
