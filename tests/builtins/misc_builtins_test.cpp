// labels: string_builtins misc
// The miscellaneous built-ins: their registration order, debug output in pieces, the
// collector's controls and statistics, and game speed.
#include <string>
#include <vector>

#include "runner/builtins/misc_builtins.h"
#include "runner/core/console.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/stack_trace.h"
#include "runner/core/variable_names.h"
#include "runner/data/ini_file.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/core/timing.h"
#include "runner/instance/run_state.h"
#include "tests/builtins/builtin_call.h"

namespace {

// Runs the miscellaneous built-ins by name and checks their results, their error texts and the
// global state they change. Console output is diverted through Capture into this vector, one entry
// for each call of the sink, so a test can see how a message was cut up and clears it before the
// next step. SetUp installs the sink and TearDown removes it and resets the frame rate. Other
// globals, such as the collector and debug flags, are put back by the tests that change them.
std::vector<std::string> s_printed;
void Capture(const char* text, bool) { s_printed.push_back(text); }

class MiscBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        // The flag keeps the functions from being registered twice when the suite is repeated in
        // one process.
        static bool registered = false;
        g_isPelk = true;
        if (!registered) InitMiscFunctions();
        registered = true;
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        // Cleared after the base SetUp and before the sink goes in, so nothing printed earlier
        // counts.
        s_printed.clear();
        g_pConsoleSink = Capture;
        g_fInhibitDefaultOutput = true;
    }
    void TearDown() override
    {
        g_pConsoleSink = nullptr;
        g_fInhibitDefaultOutput = false;
        // The game speed test leaves its own rate in the global timer.
        g_GameTimer.SetFrameRate(0);
        BuiltinCall::TearDown();
    }
};

TEST_F(MiscBuiltins, RegisteredInOrderWithTheirCounts)
{
    // A selection from the block, listed in the order of registration. A count of -1 marks
    // functions that take a varying number of arguments, such as external_define.
    const struct {
        const char* name;
        int argc;
    } expected[] = {
        {"event_inherited", 0},
        {"event_perform", 2},
        {"event_perform_async", 2},
        {"event_user", 1},
        {"event_perform_object", 3},
        {"external_define", -1},
        {"external_call", -1},
        {"external_free", 1},
        {"window_handle", 0},
        {"window_device", 0},
        {"show_debug_message", 1},
        {"show_debug_overlay", 1},
        {"debug_event", 1},
        {"debug_get_callstack", 0},
        {"gif_add_surface", 3},
        {"gif_save", 2},
        {"gif_save_buffer", 1},
        {"gif_open", -1},
        {"alarm_set", 2},
        {"alarm_get", 1},
        {"variable_global_exists", 1},
        {"variable_global_set", 2},
        {"variable_instance_exists", 2},
        {"variable_instance_set", 3},
        {"variable_instance_names_count", 1},
        {"variable_struct_exists", 2},
        {"variable_struct_set_pre", 3},
        {"variable_struct_set_post", 3},
        {"variable_struct_names_count", 1},
        {"variable_struct_remove", 2},
        {"gc_collect", 0},
        {"gc_get_target_frame_time", 1},
        {"clipboard_has_text", 0},
        {"clipboard_get_text", 0},
        {"date_current_datetime", 0},
        {"date_create_datetime", 6},
        {"date_inc_second", 2},
        {"date_get_week", 1},
        {"date_get_second_of_year", 1},
        {"date_compare_time", 2},
        {"date_set_timezone", 1},
        {"date_get_timezone", 0},
        {"game_set_speed", 2},
        {"game_get_speed", 2},
        {"extension_get_string", 2},
    };
    int last = -1;
    for (const auto& e : expected) {
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(e.name, &id)) << e.name;
        // Ids must rise from row to row but may skip, as the functions in between are not listed.
        EXPECT_GT(id, last) << e.name;
        EXPECT_EQ(the_functions[id].f_argnumb, e.argc) << e.name;
        last = id;
    }
    int first = -1, end = -1, dateFirst = -1, dateEnd = -1;
    Code_Function_Find("event_inherited", &first);
    Code_Function_Find("extension_get_string", &end);
    Code_Function_Find("date_current_datetime", &dateFirst);
    Code_Function_Find("date_get_timezone", &dateEnd);
    // Counts the ids from the first to the last date function, both included. A function added to
    // or dropped from that range fails here even if the list above does not name it.
    EXPECT_EQ(dateEnd - dateFirst + 1, 43);
    // The 91 names of the miscellaneous block.
    EXPECT_EQ(end - first + 1, 91);
}

