// labels: script
#include <gtest/gtest.h>

#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/script_ref.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"

#include "script_fixture.h"

namespace {

// Its body is never run by these tests; they only read back the names and argument counts it is
// registered under.
void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}
// Answers 77 for any row it is bound to, so a test that reads 77 from a property knows the value
// came through this getter and not from a stored cell.
bool GetScore(CInstance*, int, RValue* v)
{
    *v = MakeReal(77);
    return true;
}
bool SetScore(CInstance*, int, RValue*) { return true; }

struct Row {
    const char* name;
    JSBuiltinVarFn get, set;
};
// The rows cover the cases the set-up has to tell apart. "x" has both accessors but
// isGlobalBuiltinVar refuses its name, "score" can be read and written, and the last two have a
// null setter.
const Row kRows[] = {{"x", GetScore, SetScore},
                     {"score", GetScore, SetScore},
                     {"fps", GetScore, nullptr},
                     {"application_surface", GetScore, nullptr}};
// Written by hand, so it must change together with kRows: RowAt indexes the array without a range
// check.
int RowCount() { return 4; }
void RowAt(int i, const char** name, JSBuiltinVarFn* g, JSBuiltinVarFn* s)
{
    *name = kRows[i].name;
    *g = kRows[i].get;
    *s = kRows[i].set;
}
int ConstCount() { return 2; }
// Index 0 gives c_red = 255 and index 1 gives "global" = 1. The second name clashes on purpose
// with the "global" property of the global object, and the tests expect that constant to be left
// off the built-ins object.
void ConstAt(int i, const char** name, RValue* v)
{
    *name = i == 0 ? "c_red" : "global";
    *v = MakeReal(i == 0 ? 255 : 1);
}

class StandardObjects : public ScriptWorld {
public:
    void SetUp() override
    {
        // SetUp runs before each test, so the flag keeps the two functions from being added once
        // more for every test in the same process.
        static bool registered = false;
        if (!registered) {
            Function_Add("test_variadic", Nothing, -1, false);
            Function_Add("test_two", Nothing, 2, false);
            registered = true;
        }
        // The tables have to be in place before ScriptWorld::SetUp, because the tests find rows
        // and constants already on the kv object without calling any further set-up.
        g_JSBuiltinTables.variableCount = RowCount;
        g_JSBuiltinTables.variable = RowAt;
        g_JSBuiltinTables.constantCount = ConstCount;
        g_JSBuiltinTables.constant = ConstAt;
        ScriptWorld::SetUp();
    }
    void TearDown() override
    {
        // The world goes down while the tables still point at the functions above. Only then are
        // they reset, so that another fixture in the same process does not see these rows.
        ScriptWorld::TearDown();
        g_JSBuiltinTables = JSBuiltinTables();
    }
    VXObjectBase* GlobalObj(const char* name) { return Get(g_pGlobal, name).pObj; }
};

TEST_F(StandardObjects, GlobalObjectAndPrototypes)
{
    // The first set-up runs before the Object prototype exists.
    EXPECT_EQ(g_pGlobal->m_protoObject, nullptr);
    // An object made after the set-up does get the Object prototype, unlike the global object
    // checked just above.
    EXPECT_EQ(JS_NewPlainObject()->m_protoObject, g_VXJSStandardBuiltInObjectPrototype);
    EXPECT_STREQ(g_VXJSStandardBuiltInObjectPrototype->m_classTag, "[[Object]]");
    EXPECT_STREQ(JS_Standard_Builtin_Function_Prototype->m_classTag, "[[Function]]");
    EXPECT_EQ(JS_Standard_Builtin_Function_Prototype->m_protoObject, g_VXJSStandardBuiltInObjectPrototype);
    EXPECT_EQ(GlobalObj("global"), g_pGlobal);
    EXPECT_TRUE(std::isnan(Get(g_pGlobal, "NaN").val));
    EXPECT_EQ(Own(g_pGlobal, "Infinity").flags, 0u);
    EXPECT_EQ(Own(g_pGlobal, "parseInt").flags, 6u);
    EXPECT_EQ(Own(g_pGlobal, "kv").flags, 1u);

    VXObjectBase* object = GlobalObj("Object");
    EXPECT_EQ(Get(object, "length").val, 1);
    EXPECT_EQ(Get(Get(object, "defineProperty").pObj, "length").val, 3);
    // The constructor keeps its prototype object in variable slot 0, read here by slot number
    // instead of by name.
    EXPECT_EQ(object->InternalReadVXVar(0)->pObj, g_VXJSStandardBuiltInObjectPrototype);
    VXObjectBase* hasOwn = Get(g_VXJSStandardBuiltInObjectPrototype, "hasOwnProperty").pObj;
    EXPECT_EQ(Get(hasOwn, "length").val, 0);
    VXObjectBase* function = GlobalObj("Function");
    EXPECT_EQ(Get(JS_Standard_Builtin_Function_Prototype, "constructor").pObj, function);
    EXPECT_EQ(Get(Get(JS_Standard_Builtin_Function_Prototype, "call").pObj, "length").val, 1);
}

