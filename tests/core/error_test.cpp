// labels: core
#include <gtest/gtest.h>

#include "tests/core/calls_world.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/code_call.h"
#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/error_stream.h"
#include "runner/core/error_window.h"
#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/core/object_base.h"
#include "runner/core/stack_trace.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

namespace {

const bool s_errorWorld = vx_test::FileEnvironment<CallsWorld>(__FILE__);

class RecordingWindow final : public IErrorWindow {
public:
    std::vector<std::string> shown;
    std::vector<bool> canContinue;
    void Show(const char* text, bool cont) override
    {
        shown.emplace_back(text);
        canContinue.push_back(cont);
    }
};

int g_endGameCalls = 0;
void CountEndGame() { ++g_endGameCalls; }
const char* EventName(int, int) { return "Step Event"; }
const char* ObjectName(int) { return "obj_board"; }

// Resets the error globals around each test and records shown errors.
class ErrorPath : public ::testing::Test {
protected:
    RecordingWindow window;
    IErrorWindow* previous = nullptr;
    void SetUp() override
    {
        previous = ErrorWindow_Set(&window);
        aborterror = false;
        g_fSuppressErrors = false;
        option_aborterrors = false;
        option_displayerrors = true;
        g_fNoErrorWindow = false;
        Current_Event_Type = 3;
        Current_Event_Number = 0;
        Current_Object = 4;
        Current_Action_Index = 0;
        g_endGameCalls = 0;
        g_ErrorHooks = SErrorHooks{};
        g_ErrorHooks.endGame = CountEndGame;
        g_ErrorHooks.eventName = EventName;
        g_ErrorHooks.objectName = ObjectName;
    }
    void TearDown() override
    {
        ErrorWindow_Set(previous);
        g_ErrorHooks = SErrorHooks{};
        aborterror = false;
        FREE_RValue(&g_unhandledException);
        g_unhandledException = MakeUnset();
    }
};

std::string Text(VXObjectBase* obj, const char* name)
{
    RValue* v = obj->FindValue(name);
    const char* t = v ? VXStringText(v) : nullptr;
    return t ? t : "<none>";
}

void Inner()
{
    SVXStackTrace frame("kvl_Script_inner", 12);
    VXError("value %d is %s", 3, "bad");
}
void Middle()
{
    SVXStackTrace frame("kvl_Object_obj_board_Step_0", -1);
    Inner();
}

TEST_F(ErrorPath, CaughtErrorCarriesItsStructAndStackTrace)
{
    SVXStackTrace* before = SVXStackTrace::s_pStart;
    try {
        Middle();
        FAIL() << "no error raised";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "value 3 is bad");
        // Nothing is allocated for the struct until someone asks for the value.
        EXPECT_EQ(KIND_RValue(&e.m_value), VALUE_UNDEFINED);
        EXPECT_TRUE(e.IsRuntimeError());
        ASSERT_EQ(KIND_RValue(&e.Value()), VALUE_OBJECT);
        EXPECT_EQ(e.Value().pObj, e.Value().pObj);  // made once
        VXObjectBase* err = e.Value().pObj;
        EXPECT_STREQ(err->m_classTag, "VXKVLException");
        ASSERT_NE(err->m_protoObject, nullptr);
        EXPECT_STREQ(err->m_protoObject->m_classTag, "[[VXKVLException]]");
        EXPECT_EQ(Text(err, "message"), "value 3 is bad");
        EXPECT_EQ(Text(err, "longMessage"),
                  "ERROR in\naction number 1\nof Step Event\nfor object obj_board:\n\n\nvalue 3 is bad");
        EXPECT_EQ(Text(err, "script"), "kvl_Script_inner");
        RValue* line = err->FindValue("line");
        ASSERT_NE(line, nullptr);
        EXPECT_DOUBLE_EQ(line->val, 0.0);
        EXPECT_EQ(line->flags, 0u);
        RValue* st = err->FindValue("stacktrace");
        ASSERT_NE(st, nullptr);
        ASSERT_EQ(KIND_RValue(st), VALUE_ARRAY);
        ASSERT_EQ(Array_GetLength(st->pRefArray), 2);
        EXPECT_STREQ(VXStringText(Array_GetEntry(st->pRefArray, 0)), "kvl_Script_inner (line 12)");
        EXPECT_STREQ(VXStringText(Array_GetEntry(st->pRefArray, 1)), "kvl_Object_obj_board_Step_0");
    }
    // The frames unlinked themselves while the error unwound.
    EXPECT_EQ(SVXStackTrace::s_pStart, before);
    EXPECT_TRUE(window.shown.empty());
}

