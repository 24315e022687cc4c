// labels: gc
// An object that stops being a root (an instance leaving its room when destroyed) stays the
// collector's until it is collected: what it holds of younger generations must not be freed
// before it, or the collection that frees it reads freed memory.
#include "runner/core/gc_let_go.h"
#include "tests/core/gc_fixture.h"

namespace {

class GCLetGoTest : public GCWorld {
protected:
    // A root in every generation up to its own, as a room's placed instance is.
    static void Place(VXObjectBase* obj)
    {
        for (int g = 0; g <= obj->m_generation; ++g) g_GCGens[g].AddRoot(obj);
    }

    // A new young array of n numbers, written into variable id of holder with the barrier.
    static RefDynamicArrayOfRValue* StoreNewArray(VXObjectBase* holder, int id, int n)
    {
        RValue made = MakeUndefined();
        for (int i = 0; i < n; ++i) *ARRAY_LVAL_RValue(&made, i) = MakeReal(i);
        RefDynamicArrayOfRValue* a = made.pRefArray;
        {
            GCContextGuard guard(holder);
            SET_RValue(holder->InternalGetVXVar(id), &made, holder, ARRAY_INDEX_NO_INDEX);
        }
        FREE_RValue(&made);
        return a;
    }
};

TEST_F(GCLetGoTest, AnOldObjectLetGoKeepsTheYoungArraysItHoldsUntilItIsCollected)
{
    struct Case {
        const char* what;
        int holderGen;
        bool reachable;  // still held by an old object after it is let go
        int collections[3];
    };
    const Case cases[] = {
        {"unreachable, young then own generation", 2, false, {0, 2, -1}},
        {"unreachable, young twice then full", 1, false, {0, 0, 4}},
        {"held elsewhere, young then full", 3, true, {0, 1, 4}},
        {"held elsewhere, every generation", 2, true, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXObjectBase* holder = StructInGen(c.holderGen);
        Place(holder);
        VXObjectBase* keeper = nullptr;
        if (c.reachable) {
            keeper = StructInGen(4);
            SetObj(g_pGlobal, 7, keeper);
            SetObj(keeper, 0, holder);
        }
        // The variable held an array; a new one replaces it, written from outside script code.
        StoreNewArray(holder, 0, 4);
        RefDynamicArrayOfRValue* replaced = StoreNewArray(holder, 0, 8);
        CWeakRef* watch = Watch(replaced);

        GCLetGoRoot(holder);
        for (int gen : c.collections)
            if (gen >= 0) DoGenerationalGC(gen);
        if (c.reachable) {
            ASSERT_EQ(watch->m_target, replaced) << "freed while its holder is reachable";
            EXPECT_EQ(Array_GetLength(replaced), 8);
            EXPECT_EQ(replaced->m_pArray[7].val, 7.0);
            SetObj(g_pGlobal, 7, nullptr);
        }
        Unwatch(watch);
        CollectEverything();
    }
}

// The form for an object about to be freed by its owner drops every entry, so no collection
// queues it afterwards.
TEST_F(GCLetGoTest, RemovingARootOfAnObjectFreedByItsOwnerDropsEveryEntry)
{
    VXObjectBase* holder = StructInGen(2);
    Place(holder);
    StoreNewArray(holder, 0, 3);
    RemoveGCRoot(holder);
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) EXPECT_FALSE(g_GCGens[g].IsRoot(holder)) << g;
}

}  // namespace
