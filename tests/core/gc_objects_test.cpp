// labels: gc
// The object container, weak references and method objects.
#include <vector>

#include "runner/core/error.h"
#include "runner/core/script_ref.h"
#include "runner/core/variable_names.h"
#include "tests/core/gc_fixture.h"

namespace {

class GCObjectsTest : public GCWorld {
protected:
    // Reads the weak reference's "ref" as a script would.
    static RValue ReadRef(CWeakRef* w, int index = ARRAY_INDEX_NO_INDEX)
    {
        const int id = Code_Variable_Find_Slot_From_Name(w, "ref");
        EXPECT_GE(id, 0);
        RValue* cell = w->InternalReadVXVar(id);
        EXPECT_NE(cell, nullptr);
        RValue out = MakeUndefined();
        GET_RValue(&out, cell, w, index, false, false);
        return out;
    }
};

TEST_F(GCObjectsTest, WeakReferenceReadsItsTargetUntilTheTargetIsCollected)
{
    VXObjectBase* s = NewStruct();
    SetObj(g_pGlobal, 0, s);
    CWeakRef* w = Watch(s);
    EXPECT_STREQ(w->m_classTag, "WeakRef");
    EXPECT_EQ(w->m_objectKind, OBJKIND_WEAKREF);

    RValue r = ReadRef(w);
    EXPECT_EQ(KIND_RValue(&r), VALUE_OBJECT);
    EXPECT_EQ(r.pObj, s);
    EXPECT_THROW(ReadRef(w, 0), VXKVLException);

    DoFullGC();
    EXPECT_EQ(ReadRef(w).pObj, s) << "a weak reference does not free a reachable target";
    SetObj(g_pGlobal, 0, nullptr);
    DoFullGC();
    EXPECT_EQ(w->m_target, nullptr);
    RValue after = ReadRef(w);
    EXPECT_EQ(KIND_RValue(&after), VALUE_UNDEFINED);
}

TEST_F(GCObjectsTest, WeakReferenceDoesNotKeepItsTarget)
{
    VXObjectBase* s = NewStruct();
    CWeakRef* w = Watch(s);
    SetObj(g_pGlobal, 0, w);  // the weak reference itself is reachable twice over
    DoFullGC();
    EXPECT_EQ(w->m_target, nullptr);
}

TEST_F(GCObjectsTest, RetargetingLeavesTheFirstTargetsList)
{
    VXObjectBase* a = NewStruct();
    VXObjectBase* b = NewStruct();
    CWeakRef* w = Watch(a);
    ASSERT_EQ(a->m_weakRefCount, 1u);
    w->SetReference(b);
    b->AddWeakReference(w);
    EXPECT_EQ(a->m_weakRefCount, 0u);
    EXPECT_EQ(b->m_weakRefCount, 1u);
    SetObj(g_pGlobal, 0, b);
    DoFullGC();  // a is freed: nothing of w may be touched through it
    EXPECT_EQ(w->m_target, b);
}

TEST_F(GCObjectsTest, ContainerMembersAreLiveUntilRemoved)
{
    VXObjectBase* kept = NewStruct();
    CWeakRef* w = Watch(kept);
    AddGlobalObject(kept);
    DoFullGC();
    DoGenerationalGC(0);
    EXPECT_EQ(w->m_target, kept);
    RemoveGlobalObject(kept);
    DoFullGC();
    EXPECT_EQ(w->m_target, nullptr);
}

TEST_F(GCObjectsTest, ContainerShrinksButNotBelowEightEntries)
{
    auto* members = g_pGCObjectContainer->m_members;
    std::vector<VXObjectBase*> objs;
    for (int i = 0; i < 40; ++i) {
        objs.push_back(NewStruct());
        AddGlobalObject(objs.back());
    }
    const int grown = members->m_tableSize;
    ASSERT_GE(grown, 64);
    RemoveGlobalObject(NewStruct());  // never added: no member removed, the shrink test still runs
    EXPECT_EQ(members->m_usedCount, 40);
    for (VXObjectBase* o : objs) RemoveGlobalObject(o);
    EXPECT_EQ(members->m_usedCount, 0);
    EXPECT_EQ(members->m_tableSize, 8);

    GCObjectContainer* c = g_pGCObjectContainer;
    g_pGCObjectContainer = nullptr;
    AddGlobalObject(objs[0]);  // no container: nothing happens
    g_pGCObjectContainer = c;
    EXPECT_EQ(members->m_usedCount, 0);
}

// The container files its members by generation and a collection walks only the files it may
// collect from: the old members are not looked at by a young collection, and a member promoted
// since it was filed is still kept by every collection that could free it.
TEST_F(GCObjectsTest, ContainerMembersSurviveEveryCollectionWhateverTheirGeneration)
{
    GCObjectContainer* c = g_pGCObjectContainer;
    std::vector<VXObjectBase*> members;
    std::vector<CWeakRef*> watched;
    auto join = [&] {
        members.push_back(NewStruct());
        AddGlobalObject(members.back());
        watched.push_back(Watch(members.back()));
    };
    join();
    // Generations 2 and 3 promote, the others do not: each order leaves some member filed below
    // the generation it has when the next collection comes.
    for (int gen : {2, 1, 0, 3, 0, 1, 2, 3, 2, 0, 4, 1, 0}) {
        join();
        DoGenerationalGC(gen);
        for (size_t i = 0; i < members.size(); ++i)
            ASSERT_EQ(watched[i]->m_target, members[i]) << "member " << i << " lost by a collection of " << gen;
        for (int g = 0; g < GC_NUM_GENERATIONS; ++g)
            c->m_byGeneration[g]->ForEach([g](VXObjectBase* m, VXObjectBase*&) { EXPECT_LE(g, m->m_generation); });
    }
    ASSERT_GE(members[0]->m_generation, 2);
    DoGenerationalGC(0);
    // What a young collection walks holds only what joined young since.
    EXPECT_EQ(c->m_byGeneration[0]->Find(members[0]), nullptr);
    c->m_byGeneration[0]->ForEach([](VXObjectBase* m, VXObjectBase*&) { EXPECT_EQ(m->m_generation, 0); });

    RemoveGlobalObject(members[0]);
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) EXPECT_EQ(c->m_byGeneration[g]->Find(members[0]), nullptr);
    CollectEverything();
    EXPECT_EQ(watched[0]->m_target, nullptr);
    for (size_t i = 1; i < members.size(); ++i) EXPECT_EQ(watched[i]->m_target, members[i]);
    for (CWeakRef* w : watched) Unwatch(w);
    for (size_t i = 1; i < members.size(); ++i) RemoveGlobalObject(members[i]);
}