TEST_F(ErrorPath, HeadingsByEventKind)
{
    struct Case {
        int type;
        bool fragment;
        const char* expect;
    } cases[] = {
        {100000, false, "ERROR in\naction number 1\nat time step0\nof time line <undefined>:\n\n\nmsg"},
        {-1, false, "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_bloom\n\n\nmsg\n"},
        {-1, true, "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_bloom\n\n\nmsg\n"},
        {-2, false, "FATAL ERROR in Room Creation Code for room <undefined>\n\n\nmsg\n"},
    };
    g_ShaderErrorName = "sh_bloom";
    for (const Case& c : cases) {
        Current_Event_Type = c.type;
        g_ShaderVorP = c.fragment;
        char* lm = Error_LongMessage("msg");
        EXPECT_STREQ(lm, c.expect);
        VXFree(lm);
    }
    g_ShaderVorP = false;
    g_ShaderErrorName = "";
}

TEST_F(ErrorPath, SuppressedErrorsOnlyRecord)
{
    g_fSuppressErrors = true;
    Code_Error_Occured = false;
    EXPECT_NO_THROW(VXError("quiet %d", 1));
    EXPECT_TRUE(Code_Error_Occured);
    g_fSuppressErrors = false;
}

TEST_F(ErrorPath, ScriptThrowWrapsAnyValue)
{
    RValue s = MakeUndefined();
    VXCreateString(&s, "thrown");
    VXKVLException e(s);
    FREE_RValue(&s);
    EXPECT_STREQ(VXStringText(&e.m_value), "thrown");  // a reference was taken
    VXKVLException copy = e;
    EXPECT_EQ(copy.m_value.pRefString, e.m_value.pRefString);
}

TEST_F(ErrorPath, WindowLayout)
{
    char* laid = ErrorForm_Layout("a\tb\r\nc");
    EXPECT_STREQ(laid, "\r\n___________________________________________\r\na       b\r\nc");
    VXFree(laid);
    laid = ErrorForm_Layout("x\ny\rz\n\r");
    EXPECT_STREQ(laid, "\r\n___________________________________________\r\nx\r\ny\r\nz\r\n");
    VXFree(laid);
}

TEST_F(ErrorPath, ShownErrorEndsTheGameOnceAndIsNotShownAgain)
{
    Error_Show("first", false);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_NE(window.shown[0].find("first"), std::string::npos);
    EXPECT_TRUE(window.canContinue[0]);  // not an abort: the window offers to go on
    // The message box offers no choice, so the game ends after it.
    EXPECT_TRUE(aborterror);
    EXPECT_EQ(g_endGameCalls, 1);
    EXPECT_TRUE(Display_Error_Occurred);
    EXPECT_STREQ(Display_Error_Message->get(), "first");

    Error_Show("second", true);
    EXPECT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(g_endGameCalls, 1);
    EXPECT_STREQ(Display_Error_Message->get(), "first");
}

TEST_F(ErrorPath, NoWindowOptionsStillEndTheGame)
{
    option_displayerrors = false;
    Error_Show("hidden", true);
    EXPECT_TRUE(window.shown.empty());
    EXPECT_TRUE(aborterror);
    EXPECT_EQ(g_endGameCalls, 1);
    aborterror = false;
    option_displayerrors = true;
    g_fNoErrorWindow = true;
    Error_Show("no window", false);
    EXPECT_TRUE(window.shown.empty());
    EXPECT_FALSE(aborterror);  // nobody was asked, and it was no abort
    g_fNoErrorWindow = false;
}