TEST_F(StandardObjects, BuiltinsObjectHoldsFunctionsConstantsAndListedVariables)
{
    VXObjectBase* kv = GlobalObj("kv");
    // ASSERT stops the test here, since every later check reads from kv.
    ASSERT_EQ(kv, g_pKVObject);
    VXObjectBase* variadic = Get(kv, "test_variadic").pObj;
    ASSERT_NE(variadic, nullptr);
    // The -1 given to Function_Add arrives unchanged as the script-visible length.
    EXPECT_EQ(Get(variadic, "length").val, -1);
    EXPECT_EQ(Get(Get(kv, "test_two").pObj, "length").val, 2);
    EXPECT_EQ(Own(kv, "test_two").flags, 1u);
    EXPECT_EQ(Get(kv, "c_red").val, 255);
    EXPECT_EQ(K(Own(kv, "global")), VALUE_UNSET);
    EXPECT_EQ(K(Own(kv, "x")), VALUE_UNSET);  // an instance variable, not in the list
    EXPECT_EQ(Get(kv, "score").val, 77);  // read through the built-in's getter
    EXPECT_EQ(Get(kv, "application_surface").val, 77);
    RValue fps = Own(kv, "fps");
    ASSERT_TRUE(JS_IsAccessorDescriptor(&fps));
    // In an accessor descriptor slot 1 is the setter. A missing slot and an unset value both count
    // as having none.
    RValue* setter = fps.pObj->InternalReadVXVar(1);
    EXPECT_TRUE(setter == nullptr || K(*setter) == VALUE_UNSET);  // read-only row: no setter
    // Name resolution falls from the global scope to the built-ins object.
    EXPECT_EQ(g_pScopeHead->m_poolPrev, kv);
    EXPECT_EQ(kv->m_poolPrev, nullptr);
}

TEST_F(StandardObjects, GlobalBuiltinVariableList)
{
    EXPECT_TRUE(isGlobalBuiltinVar("room_speed"));
    EXPECT_TRUE(isGlobalBuiltinVar("application_surface"));
    EXPECT_TRUE(isGlobalBuiltinVar("view_yview"));
    // "x" is refused although it is a row of the table, and "Room_speed" fails on its capital
    // letter: names must match in case.
    EXPECT_FALSE(isGlobalBuiltinVar("x"));
    EXPECT_FALSE(isGlobalBuiltinVar("Room_speed"));
}

TEST_F(StandardObjects, UriFunctionsAreUnimplemented)
{
    RValue fn = Get(g_pGlobal, "decodeURIComponent");
    RValue r = MakeUndefined(), arg = Str("a%20b");
    try {
        Call_RValue(g_pGlobal, &r, &fn, 1, &arg);
        // Without this line a call that returns normally would skip the catch block and the test
        // would pass unchecked.
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "unimplemented function");
        EXPECT_EQ(Text(Get(e.m_value.pObj, "name")), "ReferenceError");
    }
}

int Two() { return 2; }
const char* SpriteName(int i) { return i == 0 ? "spr_player" : "shared"; }
// Index 1 has no name although the count is 2, so the set-up also has to get past a null name.
const char* RoomName(int i) { return i == 0 ? "shared" : nullptr; }

TEST_F(StandardObjects, ResourceObjectLaterKindWins)
{
    // The tables are read by JS_ResourceSetup, so they are registered before it and emptied right
    // after it. The checks below work on the finished object.
    JS_RegisterResourceTable(JS_RES_SPRITE, {Two, SpriteName});
    JS_RegisterResourceTable(JS_RES_ROOM, {Two, RoomName});
    JS_ResourceSetup();
    JS_RegisterResourceTable(JS_RES_SPRITE, {});
    JS_RegisterResourceTable(JS_RES_ROOM, {});
    VXObjectBase* res = GlobalObj("resource");
    EXPECT_EQ(Get(res, "spr_player").val, 0);
    EXPECT_EQ(Get(res, "shared").val, 0);  // the room (index 0) comes after the sprite (index 1)
    EXPECT_EQ(Own(res, "shared").flags, 1u);
}

int g_arraySetups = 0;
void CountingSetup() { ++g_arraySetups; }

TEST_F(StandardObjects, LaterStandardObjectsPlugIn)
{
    g_arraySetups = 0;
    JS_RegisterStandardObjectSetup(JS_STD_ARRAY, CountingSetup);
    // The fixture has loaded the script world once already, so this is the second load, and the
    // counter shows that the registered hook ran exactly once in it.
    INITIALIZE_JavaScript();
    JS_RegisterStandardObjectSetup(JS_STD_ARRAY, nullptr);
    EXPECT_EQ(g_arraySetups, 1);
    // A second load finds the Object prototype of the first.
    EXPECT_NE(g_pGlobal->m_protoObject, nullptr);
}

}  // namespace