TEST_F(GCObjectsTest, MethodObjectKeepsItsScopeSelfAndStatics)
{
    CScriptRef* m = new CScriptRef(0, VALUE_UNSET);
    EXPECT_EQ(m->m_objectKind, OBJKIND_SCRIPTREF);
    EXPECT_EQ(KIND_RValue(&m->m_scope), VALUE_UNSET);
    VXObjectBase* self = NewStruct();
    VXObjectBase* scope = NewStruct();
    VXObjectBase* statics = NewStruct();
    m->m_boundSelf.pObj = self;
    m->m_boundSelf.kind = VALUE_OBJECT;
    m->m_scope.pObj = scope;
    m->m_scope.kind = VALUE_OBJECT;
    m->m_staticObject = statics;
    SetObj(g_pGlobal, 0, m);
    CWeakRef* wm = Watch(m);
    CWeakRef* ws[] = {Watch(self), Watch(scope), Watch(statics)};
    DoFullGC();
    for (CWeakRef* w : ws) EXPECT_NE(w->m_target, nullptr);
    SetObj(g_pGlobal, 0, nullptr);
    DoFullGC();
    EXPECT_EQ(wm->m_target, nullptr);
    for (CWeakRef* w : ws) EXPECT_EQ(w->m_target, nullptr);
    EXPECT_EQ(VXObjectBase::ms_pFreeList[OBJKIND_SCRIPTREF], nullptr) << "method objects are never pooled";
}

}  // namespace