TEST_F(ErrorPath, DebuggerTakesTheErrorInsteadOfTheWindow)
{
    static std::string handed;
    g_ErrorHooks.debuggerConnected = [] { return true; };
    g_ErrorHooks.debuggerShowError = [](const char* t) { handed = t; };
    EXPECT_FALSE(ShowForm("dbg", true));
    EXPECT_TRUE(window.shown.empty());
    EXPECT_NE(handed.find("dbg"), std::string::npos);
}

TEST(ErrStream, GrowsPastItsFirstCapacity)
{
    TErrStreamConsole c;
    EXPECT_EQ(c.Capacity(), TErrStreamConsole::kInitialSize);
    std::string piece(10000, 'q');
    for (int i = 0; i < 12; ++i) c.Output("%s", piece.c_str());
    EXPECT_EQ(c.Length(), 120000);
    EXPECT_GT(c.Capacity(), c.Length());
    EXPECT_EQ(strlen(c.Text()), 120000u);
}

// A script error raised in a callback of C code is kept and rethrown after the C call, never
// unwound through the C frames.
VXCallGuard* g_sortGuard = nullptr;
int CompareOrFail(const void* a, const void* b)
{
    return g_sortGuard->Run(
        [&] {
            int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
            if (x == 13 || y == 13) VXError("unlucky %d", 13);
            return (x > y) - (x < y);
        },
        0);
}

TEST_F(ErrorPath, CallGuardCarriesAnErrorAcrossCFrames)
{
    int values[] = {5, 3, 13, 1, 8, 2};
    VXCallGuard guard;
    g_sortGuard = &guard;
    qsort(values, 6, sizeof(int), CompareOrFail);
    EXPECT_TRUE(guard.Failed());
    try {
        guard.Rethrow();
        ADD_FAILURE() << "nothing rethrown";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "unlucky 13");
    }
    EXPECT_FALSE(guard.Failed());
    int sorted[] = {4, 2, 9};
    qsort(sorted, 3, sizeof(int), CompareOrFail);
    EXPECT_NO_THROW(guard.Rethrow());
    EXPECT_EQ(sorted[0], 2);
    g_sortGuard = nullptr;
}

TEST_F(ErrorPath, ForeignExceptionsAreRethrown)
{
    EXPECT_THROW(
        {
            try {
                throw std::runtime_error("not ours");
            } catch (...) {
                VXCatchUnhandledCPUException();
            }
        },
        std::runtime_error);
}

// ---- errors nobody caught end the process ----------------------------------------------------

RValue& HandlerReturns3(CInstance*, CInstance*, RValue& result, int argc, RValue** args)
{
    fprintf(stderr, "handler saw %d argument(s)\n", argc);
    result = MakeReal(3.0);
    return result;
}

void Uncaught(void (*raise)())
{
    try {
        raise();
    } catch (const VXKVLException& e) {
        VXCatchKVLException(e);
    }
}

TEST(UncaughtErrorDeathTest, ErrorStructIsShownAndExitsWithStatusOne)
{
    EXPECT_EXIT(Uncaught([] {
                    SVXStackTrace f("kvl_Script_s", 4);
                    VXError("it broke");
                }),
                ::testing::ExitedWithCode(1),
                "#{92}\r\nERROR in\r\naction number 1\r\n.*it broke\r\n#{92}\r\nkvl_Script_s \\(line 4\\)\r\n");
}

TEST(UncaughtErrorDeathTest, ThrownNumberShowsItsText)
{
    EXPECT_EXIT(Uncaught([] { throw VXKVLException(MakeReal(42.0)); }), ::testing::ExitedWithCode(1),
                "_{43}\r\n42\r\n");
}

TEST(UncaughtErrorDeathTest, HandlerDecidesTheStatusAndNoWindowIsShown)
{
    EXPECT_EXIT(
        {
            VXSetScriptRef(&g_unhandledException, HandlerReturns3, nullptr);
            Uncaught([] { VXError("handled"); });
        },
        ::testing::ExitedWithCode(3), "handler saw 1 argument\\(s\\)");
}

}  // namespace
