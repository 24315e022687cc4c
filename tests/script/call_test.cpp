// labels: script
#include "script_fixture.h"

#include "runner/core/code_call.h"
#include "runner/core/error.h"
#include "runner/core/script_ref.h"
#include "runner/core/statics.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"

namespace {

// A native that records what it was called with and answers argc * 10.
VXObjectBase* g_seenSelf = nullptr;
// A count below zero means Recorder has not run since SetUp, because a real call stores zero or
// more.
int g_seenArgc = -1;
double g_seenFirst = 0;
void Recorder(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    // The self pointer arrives typed as an instance, but these tests pass script objects, so it is
    // cast back before being compared with object pointers.
    g_seenSelf = reinterpret_cast<VXObjectBase*>(self);
    g_seenArgc = argc;
    // The count is tested before args is read, since a call without arguments may pass a null
    // array. The -1 then stands for "no first argument".
    g_seenFirst = argc > 0 ? args[0].val : -1;
    result = MakeReal(argc * 10.0);
}

// Fixture for tests that call functions through the runner and then look at what Recorder stored.
// The recording variables are globals and outlive a fixture, so SetUp puts self and count back to
// their "not called" values.
class Calls : public ScriptWorld {
public:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        g_seenSelf = nullptr;
        g_seenArgc = -1;
    }
    // Functions made here share the one Recorder, so a test tells them apart by the self or
    // arguments seen, not by which native ran. The length is the declared parameter count that
    // bind later subtracts from. Passing false leaves the function without a constructor, which
    // NewWithConstructHooks relies on for one of its error rows.
    CScriptRef* Native(int length = 0) { return JS_SetupFunction(Recorder, length, false); }
    // Calls a Function prototype built-in with fn as self.
    RValue CallBuiltin(void (*b)(RValue&, CInstance*, CInstance*, int, RValue*), CScriptRef* fn,
                       std::vector<RValue> args)
    {
        RValue r = MakeUndefined();
        b(r, AsInstance(fn), nullptr, int(args.size()), args.data());
        // The fixture's list gets a copy of the result as well as the caller, so the tests do not
        // call FREE_RValue on what this helper returns.
        m_owned.push_back(r);
        return r;
    }
};

// Without a bound self the native sees the caller's object; once m_boundSelf is set, that object
// wins although the call passes the same caller as before.
TEST_F(Calls, BoundSelfReplacesTheCallersSelf)
{
    CScriptRef* fn = Native();
    VXObjectBase* caller = JS_NewPlainObject();
    RValue r = MakeUndefined(), a = MakeReal(3);
    // A return of 0 means the call was made; the result itself comes back through r, here 1
    // argument * 10 = 10.
    EXPECT_EQ(Call_ScriptRef(caller, caller, &r, fn, 1, &a), 0);
    EXPECT_EQ(g_seenSelf, caller);
    EXPECT_EQ(r.val, 10);
    VXObjectBase* bound = JS_NewPlainObject();
    fn->m_boundSelf = Obj(bound);
    Call_ScriptRef(caller, caller, &r, fn, 0, nullptr);
    EXPECT_EQ(g_seenSelf, bound);
    RValue notFn = MakeReal(1);
    // A value that is not a function is reported by the return code 1, not by an exception.
    EXPECT_EQ(Call_RValue(caller, &r, &notFn, 0, nullptr), 1);
}

// The interpreter stand-in: records the arguments a script function is run with.
std::vector<RValue> g_scriptArgs;
void FakeInterpreter(CScriptRef*, VXObjectBase*, VXObjectBase*, RValue* result, int argc, RValue* args)
{
    // The arguments are copied during the call because the array belongs to the caller, and the
    // test inspects them after the call has returned.
    g_scriptArgs.assign(args, args + argc);
    *result = MakeReal(argc);
}

