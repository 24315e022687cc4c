// labels: gc
// Sweep and compaction spread over steps while the mutator runs between them.
#include <cstring>
#include <vector>

#include "tests/core/gc_fixture.h"

namespace {

class GCIncrementalTest : public GCWorld {
protected:
    void SetUp() override
    {
        GCWorld::SetUp();
        m_savedMark = g_GC_opt_targetframeexectime;
        m_savedSweep = g_GCsweepbudget;
        // Every call does one chunk of work and stops.
        g_GC_opt_targetframeexectime = 0;
        g_GCsweepbudget = 0;
    }
    void TearDown() override
    {
        g_GC_opt_targetframeexectime = m_savedMark;
        g_GCsweepbudget = m_savedSweep;
        GCWorld::TearDown();
    }

    // Budgeted steps until the collection in progress reaches the phase
    // (false when it completed first).
    static bool StepUntil(int phase)
    {
        for (int i = 0; i < 100000; ++i) {
            DoGenerationalGC(-1);
            if (g_GCstate == 0) return false;
            if (g_GCphase == phase) return true;
        }
        return false;
    }

    int64_t m_savedMark = 0;
    int64_t m_savedSweep = 0;
};

TEST_F(GCIncrementalTest, WeakReferenceToAnObjectAwaitingTheSweepReadsAsGone)
{
    constexpr int kDropped = 3000;
    std::vector<CWeakRef*> watches;
    std::vector<VXObjectBase*> dropped;
    for (int i = 0; i < kDropped; ++i) {
        dropped.push_back(NewStruct());
        watches.push_back(Watch(dropped.back()));
    }
    VXObjectBase* kept = NewStruct();
    SetObj(g_pGlobal, 1, kept);
    CWeakRef* keptWatch = Watch(kept);

    ASSERT_TRUE(StepUntil(GC_PHASE_SWEEP));
    // The sweep has begun but not reached the end of the range: objects it
    // has not freed yet must no longer be handed out.
    int waiting = 0;
    for (int i = 0; i < kDropped; ++i) {
        if (watches[i]->m_target == nullptr) continue;
        ++waiting;
        EXPECT_TRUE(GCIsCondemned(dropped[i]));
        EXPECT_EQ(watches[i]->Target(), nullptr) << "object " << i << " handed out while waiting to be freed";
    }
    EXPECT_GT(waiting, 0) << "the sweep finished in one step; the case was not reached";
    EXPECT_EQ(keptWatch->Target(), kept);

    while (g_GCstate == 1) DoGenerationalGC(-1);
    for (CWeakRef* w : watches) EXPECT_EQ(w->m_target, nullptr);
    EXPECT_EQ(keptWatch->Target(), kept);
}

TEST_F(GCIncrementalTest, StoreDuringCompactionIsRememberedWithThePromotedGenerations)
{
    // y is young and lies low in the table, z one generation older and high
    // up, with enough live objects between them that the compaction passes y
    // in one step and z in a later one.
    VXObjectBase* y = NewStruct();
    SetObj(g_pGlobal, 1, y);
    CWeakRef* yWatch = Watch(y);
    HeldStructs(2, 2000);
    g_NewObjGCgen = 1;
    VXObjectBase* z = NewStruct();
    g_NewObjGCgen = 0;
    SetObj(g_pGlobal, 3, z);
    ASSERT_EQ(y->m_generation, 0);
    ASSERT_EQ(z->m_generation, 1);

    // A collection of generation 3 promotes 0 to 1 and 1 to 2.
    g_GenToCollect = 3;
    ASSERT_TRUE(StepUntil(GC_PHASE_COMPACT));
    while (g_GCstate == 1 && y->m_generation == 0) DoGenerationalGC(-1);
    ASSERT_EQ(g_GCphase, GC_PHASE_COMPACT) << "the compaction passed both in one step";
    ASSERT_EQ(y->m_generation, 1);
    ASSERT_EQ(z->m_generation, 1) << "z has been passed already";
    EXPECT_EQ(GCEffectiveGeneration(z), 2);

    // Now only z holds y: after the promotion z is older than y, so a
    // collection of y's generation must find y through z.
    SetObj(z, 5, y);
    SetObj(g_pGlobal, 1, nullptr);
    while (g_GCstate == 1) DoGenerationalGC(-1);
    ASSERT_EQ(z->m_generation, 2);

    g_GC_opt_targetframeexectime = 100;
    DoGenerationalGC(1);
    EXPECT_EQ(yWatch->Target(), y) << "an object reachable through a promoted container was freed";
    EXPECT_EQ(GetObj(z, 5), y);
}

TEST_F(GCIncrementalTest, ObjectMadeAheadOfAnOpenSweepIsNotSwept)
{
    for (int i = 0; i < 3000; ++i) Watch(NewStruct());
    // A free index high in the examined range, for a new object to land on.
    VXObjectBase* hole = NewStruct();
    const int holeIndex = hole->m_tableIndex;
    RemoveGCRoot(hole);
    VXObjectBase::Free(hole, false);

    ASSERT_TRUE(StepUntil(GC_PHASE_SWEEP));
    ASSERT_LT(g_GCsweepcursor, holeIndex);
    std::vector<VXObjectBase*> made;
    bool ahead = false;
    for (int i = 0; i < 5000 && !ahead; ++i) {
        VXObjectBase* s = NewStruct();
        SetObj(g_pGlobal, 10 + i, s);
        made.push_back(s);
        ahead = s->m_tableIndex >= g_GCsweepcursor;
    }
    ASSERT_TRUE(ahead) << "no new object landed ahead of the sweep";
    while (g_GCstate == 1) DoGenerationalGC(-1);
    for (VXObjectBase* s : made) EXPECT_EQ(g_slotObjects.Get(s->m_tableIndex), s) << "a new object was swept";
}

TEST_F(GCIncrementalTest, RequestAtOnceFinishesAnOpenSweepFirst)
{
    std::vector<CWeakRef*> watches;
    for (int i = 0; i < 3000; ++i) watches.push_back(Watch(NewStruct()));
    ASSERT_TRUE(StepUntil(GC_PHASE_SWEEP));
    DoGenerationalGC(0);
    EXPECT_EQ(g_GCstate, 0);
    for (CWeakRef* w : watches) EXPECT_EQ(w->m_target, nullptr);
}

TEST_F(GCIncrementalTest, ElementsMovedWithinALongArrayBeingMarkedSurvive)
{
    constexpr int kLength = 1000;
    RefDynamicArrayOfRValue* a = HeldStructs(1, kLength);
    std::vector<CWeakRef*> watches;
    for (int i = 0; i < kLength; ++i) watches.push_back(Watch(a->m_pArray[i].pObj));

    ASSERT_TRUE(StepUntilPartlyMarked(a)) << "the array was marked in one go";

    // Swap the halves: the tail's objects move where marking has been already.
    for (int k = 0; k < kLength / 2; ++k) {
        RValue tmp = a->m_pArray[k];
        a->m_pArray[k] = a->m_pArray[kLength - 1 - k];
        a->m_pArray[kLength - 1 - k] = tmp;
        DeterminePotentialRoot(a, a->m_pArray[k].pObj);
        DeterminePotentialRoot(a, a->m_pArray[kLength - 1 - k].pObj);
    }
    while (g_GCstate == 1) DoGenerationalGC(-1);
    DoGenerationalGC(0);
    for (int i = 0; i < kLength; ++i) EXPECT_NE(watches[i]->Target(), nullptr) << "element object " << i << " freed";
}

// A deletion shifts the tail of a long array down, from slices marking has not reached into those it
// has; the moves are told to the collector as stores.
TEST_F(GCIncrementalTest, ValuesShiftedDownIntoAMarkedSliceSurvive)
{
    constexpr int kLength = 1000;
    struct Case {
        int at, count;
    };
    // The first slice is 256 elements: shifts across its end by much, by one, and from far beyond.
    const Case cases[] = {{0, 500}, {0, 1}, {255, 1}, {100, 700}};
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delete " << c.count << " at " << c.at);
        RefDynamicArrayOfRValue* a = HeldStructs(id, kLength);
        std::vector<CWeakRef*> watches;
        for (int i = c.at + c.count; i < kLength; ++i) watches.push_back(Watch(a->m_pArray[i].pObj));
        ASSERT_TRUE(StepUntilPartlyMarked(a)) << "the array was marked in one go";
        const int tail = kLength - c.at - c.count;
        for (int i = c.at; i < c.at + c.count; ++i) FREE_RValue(&a->m_pArray[i]);
        std::memmove(&a->m_pArray[c.at], &a->m_pArray[c.at + c.count], sizeof(RValue) * tail);
        std::memset(static_cast<void*>(&a->m_pArray[kLength - c.count]), 0, sizeof(RValue) * c.count);
        GCNoteValuesMoved(a, &a->m_pArray[c.at], tail);
        a->Resize(kLength - c.count);
        while (g_GCstate == 1) DoGenerationalGC(-1);
        DoGenerationalGC(0);
        for (size_t i = 0; i < watches.size(); ++i) {
            EXPECT_EQ(watches[i]->Target(), a->m_pArray[c.at + i].pObj) << "shifted object " << i << " freed";
            Unwatch(watches[i]);
        }
        SetObj(g_pGlobal, id++, nullptr);
    }
}

