// labels: variables values_misc
// The interpreter's variable access: targets matched through ancestors and pending lists, its
// write errors, the names of targets, the global object, the scope chain, the globalvar flags,
// and the saved-globals block with damaged and foreign blocks.
#include "runner/builtins/interp_variables.h"

#include <cmath>

#include "runner/core/strings.h"
#include "runner/core/function_table.h"
#include "runner/core/script_ref.h"
#include "runner/core/serialise.h"
#include "runner/data/buffer.h"
#include "runner/instance/object.h"
#include "runner/script/js_setup.h"
#include "variables_fixture.h"

namespace {

constexpr int kA = VARIABLE_ID_BASE, kB = VARIABLE_ID_BASE + 1, kC = VARIABLE_ID_BASE + 2;

class Interp : public VariablesTest {
protected:
    void SetUp() override
    {
        VariablesTest::SetUp();
        // A global object with room for the game's variables, and one scope inside it.
        g_pGlobal = VXObjectBase::Alloc(8, VALUE_UNSET, OBJKIND_STRUCT, false);
        structs.push_back(g_pGlobal);
        inner = VXObjectBase::Alloc(4, VALUE_UNSET, OBJKIND_STRUCT, false);
        structs.push_back(inner);
        inner->m_poolPrev = g_pGlobal;
        g_pScopeHead = inner;
        Code_Variable_Init(3, 3);
        Code_Variable_Load_Entry("a", kA);
        Code_Variable_Load_Entry("b", kB);
        Code_Variable_Load_Entry("c", kC);
        Variable_Global_Init();
        parent = Spawn(0);
        child = Spawn(1);
    }
    void TearDown() override
    {
        inner->m_poolPrev = nullptr;
        g_pScopeHead = nullptr;
        g_InstanceChangeArray.Clear();
        g_InstanceActivateDeactive.Clear();
        Variable_Global_Free();
        Code_Variable_Init(0, 0);
        VariablesTest::TearDown();
    }

    static bool Write(int target, int id, double d)
    {
        RValue v = MakeReal(d);
        return Variable_SetValue(target, id, NO_INDEX, &v);
    }
    static double Read(int target, int id)
    {
        RValue r = MakeUnset();
        bool ok = Variable_GetValue(target, id, NO_INDEX, &r, false, false);
        double d = ok && KIND_RValue(&r) == VALUE_REAL ? r.val : -1;
        FREE_RValue(&r);
        return d;
    }
    static double ScopeRead(int id)
    {
        RValue r = MakeUnset();
        Variable_Scope_GetVar(id, NO_INDEX, &r);
        double d = KIND_RValue(&r) == VALUE_REAL ? r.val : -1;
        FREE_RValue(&r);
        return d;
    }
    static void ScopeWrite(int id, double d)
    {
        RValue v = MakeReal(d);
        Variable_Scope_SetVar(id, NO_INDEX, &v);
    }

