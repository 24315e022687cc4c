// labels: script script_objects exceptions
// The Boolean wrapper and the standard error kinds as scripts meet them.
#include "script_fixture.h"

#include <limits>

#include "runner/core/error.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_error.h"
#include "runner/script/js_throw.h"

namespace {

class ErrorObjects : public ScriptWorld {
public:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        g_fIsJSProject = true;
    }
    void TearDown() override
    {
        g_fIsJSProject = false;
        ScriptWorld::TearDown();
    }

    VXObjectBase* Global(const char* name) { return Get(g_pGlobal, name).pObj; }

    // new ctor(args...), kept reachable from the global object.
    RValue New(const char* ctor, std::vector<RValue> args)
    {
        args.insert(args.begin(), Obj(Global(ctor)));
        RValue r = MakeUndefined();
        F_JSNew(r, nullptr, nullptr, int(args.size()), args.data());
        if (K(r) == VALUE_OBJECT) g_pGlobal->Add(("made" + std::to_string(m_made++)).c_str(), r.pObj, 0);
        return r;
    }

    // obj.name() through its prototype chain.
    RValue CallMethod(VXObjectBase* obj, const char* name)
    {
        RValue fn = Get(obj, name);
        RValue r = MakeUndefined();
        Call_ScriptRef(obj, obj, &r, static_cast<CScriptRef*>(fn.pObj), 0, nullptr);
        m_owned.push_back(r);
        return r;
    }

    template <typename F>
    std::string ErrorOf(F&& f)
    {
        try {
            f();
        } catch (const VXKVLException& e) {
            const RValue& v = e.Value();
            return Text(Get(v.pObj, "name")) + ": " + Text(Get(v.pObj, "message"));
        }
        return "";
    }

    int m_made = 0;
};

TEST_F(ErrorObjects, BooleanConversions)
{
    RValue nan = MakeReal(std::numeric_limits<double>::quiet_NaN());
    struct Case {
        const char* what;
        std::vector<RValue> args;
        bool expected;
    } cases[] = {
        {"no argument", {}, false},
        {"zero", {MakeReal(0)}, false},
        {"NaN", {nan}, false},
        {"empty text", {Str("")}, false},
        {"text", {Str("0")}, true},
        {"int64 -1", {MakeInt64(-1)}, true},
        {"a struct", {Obj(g_pGlobal)}, true},
        {"undefined", {MakeUndefined()}, false},
    };
    for (Case& c : cases) {
        RValue r = MakeUndefined();
        F_JSBooleanCall(r, nullptr, nullptr, int(c.args.size()), c.args.data());
        EXPECT_EQ(K(r), VALUE_BOOL) << c.what;
        EXPECT_EQ(r.val != 0, c.expected) << c.what;
    }
}

TEST_F(ErrorObjects, BooleanObjectsAndTheirReceivers)
{
    RValue b = New("Boolean", {MakeBool(false)});
    ASSERT_EQ(K(b), VALUE_OBJECT);
    EXPECT_EQ(Text(CallMethod(b.pObj, "toString")), "false");
    EXPECT_EQ(Text(CallMethod(JS_Standard_Builtin_Boolean_Prototype, "toString")), "false");
    RValue t = New("Boolean", {Str("yes")});
    EXPECT_EQ(Text(CallMethod(t.pObj, "toString")), "true");
    RValue v = CallMethod(t.pObj, "valueOf");
    EXPECT_EQ(K(v), VALUE_BOOL);
    EXPECT_EQ(v.val, 1);

    VXObjectBase* plain = JS_NewPlainObject();
    g_pGlobal->Add("plain", plain, 0);
    RValue r = MakeUndefined();
    EXPECT_EQ(
        ErrorOf([&] { JS_Boolean_prototype_valueOf(r, reinterpret_cast<CInstance*>(plain), nullptr, 0, nullptr); }),
        "TypeError: Boolean.valueOf : object is not a Boolean");
    EXPECT_EQ(
        ErrorOf([&] { JS_Boolean_prototype_toString(r, reinterpret_cast<CInstance*>(plain), nullptr, 0, nullptr); }),
        "TypeError: Boolean.toString : object is not a Boolean");
    // A wrapper that lost its value says so.
    VXObjectBase* odd = JS_NewPlainObject();
    g_pGlobal->Add("odd", odd, 0);
    odd->m_classTag = "Boolean";
    JS_Boolean_prototype_toString(r, reinterpret_cast<CInstance*>(odd), nullptr, 0, nullptr);
    EXPECT_EQ(Text(r), "unknown-bool");
    FREE_RValue(&r);
}

TEST_F(ErrorObjects, ErrorTextsAndFields)
{
    RValue e = New("TypeError", {Str("x")});
    ASSERT_EQ(K(e), VALUE_OBJECT);
    EXPECT_EQ(Text(CallMethod(e.pObj, "toString")), "TypeError: x");
    EXPECT_EQ(Text(Get(e.pObj, "message")), "x");
    EXPECT_EQ(Text(Get(e.pObj, "callstack")), "");
    EXPECT_STREQ(e.pObj->m_classTag, "Error");
    // Fields of the error are hidden; the slot-0 holder names the error as its constructor.
    EXPECT_EQ(Own(e.pObj, "message").flags, 0u);

    RValue plain = New("Error", {});
    EXPECT_EQ(Text(CallMethod(plain.pObj, "toString")), "Error");
    RValue called = MakeUndefined();
    F_JSRangeErrorCall(called, nullptr, nullptr, 0, nullptr);
    g_pGlobal->Add("called", called.pObj, 0);
    EXPECT_EQ(called.pObj->m_protoObject, JS_Standard_Builtin_RangeError_Prototype);

    RValue unnamed = New("Error", {Str("only the message")});
    // "name" is not writable on the error itself: the test sets the cell directly.
    RValue* cell = unnamed.pObj->FindValue("name");
    ASSERT_NE(cell, nullptr);
    FREE_RValue(cell);
    VXCreateString(cell, "");
    EXPECT_EQ(Text(CallMethod(unnamed.pObj, "toString")), "only the message");

    RValue r = MakeUndefined();
    EXPECT_EQ(ErrorOf([&] {
                  JS_Error_prototype_toString(r, reinterpret_cast<CInstance*>(JS_Standard_Builtin_Error_Prototype),
                                              nullptr, 0, nullptr);
              }),
              "TypeError: NoMessage");
}

TEST_F(ErrorObjects, PrototypeChains)
{
    EXPECT_EQ(JS_Standard_Builtin_RangeError_Prototype->m_protoObject, JS_Standard_Builtin_Error_Prototype);
    EXPECT_EQ(JS_Standard_Builtin_Error_Prototype->m_protoObject, g_VXJSStandardBuiltInObjectPrototype);
    EXPECT_STREQ(JS_Standard_Builtin_URIError_Prototype->m_classTag, "[[Error]]");
    EXPECT_EQ(Text(Get(JS_Standard_Builtin_SyntaxError_Prototype, "name")), "SyntaxError");
    // Native errors of the runtime are these same objects.
    try {
        JSThrowRangeError("too far");
        FAIL();
    } catch (const VXKVLException& e) {
        EXPECT_EQ(e.Value().pObj->m_protoObject, JS_Standard_Builtin_RangeError_Prototype);
    }
}

}  // namespace
