// labels: core_builtins
// links: vx_data
// Method values built and taken apart by name through the function table, over a small table
// of two scripts (the second a constructor) standing in for the game's scripts.
#include <string>
#include <vector>

#include "runner/builtins/math_builtins.h"
#include "runner/core/code_call.h"
#include "runner/core/memory.h"
#include "runner/core/script_ref.h"
#include "tests/data/ds_call.h"

namespace {

// Checks that method() makes function objects from script indices, built-in indices and other
// methods, and that method_get_index, method_get_self and is_method take them apart again. The
// global g_ScriptHooks is pointed at a small table, so lookups of script number, name, code index
// and static slot are answered by the arrays and lambdas here. SetUp clears the static slots
// before installing the hooks, and TearDown resets the hooks. The two script bodies just return
// their result slot, since the tests look at how methods are built and not at what scripts do.
RValue& ScriptA(CInstance*, CInstance*, RValue& r, int, RValue**) { return r; }
RValue& ScriptPiece(CInstance*, CInstance*, RValue& r, int, RValue**) { return r; }

const char* const s_names[] = {"scr_a", "Piece"};
// One slot per script for its static struct. Without the reset in SetUp, a pointer made in one
// test would still be here in the next.
VXObjectBase* s_statics[2] = {nullptr, nullptr};

void InstallScripts()
{
    g_ScriptHooks.number = [] { return 2; };
    // The name and static slot lambdas index their arrays without a range check, so an index has
    // to pass this test first.
    g_ScriptHooks.exists = [](int i) { return i >= 0 && i < 2; };
    g_ScriptHooks.name = [](int i) { return s_names[i]; };
    // Code indices past the built-in table, so a script can be named by its code index too.
    g_ScriptHooks.indexField = [](int i) { return i == 1 ? 0x80000000u | 5001u : 5000u; };
    g_ScriptHooks.compiled = [](int i) { return i == 0 ? &ScriptA : &ScriptPiece; };
    // Hands out the slot's address rather than its content, so the struct made for a script can be
    // stored there and found again.
    g_ScriptHooks.staticSlot = [](int i) { return &s_statics[i]; };
}

class MethodBuiltins : public GCWorld {
protected:
    void SetUp() override
    {
        GCWorld::SetUp();
        static bool registered = false;
        if (!registered) InitMathFunctions();
        registered = true;
        s_statics[0] = s_statics[1] = nullptr;
        InstallScripts();
    }
    void TearDown() override
    {
        // Puts back empty hooks, so nothing that runs later can reach the stub scripts.
        g_ScriptHooks = SScriptHooks();
        GCWorld::TearDown();
    }

    static int Index(const char* name)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        return id;
    }
    static Val ObjectValue(VXObjectBase* obj)
    {
        RValue v = MakeUndefined();
        v.pObj = obj;
        v.kind = VALUE_OBJECT;
        return Val(v);
    }
    static uint32_t KindOf(const Val& v) { return KIND_RValue(&v.v); }
    // Checks only that the value is an object before the cast. The caller has to know that it is a
    // method, and a plain struct must not be passed.
    static CScriptRef* RefOf(const Val& v)
    {
        EXPECT_EQ(KIND_RValue(&v.v), (uint32_t)VALUE_OBJECT);
        return KIND_RValue(&v.v) == VALUE_OBJECT ? static_cast<CScriptRef*>(v.v.pObj) : nullptr;
    }
};