    VXObjectBase* inner = nullptr;
    CInstance* parent = nullptr;
    CInstance* child = nullptr;
};

TEST_F(Interp, ReadsPickTheFirstMatchingInstance)
{
    SetReal(child, kA, 2);
    // All: the first active instance, which lacks the variable, so the read fails.
    EXPECT_EQ(Read(TARGET_ALL, kA), -1);
    SetReal(parent, kA, 1);
    EXPECT_EQ(Read(TARGET_ALL, kA), 1);
    EXPECT_EQ(Read(1, kA), 2);
    EXPECT_EQ(Read(int(child->i_id), kA), 2);
    // A child waiting for an object change still answers for its ancestor's index.
    parent->i_flags |= INSTF_DEACTIVATED;
    room.RemoveActive(child);
    Object_Lookup(0)->m_InstancesRecursive.Remove(child);
    Object_Lookup(1)->m_InstancesRecursive.Remove(child);
    g_InstanceChangeArray.Append(child);
    EXPECT_EQ(Read(0, kA), 2);
    for (int target : {int(TARGET_SELF), int(TARGET_OTHER), int(TARGET_NOONE), 5, 100077}) {
        EXPECT_EQ(Read(target, kA), -1) << target;
        EXPECT_TRUE(g_fInstanceNotFound) << target;
    }
    child->i_flags |= INSTF_DESTROYED;
    EXPECT_EQ(Read(int(child->i_id), kA), -1);
    child->i_flags &= ~INSTF_DESTROYED;
}

TEST_F(Interp, WritesAndTheirErrors)
{
    EXPECT_TRUE(Write(0, kB, 4));  // the parent's index reaches the child too
    EXPECT_EQ(GetReal(parent, kB), 4);
    EXPECT_EQ(GetReal(child, kB), 4);
    struct {
        int target;
        std::string error;
    } cases[] = {
        {100077, "Unable to find any instance for object index '100077'"},
        {42, "Unable to find any instance for object index '42' name '(null)'"},
        {5, "Unable to find any instance for object index '5' name 'lonely'"},
    };
    for (auto& c : cases) EXPECT_EQ(ErrorOf([&] { Write(c.target, kB, 1); }), c.error);

    // Destroyed: refused without an error.
    child->i_flags |= INSTF_DESTROYED;
    EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(Write(int(child->i_id), kB, 9)); }), "");
    child->i_flags &= ~INSTF_DESTROYED;

    // An instance waiting to be activated counts as found but keeps its value.
    child->i_flags |= INSTF_DEACTIVATED;
    g_InstanceActivateDeactive.Append(child);
    EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(Write(1, kB, 7)); }), "");
    EXPECT_EQ(GetReal(child, kB), 4);

    parent->i_flags |= INSTF_DEACTIVATED;
    EXPECT_EQ(ErrorOf([&] { Write(TARGET_ALL, kB, 1); }), "Unable to find any instance for object index '-3'");

    // Target values: numbers as numbers, objects directly, anything else is no target.
    RValue one = MakeReal(1), text = MakeUndefined();
    VXCreateString(&text, "0");
    RValue asObject = MakeUndefined();
    asObject.pObj = inner;
    asObject.kind = VALUE_OBJECT;
    EXPECT_FALSE(Variable_SetValue(text, kB, NO_INDEX, &one));
    EXPECT_TRUE(Variable_SetValue(asObject, kB, NO_INDEX, &one));
    EXPECT_EQ(GetReal(inner, kB), 1);
    FREE_RValue(&text);
}

TEST_F(Interp, ObjectNamesForErrorTexts)
{
    VXObjectBase* point = NewStruct();
    point->m_classTag = "kvl_Script_Point";
    VXObjectBase* anon = NewStruct();
    anon->m_classTag = "___struct___12";
    VXObjectBase* untagged = NewStruct();
    untagged->m_classTag = nullptr;
    struct {
        CInstance* self;
        int target;
        const char* name;
    } cases[] = {
        {parent, TARGET_SELF, "parent"},
        {reinterpret_cast<CInstance*>(point), TARGET_SELF, "Point"},
        {reinterpret_cast<CInstance*>(anon), TARGET_SELF, "struct"},
        {nullptr, 1, "child"},
        {reinterpret_cast<CInstance*>(untagged), TARGET_SELF, "<unknown_object>"},
        {nullptr, TARGET_NOONE, "<unknown_object>"},
    };
    for (auto& c : cases) {
        g_fInstanceNotFound = false;
        EXPECT_STREQ(Variable_GetObjectName(c.self, nullptr, c.target), c.name) << c.target;
        EXPECT_EQ(g_fInstanceNotFound, std::string(c.name) == "<unknown_object>") << c.name;
    }
}

TEST_F(Interp, GlobalsTakeDefaultFlagsOnFirstWrite)
{
    RValue five = MakeReal(5);
    EXPECT_TRUE(Variable_Global_SetVar(kA, NO_INDEX, &five));
    RValue* slot = g_pGlobal->InternalReadVXVar(kA);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->flags, uint32_t(ERV_Default));
    slot->flags = ERV_Writable;
    EXPECT_TRUE(Variable_Global_SetVar(kA, NO_INDEX, &five));
    EXPECT_EQ(slot->flags, uint32_t(ERV_Writable));

    // A read prepared for an indexed store leaves an empty array behind.
    RValue r = MakeUnset();
    Variable_Global_GetVar(kB, NO_INDEX, &r, true, false);
    FREE_RValue(&r);
    ASSERT_NE(g_pGlobal->InternalReadVXVar(kB), nullptr);
    EXPECT_EQ(KIND_RValue(g_pGlobal->InternalReadVXVar(kB)), VALUE_ARRAY);

    // Without slots the global object takes nothing.
    VXObjectBase* keep = g_pGlobal;
    g_pGlobal = NewStruct();
    EXPECT_FALSE(Variable_Global_SetVar(kA, NO_INDEX, &five));
    EXPECT_FALSE(Variable_Global_GetVar(kA, NO_INDEX, &r, false, false));
    g_pGlobal = keep;
}

