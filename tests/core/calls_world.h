// The runtime these tests run in: a global object that roots the object container, and at
// the end a shut-down collection, so that every struct, method and error struct the tests made
// is freed (the leak checker sees what is left). Each file that runs in it registers it for its
// own tests (FileEnvironment<CallsWorld>(__FILE__)): a header included once in a unity batch of
// several files could register only one of them.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/test_main.h"

#include "runner/core/array.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/value.h"

class CallsWorld : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_fGarbageCollection = true;
        for (int g = 0; g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].m_genIndex = g;
        g_NewObjGCgen = 4;
        g_pGlobal = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
        g_pGCObjectContainer = new GCObjectContainer(0);
        RValue* cell = g_pGlobal->InternalGetVXVar(1000);
        cell->pObj = g_pGCObjectContainer;
        cell->flags = 0;
        cell->kind = VALUE_OBJECT;
        DeterminePotentialRoot(g_pGlobal, g_pGCObjectContainer);
        g_GCGens[4].AddRoot(g_pGlobal);
        g_NewObjGCgen = 0;
    }
    void TearDown() override
    {
        FreeAllObjects();
        DoFullGC();
        ResetGC();
    }
};
