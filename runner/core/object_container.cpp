// The global object container and the shut-down release of the global roots.
#include "runner/core/object_container.h"

#include <vector>

#include "runner/core/gc.h"
#include "runner/core/gc_internal.h"
#include "runner/core/value.h"

GCObjectContainer* g_pGCObjectContainer = nullptr;
VXObjectBase* g_pGlobal = nullptr;

namespace {
uint64_t s_containersMade = 0;
}

GCObjectContainer::GCObjectContainer(int numVars)
    : VXObjectBase(numVars, VALUE_UNSET), m_members(new MemberMap()), m_serial(++s_containersMade)
{
    for (MemberMap*& m : m_byGeneration) m = new MemberMap();
    m_objFlags = OBJF_EXTENSIBLE;
    GCRegisterNewObject(this);
    m_objectKind = OBJKIND_CONTAINER;
}

GCObjectContainer::~GCObjectContainer()
{
    delete m_members;
    m_members = nullptr;
    for (MemberMap*& m : m_byGeneration) {
        delete m;
        m = nullptr;
    }
}

namespace {

int BucketOf(const VXObjectBase* obj)
{
    const int g = obj->m_generation;
    return g < 0 ? 0 : (g < GC_NUM_GENERATIONS ? g : GC_NUM_GENERATIONS - 1);
}

void ShrinkSparse(GCObjectContainer::MemberMap* m)
{
    if (m->m_usedCount * 4 < m->m_tableSize) m->Shrink();
}

// Members found promoted while a bucket was walked, moved once the walk is over.
std::vector<VXObjectBase*> s_promoted;

}  // namespace

void GCObjectContainer::AddObject(VXObjectBase* obj)
{
    m_members->Insert(obj, obj);
    m_byGeneration[BucketOf(obj)]->Insert(obj, obj);
    DeterminePotentialRoot(this, obj);
}

void GCObjectContainer::Reserve(int more)
{
    if (more <= 0) return;
    m_members->Reserve(m_members->GetUsedCount() + more);
    // New objects are of the youngest generation.
    m_byGeneration[0]->Reserve(m_byGeneration[0]->GetUsedCount() + more);
}

void GCObjectContainer::RemoveObject(VXObjectBase* obj)
{
    const bool member = m_members->Delete(obj);
    ShrinkSparse(m_members);
    if (!member) return;
    // Its bucket is the one it joined under or one it was moved up to since, never one above its
    // generation; the lowest that holds it is as good as any for an object added twice.
    for (int g = 0; g <= BucketOf(obj); ++g) {
        if (m_byGeneration[g]->Delete(obj)) {
            ShrinkSparse(m_byGeneration[g]);
            return;
        }
    }
}

bool GCObjectContainer::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    // A collection marks only up to g_MaxGen: members above it are not queued (AddGCRefObj would
    // refuse them), so their buckets are not walked.
    const int top = g_MaxGen < GC_NUM_GENERATIONS ? g_MaxGen : GC_NUM_GENERATIONS - 1;
    for (int b = 0; b <= top; ++b) {
        MemberMap* bucket = m_byGeneration[b];
        s_promoted.clear();
        bucket->ForEach([b](VXObjectBase* member, VXObjectBase*&) {
            if (BucketOf(member) != b) s_promoted.push_back(member);
            AddGCRefObj(member, false);
        });
        for (VXObjectBase* member : s_promoted) {
            bucket->Delete(member);
            m_byGeneration[BucketOf(member)]->Insert(member, member);
        }
        if (!s_promoted.empty()) ShrinkSparse(bucket);
    }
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

void ReserveGlobalObjects(int more)
{
    if (g_pGCObjectContainer) g_pGCObjectContainer->Reserve(more);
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