TEST_F(Interp, ScopeChain)
{
    // Unset everywhere: the innermost scope takes the write.
    ScopeWrite(kA, 1);
    EXPECT_EQ(GetReal(inner, kA), 1);
    // Set further out: that scope takes it.
    SetReal(g_pGlobal, kB, 2);
    ScopeWrite(kB, 3);
    EXPECT_EQ(GetReal(g_pGlobal, kB), 3);
    EXPECT_TRUE(std::isnan(GetReal(inner, kB)));
    EXPECT_EQ(ScopeRead(kA), 1);
    EXPECT_EQ(ScopeRead(kB), 3);
    EXPECT_EQ(ScopeRead(kC), -1);
    // A scope without slots is passed over by reads, and as the innermost takes no write.
    VXObjectBase* empty = NewStruct();
    empty->m_poolPrev = inner;
    g_pScopeHead = empty;
    SetReal(inner, kC, 4);
    EXPECT_EQ(ScopeRead(kC), 4);
    RValue five = MakeReal(5);
    EXPECT_FALSE(Variable_Scope_SetVar(kC, NO_INDEX, &five));
    EXPECT_EQ(GetReal(inner, kC), 4);
    empty->m_poolPrev = nullptr;
    g_pScopeHead = inner;
}

void ProbeBuiltin(RValue& result, CInstance*, CInstance*, int, RValue*) { result = MakeReal(77); }

TEST_F(Interp, UnsetNamesOfFunctionsReadAsMethods)
{
    Function_Add("probe_fn", ProbeBuiltin, 0, false);
    const int id = Code_Variable_Load_Entry("probe_fn", VARIABLE_ID_BASE + 3);
    for (bool global : {false, true}) {
        RValue r = MakeUnset();
        EXPECT_TRUE(global ? Variable_Global_GetVar(id, NO_INDEX, &r, false, false)
                           : Variable_Scope_GetVar(id, NO_INDEX, &r));
        ASSERT_EQ(KIND_RValue(&r), VALUE_OBJECT) << global;
        EXPECT_EQ(r.pObj->m_objectKind, OBJKIND_SCRIPTREF);
        EXPECT_EQ(static_cast<CScriptRef*>(r.pObj)->m_builtin, ProbeBuiltin);
        VXObjectBase* method = r.pObj;  // the collector's, which these tests do not run
        FREE_RValue(&r);
        VXObjectBase::Free(method, false);
    }
    // A name no function has stays unset for the caller to report.
    RValue r = MakeUnset();
    EXPECT_FALSE(Variable_Scope_GetVar(kC, NO_INDEX, &r));
    EXPECT_EQ(KIND_RValue(&r), VALUE_UNSET);
    FINALIZE_Code_Function();
}

TEST_F(Interp, DeleteNeedsConfigurable)
{
    ScopeWrite(kA, 1);  // a scope write gives the default flags
    SetReal(inner, kB, 2);  // a direct write gives none
    EXPECT_TRUE(Variable_Scope_DeleteVar(kA, NO_INDEX));
    EXPECT_EQ(ScopeRead(kA), -1);
    EXPECT_FALSE(Variable_Scope_DeleteVar(kB, NO_INDEX));
    EXPECT_EQ(ScopeRead(kB), 2);
    EXPECT_TRUE(Variable_Scope_DeleteVar(kC, NO_INDEX));  // nothing to delete
}

TEST_F(Interp, GlobalvarFlags)
{
    struct {
        int id;
        bool declared;
    } before[] = {{99999, false}, {kA, false}, {112345, false}, {-1, false}};
    for (auto& c : before) EXPECT_EQ(Variable_Global_Declared(c.id), c.declared) << c.id;
    EXPECT_EQ(globdecl.count, 10000);
    Variable_Global_Declare(99999);  // a built-in row: ignored
    Variable_Global_Declare(kA);
    Variable_Global_Declare(112345);
    EXPECT_EQ(globdecl.count, 13000);
    struct {
        int id;
        bool declared;
    } after[] = {{99999, false}, {kA, true}, {kB, false}, {112345, true}, {112346, false}, {113000, false}};
    for (auto& c : after) EXPECT_EQ(Variable_Global_Declared(c.id), c.declared) << c.id;
    Variable_Global_Init();
    EXPECT_FALSE(Variable_Global_Declared(kA));
    EXPECT_EQ(globdecl.count, 10000);
}

class SavedGlobals : public Interp {
protected:
    void Fill()
    {
        SetReal(g_pGlobal, kA, 1.5);
        RValue text = MakeUndefined();
        VXCreateString(&text, "three");
        ASSERT_TRUE(Variable_SetValue_Direct(g_pGlobal, kC, NO_INDEX, &text));
        FREE_RValue(&text);
        for (int i = 0; i < 3; ++i) {
            RValue e = MakeReal(10 + i);
            ASSERT_TRUE(Variable_SetValue_Direct(g_pGlobal, kB, i, &e));
        }
        Variable_Global_Declare(kB);
    }

