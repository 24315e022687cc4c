#pragma once
// A small world for the object model's tests: a global object and scope head, the standard
// objects set up, and helpers to make and read values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/script/js_hooks.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"

class ScriptWorld : public ::testing::Test {
public:
    void SetUp() override
    {
        g_fGarbageCollection = true;
        JS_InstallHooks();
        for (int g = 0; g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].m_genIndex = g;
        g_NewObjGCgen = 4;
        g_pGlobal = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
        g_pScopeHead = g_pGlobal;
        g_pGCObjectContainer = new GCObjectContainer(0);
        g_pGlobal->Add("ObjectContainer", static_cast<VXObjectBase*>(g_pGCObjectContainer), 0);
        g_GCGens[4].AddRoot(g_pGlobal);
        INITIALIZE_JavaScript();
        g_NewObjGCgen = 0;
    }
    void TearDown() override
    {
        for (RValue& v : m_owned) FREE_RValue(&v);
        m_owned.clear();
        // The shut-down order: forget the roots, collect everything, drop the pools.
        FreeAllObjects();
        DoFullGC();
        ResetGC();
        VXObjectBase::FreeAll();
        g_pGlobal = nullptr;
        g_pScopeHead = nullptr;
        g_pKVObject = nullptr;
        JS_Standard_Builtin_Function_Prototype = nullptr;
        g_VXJSStandardBuiltInObjectPrototype = nullptr;
    }

    // A string value the fixture releases at the end of the test.
    RValue Str(const char* text)
    {
        RValue v = MakeUndefined();
        VXCreateString(&v, text);
        m_owned.push_back(v);
        return v;
    }
    static RValue Obj(VXObjectBase* o)
    {
        RValue v;
        v.pObj = o;
        v.flags = 0;
        v.kind = VALUE_OBJECT;
        return v;
    }
    static RValue Attr(RValue v, uint32_t flags)
    {
        v.flags = flags;
        return v;
    }

    // [[Get]] of a property, released by the fixture.
    RValue Get(VXObjectBase* obj, const char* name)
    {
        RValue v;
        F_JS_Object_Get(obj, &v, name);
        m_owned.push_back(v);
        return v;
    }
    RValue Own(VXObjectBase* obj, const char* name)
    {
        RValue v;
        JS_GetOwnProperty(obj, &v, name);
        return v;
    }
    static uint32_t K(const RValue& v) { return v.kind & MASK_KIND_RVALUE; }
    static std::string Text(const RValue& v)
    {
        const char* t = VXStringText(&v);
        return t ? t : "";
    }

    std::vector<RValue> m_owned;
};