TEST_F(Calls, ScriptCallsArePaddedToTheDeclaredLength)
{
    // The hook has to be in place before the first call, since it is what receives calls to
    // functions that have a script.
    g_pJSRunScript = FakeInterpreter;
    CScriptRef* fn = JS_NewFunctionObject();
    fn->m_script = reinterpret_cast<CScript*>(fn);  // any non-null script runs through the interpreter
    // The padding is driven by this property: one argument against a length of 3 gives the
    // interpreter 3 values, the last two undefined.
    fn->Add("length", 3, 0);
    RValue r = MakeUndefined(), a = MakeReal(7);
    Call_ScriptRef(nullptr, nullptr, &r, fn, 1, &a);
    ASSERT_EQ(g_scriptArgs.size(), 3u);
    EXPECT_EQ(g_scriptArgs[0].val, 7);
    EXPECT_EQ(K(g_scriptArgs[1]), VALUE_UNDEFINED);
    EXPECT_EQ(K(g_scriptArgs[2]), VALUE_UNDEFINED);
    // The declared length is a minimum and not a limit, so 4 arguments against a length of 3 all
    // arrive.
    RValue four[4] = {MakeReal(1), MakeReal(2), MakeReal(3), MakeReal(4)};
    Call_ScriptRef(nullptr, nullptr, &r, fn, 4, four);
    EXPECT_EQ(g_scriptArgs.size(), 4u);
    // The hook is a global, so leaving it set would send script calls of later tests to the fake.
    g_pJSRunScript = nullptr;
    g_scriptArgs.clear();
}

// Covers how call and apply pick the self for the native: an object is used as it is, a missing or
// undefined one becomes the scope head, and a number is wrapped in an object.
TEST_F(Calls, CallAndApplyChooseThis)
{
    CScriptRef* fn = Native();
    VXObjectBase* target = JS_NewPlainObject();
    // The first value is taken off as the self and the rest move down one place: {target, 5, 6}
    // reaches Recorder as argc 2 with 5 first, hence the result 20.
    RValue r = CallBuiltin(JS_Function_prototype_call, fn, {Obj(target), MakeReal(5), MakeReal(6)});
    EXPECT_EQ(g_seenSelf, target);
    EXPECT_EQ(g_seenArgc, 2);
    EXPECT_EQ(g_seenFirst, 5);
    EXPECT_EQ(r.val, 20);
    CallBuiltin(JS_Function_prototype_call, fn, {MakeUndefined()});
    EXPECT_EQ(g_seenSelf, g_pScopeHead);
    CallBuiltin(JS_Function_prototype_call, fn, {MakeReal(2)});
    // The pointer is asserted first because the next line reads through it, and a failed EXPECT
    // would let the test go on.
    ASSERT_NE(g_seenSelf, nullptr);
    EXPECT_STREQ(g_seenSelf->m_classTag, "Number");
    // With no arguments there is nothing to take off, so the count stays 0 and the self falls back
    // as it does for undefined.
    CallBuiltin(JS_Function_prototype_call, fn, {});
    EXPECT_EQ(g_seenSelf, g_pScopeHead);
    EXPECT_EQ(g_seenArgc, 0);

    // apply reads "length" and the index names of an array-like object.
    VXObjectBase* list = JS_NewPlainObject();
    // The count comes from "length" and not from the entries present. Only index "0" exists here,
    // yet the native is still called with 2 arguments and answers 20.
    list->Add("length", 2, 7);
    list->Add("0", 8, 7);
    RValue r2 = CallBuiltin(JS_Function_prototype_apply, fn, {Obj(target), Obj(list)});
    EXPECT_EQ(g_seenArgc, 2);
    EXPECT_EQ(g_seenFirst, 8);
    EXPECT_EQ(r2.val, 20);
    // Leaving out the list is allowed and means a call without arguments; a second argument that
    // is present but not an object is the error tested next.
    CallBuiltin(JS_Function_prototype_apply, fn, {Obj(target)});
    EXPECT_EQ(g_seenArgc, 0);
    try {
        CallBuiltin(JS_Function_prototype_apply, fn, {Obj(target), MakeReal(3)});
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Second argument to Function.prototype.apply is not an object");
    }
    RValue r3 = MakeUndefined();
    try {
        // The built-in is called directly here because CallBuiltin accepts only a CScriptRef as
        // self, and this case needs a plain object there.
        JS_Function_prototype_call(r3, AsInstance(target), nullptr, 0, nullptr);
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Using Function.prototype.call on a non-callable object");
    }
}

