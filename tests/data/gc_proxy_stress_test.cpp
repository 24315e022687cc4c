// labels: ds gc
// Maps and lists holding arrays, changed by script built-ins between budgeted collections that
// stop after every few objects, with older generations forced now and then and swept objects
// freed on the free thread: no structure that lives ever loses its proxy or an array it holds,
// and the teardown of every structure touches nothing the collector has freed.
#include <random>
#include <vector>

#include "runner/data/gc_proxy.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "tests/data/ds_call.h"

namespace {

class DsProxyStress : public DsTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        DsTest::SetUp();
        DsRegisterOnce();
        DS_InstallCollectorRoots();
        StartGCThread();
        m_savedBudget = g_GC_opt_targetframeexectime;
        m_savedSweepBudget = g_GCsweepbudget;
        // Every pass stops at its first clock test: marking, sweeping and promotion each spread
        // over many steps, with the built-ins running between them.
        g_GC_opt_targetframeexectime = 0;
        g_GCsweepbudget = 0;
    }
    void TearDown() override
    {
        g_GC_opt_targetframeexectime = m_savedBudget;
        g_GCsweepbudget = m_savedSweepBudget;
        for (Held& h : m_held) Forget(h);
        DsTest::TearDown();
        g_pfnGCAddTableRoots = nullptr;
    }

    struct Held {
        bool isMap = false;
        double handle = -1;
        std::vector<CWeakRef*> arrays;  // what it holds, watched
        CWeakRef* proxy = nullptr;  // its proxy, watched once it has one
        bool live = true;
    };

    int Pick(int n) { return int(m_rng() % unsigned(n)); }

    void* Structure(const Held& h)
    {
        return DS_TableGet(h.isMap ? themaps : thelists, int64_t(h.handle));
    }
    DS_GCProxy* ProxyOf(const Held& h)
    {
        void* s = Structure(h);
        if (!s) return nullptr;
        return h.isMap ? static_cast<CDS_Map*>(s)->m_pProxy : static_cast<CDS_List*>(s)->m_pProxy;
    }
    static void Forget(Held& h)
    {
        for (CWeakRef* w : h.arrays) Unwatch(w);
        h.arrays.clear();
        if (h.proxy) Unwatch(h.proxy);
        h.proxy = nullptr;
    }

    void Create()
    {
        Held h;
        h.isMap = Pick(2) == 0;
        h.handle = DsNum(h.isMap ? "ds_map_create" : "ds_list_create", {});
        m_held.push_back(h);
    }

    // An array of a few elements (one of them an array too), held by the structure alone.
    void AddArray(Held& h)
    {
        Val a;
        a.v = DS_MakeArray(3);
        Val inner;
        inner.v = DS_MakeArray(2);
        RValue* slot = DS_ArrayEntry(&a.v, 1);
        COPY_RValue(slot, &inner.v);
        DeterminePotentialRoot(a.v.pRefArray, inner.v.pRefArray);
        h.arrays.push_back(Watch(a.v.pRefArray));
        h.arrays.push_back(Watch(inner.v.pRefArray));
        if (h.isMap) DsCall("ds_map_set", {Real(h.handle), Real(m_key++), a});
        else DsCall("ds_list_add", {Real(h.handle), a});
        if (!h.proxy) {
            DS_GCProxy* p = ProxyOf(h);
            ASSERT_NE(p, nullptr);
            h.proxy = Watch(DS_ProxyObject(p));
        }
    }

    void Mutate()
    {
        if (m_held.empty() || Pick(6) == 0) {
            Create();
            return;
        }
        Held& h = m_held[size_t(Pick(int(m_held.size())))];
        if (!h.live) {
            Create();
            return;
        }
        const int op = Pick(12);
        if (op < 8) {
            AddArray(h);
        } else if (op < 10) {
            DsCall(h.isMap ? "ds_map_clear" : "ds_list_clear", {Real(h.handle)});
            Forget(h);
        } else {
            DsCall(h.isMap ? "ds_map_destroy" : "ds_list_destroy", {Real(h.handle)});
            Forget(h);
            h.live = false;
        }
    }

    void CheckNothingHeldFreed()
    {
        for (Held& h : m_held) {
            if (!h.live) continue;
            if (h.proxy) {
                ASSERT_NE(h.proxy->m_target, nullptr) << "a living structure's proxy was freed";
            }
            for (CWeakRef* w : h.arrays) ASSERT_NE(w->m_target, nullptr) << "an array a structure holds was freed";
        }
    }

    std::mt19937 m_rng;
    std::vector<Held> m_held;
    double m_key = 0;
    int64_t m_savedBudget = 0, m_savedSweepBudget = 0;
};

TEST_P(DsProxyStress, StructuresKeepTheirProxiesAndArraysThroughEveryPhase)
{
    m_rng.seed(GetParam());
    for (int step = 0; step < 600; ++step) {
        for (int m = Pick(4); m >= 0; --m) Mutate();
        if (g_GCstate == 0 && Pick(5) == 0) g_GenToCollect = Pick(5);
        DoGenerationalGC(-1);
        ASSERT_NO_FATAL_FAILURE(CheckNothingHeldFreed()) << "step " << step;
    }
    // The end of the game: a full collection, then every structure destroyed.
    DoGenerationalGC(4);
    ASSERT_NO_FATAL_FAILURE(CheckNothingHeldFreed());
    for (Held& h : m_held) Forget(h);
    m_held.clear();
    FreeAllDataStructures();
}

INSTANTIATE_TEST_SUITE_P(Seeds, DsProxyStress, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
