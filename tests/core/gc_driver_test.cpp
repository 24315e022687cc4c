// labels: gc tsan
// The driver: dispose functions and their one chance, promotion and
// compaction, switches, and the free thread's handover.
#include "runner/core/script_ref.h"
#include "runner/core/variable_names.h"
#include "tests/core/gc_fixture.h"

namespace {

int s_disposeCalls = 0;
VXObjectBase* s_lastDisposed = nullptr;
bool s_resurrect = false;
constexpr int kResurrectSlot = 77;

class GCDriverTest : public GCWorld {
protected:
    void SetUp() override
    {
        GCWorld::SetUp();
        s_disposeCalls = 0;
        s_lastDisposed = nullptr;
        s_resurrect = false;
        g_pfnGCCallDispose = [](VXObjectBase* self, RValue*) {
            ++s_disposeCalls;
            s_lastDisposed = self;
            if (s_resurrect) SetObj(g_pGlobal, kResurrectSlot, self);
        };
    }
    void TearDown() override
    {
        g_pfnGCCallDispose = nullptr;
        GCWorld::TearDown();
    }

    // Gives obj a method in the named variable.
    static void GiveMethod(VXObjectBase* obj, const char* name)
    {
        CScriptRef* m = new CScriptRef(0, VALUE_UNSET);
        SetObj(obj, Code_Variable_FindAlloc_Slot_From_Name(obj, name), m);
    }
};

TEST_F(GCDriverTest, DisposeRunsOnceAndAbandonsThatCollection)
{
    for (const char* name : {"@@Dispose@@", "dispose"}) {
        SCOPED_TRACE(name);
        s_disposeCalls = 0;
        VXObjectBase* s = NewStruct();
        GiveMethod(s, name);
        CWeakRef* w = Watch(s);

        DoGenerationalGC(0);
        EXPECT_EQ(s_disposeCalls, 1);
        EXPECT_EQ(s_lastDisposed, s);
        EXPECT_EQ(w->m_target, s) << "the collection that ran dispose frees nothing";

        DoGenerationalGC(0);
        EXPECT_EQ(s_disposeCalls, 1) << "no second call";
        EXPECT_EQ(w->m_target, nullptr);
    }
}

// With no way to call the method the object is an ordinary one: the collection that finds it
// unreachable frees it.
TEST_F(GCDriverTest, WithoutTheDisposeHookTheCollectionIsNotAbandoned)
{
    g_pfnGCCallDispose = nullptr;
    VXObjectBase* s = NewStruct();
    GiveMethod(s, "dispose");
    CWeakRef* w = Watch(s);
    DoGenerationalGC(0);
    EXPECT_EQ(w->m_target, nullptr);
}

// A dispose that stores its object somewhere keeps it: the object is neither
// freed nor pooled while the new reference exists, on either free path.
TEST_F(GCDriverTest, ResurrectedByDisposeStaysAlive)
{
    for (bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "free thread" : "main thread");
        if (thread) StartGCThread();
        for (const char* name : {"@@Dispose@@", "dispose"}) {
            SCOPED_TRACE(name);
            s_disposeCalls = 0;
            s_resurrect = true;
            VXObjectBase* s = NewStruct();
            GiveMethod(s, name);
            CWeakRef* w = Watch(s);
            DoGenerationalGC(0);
            DoGenerationalGC(0);
            DoFullGC();
            EXPECT_EQ(s_disposeCalls, 1);
            EXPECT_EQ(w->m_target, s);
            EXPECT_NE(s->m_tableIndex, -1);
            EXPECT_EQ(GetObj(g_pGlobal, kResurrectSlot), s);
            EXPECT_NE(NewStruct(), s) << "a referenced object was pooled";

            s_resurrect = false;
            SetObj(g_pGlobal, kResurrectSlot, nullptr);
            DoFullGC();
            DoFullGC();
            EXPECT_EQ(s_disposeCalls, 2) << "dispose runs again for a second death";
            EXPECT_EQ(w->m_target, nullptr);
        }
        if (thread) EndGCThread();
    }
}

TEST_F(GCDriverTest, UnbudgetedRequestCollectsEverythingAtOnce)
{
    VXObjectBase* holder = NewStruct();
    SetObj(g_pGlobal, 0, holder);
    std::vector<CWeakRef*> garbage;
    for (int i = 0; i < 400; ++i) {
        VXObjectBase* o = NewStruct();
        SetObj(holder, i, o);
        garbage.push_back(Watch(o));
    }
    SetObj(g_pGlobal, 0, nullptr);
    g_GC_opt_targetframeexectime = 0;
    DoGenerationalGC(-1);
    ASSERT_EQ(g_GCstate, 1);
    DoGenerationalGC(4);  // abandons the budgeted one
    EXPECT_EQ(g_GCstate, 0);
    EXPECT_TRUE(g_fDidGC);
    for (CWeakRef* w : garbage) EXPECT_EQ(w->m_target, nullptr);
}

TEST_F(GCDriverTest, SwitchedOffDoesNothing)
{
    VXObjectBase* o = NewStruct();
    CWeakRef* w = Watch(o);
    g_fDoGC = false;
    DoGenerationalGC(-1);
    EXPECT_FALSE(g_fDidGC);
    EXPECT_EQ(w->m_target, o);
    g_fForceSingleGC = true;  // the collect built-in's request still runs
    g_GenToCollect = 3;
    DoGenerationalGC(-1);
    EXPECT_TRUE(g_fDidGC);
    EXPECT_EQ(w->m_target, nullptr);
    g_fDoGC = true;
}

