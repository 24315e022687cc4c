// labels: variables misc
// The variable built-ins: globals by name (game variables, global built-ins and instance
// built-ins), and the variables of structs and of the instances a number denotes.
#include "runner/builtins/misc_builtins.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/instance/instance.h"
#include "variables_fixture.h"

namespace {

// Test fixture that runs each built-in by its script name and unpacks what comes back. Call uses
// up its arguments, so each call is given freshly made values, while the result belongs to the
// caller. Real, Names and Drop release that result. Bool does not, because it expects a kind that
// holds no reference.
class VariableBuiltins : public VariablesTest {
protected:
    static void SetUpTestSuite()
    {
        // The static flag outlives the suite, so if the suite is set up again in the same process
        // the functions are not registered a second time.
        static bool registered = false;
        if (!registered) InitMiscFunctions();
        registered = true;
    }
    // Looks the name up in the function table, runs the routine, then frees the arguments. Self
    // and other are passed as null, so a built-in tested here has to find its target from its
    // arguments alone.
    static RValue Call(const char* name, std::vector<RValue> args)
    {
        int id = -1;
        EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
        RValue result = MakeUndefined();
        // Set before the routine runs, so that the global points at the entry being executed.
        g_pFunction = &the_functions[id];
        the_functions[id].f_routine(result, nullptr, nullptr, (int)args.size(), args.data());
        for (RValue& a : args) FREE_RValue(&a);
        return result;
    }
    // Wraps the bare pointer as an object value; no reference is counted here.
    static RValue Obj(VXObjectBase* o)
    {
        RValue v = MakeUndefined();
        v.pObj = o;
        v.kind = VALUE_OBJECT;
        return v;
    }
    // A result of another kind becomes NaN, which equals nothing, so an EXPECT_EQ on it fails
    // instead of comparing a misread payload. The number is copied out before the release.
    static double Real(RValue r)
    {
        double d = KIND_RValue(&r) == VALUE_REAL ? r.val : __builtin_nan("");
        FREE_RValue(&r);
        return d;
    }
    static bool Bool(RValue r)
    {
        EXPECT_EQ(KIND_RValue(&r), (uint32_t)VALUE_BOOL);
        return r.val != 0;
    }
    static void Drop(RValue r) { FREE_RValue(&r); }
    // The names in the array, in its order.
    static std::vector<std::string> Names(RValue r)
    {
        std::vector<std::string> out;
        EXPECT_EQ(KIND_RValue(&r), (uint32_t)VALUE_ARRAY);
        // A null array pointer is taken as an empty list. The texts are copied into strings, so
        // they outlive the array freed below.
        for (int i = 0; r.pRefArray && i < Array_GetLength(r.pRefArray); ++i)
            out.push_back(VXStringText(Array_GetEntry(r.pRefArray, i)));
        FREE_RValue(&r);
        return out;
    }
    // The string made here is released by Call once it is passed as an argument.
    static RValue Name(const char* text)
    {
        RValue v = MakeUndefined();
        VXCreateString(&v, text);
        return v;
    }
};

TEST_F(VariableBuiltins, GlobalsComeIntoBeingWhenSet)
{
    // Asking about an unset global answers false, and reading it gives undefined rather than an
    // error. This name differs from the one written below, so the write cannot affect these two
    // checks.
    RValue exists = Call("variable_global_exists", {Name("high_score_never_set")});
    EXPECT_EQ(KIND_RValue(&exists), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(exists.val, 0);
    RValue none = Call("variable_global_get", {Name("high_score_never_set")});
    EXPECT_EQ(KIND_RValue(&none), (uint32_t)VALUE_UNDEFINED);

    RValue ignored = Call("variable_global_set", {Name("high_score"), MakeReal(1200)});
    FREE_RValue(&ignored);
    EXPECT_EQ(Call("variable_global_exists", {Name("high_score")}).val, 1);
    RValue got = Call("variable_global_get", {Name("high_score")});
    EXPECT_EQ(KIND_RValue(&got), (uint32_t)VALUE_REAL);
    EXPECT_EQ(got.val, 1200);
}

// Setting an instance built-in by its global name is accepted, but the 5 is not kept: the read
// gives undefined.
TEST_F(VariableBuiltins, InstanceBuiltinsHaveNoGlobalValue)
{
    RValue ignored = Call("variable_global_set", {Name("x"), MakeReal(5)});
    FREE_RValue(&ignored);
    RValue x = Call("variable_global_get", {Name("x")});
    EXPECT_EQ(KIND_RValue(&x), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(VariableBuiltins, StructVariablesAreSetReadCountedAndRemoved)
{
    VXObjectBase* s = NewStruct();
    Drop(Call("variable_struct_set", {Obj(s), Name("hp"), MakeReal(3)}));
    EXPECT_TRUE(Bool(Call("variable_struct_exists", {Obj(s), Name("hp")})));
    EXPECT_EQ(Real(Call("variable_struct_get", {Obj(s), Name("hp")})), 3);
    // Post answers the value before the write, pre the value written.
    EXPECT_EQ(Real(Call("variable_struct_set_post", {Obj(s), Name("hp"), MakeReal(5)})), 3);
    EXPECT_EQ(Real(Call("variable_struct_get", {Obj(s), Name("hp")})), 5);
    EXPECT_EQ(Real(Call("variable_struct_set_pre", {Obj(s), Name("hp"), MakeReal(7)})), 7);
    EXPECT_EQ(Real(Call("variable_struct_get", {Obj(s), Name("hp")})), 7);

    for (const char* n : {"alpha", "beta", "gamma", "delta"})
        Drop(Call("variable_struct_set", {Obj(s), Name(n), MakeReal(1)}));
    // The four names plus hp make five; writing hp three times still left it one variable.
    EXPECT_EQ(Real(Call("variable_struct_names_count", {Obj(s)})), 5);
    // The names come in the order of the map's cells, whatever order they were made in.
    std::vector<std::string> cellOrder;
    // Rebuilds the expected order from the map itself: used cells by rising position, each key
    // being a variable id turned back into its name.
    for (int pos = 0; pos < s->m_valueMap->GetTableSize(); ++pos)
        if (s->m_valueMap->IsUsed(pos)) cellOrder.push_back(Variable_GetName(s->m_valueMap->At(pos).k));
    EXPECT_EQ(Names(Call("variable_struct_get_names", {Obj(s)})), cellOrder);

    Drop(Call("variable_struct_remove", {Obj(s), Name("hp")}));
    EXPECT_FALSE(Bool(Call("variable_struct_exists", {Obj(s), Name("hp")})));
    // Five less hp. The two removals that follow must leave this count at four.
    EXPECT_EQ(Real(Call("variable_struct_names_count", {Obj(s)})), 4);
    RValue gone = Call("variable_struct_get", {Obj(s), Name("hp")});
    EXPECT_EQ(KIND_RValue(&gone), (uint32_t)VALUE_UNDEFINED);
    // Removing what is not there, or from nothing, changes nothing.
    Drop(Call("variable_struct_remove", {Obj(s), Name("never_made_name")}));
    Drop(Call("variable_struct_remove", {MakeReal(-4), Name("alpha")}));
    EXPECT_EQ(Real(Call("variable_struct_names_count", {Obj(s)})), 4);

    VXObjectBase* empty = NewStruct();
    // A struct without variables counts 0, unlike a target that denotes nobody, which counts -1 in
    // the instance test below.
    EXPECT_EQ(Real(Call("variable_struct_names_count", {Obj(empty)})), 0);
    EXPECT_TRUE(Names(Call("variable_struct_get_names", {Obj(empty)})).empty());
}

TEST_F(VariableBuiltins, StructReadsFallBackToThePrototype)
{
    VXObjectBase* proto = NewStruct();
    VXObjectBase* s = NewStruct();
    s->m_protoObject = proto;
    Drop(Call("variable_struct_set", {Obj(proto), Name("speed"), MakeReal(9)}));
    // Only the prototype holds speed at this point, so both the existence check and the read have
    // to follow the link.
    EXPECT_TRUE(Bool(Call("variable_struct_exists", {Obj(s), Name("speed")})));
    EXPECT_EQ(Real(Call("variable_struct_get", {Obj(s), Name("speed")})), 9);
    // A write lands on the struct itself.
    Drop(Call("variable_struct_set", {Obj(s), Name("speed"), MakeReal(2)}));
    EXPECT_EQ(Real(Call("variable_struct_get", {Obj(proto), Name("speed")})), 9);
    EXPECT_EQ(Real(Call("variable_struct_get", {Obj(s), Name("speed")})), 2);
}

TEST_F(VariableBuiltins, NumbersNameTheFirstLiveInstance)
{
    // The only instance so far, and it belongs to object 1, so the write through object 0 must
    // land here. Reading it back by id proves that it did.
    CInstance* a = Spawn(1);
    // An object index reaches its descendants' instances; an instance id reaches that one.
    Drop(Call("variable_instance_set", {MakeReal(0), Name("score"), MakeReal(10)}));
    EXPECT_EQ(Real(Call("variable_instance_get", {MakeReal(0), Name("score")})), 10);
    EXPECT_EQ(Real(Call("variable_instance_get", {MakeReal(a->i_id), Name("score")})), 10);
    // Spawned after the first write, so it has no score until it is given 20 by its own id.
    CInstance* b = Spawn(1);
    Drop(Call("variable_instance_set", {MakeReal(b->i_id), Name("score"), MakeReal(20)}));
    EXPECT_EQ(Real(Call("variable_instance_get", {MakeReal(b->i_id), Name("score")})), 20);
    EXPECT_TRUE(Bool(Call("variable_instance_exists", {MakeReal(-3), Name("score")})));
    // Object 5 has no instances; the question is answered with false, not with an error.
    EXPECT_FALSE(Bool(Call("variable_instance_exists", {MakeReal(5), Name("score")})));

    // Instance built-ins go through their setters and getters.
    Drop(Call("variable_instance_set", {MakeReal(a->i_id), Name("x"), MakeReal(40)}));
    EXPECT_EQ(Real(Call("variable_instance_get", {MakeReal(a->i_id), Name("x")})), 40);
    // Reads the same field by its row id, to show that the write by name reached the built-in and
    // not a separate variable called x.
    EXPECT_EQ(GetReal(a, Row("x")), 40);

    // A destroyed instance is passed over.
    a->i_flags |= INSTF_DESTROYED;
    // Both instances belong to object 1, a with 10 and b with 20. With a marked destroyed, the
    // read gives b's 20.
    EXPECT_EQ(Real(Call("variable_instance_get", {MakeReal(1), Name("score")})), 20);
    a->i_flags &= ~INSTF_DESTROYED;

    struct Case {
        const char* what;
        double target;
    };
    // Three ways of finding nobody, which must answer alike: undefined for the value, -1 for the
    // count and an empty list of names.
    for (const Case& c : {Case{"noone", -4}, Case{"an object without instances", 5}, Case{"no such id", 123456}}) {
        SCOPED_TRACE(c.what);
        RValue none = Call("variable_instance_get", {MakeReal(c.target), Name("score")});
        EXPECT_EQ(KIND_RValue(&none), (uint32_t)VALUE_UNDEFINED);
        EXPECT_EQ(Real(Call("variable_instance_names_count", {MakeReal(c.target)})), -1);
        EXPECT_TRUE(Names(Call("variable_instance_get_names", {MakeReal(c.target)})).empty());
    }
}

}  // namespace
