// The global object container and the shut-down release of the global roots.
#include "runner/core/object_container.h"

#include "runner/core/gc.h"
#include "runner/core/gc_internal.h"
#include "runner/core/value.h"

GCObjectContainer* g_pGCObjectContainer = nullptr;
VXObjectBase* g_pGlobal = nullptr;

GCObjectContainer::GCObjectContainer(int numVars)
    : VXObjectBase(numVars, VALUE_UNSET), m_members(new CHashMap<VXObjectBase*, VXObjectBase*, 3>())
{
    m_objFlags = OBJF_EXTENSIBLE;
    GCRegisterNewObject(this);
    m_objectKind = OBJKIND_CONTAINER;
}

GCObjectContainer::~GCObjectContainer()
{
    delete m_members;
    m_members = nullptr;
}

void GCObjectContainer::AddObject(VXObjectBase* obj)
{
    m_members->Insert(obj, obj);
    DeterminePotentialRoot(this, obj);
}

void GCObjectContainer::RemoveObject(VXObjectBase* obj)
{
    m_members->Delete(obj);
    if (m_members->m_usedCount * 4 < m_members->m_tableSize) m_members->Shrink();
}

bool GCObjectContainer::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    m_members->ForEach([](VXObjectBase* member, VXObjectBase*&) { AddGCRefObj(member, false); });
    return true;
}

void GCObjectContainer::Free(bool keepMap)
{
    VXObjectBase::FreeVars(this, keepMap, nullptr);
    delete this;
}

void GCObjectContainer::ThreadFree(bool keepMap, GCContext* ctx)
{
    VXObjectBase::FreeVars(this, keepMap, ctx);
    delete this;
}

void AddGlobalObject(VXObjectBase* obj)
{
    if (g_pGCObjectContainer) g_pGCObjectContainer->AddObject(obj);
}

void RemoveGlobalObject(VXObjectBase* obj)
{
    if (g_pGCObjectContainer) g_pGCObjectContainer->RemoveObject(obj);
}

void FreeAllObjects()
{
    if (!g_fGarbageCollection) return;
    // A sweep left open holds a half-built batch the reclaim below would drop.
    GCFinishOpenReclaim();
    if (GCFreeThreadInUse()) {
        WaitForGCThread();
        ProcessObjectDisposeList();
        ResetObjectGCList();
    }
    if (g_pGlobal) RemoveGCRoot(g_pGlobal);
    g_pGlobal = nullptr;
    g_pGCObjectContainer = nullptr;
    if (g_pfnGCForgetGlobals) g_pfnGCForgetGlobals();
}