TEST_F(MethodBuiltins, ScriptMethodsCarryTheirScriptAndSelf)
{
    VXObjectBase* board = NewStruct();
    // Storing the struct in a global slot keeps it reachable for the collector while the test uses
    // it.
    SetObj(g_pGlobal, 3, board);
    // Undefined and -16 both give a method without a self. The last row names the script by its
    // code index: 5001 is what the hook reports for script 1, beneath the top bit.
    struct {
        Val target;
        int function;
        int script;
        bool bound;
        bool constructor;
    } cases[] = {
        {Undef(), kFunctionIdScriptBase, 0, false, false},
        {Real(-16), kFunctionIdScriptBase, 0, false, false},
        {ObjectValue(board), kFunctionIdScriptBase + 1, 1, true, true},
        {Undef(), 5001, 1, false, true},  // by code index
    };
    for (auto& c : cases) {
        Val m = DsCall("method", {c.target, Real(c.function)});
        CScriptRef* ref = RefOf(m);
        ASSERT_NE(ref, nullptr);
        EXPECT_STREQ(ref->m_classTag, "method");
        EXPECT_STREQ(ref->m_scriptName, s_names[c.script]);
        // The flag follows the top bit of the script's index field, which only "Piece" has set.
        EXPECT_EQ((ref->m_objFlags & OBJF_CONSTRUCTOR) != 0, c.constructor) << s_names[c.script];
        // The answer is in script base form however the method was named, so the one made from
        // 5001 reports kFunctionIdScriptBase + 1.
        EXPECT_DOUBLE_EQ(DsNum("method_get_index", {m}), kFunctionIdScriptBase + c.script);
        EXPECT_DOUBLE_EQ(DsNum("is_method", {m}), 1.0);
        EXPECT_DOUBLE_EQ(DsNum("is_struct", {m}), 1.0);
        Val self = DsCall("method_get_self", {m});
        if (c.bound) {
            ASSERT_EQ(KIND_RValue(&self.v), (uint32_t)VALUE_OBJECT);
            EXPECT_EQ(self.v.pObj, board);
        } else {
            EXPECT_EQ(KIND_RValue(&self.v), (uint32_t)VALUE_UNDEFINED);
        }
        // The static struct is the script's, made once and named after it.
        ASSERT_NE(s_statics[c.script], nullptr);
        EXPECT_EQ(ref->m_staticObject, s_statics[c.script]);
        EXPECT_STREQ(s_statics[c.script]->m_classTag, s_names[c.script]);
    }
}

TEST_F(MethodBuiltins, MethodsShareOnePrototypeThatNamesThem)
{
    Val a = DsCall("method", {Undef(), Real(kFunctionIdScriptBase)});
    Val b = DsCall("method", {Undef(), Real(kFunctionIdScriptBase + 1)});
    VXObjectBase* proto = RefOf(a)->m_protoObject;
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(RefOf(b)->m_protoObject, proto);
    EXPECT_STREQ(proto->m_classTag, "[[Method]]");
    EXPECT_TRUE(proto->IsExtensible());

    // Fetched through the prototype's own lookup hook, which is handed the name and fills in the
    // value.
    RValue toString = MakeUnset();
    proto->m_getOwnHook(proto, &toString, "toString");
    ASSERT_EQ(KIND_RValue(&toString), (uint32_t)VALUE_OBJECT);
    Val text;
    // The prototype is shared, so the name can come only from the object passed as self. With b
    // there, the text names Piece and not scr_a.
    static_cast<CScriptRef*>(toString.pObj)->m_builtin(text.v, AsInstance(RefOf(b)), nullptr, 0, nullptr);
    EXPECT_EQ(TextOf(&text.v), "function Piece");
}

