// A method call on a struct and a struct constructor call through the object model, in ns.
#include <benchmark/benchmark.h>

#include "runner/core/code_call.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"

namespace {

// With no argument it answers 0 rather than reading args[0].
void Add1(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = MakeReal(argc > 0 ? args[0].val + 1 : 0);
}

// The new struct arrives as self, hence the cast before the property is defined. Only the first
// argument is kept, as vx, and it is undefined when none is passed. The flags are reset on a local
// copy, so the caller's value keeps its own.
RValue& VecBody(CInstance* self, CInstance*, RValue& result, int argc, RValue** args)
{
    RValue v = argc > 0 ? *args[0] : MakeUndefined();
    v.flags = ERV_Default;
    JS_DefineOwnProperty(reinterpret_cast<VXObjectBase*>(self), "vx", &v, false);
    return result;
}
// Static hands out this variable's address rather than its value, so whoever receives it can fill
// the slot and find it filled on the next call.
VXObjectBase* g_vecStatic = nullptr;
// These stubs stand in for a script table with a single entry: the count is 1 and only index 0
// exists. The others ignore their index and answer for that one script.
int One() { return 1; }
bool Exists(int i) { return i == 0; }
const char* Name(int) { return "kvl_Script_Vec"; }
uint32_t Index(int) { return 0x80000000u; }
PFUNC_VXCScript Compiled(int) { return VecBody; }
VXObjectBase** Static(int) { return &g_vecStatic; }

void World()
{
    static bool made = false;
    if (made) return;
    made = true;
    g_fGarbageCollection = true;
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].m_genIndex = g;
    g_NewObjGCgen = 4;
    g_pGlobal = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    g_pScopeHead = g_pGlobal;
    g_pGCObjectContainer = new GCObjectContainer(0);
    g_pGlobal->Add("ObjectContainer", static_cast<VXObjectBase*>(g_pGCObjectContainer), 0);
    g_GCGens[4].AddRoot(g_pGlobal);
    // The script hooks are in place before INITIALIZE_JavaScript and before any constructor call,
    // so script queries made through them are answered by the stubs above.
    g_ScriptHooks.number = One;
    g_ScriptHooks.exists = Exists;
    g_ScriptHooks.name = Name;
    g_ScriptHooks.indexField = Index;
    g_ScriptHooks.compiled = Compiled;
    g_ScriptHooks.staticSlot = Static;
    INITIALIZE_JavaScript();
    g_NewObjGCgen = 0;
}

void BM_MethodCallOnStruct(benchmark::State& state)
{
    World();
    VXObjectBase* s = JS_NewPlainObject();
    // The struct is held by the global object for the whole run, and the function by the struct's
    // step property.
    g_pGlobal->Add("bench_struct", s, 0);
    s->Add("step", static_cast<VXObjectBase*>(JS_SetupFunction(Add1, 1, false)), ERV_Default);
    RValue arg = MakeReal(1);
    for (auto _ : state) {
        RValue method;
        // The lookup by name sits inside the loop, so the figure is for lookup and call together.
        // Add1 turns the argument 1 into 2, a plain real, so only the method value is released.
        F_JS_Object_Get(s, &method, "step");
        RValue r = MakeUndefined();
        Call_RValue(s, &r, &method, 1, &arg);
        benchmark::DoNotOptimize(r.val);
        FREE_RValue(&method);
    }
}
BENCHMARK(BM_MethodCallOnStruct);

void BM_ConstructorCall(benchmark::State& state)
{
    World();
    RValue args[2] = {MakeReal(100000), MakeReal(3)};
    int n = 0;
    for (auto _ : state) {
        RValue r = MakeUndefined();
        F_JSNewKVLObject(r, nullptr, nullptr, 2, args);
        benchmark::DoNotOptimize(r.pObj);
        // Each call leaves a struct behind, so a full collection every 4096 calls limits the
        // pile-up. It runs with the timer paused, and spacing it out keeps the cost of pausing
        // from weighing on every call. As n is raised before the test, the first collection
        // follows call 4096.
        if (++n % 4096 == 0) {
            state.PauseTiming();
            DoFullGC();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ConstructorCall);

}  // namespace
