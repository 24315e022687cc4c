// labels: gc
// Root sets made by the write barrier, the incremental-marking guard, the
// context stack and dynamic roots.
#include "tests/core/gc_fixture.h"

namespace {

class GCBarrierTest : public GCWorld {
protected:
    // The generations whose root set holds obj, as a bit set.
    static unsigned RootGens(VXObjectBase* obj)
    {
        unsigned bits = 0;
        for (int g = 0; g < GC_NUM_GENERATIONS; ++g)
            if (g_GCGens[g].IsRoot(obj)) bits |= 1u << g;
        return bits;
    }
};

TEST_F(GCBarrierTest, StoresIntoOlderContainersMakeRoots)
{
    struct Case {
        int containerGen, storedGen;
        unsigned storedRoots, containerRoots;
    };
    const Case cases[] = {
        // The older container is remembered in every generation from the
        // stored object's up to its own; the stored object is never a root.
        {4, 0, 0b00000, 0b01111}, {2, 0, 0b00000, 0b00011}, {1, 0, 0b00000, 0b00001},
        {3, 2, 0b00000, 0b00100}, {4, 3, 0b00000, 0b01000}, {0, 0, 0b00000, 0b00000},  // same generation
        {0, 4, 0b00000, 0b00000},  // old into young
        {1, 3, 0b00000, 0b00000},
    };
    for (const Case& c : cases) {
        VXObjectBase* container = StructInGen(c.containerGen);
        VXObjectBase* stored = StructInGen(c.storedGen);
        SetObj(container, 0, stored);
        EXPECT_EQ(RootGens(stored), c.storedRoots) << c.containerGen << " <- " << c.storedGen;
        EXPECT_EQ(RootGens(container), c.containerRoots) << c.containerGen << " <- " << c.storedGen;
        RemoveGCRoot(stored);
        RemoveGCRoot(container);
    }
}

// The barrier skips a store into the container it remembered last, in generations it remembered
// it in: a container that lost its entries since, or that rose above them, is remembered again.
TEST_F(GCBarrierTest, RepeatedStoresIntoOneContainerKeepItRemembered)
{
    enum Between { kNothing, kRootRemoved, kGenerationReset, kContainerRose, kOtherContainer };
    struct Case {
        const char* what;
        Between between;
        int secondStoredGen;
        unsigned containerRoots;  // after the second store
    };
    const Case cases[] = {
        {"a second young object", kNothing, 0, 0b00111},
        {"an older stored object, inside the remembered span", kNothing, 2, 0b00111},
        {"its entries removed", kRootRemoved, 0, 0b00111},
        {"the youngest root map emptied", kGenerationReset, 0, 0b00111},
        {"the container one generation older", kContainerRose, 0, 0b01111},
        {"another container remembered between", kOtherContainer, 0, 0b00111},
    };
    // Outside a collection, and with a sweep open, where the barrier only remembers.
    for (const bool sweeping : {false, true}) {
        SCOPED_TRACE(sweeping ? "sweeping" : "no collection");
        const int64_t mark = g_GC_opt_targetframeexectime, sweep = g_GCsweepbudget;
        if (sweeping) {
            // Garbage enough that a sweep at a budget of nothing takes more than one step.
            for (int i = 0; i < 2000; ++i) NewStruct();
            g_GC_opt_targetframeexectime = g_GCsweepbudget = 0;
            for (int i = 0; i < 100000 && !(g_GCstate == 1 && g_GCphase == GC_PHASE_SWEEP); ++i) DoGenerationalGC(-1);
            ASSERT_EQ(g_GCphase, GC_PHASE_SWEEP);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Emptying a root map with its generation would take the open sweep's range with it.
            if (sweeping && c.between == kGenerationReset) continue;
            VXObjectBase* container = StructInGen(3);
            SetObj(container, 0, StructInGen(0));
            ASSERT_EQ(RootGens(container), 0b00111u);
            VXObjectBase* other = StructInGen(2);
            switch (c.between) {
            case kNothing: break;
            case kRootRemoved: RemoveGCRoot(container); break;
            case kGenerationReset: g_GCGens[0].Reset(); break;
            case kContainerRose: container->m_generation = 4; break;
            case kOtherContainer: SetObj(other, 0, StructInGen(0)); break;
            }
            SetObj(container, 1, StructInGen(c.secondStoredGen));
            EXPECT_EQ(RootGens(container), c.containerRoots);
            RemoveGCRoot(container);
            RemoveGCRoot(other);
        }
        if (sweeping) ASSERT_EQ(g_GCphase, GC_PHASE_SWEEP) << "the sweep ended while the cases ran";
        while (g_GCstate == 1) DoGenerationalGC(-1);
        g_GC_opt_targetframeexectime = mark;
        g_GCsweepbudget = sweep;
    }
}

// The barrier knows from a container's flags which root maps hold it: wherever the collector takes
// the container out of one (a promotion moving its entries a map up, a collection dropping an
// entry no longer older than its map serves), the next store that needs that map must put it back,
// or the object stored would be freed while the container holds it.
TEST_F(GCBarrierTest, AContainerTheCollectorTookOutOfARootMapIsRememberedAgain)
{
    // Stores an object of storedGen into variable id of container, whose root maps are then
    // expected, and answers whether the object survives a collection of storedGen.
    const auto storedSurvives = [](VXObjectBase* container, int id, int storedGen, unsigned roots) {
        VXObjectBase* stored = StructInGen(storedGen);
        CWeakRef* watch = Watch(stored);
        SetObj(container, id, stored);
        EXPECT_EQ(RootGens(container), roots);
        DoGenerationalGC(storedGen);
        const bool alive = watch->Target() != nullptr;
        Unwatch(watch);
        return alive;
    };
    VXObjectBase* moved = StructInGen(1);
    VXObjectBase* dropped = StructInGen(1);
    SetObj(g_pGlobal, 1, moved);
    SetObj(g_pGlobal, 2, dropped);
    SetObj(moved, 0, StructInGen(0));
    SetObj(dropped, 0, StructInGen(0));
    ASSERT_EQ(RootGens(moved), 0b00001u);
    ASSERT_EQ(RootGens(dropped), 0b00001u);

    // The promotion moves both entries from map 0 to map 1 with what they hold.
    DoGenerationalGC(2);
    ASSERT_EQ(RootGens(moved), 0b00010u);
    EXPECT_TRUE(storedSurvives(moved, 1, 0, 0b00011u)) << "the young object stored after the promotion was freed";

    // Both containers are of generation 1, no older than map 1 serves: a collection of it drops them.
    DoGenerationalGC(1);
    ASSERT_EQ(RootGens(dropped), 0u);
    // A later promotion lifts the container, and a store then needs map 1 again.
    DoGenerationalGC(3);
    ASSERT_EQ(dropped->m_generation, 2);
    EXPECT_TRUE(storedSurvives(dropped, 1, 1, 0b00010u))
        << "the object stored after its container's entry was dropped was freed";
}

TEST_F(GCBarrierTest, DisabledCollectorRecordsNothing)
{
    VXObjectBase* container = StructInGen(4);
    VXObjectBase* stored = StructInGen(0);
    g_fGarbageCollection = false;
    DeterminePotentialRoot(container, stored);
    PushContextStack(container);
    g_fGarbageCollection = true;
    EXPECT_EQ(RootGens(stored), 0u);
    EXPECT_EQ(GetContextStackTop(), nullptr);
}

TEST_F(GCBarrierTest, StoreIntoMarkedObjectDuringMarkingQueuesTheStored)
{
    // Two young objects, one reachable from the global object. A budget of
    // zero leaves the collection in progress after the first chunk.
    VXObjectBase* holder = NewStruct();
    SetObj(g_pGlobal, 0, holder);
    std::vector<VXObjectBase*> filler;
    for (int i = 0; i < 200; ++i) {
        filler.push_back(NewStruct());
        SetObj(holder, i + 1, filler.back());
    }
    VXObjectBase* loose = NewStruct();
    SetObj(filler[150], 0, loose);  // reachable only through an unmarked object

    g_GC_opt_targetframeexectime = 0;
    g_GenToCollect = 0;
    DoGenerationalGC(-1);
    ASSERT_EQ(g_GCstate, 1) << "the collection should still be marking";
    ASSERT_GE(holder->m_markStamp, VXObjectBase::ms_currentCounter);
    ASSERT_LT(loose->m_markStamp, VXObjectBase::ms_currentCounter);

    // Move the only reference into the already marked holder.
    SetObj(holder, 0, loose);
    SetObj(filler[150], 0, nullptr);
    EXPECT_TRUE(loose->m_objFlags & OBJF_MARK_QUEUED);

    CWeakRef* w = Watch(loose);
    while (g_GCstate == 1) DoGenerationalGC(-1);
    EXPECT_EQ(w->m_target, loose);
}

// A new object may take a freed index inside the range the open collection examines: being
// born marked, not its index, is what keeps the collection from sweeping it.
TEST_F(GCBarrierTest, ObjectCreatedDuringMarkingIsBornMarked)
{
    // Kept and loose structs alternate, so freeing the loose ones leaves holes among the kept.
    for (int i = 0; i < 300; ++i) {
        SetObj(g_pGlobal, i, NewStruct());
        NewStruct();
    }
    DoGenerationalGC(0);
    ASSERT_EQ(g_GCstate, 0);
    g_GC_opt_targetframeexectime = 0;
    g_GenToCollect = 0;
    DoGenerationalGC(-1);
    ASSERT_EQ(g_GCstate, 1);
    VXObjectBase* late = NewStruct();  // nothing refers to it
    ASSERT_GE(late->m_tableIndex, g_GCrangestart);
    ASSERT_LT(late->m_tableIndex, g_GCrangeend) << "the fixture should put it inside the examined range";
    CWeakRef* w = Watch(late);
    while (g_GCstate == 1) DoGenerationalGC(-1);
    EXPECT_EQ(w->m_target, late) << "swept by the collection it was born during";
    DoGenerationalGC(0);
    EXPECT_EQ(w->m_target, nullptr) << "the next collection frees it";
}

TEST_F(GCBarrierTest, ContextStack)
{
    VXObjectBase* a = NewStruct();
    VXObjectBase* b = NewStruct();
    EXPECT_EQ(GetContextStackTop(), nullptr);
    PushContextStack(a);
    PushContextStack(b);
    EXPECT_EQ(GetContextStackTop(), b);
    EXPECT_EQ(PopContextStack(3), 0);  // never below empty
    EXPECT_EQ(GetContextStackTop(), nullptr);
    {
        GCContextGuard guard(a);
        EXPECT_EQ(GetContextStackTop(), a);
    }
    EXPECT_EQ(GetContextStackTop(), nullptr);
}

TEST_F(GCBarrierTest, DynamicRootsFilterByGeneration)
{
    VXObjectBase* young = StructInGen(0);
    VXObjectBase* old = StructInGen(2);
    CGCGeneration& g0 = g_GCGens[0];
    g0.ResetDynamicRoots();
    g0.AddDynamicRoot(old, false);
    g0.AddDynamicRoot(young, false);
    g0.AddDynamicRoot(nullptr, true);
    ASSERT_EQ(g0.m_dynamicRootCount, 1);
    EXPECT_EQ(g0.m_dynamicRoots[0], young);
    g0.AddDynamicRoot(old, true);
    EXPECT_EQ(g0.m_dynamicRootCount, 2);
    g0.ResetDynamicRoots();
}

// Dynamic roots are gathered for each pass while a room runs.
VXObjectBase* s_roomRoot = nullptr;
bool s_running = false;

TEST_F(GCBarrierTest, DynamicRootsKeepTheirObjectsWhileARoomRuns)
{
    s_roomRoot = NewStruct();
    CWeakRef* w = Watch(s_roomRoot);
    g_pfnGCRunning = [] { return s_running; };
    g_pfnGCAddDynamicRoots = [](CGCGeneration* gen) { gen->AddDynamicRoot(s_roomRoot, true); };
    s_running = true;
    DoGenerationalGC(0);
    EXPECT_EQ(w->m_target, s_roomRoot);
    s_running = false;
    DoGenerationalGC(0);
    EXPECT_EQ(w->m_target, nullptr);
    g_pfnGCRunning = nullptr;
    g_pfnGCAddDynamicRoots = nullptr;
}

}  // namespace