TEST_F(MethodBuiltins, RebindingAMethodKeepsItsScript)
{
    VXObjectBase* piece = NewStruct();
    SetObj(g_pGlobal, 4, piece);
    Val unbound = DsCall("method", {Undef(), Real(kFunctionIdScriptBase + 1)});
    // A method can stand in for an index: the script comes from it and the self from the first
    // argument. The result is a new binding, and the original stays without a self.
    Val bound = DsCall("method", {ObjectValue(piece), unbound});
    EXPECT_DOUBLE_EQ(DsNum("method_get_index", {bound}), kFunctionIdScriptBase + 1);
    EXPECT_EQ(DsCall("method_get_self", {bound}).v.pObj, piece);
    EXPECT_EQ(KindOf(DsCall("method_get_self", {unbound})), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(MethodBuiltins, BuiltinIndicesGiveFunctionObjects)
{
    int abs = Index("abs");
    Val f = DsCall("method", {Undef(), Real(abs)});
    CScriptRef* ref = RefOf(f);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(f.v.flags, 1u);
    // The object carries the routine from the function table itself, and its index is found again
    // from that routine.
    EXPECT_EQ(ref->m_builtin, the_functions[abs].f_routine);
    EXPECT_DOUBLE_EQ(DsNum("method_get_index", {f}), abs);
    EXPECT_EQ(KindOf(DsCall("method_get_self", {f})), (uint32_t)VALUE_UNDEFINED);

    // Shared routines answer with the last record that holds them.
    Val g = DsCall("method", {Undef(), Real(Index("randomize"))});
    // Both names hold the same routine and "randomise" is the later record, so the index does not
    // come back as it went in.
    EXPECT_DOUBLE_EQ(DsNum("method_get_index", {g}), Index("randomise"));
}

TEST_F(MethodBuiltins, WhatNamesNoFunctionLeavesTheResultAlone)
{
    VXObjectBase* plain = NewStruct();
    SetObj(g_pGlobal, 5, plain);
    const std::vector<Val> functions = {
        Real(kFunctionIdScriptBase + 7),  // no such script
        Real((1 << 24) | kFunctionIdScriptBase),  // marked as no function
        Real(-1),
        ObjectValue(plain),  // an object that is no method
    };
    // None of these raises an error; the result simply stays undefined.
    for (const Val& fn : functions) {
        Val r = DsCall("method", {Undef(), fn});
        EXPECT_EQ(KIND_RValue(&r.v), (uint32_t)VALUE_UNDEFINED);
    }
    // Non-methods have no index or self; is_method answers 0 for them and for arrays.
    for (const Val& v : {Real(3), Str("abs"), ObjectValue(plain), DsCall("array_create", {Real(1)})}) {
        EXPECT_EQ(KindOf(DsCall("method_get_index", {v})), (uint32_t)VALUE_UNDEFINED);
        EXPECT_EQ(KindOf(DsCall("method_get_self", {v})), (uint32_t)VALUE_UNDEFINED);
        EXPECT_DOUBLE_EQ(DsNum("is_method", {v}), 0.0);
    }
}

TEST_F(MethodBuiltins, AnIdThatNamesNoInstanceIsAnError)
{
    // An instance id that is not found is an error, unlike the -16 above, which is accepted as no
    // self.
    EXPECT_EQ(DsErrorOf("method", {Real(100123), Real(kFunctionIdScriptBase)}),
              "Unable to find instance for id 100123");
}

TEST_F(MethodBuiltins, FewerArgumentsThanRegisteredAreNeverReadPast)
{
    // Each call passes a heap array of exactly the count given, so a read past it is caught.
    struct {
        const char* name;
        int argc;
    } cases[] = {{"method", 1}, {"method", 0}, {"method_get_index", 0}, {"method_get_self", 0}, {"is_method", 0}};
    for (auto& c : cases) {
        // For a count of zero the vector has no elements, so even reading the first argument would
        // be out of bounds.
        std::vector<RValue> args(c.argc, MakeReal(kFunctionIdScriptBase));
        int id = Index(c.name);
        Val r;
        // The routine is called straight from the table and not through DsCall, so the current
        // function record is set by hand.
        g_pFunction = &the_functions[id];
        try {
            the_functions[id].f_routine(r.v, nullptr, nullptr, c.argc, args.data());
        } catch (const VXKVLException&) {
        }
    }
}

TEST_F(MethodBuiltins, CompiledEntriesForStringAndMethod)
{
    RValue v = MakeReal(2.5);
    // The returned buffer belongs to the caller and is released with VXFree. A real that is not
    // whole is written with two decimals here.
    char* text = VXKVL_string(&v);
    EXPECT_STREQ(text, "2.50");
    VXFree(text);
    RValue fn = MakeReal(0);
    // The returned reference is to the value passed in, not to a new one.
    EXPECT_EQ(&VXKVL_method(nullptr, v, fn), &v);
}

}  // namespace
