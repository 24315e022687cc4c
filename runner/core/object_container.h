// The global object container: members are live for as long as they are
// registered. Engine code that keeps a raw pointer to a script object
// registers it with AddGlobalObject and unregisters it with RemoveGlobalObject.
#pragma once

#include "runner/core/object_base.h"

class GCObjectContainer : public VXObjectBase {
public:
    CHashMap<VXObjectBase*, VXObjectBase*, 3>* m_members;

    explicit GCObjectContainer(int numVars);
    ~GCObjectContainer() override;

    void AddObject(VXObjectBase* obj);
    void RemoveObject(VXObjectBase* obj);

    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void Free(bool keepMap) override;
    void ThreadFree(bool keepMap, GCContext* ctx) override;
};

// The single container, reachable from the global object's "ObjectContainer".
extern GCObjectContainer* g_pGCObjectContainer;

void AddGlobalObject(VXObjectBase* obj);
void RemoveGlobalObject(VXObjectBase* obj);