TEST_F(GCDriverTest, CollectingGenerationTwoPromotesAndCompacts)
{
    VXObjectBase* young = NewStruct();
    g_NewObjGCgen = 2;
    VXObjectBase* middle = NewStruct();
    g_NewObjGCgen = 0;
    SetObj(g_pGlobal, 0, young);
    SetObj(g_pGlobal, 1, middle);
    ASSERT_TRUE(g_GCGens[0].IsRoot(g_pGlobal));
    // Garbage below them leaves holes that compaction closes.
    for (int i = 0; i < 50; ++i) NewStruct();
    VXObjectBase* late = NewStruct();
    SetObj(young, 0, late);

    DoGenerationalGC(2);
    EXPECT_EQ(young->m_generation, 1);
    EXPECT_EQ(late->m_generation, 1);
    EXPECT_EQ(middle->m_generation, 2);
    EXPECT_FALSE(g_GCGens[0].IsRoot(g_pGlobal));  // promoted with what it holds
    EXPECT_TRUE(g_GCGens[1].IsRoot(g_pGlobal));
    for (VXObjectBase* o : {young, middle, late}) {
        ASSERT_GE(o->m_tableIndex, 0);
        EXPECT_EQ(g_slotObjects.m_objects[o->m_tableIndex], o) << "moved without its index";
    }
    // The table has no holes between the lowest and the highest live index.
    int lo = g_slotObjects.m_size, hi = -1, live = 0;
    for (int i = 0; i < g_slotObjects.m_size; ++i)
        if (g_slotObjects.m_objects[i]) {
            lo = std::min(lo, i);
            hi = std::max(hi, i);
            ++live;
        }
    EXPECT_EQ(hi - lo + 1, live);
    EXPECT_EQ(GetObj(young, 0), late);
}

TEST_F(GCDriverTest, FreeThreadReleasesSweptObjectsIntoThePools)
{
    StartGCThread();
    std::vector<VXObjectBase*> dead;
    for (int i = 0; i < 100; ++i) {
        VXObjectBase* o = NewStruct();
        o->InternalGetVXVar(3)->val = i;
        dead.push_back(o);
    }
    const int before = g_slotObjects.m_used;
    DoGenerationalGC(0);
    EXPECT_EQ(g_slotObjects.m_used, before - 100) << "indices are released by the sweep";
    EXPECT_EQ(GCPendingFreeCount(), 100);
    WaitForGCThread();
    ResetObjectGCList();
    EXPECT_EQ(GCPendingFreeCount(), 0);
    // Every swept struct is back in its pool, ready for reuse.
    int pooled = 0;
    for (VXObjectBase* p = VXObjectBase::ms_pFreeList[OBJKIND_STRUCT]; p; p = p->m_poolNext)
        if (std::find(dead.begin(), dead.end(), p) != dead.end()) ++pooled;
    EXPECT_EQ(pooled, 100);
    EndGCThread();
}

// With the free thread the sweep frees a plain object from its table entry alone; what that
// entry cannot tell it still reads from the object: a generation a promotion changed, weak
// references to clear, root maps to leave.
TEST_F(GCDriverTest, SweepForTheFreeThreadKeepsWhatTheTableEntryCannotTell)
{
    StartGCThread();
    auto reclaim = [] {
        WaitForGCThread();
        ResetObjectGCList();
    };
    VXObjectBase* below = NewStruct();
    VXObjectBase* promoted = NewStruct();
    SetObj(g_pGlobal, 0, promoted);
    SetObj(g_pGlobal, 1, below);
    DoGenerationalGC(2);
    reclaim();
    ASSERT_EQ(promoted->m_generation, 1);
    ASSERT_LT(below->m_tableIndex, promoted->m_tableIndex);
    // A young object in the hole below it puts it inside a young collection's range.
    SetObj(g_pGlobal, 1, nullptr);
    DoGenerationalGC(1);
    reclaim();
    SetObj(g_pGlobal, 1, NewStruct());
    SetObj(g_pGlobal, 0, nullptr);
    const int promotedIndex = promoted->m_tableIndex;
    ASSERT_LT(GetObj(g_pGlobal, 1)->m_tableIndex, promotedIndex);

    CWeakRef* watch = Watch(NewStruct());
    VXObjectBase* holder = StructInGen(3);
    SetObj(holder, 0, NewStruct());
    ASSERT_TRUE(g_GCGens[0].IsRoot(holder));

    DoGenerationalGC(0);
    reclaim();
    EXPECT_EQ(g_slotObjects.m_objects[promotedIndex], promoted) << "generation 1 survives a young collection";
    EXPECT_EQ(watch->Target(), nullptr);
    DoGenerationalGC(1);
    reclaim();
    EXPECT_EQ(g_slotObjects.m_objects[promotedIndex], nullptr);
    DoGenerationalGC(3);
    reclaim();
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) EXPECT_FALSE(g_GCGens[g].IsRoot(holder)) << g;
    Unwatch(watch);
    EndGCThread();
}

}  // namespace

namespace {

// A young object overwritten in an older holder must die with its generation;
// remembering the stored object itself kept it alive until a promotion.
TEST_F(GCDriverTest, OverwrittenYoungObjectDiesInGenerationZero)
{
    ASSERT_GT(g_pGlobal->m_generation, 0);
    VXObjectBase* first = NewStruct();
    SetObj(g_pGlobal, 0, first);
    const int firstIndex = first->m_tableIndex;
    VXObjectBase* second = NewStruct();
    SetObj(g_pGlobal, 0, second);
    DoGenerationalGC(0);
    EXPECT_EQ(g_slotObjects.m_objects[firstIndex], nullptr);
    ASSERT_GE(second->m_tableIndex, 0);
    EXPECT_EQ(g_slotObjects.m_objects[second->m_tableIndex], second);
}

}  // namespace