TEST_F(MiscBuiltins, DebugMessagesAbove1024BytesGoOutInPieces)
{
    // 2500 bytes go out as 1023 + 1023 + 454, and only the last piece gets the line end.
    Call("show_debug_message", {std::string(2500, 'a')});
    ASSERT_EQ(s_printed.size(), 3u);
    EXPECT_EQ(s_printed[0], std::string(1023, 'a'));
    EXPECT_EQ(s_printed[1], std::string(1023, 'a'));
    EXPECT_EQ(s_printed[2], std::string(454, 'a') + "\n");

    s_printed.clear();
    // Exactly 1024 bytes still go out whole, with the line end on top. Only longer text is cut,
    // and then into pieces of 1023.
    Call("show_debug_message", {std::string(1024, 'b')});
    ASSERT_EQ(s_printed.size(), 1u);
    EXPECT_EQ(s_printed[0], std::string(1024, 'b') + "\n");

    // Far beyond the console's own line buffer: nothing is cut off.
    s_printed.clear();
    Call("show_debug_message", {std::string(10000, 'c')});
    std::string joined;
    // Only the joined text is compared, so the number of pieces is left open here.
    for (const std::string& piece : s_printed) joined += piece;
    EXPECT_EQ(joined, std::string(10000, 'c') + "\n");

    s_printed.clear();
    Call("show_debug_message", {3});
    Call("show_debug_message", {Val()});
    ASSERT_EQ(s_printed.size(), 2u);
    EXPECT_EQ(s_printed[0], "3\n");
    EXPECT_EQ(s_printed[1], "undefined\n");
}

TEST_F(MiscBuiltins, CollectorControls)
{
    // A negative time is raised to 0. The result is read through v64 because it comes back as a
    // 64-bit integer.
    Call("gc_target_frame_time", {-5});
    EXPECT_EQ(Call("gc_get_target_frame_time", {}).v.v64, 0);
    Call("gc_target_frame_time", {250});
    EXPECT_EQ(Call("gc_get_target_frame_time", {}).v.v64, 250);
    Call("gc_enable", {0});
    EXPECT_EQ(Num("gc_is_enabled", {}), 0);
    Call("gc_enable", {1});
    EXPECT_EQ(Num("gc_is_enabled", {}), 1);
    // Cleared first, so that only gc_collect can have set it. The call leaves its request in this
    // flag and in g_GenToCollect.
    g_fForceSingleGC = false;
    Call("gc_collect", {});
    EXPECT_TRUE(g_fForceSingleGC);
    EXPECT_EQ(g_GenToCollect, 3);
    // Withdraws the request so that it does not reach a later test.
    g_fForceSingleGC = false;

    Val stats = Call("gc_get_stats", {});
    ASSERT_EQ(KIND_RValue(&stats.v), (uint32_t)VALUE_OBJECT);
    RValue* generations = stats.v.pObj->FindValue("num_objects_in_generation");
    ASSERT_NE(generations, nullptr);
    ASSERT_EQ(KIND_RValue(generations), (uint32_t)VALUE_ARRAY);
    double counted = 0;
    // Summed over all generations, because the test does not fix which one an object is in.
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) counted += ARRAY_RVAL_RValue(generations, g)->val;
    EXPECT_GE(counted, 2);  // the global object, the container and the statistics struct
    ASSERT_NE(stats.v.pObj->FindValue("num_generations"), nullptr);
    EXPECT_EQ(stats.v.pObj->FindValue("num_generations")->val, 5);
    EXPECT_NE(stats.v.pObj->FindValue("objects_touched"), nullptr);
    EXPECT_NE(stats.v.pObj->FindValue("gc_frame"), nullptr);
}