    // A block by hand: n, the values, d, then `flags` flag items.
    static void Block(IBuffer* b, int n, int d, int flags)
    {
        auto s32 = [&](int v) {
            b->scratch = MakeReal(v);
            b->Write(eBuffer_S32, &b->scratch);
        };
        s32(n);
        for (int i = 0; i < n; ++i) {
            RValue v = MakeReal(90 + i);
            RValue_Serialise(&v, b);
        }
        s32(d);
        for (int i = 0; i < flags; ++i) s32(1);
        b->Seek(eBuffer_Seek_Start, 0);
    }

    void ExpectUnchanged()
    {
        EXPECT_EQ(GetReal(g_pGlobal, kA), 1.5);
        EXPECT_EQ(GetReal(g_pGlobal, kB, 2), 12);
        EXPECT_TRUE(Variable_Global_Declared(kB));
        EXPECT_EQ(globdecl.count, 10000);
    }
};

TEST_F(SavedGlobals, RoundTrip)
{
    Fill();
    IBuffer buffer(16, eBuffer_Format_Grow, 1);
    Variable_Global_Serialise(&buffer);
    // n, three values (a real, an array of three reals, a text), d and 10000 flags.
    const int values = (4 + 8) + (4 + 4 + 3 * (4 + 8)) + (4 + 6);
    EXPECT_EQ(buffer.position, 4 + values + 4 + 4 * 10000);

    SetReal(g_pGlobal, kA, 0);
    SetReal(g_pGlobal, kB, 0);
    Variable_Global_Init();
    buffer.Seek(eBuffer_Seek_Start, 0);
    EXPECT_TRUE(Variable_Global_DeSerialise(&buffer));
    EXPECT_EQ(GetReal(g_pGlobal, kA), 1.5);
    EXPECT_EQ(GetReal(g_pGlobal, kB, 0), 10);
    EXPECT_EQ(GetReal(g_pGlobal, kB, 2), 12);
    RValue r = MakeUnset();
    ASSERT_TRUE(Variable_GetValue_Direct(g_pGlobal, kC, NO_INDEX, &r, false, false));
    EXPECT_STREQ(VXStringText(&r), "three");
    FREE_RValue(&r);
    EXPECT_TRUE(Variable_Global_Declared(kB));
    EXPECT_FALSE(Variable_Global_Declared(kA));
}

TEST_F(SavedGlobals, FlagCountsTheBlockCannotHoldAreRefused)
{
    Fill();
    struct {
        const char* what;
        int n, d, flags;
        std::string error;
    } cases[] = {
        {"other global count", 2, 0, 0, "Save game format has changed"},
        {"negative flag count", 3, -5, 0, "Save game globalvar flag count -5 does not fit the saved data"},
        {"flag count past the end", 3, 2000000000, 4,
         "Save game globalvar flag count 2000000000 does not fit the saved data"},
        {"one flag short", 3, 5, 4, "Save game globalvar flag count 5 does not fit the saved data"},
    };
    for (auto& c : cases) {
        IBuffer buffer(16, eBuffer_Format_Grow, 1);
        Block(&buffer, c.n, c.d, c.flags);
        // Grown buffers hold spare bytes past the data; the block ends where it was written.
        buffer.Resize(buffer.usedSize);
        EXPECT_EQ(ErrorOf([&] { Variable_Global_DeSerialise(&buffer); }), c.error) << c.what;
        ExpectUnchanged();
        g_fSuppressErrors = true;
        buffer.Seek(eBuffer_Seek_Start, 0);
        EXPECT_FALSE(Variable_Global_DeSerialise(&buffer)) << c.what;
        g_fSuppressErrors = false;
        ExpectUnchanged();
    }
}

TEST_F(SavedGlobals, NoFlagsClearsEveryDeclaration)
{
    Fill();
    IBuffer buffer(16, eBuffer_Format_Grow, 1);
    Block(&buffer, 3, 0, 0);
    EXPECT_TRUE(Variable_Global_DeSerialise(&buffer));
    EXPECT_EQ(globdecl.count, 0);
    EXPECT_FALSE(Variable_Global_Declared(kB));
    EXPECT_EQ(GetReal(g_pGlobal, kA), 90);
    EXPECT_EQ(GetReal(g_pGlobal, kC), 92);
    // Declaring again grows from nothing.
    Variable_Global_Declare(kA);
    EXPECT_EQ(globdecl.count, 1000);
}

}  // namespace
