// labels: wiring
// links: vx_gamedata_writer
// The runner's real start-up and load on a writer-made game: every hook and table the module
// table installs is in place, and shut-down empties the tables again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/builtins/builtin_variables.h"
#include "runner/core/code_call.h"
#include "runner/core/constants.h"
#include "runner/core/conversions.h"
#include "runner/core/conversions_object.h"
#include "runner/core/error.h"
#include "runner/core/error_window.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/core/statics.h"
#include "runner/core/weak_ref.h"
#include "runner/core/value_ops.h"
#include "runner/core/with_iterator.h"
#include "runner/instance/instance.h"
#include "runner/instance/event.h"
#include "runner/instance/passes.h"
#include "runner/platform/gestures.h"
#include "runner/run/rooms/room_life.h"
#include "runner/run/game_file/header.h"
#include "runner/run/loading/load_game.h"
#include "runner/run/process/modules.h"
#include "runner/run/process/startup.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "tools/gamedata/chunks.h"

// The game here has no compiled code.
// Weak: other files of the same test executable may say the same.
__attribute__((weak)) void InitLLVM(SLLVMVars* vars) { *vars = SLLVMVars{}; }

namespace {

// Or-ed into the header's flags by SmallGame, which keeps whatever flags HeaderInfo starts with.
constexpr uint32_t kScriptObjectMode = 0x8000;

// Builds the smallest game these tests need: the header chunk, which has to come first, then one
// script named scr_one with code index 0. That index goes with the empty InitLLVM above, as no
// test here runs the script.
std::vector<uint8_t> SmallGame()
{
    gamedata::GameDataWriter w;
    gamedata::HeaderInfo h;
    h.projectName = "wiring";
    h.flags |= kScriptObjectMode;
    gamedata::WriteHeader(w, h);
    gamedata::WriteScripts(w, {{true, "scr_one", 0}});
    return w.Finish();
}

// Gives each test a full start-up and load of its own. The hooks and tables are globals, so Quit
// has to run between tests in the same process or one test would see what another left behind.
class Wiring : public ::testing::Test {
protected:
    // The order matters: header state and the compiled-code table pointer are cleared before Init,
    // and GetResolution reads the file before LoadGameData does. A failed assert here skips the
    // test body, but googletest still calls TearDown, so Quit then meets whatever part of the
    // start-up had run.
    void SetUp() override
    {
        Header_Reset();
        g_pLLVMVars = nullptr;
        ASSERT_TRUE(Init());
        m_file = SmallGame();
        ASSERT_TRUE(GetResolution(m_file.data(), m_file.size())) << GameData_Error();
        ASSERT_TRUE(LoadGameData(m_file.data(), m_file.size())) << GameData_Error();
    }
    void TearDown() override
    {
        if (!m_quit) Quit();
    }
    // A member, so that the bytes outlive SetUp: the loader is handed only a pointer and a size.
    std::vector<uint8_t> m_file;
    // Set by a test that has called Quit itself, so that TearDown does not shut down a second
    // time.
    bool m_quit = false;
};

}  // namespace

