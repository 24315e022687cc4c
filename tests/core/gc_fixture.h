// A small world for collector tests: a global object (a root of the oldest
// generation), the object container, and helpers that store references the
// way runtime code must (through the write barrier).
#pragma once

#include <gtest/gtest.h>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/object_table.h"
#include "runner/core/value.h"
#include "runner/core/weak_ref.h"

class GCWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fGarbageCollection = true;
        g_fDoGC = true;
        g_GC_opt_targetframeexectime = 100;
        for (int g = 0; g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].m_genIndex = g;
        g_NewObjGCgen = 4;
        g_pGlobal = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
        g_pGCObjectContainer = new GCObjectContainer(0);
        SetObj(g_pGlobal, kContainerSlot, g_pGCObjectContainer);
        g_GCGens[4].AddRoot(g_pGlobal);
        g_NewObjGCgen = 0;
    }

    void TearDown() override
    {
        FreeAllObjects();
        DoFullGC();
        ResetGC();
        EXPECT_EQ(g_slotObjects.m_used, 0) << "objects left after the shut-down collection";
    }

    static constexpr int kContainerSlot = 1000;

    static VXObjectBase* NewStruct() { return VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false); }

    // A struct born into the given generation.
    static VXObjectBase* StructInGen(int gen)
    {
        const int old = g_NewObjGCgen;
        g_NewObjGCgen = gen;
        VXObjectBase* o = NewStruct();
        g_NewObjGCgen = old;
        return o;
    }

    // Stores target (or nothing) in variable id of container, with the barrier.
    static void SetObj(VXObjectBase* container, int id, VXObjectBase* target)
    {
        RValue* cell = container->InternalGetVXVar(id);
        FREE_RValue(cell);
        if (!target) return;
        cell->pObj = target;
        cell->flags = 0;
        cell->kind = target->m_objectKind == OBJKIND_ARRAY ? VALUE_ARRAY : VALUE_OBJECT;
        DeterminePotentialRoot(container, target);
    }

    static VXObjectBase* GetObj(VXObjectBase* container, int id)
    {
        RValue* cell = container->InternalReadVXVar(id);
        if (!cell) return nullptr;
        const uint32_t k = KIND_RValue(cell);
        return (k == VALUE_OBJECT || k == VALUE_ARRAY) ? cell->pObj : nullptr;
    }

    // A weak reference kept alive by the container.
    static CWeakRef* Watch(VXObjectBase* target)
    {
        CWeakRef* w = new CWeakRef();
        w->SetReference(target);
        target->AddWeakReference(w);
        AddGlobalObject(w);
        return w;
    }

    static void Unwatch(CWeakRef* w) { RemoveGlobalObject(w); }

    // An array of n fresh structs held by the global object's variable id.
    static RefDynamicArrayOfRValue* HeldStructs(int id, int n)
    {
        RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
        a->Resize(n);
        SetObj(g_pGlobal, id, a);
        for (int i = 0; i < n; ++i) {
            VXObjectBase* s = NewStruct();
            a->m_pArray[i].pObj = s;
            a->m_pArray[i].flags = 0;
            a->m_pArray[i].kind = VALUE_OBJECT;
            DeterminePotentialRoot(a, s);
        }
        return a;
    }

    // Budgeted steps (with budgets of nothing, one chunk of work each) until a collection is
    // marking with the array a marked but its last element's object not yet: a long array is
    // marked a slice at a time. False when no step caught it so.
    static bool StepUntilPartlyMarked(RefDynamicArrayOfRValue* a)
    {
        for (int i = 0; i < 1000; ++i) {
            DoGenerationalGC(-1);
            if (g_GCstate == 1 && g_GCphase == GC_PHASE_MARK && a->m_markStamp == VXObjectBase::ms_currentCounter &&
                a->m_pArray[a->m_length - 1].pObj->m_markStamp != VXObjectBase::ms_currentCounter)
                return true;
        }
        return false;
    }

    // Collections until nothing more is freed, with the free thread's batch reclaimed.
    static void CollectEverything()
    {
        for (int i = 0; i < 3; ++i) DoFullGC();
    }
};

// The collector's world for a fixture that derives from another (a GL window, say): what built-ins
// hand back (arrays, structs) is the collector's to free, so such a fixture brings it up first and
// takes it down last.
struct GCWorldBeside : GCWorld {
    void Up() { SetUp(); }
    void Down() { TearDown(); }
    void TestBody() override {}
};
