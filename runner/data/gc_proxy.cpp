/*
 * Links the values kept in the six kinds of structure to the garbage collector. A store through
 * DS_StoreCopy gives the structure a proxy at its first collectable value, and marking that proxy
 * goes through g_markers, by type, to the structure's own child marking. AddTableRoots offers the
 * proxies of live structures as roots, while DS_MarkAllStructures walks the structures directly. A
 * proxy doesn't own its structure and can outlive it, so it has to be detached before the
 * structure's memory goes.
 */
#include "runner/data/gc_proxy.h"

#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/data/ds_handles.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/data/grid.h"
#include "runner/data/priority.h"
#include "runner/data/stack.h"

namespace {

void MarkMap(void* s, uint32_t* bitmap, int bitCount)
{
    static_cast<CDS_Map*>(s)->MarkOnlyChildren4GC(bitmap, bitCount);
}
void MarkList(void* s, uint32_t* bitmap, int bitCount)
{
    static_cast<CDS_List*>(s)->MarkOnlyChildren4GC(bitmap, bitCount);
}
void MarkPriority(void* s, uint32_t* bitmap, int bitCount)
{
    static_cast<CDS_Priority*>(s)->MarkOnlyChildren4GC(bitmap, bitCount);
}

void MarkStack(void* s, uint32_t* bitmap, int bitCount)
{
    static_cast<CDS_Stack*>(s)->MarkOnlyChildren4GC(bitmap, bitCount);
}
void MarkQueue(void* s, uint32_t* bitmap, int bitCount)
{
    static_cast<CDS_Queue*>(s)->MarkOnlyChildren4GC(bitmap, bitCount);
}
void MarkGrid(void* s, uint32_t* bitmap, int bitCount)
{
    static_cast<CDS_Grid*>(s)->MarkOnlyChildren4GC(bitmap, bitCount);
}

// Indexed by structure type, so the order must follow the DS_TYPE values; slot 0 stands for no
// type.
DS_ChildMarker g_markers[7] = {nullptr, MarkMap, MarkList, MarkStack, MarkQueue, MarkGrid, MarkPriority};

}  // namespace

void DS_SetChildMarker(int type, DS_ChildMarker marker)
{
    // A type outside 1 to 6 is ignored. A null marker makes both marking paths pass over that
    // type.
    if (type >= 1 && type <= 6) g_markers[type] = marker;
}

class DS_GCProxy final : public VXObjectBase {
public:
    DS_GCProxy(int type, void* structure) : VXObjectBase(0, VALUE_UNDEFINED), m_type(type), m_pStructure(structure)
    {
        m_objectKind = OBJKIND_CONTAINER;
        GCRegisterNewObject(this);
        AddGlobalObject(this);
    }
    ~DS_GCProxy() override = default;

    bool Mark4GC(uint32_t* bitmap, int bitCount) override
    {
        if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
        // A detached proxy has type -1, so this range test keeps marking away from a structure
        // that is gone.
        if (m_type >= 1 && m_type <= 6 && g_markers[m_type]) g_markers[m_type](m_pStructure, bitmap, bitCount);
        return true;
    }
    void Free(bool keepMap) override
    {
        VXObjectBase::FreeVars(this, keepMap, nullptr);
        // The object deletes itself, so nothing may touch it after this call. The structure is
        // left alone.
        delete this;
    }
    void ThreadFree(bool keepMap, GCContext* ctx) override
    {
        VXObjectBase::FreeVars(this, keepMap, ctx);
        delete this;
    }

    void Detach()
    {
        m_type = -1;
        m_pStructure = nullptr;
        // Undoes the AddGlobalObject of the constructor; the object itself stays allocated until
        // the collector calls Free or ThreadFree.
        RemoveGlobalObject(this);
    }

    int m_type;
    void* m_pStructure;
};

void DS_ProxyEnsure(DS_GCProxy*& proxy, int type, void* structure)
{
    if (!proxy) proxy = new DS_GCProxy(type, structure);
}

void DS_ProxyDetach(DS_GCProxy*& proxy)
{
    if (!proxy) return;
    proxy->Detach();
    proxy = nullptr;
}

void DS_StoreCopy(DS_GCProxy*& proxy, int type, void* structure, RValue* dest, const RValue* src)
{
    // Numbers and strings take this short way, so a structure that holds only those never gets a
    // proxy.
    if (!DS_IsCollectable(src)) {
        COPY_RValue(dest, src);
        return;
    }
    // The proxy must exist before the guard below puts it on the context stack.
    DS_ProxyEnsure(proxy, type, structure);
    // The barrier run by the copy takes the top of the context stack as the container.
    GCContextGuard guard(proxy);
    COPY_RValue(dest, src);
}

void DS_StoreCopies(DS_GCProxy*& proxy, int type, void* structure, RValue* dest, const RValue* src, int n)
{
    for (int i = 0; i < n; ++i) {
        dest[i] = MakeUndefined();
        DS_StoreCopy(proxy, type, structure, &dest[i], &src[i]);
    }
}

void* DS_ProxyStructure(const DS_GCProxy* proxy) { return proxy ? proxy->m_pStructure : nullptr; }
int DS_ProxyType(const DS_GCProxy* proxy) { return proxy ? proxy->m_type : -1; }
VXObjectBase* DS_ProxyObject(DS_GCProxy* proxy) { return proxy; }

namespace {

// The cast trusts the type, so s must really be a structure of that kind.
DS_GCProxy* ProxyOf(int type, void* s)
{
    switch (type) {
    case DS_TYPE_MAP:
        return static_cast<CDS_Map*>(s)->m_pProxy;
    case DS_TYPE_LIST:
        return static_cast<CDS_List*>(s)->m_pProxy;
    case DS_TYPE_STACK:
        return static_cast<CDS_Stack*>(s)->m_pProxy;
    case DS_TYPE_QUEUE:
        return static_cast<CDS_Queue*>(s)->m_pProxy;
    case DS_TYPE_GRID:
        return static_cast<CDS_Grid*>(s)->m_pProxy;
    case DS_TYPE_PRIORITY:
        return static_cast<CDS_Priority*>(s)->m_pProxy;
    default:
        return nullptr;
    }
}

void AddTableRoots(CGCGeneration* gen)
{
    // The lock is held for the whole walk, so that the tables keep still while slots are read;
    // empty slots are skipped.
    DS_AutoMutex lock;
    for (int type = 1; type <= 6; ++type) {
        DS_Table* t = DS_TableOfType(type);
        for (int i = 0; i < t->used; ++i)
            if (t->items[i])
                if (DS_GCProxy* p = ProxyOf(type, t->items[i])) gen->AddDynamicRoot(p, true);
    }
}

}  // namespace

void DS_InstallCollectorRoots() { g_pfnGCAddTableRoots = AddTableRoots; }

// Needs no proxies: a structure is reached through its table slot whether or not it has one.
void DS_MarkAllStructures(uint32_t* bitmap, int bitCount)
{
    DS_AutoMutex lock;
    for (int type = 1; type <= 6; ++type) {
        DS_Table* t = DS_TableOfType(type);
        if (!g_markers[type]) continue;
        for (int i = 0; i < t->used; ++i)
            if (t->items[i]) g_markers[type](t->items[i], bitmap, bitCount);
    }
}