TEST_F(Wiring, StartUpAndLoadInstallEveryHookAndTable)
{
    struct Case {
        const char* what;
        bool set;
    };
    // The flags are worked out once, when this array is built after the load. A row that joins
    // several pointers fails if one of them is null, without telling which.
    const Case cases[] = {
        {"memory error handler", g_MMErrorHandler != nullptr},
        {"built-in variable x", Variable_BuiltIn_Find("x") >= 0},
        {"built-in variable room_speed", Variable_BuiltIn_Find("room_speed") >= 0},
        {"constants", const_numb > 0},
        {"with: find active", g_WithHooks.findActive != nullptr},
        {"with: gather all", g_WithHooks.gatherAll != nullptr},
        {"with: gather object", g_WithHooks.gatherObject != nullptr},
        {"uncaught event errors reach the handler", g_pfnEventUncaught == VXCatchKVLException},
        {"error: object name", g_ErrorHooks.objectName != nullptr},
        {"error: event name", g_ErrorHooks.eventName != nullptr},
        {"error: room name", g_ErrorHooks.roomName != nullptr},
        {"error: timeline name", g_ErrorHooks.timeLineName != nullptr},
        {"error: end game", g_ErrorHooks.endGame != nullptr},
        {"error: exit full screen", g_ErrorHooks.exitFullScreen != nullptr},
        {"error: clear input", g_ErrorHooks.clearInput != nullptr},
        {"script table", g_ScriptHooks.find != nullptr && g_ScriptHooks.number != nullptr},
        {"method calls", g_pfnCallScriptRef != nullptr},
        {"dispose calls", g_pfnGCCallDispose != nullptr},
        {"forget globals", g_pfnGCForgetGlobals != nullptr},
        {"struct text", g_pfnStructText != nullptr},
        {"plain-object preparation", g_pfnJSGenericObjectConstructor != nullptr},
        {"instance id", g_pfnJSInstanceId != nullptr},
        {"object conversions", g_ObjectConversionHooks.toNumber && g_ObjectConversionHooks.isCallable &&
                                   g_ObjectConversionHooks.toStringResult},
        {"built-in tables for the object model", g_JSBuiltinTables.variableCount && g_JSBuiltinTables.constantCount},
        {"asset names for constants", g_pfnResourceGetTypeIndex != nullptr},
        {"room life: fill room", g_RoomLife.fillRoom != nullptr},
        {"room life: deferred changes", g_RoomLife.updateActiveLists != nullptr},
        {"collector: room roots", g_pfnGCAddDynamicRoots != nullptr && g_pfnGCRunning != nullptr},
        {"passes: room facts", g_pfnPassRoomInfo != nullptr},
        {"gestures: listeners", g_pfnAnyGestureEvent != nullptr},
        {"global object", g_pGlobal != nullptr},
        {"scope head", g_pScopeHead == g_pGlobal},
        {"object container", g_pGCObjectContainer != nullptr},
        {"standard objects", g_VXJSStandardBuiltInObjectPrototype != nullptr},
    };
    // EXPECT, not ASSERT, so one run names all the missing hooks.
    for (const Case& c : cases) EXPECT_TRUE(c.set) << c.what;
    EXPECT_EQ(g_NewObjGCgen, 0) << "loading is over: new objects are young again";
    RValue found = MakeUndefined();
    EXPECT_TRUE(Code_Constant_Find("scr_one", &found));  // an asset name shadows constants
    // The script at index 0 reads as 100000 when looked up as a constant, while the resource
    // object in the next test holds the bare 0 for it.
    EXPECT_EQ(found.val, 100000.0);
    // The global object sits in the last generation, whereas new objects start in generation 0.
    EXPECT_EQ(g_pGlobal->m_generation, GC_NUM_GENERATIONS - 1);
}

// The resource object names the loaded scripts, and "global" is the global object itself.
TEST_F(Wiring, ScriptObjectModePublishesResourcesOnTheGlobalObject)
{
    RValue resource;
    JS_GetProperty(g_pGlobal, &resource, "resource");
    // The kind is masked before it is compared, and the assert ends the test before pObj is read
    // from a value that holds no object.
    ASSERT_EQ(resource.kind & MASK_KIND_RVALUE, unsigned(VALUE_OBJECT));
    RValue script;
    JS_GetProperty(resource.pObj, &script, "scr_one");
    ASSERT_EQ(script.kind & MASK_KIND_RVALUE, unsigned(VALUE_REAL));
    EXPECT_EQ(script.val, 0.0);
}