TEST_F(MiscBuiltins, GameSpeedInFramesOrMicroseconds)
{
    // With 1 as the second argument the speed is in microseconds per frame, with 0 in frames per
    // second: 1000000 / 20000 gives 50.
    Call("game_set_speed", {20000, 1});
    EXPECT_EQ(Num("game_get_speed", {1}), 20000);
    EXPECT_EQ(Num("game_get_speed", {0}), 50);
    Call("game_set_speed", {30, 0});
    EXPECT_EQ(Num("game_get_speed", {0}), 30);
    Call("game_set_speed", {30, 7});
    EXPECT_EQ(Num("game_get_speed", {0}), 30);
    EXPECT_EQ(ErrorOf("game_set_speed", {-1, 0}), "game_set_speed() - game time can't run backwards");
    // Zero is accepted, unlike a negative speed, and reads back as 0.
    Call("game_set_speed", {0, 0});
    EXPECT_EQ(Num("game_get_speed", {0}), 0);
}

TEST_F(MiscBuiltins, AlarmsAndEventsNeedAnInstanceAndAnObject)
{
    // No instance is running the call, so reading an alarm gives -1 and setting one has no effect
    // to check.
    EXPECT_EQ(Num("alarm_get", {0}), -1);
    Call("alarm_set", {0, 5});
    // No current object: event_inherited does nothing and raises nothing.
    Current_Object = -1;
    // ErrorOf gives empty text when nothing was raised.
    EXPECT_EQ(ErrorOf("event_inherited", {}), "");
}

// Whether the struct has a variable of that name.
bool HasMember(const Val& v, const char* name)
{
    if (KIND_RValue(&v.v) != VALUE_OBJECT || !v.v.pObj) return false;
    // Names map to slots for the whole runner, not for each object. A negative slot means the name
    // is not known at all, so no struct can have it.
    int slot = Code_Variable_Find_Slot_From_Name(nullptr, name);
    return slot >= 0 && v.v.pObj->InternalReadVXVar(slot) != nullptr;
}

TEST_F(MiscBuiltins, DebugCommandsActOnTheFirstNameTheyBeginWith)
{
    struct Case {
        const char* command;
        bool* flag;
        bool value;
    };
    // A command matches when it begins with a known name, so the words after "VMTraceOn" are
    // ignored. It does not work the other way round: "Dump" below is only the start of a name and
    // does nothing.
    const Case cases[] = {
        {"VMTraceOn and more", &g_fVMDebug, true},
        {"VMTraceOff", &g_fVMDebug, false},
        {"VMBadRefsIgnore", &g_fJSIgnoreBadRefs, true},
        {"VMBadRefsCrash", &g_fJSIgnoreBadRefs, false},
        {"MultithreadGCOff", &g_TargetMultithreadedGC, false},
        {"MultithreadGCOn", &g_TargetMultithreadedGC, true},
        {"OutputDebugOn", &g_OutputDebugOutput, true},
        {"OutputDebugOff", &g_OutputDebugOutput, false},
        {"BreakOnError", &g_ForceBreakOnError, true},
    };
    // Each flag is first set to the opposite value, so a match afterwards must come from the
    // command.
    for (const Case& c : cases) {
        *c.flag = !c.value;
        Val r = Call("debug_event", {c.command});
        EXPECT_EQ(*c.flag, c.value) << c.command;
        EXPECT_EQ(KIND_RValue(&r.v), (uint32_t)VALUE_OBJECT) << c.command;
    }
    // The table leaves these two flags on, so they are switched off for the tests that follow.
    g_ForceBreakOnError = false;
    g_TargetMultithreadedGC = false;

    EXPECT_TRUE(HasMember(Call("debug_event", {"DumpMemory"}), "totalUsed"));
    EXPECT_FALSE(HasMember(Call("debug_event", {"Dump"}), "totalUsed"));  // too short to name a command

    s_printed.clear();
    // The counts are both returned as a struct and printed, the heading being the first printed
    // line.
    Val report = Call("debug_event", {"ResourceCounts"});
    for (const char* key : {"listCount", "listMaxIndex", "mapCount", "mapMaxIndex", "queueCount", "queueMaxIndex",
                            "gridCount", "gridMaxIndex", "priorityCount", "priorityMaxIndex", "stackCount",
                            "stackMaxIndex", "mpGridCount", "mpGridMaxIndex", "bufferCount", "bufferMaxIndex"})
        EXPECT_TRUE(HasMember(report, key)) << key;
    ASSERT_FALSE(s_printed.empty());
    EXPECT_EQ(s_printed[0], "Resource Counts\n");
}