// Follows one bound function from creation to call: its length, the stored self, the stored
// arguments, and the self the original native finally sees.
TEST_F(Calls, BindKeepsTargetThisAndArguments)
{
    CScriptRef* fn = Native(3);
    VXObjectBase* target = JS_NewPlainObject();
    RValue b = CallBuiltin(JS_Function_prototype_bind, fn, {Obj(target), MakeReal(1)});
    // The cast below is valid only for a function object, so the test has to stop here if bind
    // gave something else.
    ASSERT_TRUE(JS_IsCallable(&b));
    CScriptRef* bound = static_cast<CScriptRef*>(b.pObj);
    // The new length is the original minus the arguments bound after the self: 3 - 1 = 2.
    EXPECT_EQ(Get(bound, "length").val, 2);
    EXPECT_EQ(bound->m_boundSelf.pObj, target);
    RValue boundArgs = Get(bound, "[[BoundArgs]]");
    // The self is not part of this list. It is kept in m_boundSelf, so binding {target, 1} stores
    // a single entry.
    ASSERT_EQ(K(boundArgs), VALUE_OBJECT);
    EXPECT_STREQ(boundArgs.pObj->m_classTag, "Array");
    EXPECT_EQ(Get(boundArgs.pObj, "length").val, 1);
    EXPECT_EQ(Get(boundArgs.pObj, "0").val, 1);  // one numeric bound argument is kept as a value
    // Calling the bound function runs the original with the bound this.
    RValue r = MakeUndefined();
    // A fresh object is passed as caller to show that it loses to the bound target.
    Call_ScriptRef(JS_NewPlainObject(), nullptr, &r, bound, 0, nullptr);
    EXPECT_EQ(g_seenSelf, target);
    // "caller" and "arguments" refuse to be read.
    EXPECT_THROW(Get(bound, "caller"), VXKVLException);

    // More bound arguments than the length leave 0; no argument at all leaves the length as it was.
    RValue many = CallBuiltin(JS_Function_prototype_bind, fn,
                              {Obj(target), MakeReal(1), MakeReal(2), MakeReal(3), MakeReal(4), MakeReal(5)});
    // Five bound arguments against a length of 3 would give -2; the length stops at 0 instead.
    EXPECT_EQ(Get(many.pObj, "length").val, 0);
    RValue none = CallBuiltin(JS_Function_prototype_bind, fn, {});
    EXPECT_EQ(Get(none.pObj, "length").val, 3);
    EXPECT_EQ(static_cast<CScriptRef*>(none.pObj)->m_boundSelf.pObj, g_pScopeHead);
}

TEST_F(Calls, FunctionToString)
{
    CScriptRef* fn = Native();
    RValue t = CallBuiltin(JS_Function_prototype_toString, fn, {});
    // The text between the two checked ends differs from run to run, so only the start and the end
    // are compared. With a start position of 0, rfind gives 0 only when the text begins with the
    // prefix.
    EXPECT_EQ(Text(t).rfind("function 0x", 0), 0u);
    EXPECT_EQ(Text(t).substr(Text(t).size() - 5), "() {}");
    // The Function prototype object is refused as self even though it can be cast to the function
    // type.
    CScriptRef* proto = static_cast<CScriptRef*>(JS_Standard_Builtin_Function_Prototype);
    EXPECT_THROW(CallBuiltin(JS_Function_prototype_toString, proto, {}), VXKVLException);
}