TEST_F(Wiring, ShutDownEmptiesTheTables)
{
    // Quit is called in the body because the checks must see the state after it. The same lookup
    // of "x" that succeeds after start-up must now answer -1, and the pointers must be null, not
    // left at freed objects.
    Quit();
    m_quit = true;
    EXPECT_EQ(builtin_numb, 0);
    EXPECT_EQ(Variable_BuiltIn_Find("x"), -1);
    EXPECT_EQ(const_numb, 0);
    EXPECT_EQ(g_pGlobal, nullptr);
    EXPECT_EQ(g_pGCObjectContainer, nullptr);
    EXPECT_EQ(g_pScopeHead, nullptr);
    EXPECT_EQ(g_VXJSStandardBuiltInObjectPrototype, nullptr);
    EXPECT_EQ(g_pGameFileBuffer, nullptr);
}

namespace {

RValue& SaysHello(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    // Whatever the caller left in result is released before it is overwritten. The reference
    // returned is the one passed in.
    FREE_RValue(&result);
    VXCreateString(&result, "hello from toString");
    return result;
}
RValue& AnswersSeven(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    FREE_RValue(&result);
    result = MakeReal(7);
    return result;
}

// A struct with one method under the given name; the global object keeps it alive. A plain one
// is prepared as the object model's constructor prepares structs; otherwise it is bare, as a
// struct literal of compiled code is.
RValue StructWith(const char* name, PFUNC_VXCScript fn, bool plain)
{
    RValue s = MakeUndefined();
    VXSetInstance(&s);
    // This goes through the hook that loading installed, so it works only after the fixture's
    // SetUp.
    if (plain) g_pfnJSGenericObjectConstructor(s, nullptr, nullptr, 0, nullptr);
    RValue method = MakeUndefined();
    VXSetScriptRef(&method, fn, nullptr);
    s.pObj->Add(name, method, 6);
    FREE_RValue(&method);
    // The method's name doubles as the struct's key on the global object. The two calls below use
    // different names, so neither struct takes the other's key.
    g_pGlobal->Add(name, s, 0);
    return s;
}

// Converts through the text buffer's append, a different route from VXGetString. The result is
// copied into a std::string before the buffer goes out of scope.
std::string Text(const RValue& v)
{
    VXTextBuffer text;
    text.append(&v);
    return text.c_str();
}

}  // namespace

// The value core reaches the object model for the object half of its conversions.
TEST_F(Wiring, ObjectConversionsGoThroughTheObjectModel)
{
    // A bare struct: its own toString has to be found without the constructor's preparation. Both
    // the text buffer and the argument reader must reach it.
    RValue greeter = StructWith("toString", SaysHello, false);
    EXPECT_EQ(Text(greeter), "hello from toString");
    RValue args[1] = {greeter};
    EXPECT_STREQ(VXGetString(args, 0), "hello from toString");

    RValue method = MakeUndefined();
    VXSetScriptRef(&method, SaysHello, nullptr);
    EXPECT_STREQ(KindName(&method), "method");
    FREE_RValue(&method);
    EXPECT_STREQ(KindName(&greeter), "struct");

    // The numeric half uses a prepared struct, read first as a built-in's argument and then
    // directly.
    RValue seven = StructWith("valueOf", AnswersSeven, true);
    args[0] = seven;
    EXPECT_EQ(VXGetReal(args, 0), 7.0);
    EXPECT_EQ(REAL_RValue_Ex(&seven), 7.0);
    // 3 + 7: the struct on the right is turned into its valueOf number, and the sum must stay a
    // real with the value 10.
    VXRValue sum(3.0);
    sum += VXRValue(seven);
    EXPECT_EQ(sum.Kind(), unsigned(VALUE_REAL));
    EXPECT_EQ(sum.val, 10.0);

    // An instance converts to its id, so the 100123 given here is what both integer conversions
    // must return. The value is put together by hand, which takes both the object pointer and the
    // kind.
    CInstance* inst = CInstance::Alloc(0.0f, 0.0f, 100123, -1, false);
    RValue instance = MakeUndefined();
    instance.pObj = AsObject(inst);
    instance.kind = VALUE_OBJECT;
    args[0] = instance;
    EXPECT_EQ(VXGetInt32(args, 0), 100123);
    EXPECT_EQ(INT32_RValue(&instance), 100123);
}