TEST_F(MiscBuiltins, ExternalDefinitionsAreCheckedBeforeAnyLibraryIsOpened)
{
    // The fifth argument says how many argument types follow. Here it is missing, and in the next
    // call it promises two types while only one is given.
    EXPECT_EQ(ErrorOf("external_define", {"lib.so", "f", 0, 0}), "Wrong number of arguments to external_define()");
    EXPECT_EQ(ErrorOf("external_define", {"lib.so", "f", 0, 0, 2, 0}),
              "Wrong number of arguments to external_define()");
    // The count and the types agree here, but five arguments are too many once one of them has
    // type 1, a string.
    EXPECT_EQ(ErrorOf("external_define", {"lib.so", "f", 0, 0, 5, 0, 0, 0, 0, 1}),
              "DLL functions with more than 4 arguments cannot have string arguments");
    EXPECT_EQ(ErrorOf("external_define", {"lib.so", "f", 0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
              "DLL functions can have at most 16 arguments");
    // The only definition here that passes the argument checks, so its error comes from the
    // library that cannot be opened.
    EXPECT_EQ(ErrorOf("external_define", {"no_such_library.so", "f", 0, 0, 0}), "Error defining an external function.");
    // An id that names no external function gives -1 and no error.
    EXPECT_EQ(Num("external_call", {-1}), -1);
}

TEST_F(MiscBuiltins, TheOverlaySwitchKeepsTheOtherFlags)
{
    // The overlay is the bit of value 2: switching it on turns 1 into 3, and switching it off must
    // leave the 1 in place.
    GraphicsPerf::ms_DisplayFlags = 1;
    Call("show_debug_overlay", {1});
    EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 3u);
    Call("show_debug_overlay", {0});
    EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 1u);
    GraphicsPerf::ms_DisplayFlags = 0;
}

TEST_F(MiscBuiltins, TheCallStackListsFramesInnermostFirst)
{
    // Entries that are not strings are shown as "real N", so the closing number 0 cannot be
    // mistaken for a text.
    auto texts = [](const Val& v) {
        std::vector<std::string> out;
        for (int i = 0; i < Array_GetLength(v.v.pRefArray); ++i) {
            RValue* e = Array_GetEntry(v.v.pRefArray, i);
            out.push_back(KIND_RValue(e) == VALUE_STRING ? VXStringText(e) : "real " + std::to_string(int(e->val)));
        }
        return out;
    };
    EXPECT_EQ(texts(Call("debug_get_callstack", {})), std::vector<std::string>{"real 0"});
    // Each object adds a frame for as long as it is in scope. The line is given from zero and
    // listed from one, so 4 shows as 5, and a frame made without a line shows only its name.
    SVXStackTrace outer("scr_outer", 4);
    SVXStackTrace inner("scr_inner");
    EXPECT_EQ(texts(Call("debug_get_callstack", {})), (std::vector<std::string>{"scr_inner", "scr_outer:5", "real 0"}));
    // The limit counts frames only; the closing 0 is added even when a negative limit leaves none.
    EXPECT_EQ(texts(Call("debug_get_callstack", {1})), (std::vector<std::string>{"scr_inner", "real 0"}));
    EXPECT_EQ(texts(Call("debug_get_callstack", {-3})), std::vector<std::string>{"real 0"});
}

TEST_F(MiscBuiltins, ExtensionOptionsComeFromOptionsIni)
{
    // With no options loaded the error is the same as for a section that does not exist.
    EXPECT_EQ(ErrorOf("extension_get_string", {"store", "key"}),
              "extension_get_string() - Extension not found, extension name not listed with options");
    g_pGameINI = new IniFile();
    g_pGameINI->SetText("[store]\nkey=abc123\n");
    EXPECT_EQ(Str("extension_get_string", {"store", "key"}), "abc123");
    EXPECT_EQ(Str("extension_get_string", {"store", "other"}), "<none>");
    EXPECT_EQ(ErrorOf("extension_get_string", {"elsewhere", "key"}),
              "extension_get_string() - Extension not found, extension name not listed with options");
    EXPECT_EQ(ErrorOf("extension_get_string", {"store"}), "extension_get_string() - should be passed two parameters");
    delete g_pGameINI;
    // The pointer is global, so it is set back to null after the delete; otherwise later code
    // would read a freed object.
    g_pGameINI = nullptr;
}

}  // namespace