TEST_F(Calls, NewWithConstructHooks)
{
    // The last argument true gives this function a constructor, in contrast to what Native builds.
    CScriptRef* ctor = JS_SetupFunction(Recorder, 0, true);
    RValue r = MakeUndefined();
    // The constructor travels in slot 0 and its own arguments follow, so argc counts one more than
    // the constructor is meant to get.
    RValue args[2] = {Obj(ctor), MakeReal(1)};
    F_JSNew(r, nullptr, nullptr, 2, args);
    ASSERT_EQ(K(r), VALUE_OBJECT);
    // The outcome is expected to be a new object although Recorder itself only answers numbers.
    EXPECT_STREQ(r.pObj->m_classTag, "Object");

    // Each row gives a first argument that new must refuse for a different reason, and the exact
    // message shows which check caught it.
    struct Bad {
        RValue first;
        const char* message;
    } bad[] = {
        {Obj(JS_NewPlainObject()), "Trying to construct something that isn't a function"},
        {Obj(Native()), "Trying to construct something that does not have a constructor"},
        {MakeUnset(), "Trying to find a constructor which does not exist"},
        {MakeReal(3), "Trying to construct something which isn't an object"},
    };
    for (Bad& b : bad) {
        try {
            F_JSNew(r, nullptr, nullptr, 1, &b.first);
            // ADD_FAILURE records the problem and lets the remaining rows run, where FAIL would
            // leave the test.
            ADD_FAILURE() << "no error for " << b.message;
        } catch (const VXKVLException& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
}

// A one-script game: script 0 "kvl_Script_Point" is a constructor whose compiled body stores
// its first argument in "px".
VXObjectBase* g_pointStatic = nullptr;
// Tests clear this to make the same script look like an ordinary one, see PointIndex.
bool g_pointIsConstructor = true;
// Compiled scripts receive an array of pointers to values, unlike natives such as Recorder, which
// receive the values in one array.
RValue& PointBody(CInstance* self, CInstance*, RValue& result, int argc, RValue** args)
{
    VXObjectBase* obj = AsObject(self);
    RValue v = argc > 0 ? *args[0] : MakeUndefined();
    // The flags are set on the local copy v, so the caller's argument keeps its own.
    v.flags = 7;
    JS_DefineOwnProperty(obj, "px", &v, false);
    return result;
}
int OneScript() { return 1; }
// Only index 0 exists. The tests name this script by the number 100000, which the code under test
// resolves to that index.
bool Exists(int i) { return i == 0; }
const char* PointName(int) { return "kvl_Script_Point"; }
// The top bit of the field marks a constructor. Without it, building a struct from this script
// ends in the "must be a constructor" error.
uint32_t PointIndex(int) { return g_pointIsConstructor ? 0x80000000u : 0u; }
PFUNC_VXCScript PointCompiled(int) { return PointBody; }
// The address of the slot is handed out, not its content, so the code under test can store a
// static object there as well as read one.
VXObjectBase** PointStatic(int) { return &g_pointStatic; }

// Adds the one-script game to the call fixture by filling the global script hooks, and takes it
// away again afterwards.
class Structs : public Calls {
public:
    void SetUp() override
    {
        Calls::SetUp();
        g_pointStatic = nullptr;
        g_pointIsConstructor = true;
        g_ScriptHooks.number = OneScript;
        g_ScriptHooks.exists = Exists;
        g_ScriptHooks.name = PointName;
        g_ScriptHooks.indexField = PointIndex;
        g_ScriptHooks.compiled = PointCompiled;
        g_ScriptHooks.staticSlot = PointStatic;
    }
    void TearDown() override
    {
        // A default-constructed set replaces the hooks, so no later test finds the one-script game
        // still installed.
        g_ScriptHooks = SScriptHooks();
        g_pointStatic = nullptr;
        Calls::TearDown();
    }
    // The first element selects the constructor, either as a script number or as a method value;
    // the others become its arguments.
    RValue NewStruct(std::vector<RValue> args)
    {
        RValue r = MakeUndefined();
        F_JSNewKVLObject(r, nullptr, nullptr, int(args.size()), args.data());
        return r;
    }
};

TEST_F(Structs, ConstructorBuildsStructWithItsStaticObject)
{
    RValue s = NewStruct({MakeReal(100000), MakeReal(4)});
    ASSERT_EQ(K(s), VALUE_OBJECT);
    EXPECT_EQ(Get(s.pObj, "px").val, 4);
    // SetUp left this slot null, so a value here shows that constructing the struct created the
    // static object, which then serves as the struct's prototype.
    ASSERT_NE(g_pointStatic, nullptr);
    EXPECT_EQ(s.pObj->m_protoObject, g_pointStatic);
    EXPECT_STREQ(s.pObj->m_classTag, "kvl_Script_Point");
    // The method was stored in the global object under the name without its prefix.
    RValue method = Own(g_pGlobal, "Point");
    ASSERT_TRUE(JS_IsCallable(&method));
    EXPECT_EQ(method.flags, 0u);
    // A constructor stays bound to the last struct it built.
    RValue s2 = NewStruct({method, MakeReal(5)});
    EXPECT_EQ(Get(s2.pObj, "px").val, 5);
    EXPECT_EQ(static_cast<CScriptRef*>(method.pObj)->m_boundSelf.pObj, s2.pObj);
}

// The three failures differ in kind: an unset value, a number that does not name a script, and an
// existing script without the constructor mark.
TEST_F(Structs, ConstructionErrors)
{
    try {
        NewStruct({MakeUnset()});
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Trying to find a constructor which does not exist");
    }
    try {
        NewStruct({MakeReal(5)});
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Trying to construct something that isn't a function");
    }
    g_pointIsConstructor = false;
    try {
        NewStruct({MakeReal(100000)});
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "target function for 'new' must be a constructor");
    }
}

TEST_F(Structs, CopyStaticCopiesAllButTheMarker)
{
    VXObjectBase* source = JS_NewPlainObject();
    source->Add("a", 1, 7);
    source->Add("b", 2, 7);
    VXObjectBase* target = JS_NewPlainObject();
    // The target starts with its own "a" so that the copy is seen to overwrite: 50 becomes 1,
    // while "b" is added new.
    target->Add("a", 50, 7);
    VXObjectBase* self = JS_NewPlainObject();
    VXKVL_CopyStatic(AsInstance(self), target, source);
    EXPECT_EQ(Get(target, "a").val, 1);
    EXPECT_EQ(Get(target, "b").val, 2);
    // Besides copying, the call links self to the target as its prototype.
    EXPECT_EQ(self->m_protoObject, target);

    // Through the built-in: the script's static object is the source, self's static the target.
    g_pointStatic = source;
    VXObjectBase* other = JS_NewPlainObject();
    VXObjectBase* child = JS_NewPlainObject();
    // The built-in gets no target argument. It finds it through the prototype of self, so the
    // properties must land in other and not in child.
    child->m_protoObject = other;
    RValue id = MakeReal(100000), ignored = MakeUndefined();
    F_CopyStatic(ignored, AsInstance(child), nullptr, 1, &id);
    EXPECT_EQ(Get(other, "b").val, 2);
}

TEST_F(Structs, ScriptFunctionObjectsAndInstanceOf)
{
    RValue id = MakeReal(100000), fnValue = MakeUndefined();
    F_JSScriptRef(fnValue, nullptr, nullptr, 1, &id);
    m_owned.push_back(fnValue);
    ASSERT_TRUE(JS_IsCallable(&fnValue));
    // Slot 0 of a script function holds its prototype object, and that object points back through
    // "constructor". Objects made by new get this same object as prototype, which is what
    // instanceOf looks for.
    VXObjectBase* proto = fnValue.pObj->InternalReadVXVar(0)->pObj;
    EXPECT_STREQ(proto->m_classTag, "FunctionPrototype");
    EXPECT_EQ(Get(proto, "constructor").pObj, fnValue.pObj);

    RValue made = MakeUndefined();
    RValue newArgs[1] = {fnValue};
    F_JSNew(made, nullptr, nullptr, 1, newArgs);
    m_owned.push_back(made);
    ASSERT_EQ(K(made), VALUE_OBJECT);
    EXPECT_EQ(made.pObj->m_protoObject, proto);

    auto instanceOf = [&](RValue rhs, RValue lhs) {
        RValue r = MakeUndefined();
        // The built-in expects the right-hand side first, so the operands are in the reverse of
        // their written order.
        RValue a[2] = {rhs, lhs};
        F_JSInstanceOf(r, nullptr, nullptr, 2, a);
        return r.val == 1.0;
    };
    EXPECT_TRUE(instanceOf(fnValue, made));
    EXPECT_FALSE(instanceOf(fnValue, Obj(JS_NewPlainObject())));
    // A primitive on the left is simply not an instance. Only an unset left-hand value raises an
    // error, as the table below shows.
    EXPECT_FALSE(instanceOf(fnValue, MakeReal(1)));
    struct Bad {
        RValue rhs, lhs;
        const char* message;
    } bad[] = {
        {fnValue, MakeUnset(), "lhs of instanceof does not exist"},
        {MakeUnset(), made, "rhs of instanceof does not exist"},
        {MakeReal(1), made, "Trying to look for instances of something which isn't an object"},
        {Obj(JS_NewPlainObject()), made, "Trying to find instances of something which isn't a function (2)"},
        {Obj(JS_SetupBuiltinAccessorFunction(nullptr, 0)), made, "Left-hand side of instanceof is not an object"},
    };
    for (Bad& b : bad) {
        try {
            instanceOf(b.rhs, b.lhs);
            ADD_FAILURE() << "no error for " << b.message;
        } catch (const VXKVLException& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
}

// Pins the name given for each kind of value. Null counts as "object", an unset value as
// "undefined", and the three number kinds share "number".
TEST_F(Calls, TypeofTable)
{
    RValue arr;
    arr.v64 = 0;
    arr.flags = 0;
    // The value is assembled by hand, and typeof is expected to answer from the kind alone.
    arr.kind = VALUE_ARRAY;
    RValue null;
    null.v64 = 0;
    null.flags = 0;
    null.kind = VALUE_NULL;
    struct C {
        RValue v;
        const char* text;
    } cases[] = {
        {MakeReal(1), "number"},
        {MakeInt32(1), "number"},
        {MakeInt64(1), "number"},
        {Str("s"), "string"},
        {MakeUndefined(), "undefined"},
        {MakeUnset(), "undefined"},
        {Obj(Native()), "function"},
        {Obj(JS_NewPlainObject()), "object"},
        {null, "object"},
        {MakeBool(false), "boolean"},
        {arr, "[[unknown]]"},
    };
    for (C& c : cases) {
        RValue r = MakeUndefined();
        F_JSTypeof(r, nullptr, nullptr, 1, &c.v);
        EXPECT_EQ(Text(r), c.text);
        // Each answer is a string written into r, so it is released before the next row starts.
        FREE_RValue(&r);
    }
}

TEST_F(Calls, ArraysFromArguments)
{
    RValue r = MakeUndefined(), three = MakeReal(3);
    F_JSArrayCall(r, nullptr, nullptr, 1, &three);
    // A lone number reserves room without adding elements, so 3 still gives length 0.
    EXPECT_EQ(Get(r.pObj, "length").val, 0);  // one number is a capacity
    // A lone value that is not a number becomes element 0 instead.
    RValue s = Str("x");
    F_JSArrayCall(r, nullptr, nullptr, 1, &s);
    EXPECT_EQ(Get(r.pObj, "length").val, 1);
    EXPECT_EQ(Text(Get(r.pObj, "0")), "x");
    // A capacity has to be a whole number that fits in 32 unsigned bits: 4294967296 is 2^32, one
    // past the largest. The int32 row shows the check also covers integer kinds.
    for (RValue bad : {MakeReal(-1), MakeReal(1.5), MakeReal(4294967296.0), MakeInt32(-1)}) {
        try {
            F_JSArrayCall(r, nullptr, nullptr, 1, &bad);
            ADD_FAILURE() << "no error";
        } catch (const VXKVLException& e) {
            EXPECT_STREQ(e.what(), "NoMessage");
        }
    }
    // With two or more arguments even numbers are elements, so {1, 2} gives length 2 with 2 at
    // index "1".
    RValue two[2] = {MakeReal(1), MakeReal(2)};
    F_JSArrayCall(r, nullptr, nullptr, 2, two);
    EXPECT_EQ(Get(r.pObj, "length").val, 2);
    EXPECT_EQ(Own(r.pObj, "1").val, 2);
    EXPECT_EQ(Own(r.pObj, "length").flags, 6u);
}

}  // namespace
