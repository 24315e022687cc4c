// labels: ds
// Values held only by structures survive collections through the structures' proxies.
#include "runner/data/gc_proxy.h"
#include "runner/data/ds_handles.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/data/priority.h"
#include "tests/core/gc_fixture.h"
#include "tests/data/ds_test_util.h"

namespace {

// Fixture for the tests below: each works on structures it builds itself, with the collector world
// set up anew before it.
class DsCollector : public GCWorld {
protected:
    void SetUp() override
    {
        GCWorld::SetUp();
        InitFastCRC();
    }

    // Writes the pointer and kind directly and tells the collector nothing, so the value returned
    // does not keep the object alive. StructHeldOnlyByAMapSurvives depends on that: its local v
    // still points at the struct when the last collection frees it.
    static RValue ObjectValue(VXObjectBase* obj)
    {
        RValue v = MakeUndefined();
        v.pObj = obj;
        v.kind = VALUE_OBJECT;
        return v;
    }
};

TEST_F(DsCollector, StructHeldOnlyByAMapSurvives)
{
    CDS_Map* map = new CDS_Map();
    VXObjectBase* s = NewStruct();
    CWeakRef* w = Watch(s);
    RValue v = ObjectValue(s);
    map->Add(Str("held").get(), &v);
    // Adding a collectable value is what gave the map its proxy; a new map has none.
    ASSERT_NE(map->m_pProxy, nullptr);

    CollectEverything();
    EXPECT_EQ(w->m_target, s) << "the proxy kept the struct alive";

    // Clearing drops the struct and the proxy together, so the next collection finds no path to
    // either.
    map->Clear();
    EXPECT_EQ(map->m_pProxy, nullptr);
    CollectEverything();
    EXPECT_EQ(w->m_target, nullptr) << "after clearing, nothing holds the struct";
    Unwatch(w);
    delete map;
}

TEST_F(DsCollector, ArraysInListsAndQueuesSurvive)
{
    CDS_List* list = new CDS_List();
    CDS_Priority* queue = new CDS_Priority();
    Val a;
    a.v = DS_MakeArray(3);
    Val b;
    b.v = DS_MakeArray(1);
    // The watches are taken while a and b still carry the array pointers; they observe the arrays
    // without holding them.
    CWeakRef* wa = Watch(a.v.pRefArray);
    CWeakRef* wb = Watch(b.v.pRefArray);
    list->Add(a.get());
    queue->Add(Real(1).get(), b.get());
    // The test gives up its own references here. Without this the arrays could survive through a
    // and b, and the checks would prove nothing about the list and the queue.
    FREE_RValue(&a.v);
    FREE_RValue(&b.v);

    CollectEverything();
    EXPECT_NE(wa->m_target, nullptr);
    EXPECT_NE(wb->m_target, nullptr);
    EXPECT_EQ(DS_ArrayLength(list->GetValue(0)), 3);

    delete list;
    delete queue;
    CollectEverything();
    EXPECT_EQ(wa->m_target, nullptr);
    EXPECT_EQ(wb->m_target, nullptr);
    Unwatch(wa);
    Unwatch(wb);
}

// What keeps a proxy alive is its structure's slot in a handle table, whatever else lets go of
// it: here the object container, which the collector otherwise reaches it through.
TEST_F(DsCollector, AStructureInItsTableKeepsItsProxyAndWhatItHolds)
{
    // Lets the collector take the handle tables as roots. The hook is global, so the end of the
    // test sets it back to null.
    DS_InstallCollectorRoots();
    StartGCThread();
    struct Case {
        const char* what;
        int type;
    } cases[] = {{"map", DS_TYPE_MAP}, {"list", DS_TYPE_LIST}};
    for (const Case& c : cases) {
        Val a;
        a.v = DS_MakeArray(2);
        CWeakRef* held = Watch(a.v.pRefArray);
        int handle;
        DS_GCProxy* proxy;
        if (c.type == DS_TYPE_MAP) {
            auto* map = new CDS_Map();
            handle = DS_TableAdd(themaps, map);
            map->Add(Str("k").get(), a.get());
            proxy = map->m_pProxy;
        } else {
            auto* list = new CDS_List();
            handle = DS_TableAdd(thelists, list);
            list->Add(a.get());
            proxy = list->m_pProxy;
        }
        // From here the structure alone holds the array, and the proxy is reached only through the
        // table slot once it leaves the object container.
        FREE_RValue(&a.v);
        ASSERT_NE(proxy, nullptr) << c.what;
        CWeakRef* watch = Watch(DS_ProxyObject(proxy));
        RemoveGlobalObject(DS_ProxyObject(proxy));
        // Runs a collection for each generation from 0 to 4 before the full one, so the proxy must
        // survive being looked at young as well as old.
        for (int gen = 0; gen <= 4; ++gen) DoGenerationalGC(gen);
        CollectEverything();
        EXPECT_EQ(watch->m_target, DS_ProxyObject(proxy)) << c.what << ": the proxy was freed while its structure held it";
        EXPECT_NE(held->m_target, nullptr) << c.what;

        DS_Table& table = c.type == DS_TYPE_MAP ? themaps : thelists;
        // Taking the structure out of its table ends the root; the table's own destroy function
        // then frees it, and proxy and array go in the next collection.
        table.destroy(DS_TableTake(table, handle));
        CollectEverything();
        EXPECT_EQ(watch->m_target, nullptr) << c.what << ": a destroyed structure's proxy goes";
        EXPECT_EQ(held->m_target, nullptr) << c.what;
        Unwatch(watch);
        Unwatch(held);
    }
    g_pfnGCAddTableRoots = nullptr;
}

TEST_F(DsCollector, ProxyComesOnlyWithCollectableValues)
{
    CDS_List list;
    Val arr;
    arr.v = DS_MakeArray(1);
    // arr keeps its own reference throughout, so the array outlives Clear and can be added a
    // second time.
    list.Add(arr.get());
    ASSERT_NE(list.m_pProxy, nullptr);
    list.Clear();
    EXPECT_EQ(list.m_pProxy, nullptr);
    list.Add(Real(1).get());
    list.Add(Str("s").get());
    EXPECT_EQ(list.m_pProxy, nullptr) << "plain values need no proxy";
    list.Add(arr.get());
    EXPECT_NE(list.m_pProxy, nullptr);
    EXPECT_EQ(DS_ProxyType(list.m_pProxy), DS_TYPE_LIST);
    EXPECT_EQ(DS_ProxyStructure(list.m_pProxy), &list);

    CDS_List copy;
    copy.Assign(&list);
    EXPECT_NE(copy.m_pProxy, nullptr) << "a copy of a list with a proxy gains one";
}

}  // namespace