TEST_F(GCIncrementalTest, CompactionsWithObjectsMadeMeanwhileKeepTheTableNearTheLiveSet)
{
    // Structs held by arrays, a share of them replaced before every step of each compaction: the
    // new objects are made while the compaction is open, the old ones are garbage for the next.
    constexpr int kArrays = 8, kPerArray = 500, kLive = kArrays * kPerArray;
    // kChurn structs replaced before each compaction step, kPerCycle at most in a cycle.
    constexpr int kChurn = 50, kPerCycle = 1000, kCycles = 16;
    std::vector<RefDynamicArrayOfRValue*> arrays;
    for (int a = 0; a < kArrays; ++a) arrays.push_back(HeldStructs(1 + a, kPerArray));
    std::vector<double> values(kLive, 0);
    double serial = 0;
    auto replace = [&](int i) {
        RefDynamicArrayOfRValue* a = arrays[static_cast<size_t>(i / kPerArray)];
        VXObjectBase* s = NewStruct();
        *s->InternalGetVXVar(0) = MakeReal(++serial);
        values[static_cast<size_t>(i)] = serial;
        RValue* e = &a->m_pArray[i % kPerArray];
        FREE_RValue(e);
        e->pObj = s;
        e->flags = 0;
        e->kind = VALUE_OBJECT;
        DeterminePotentialRoot(a, s);
    };
    for (int i = 0; i < kLive; ++i) replace(i);
    uint32_t rng = 12345;
    // The highest index in use: were the objects made during a compaction kept out of its whole
    // range, they would go above it, the next range would reach up to them, and the table, or its
    // part in use, would creep up at every compaction.
    auto highestUsed = [] {
        int hi = -1;
        for (int i = 0; i < g_slotObjects.m_size; ++i)
            if (g_slotObjects.m_objects[i]) hi = i;
        return hi;
    };
    int compactSteps = 0, sizeAfterWarmUp = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        g_GenToCollect = 3;
        ASSERT_TRUE(StepUntil(GC_PHASE_COMPACT));
        for (int made = 0; g_GCstate == 1; made += kChurn) {
            for (int k = 0; k < kChurn && made < kPerCycle; ++k) {
                rng = rng * 1103515245u + 12345u;
                replace(static_cast<int>((rng >> 8) % kLive));
            }
            DoGenerationalGC(-1);
            ++compactSteps;
        }
        if (cycle == 3) sizeAfterWarmUp = g_slotObjects.m_size;
    }
    EXPECT_GT(compactSteps, 4 * kCycles) << "the compactions did not spread over steps; the case was not reached";
    // What a cycle leaves: the live set and the structs replaced during its compaction.
    const int left = g_slotObjects.m_used;
    EXPECT_LE(highestUsed(), 3 * left) << "objects in the table " << left;
    EXPECT_EQ(g_slotObjects.m_size, sizeAfterWarmUp) << "the table grew in a steady state";
    for (int i = 0; i < kLive; ++i) {
        VXObjectBase* s = arrays[static_cast<size_t>(i / kPerArray)]->m_pArray[i % kPerArray].pObj;
        ASSERT_EQ(g_slotObjects.Get(s->m_tableIndex), s) << "slot " << i << " holds a freed struct";
        const RValue* v = s->InternalReadVXVar(0);
        ASSERT_NE(v, nullptr) << "slot " << i;
        ASSERT_EQ(v->val, values[static_cast<size_t>(i)]) << "slot " << i;
    }
}

}  // namespace
