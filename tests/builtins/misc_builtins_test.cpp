// labels: string_builtins misc
// The miscellaneous built-ins: their registration order, debug output in pieces, the
// collector's controls and statistics, and game speed.
#include <string>
#include <vector>

#include "runner/builtins/misc_builtins.h"
#include "runner/core/console.h"
#include "runner/core/gc.h"
#include "runner/core/timing.h"
#include "runner/instance/run_state.h"
#include "tests/builtins/builtin_call.h"

namespace {

std::vector<std::string> s_printed;
void Capture(const char* text, bool) { s_printed.push_back(text); }

class MiscBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        g_isPelk = true;
        if (!registered) InitMiscFunctions();
        registered = true;
    }
    void SetUp() override
    {
        BuiltinCall::SetUp();
        s_printed.clear();
        g_pConsoleSink = Capture;
        g_fInhibitDefaultOutput = true;
    }
    void TearDown() override
    {
        g_pConsoleSink = nullptr;
        g_fInhibitDefaultOutput = false;
        g_GameTimer.SetFrameRate(0);
        BuiltinCall::TearDown();
    }
};

TEST_F(MiscBuiltins, RegisteredInOrderWithTheirCounts)
{
    const struct {
        const char* name;
        int argc;
    } expected[] = {
        {"event_inherited", 0},
        {"event_perform", 2},
        {"event_user", 1},
        {"event_perform_object", 3},
        {"show_debug_message", 1},
        {"alarm_set", 2},
        {"alarm_get", 1},
        {"variable_global_exists", 1},
        {"variable_global_set", 2},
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
    };
    int last = -1;
    for (const auto& e : expected) {
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(e.name, &id)) << e.name;
        EXPECT_GT(id, last) << e.name;
        EXPECT_EQ(the_functions[id].f_argnumb, e.argc) << e.name;
        last = id;
    }
    int first = -1, end = -1, dateFirst = -1, dateEnd = -1;
    Code_Function_Find("event_inherited", &first);
    Code_Function_Find("game_get_speed", &end);
    Code_Function_Find("date_current_datetime", &dateFirst);
    Code_Function_Find("date_get_timezone", &dateEnd);
    EXPECT_EQ(dateEnd - dateFirst + 1, 43);
    EXPECT_EQ(end - first + 1, 4 + 1 + 2 + 3 + 6 + 3 + 43 + 2);
}

TEST_F(MiscBuiltins, DebugMessagesAbove1024BytesGoOutInPieces)
{
    Call("show_debug_message", {std::string(2500, 'a')});
    ASSERT_EQ(s_printed.size(), 3u);
    EXPECT_EQ(s_printed[0], std::string(1023, 'a'));
    EXPECT_EQ(s_printed[1], std::string(1023, 'a'));
    EXPECT_EQ(s_printed[2], std::string(454, 'a') + "\n");

    s_printed.clear();
    Call("show_debug_message", {std::string(1024, 'b')});
    ASSERT_EQ(s_printed.size(), 1u);
    EXPECT_EQ(s_printed[0], std::string(1024, 'b') + "\n");

    // Far beyond the console's own line buffer: nothing is cut off.
    s_printed.clear();
    Call("show_debug_message", {std::string(10000, 'c')});
    std::string joined;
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
    Call("gc_target_frame_time", {-5});
    EXPECT_EQ(Call("gc_get_target_frame_time", {}).v.v64, 0);
    Call("gc_target_frame_time", {250});
    EXPECT_EQ(Call("gc_get_target_frame_time", {}).v.v64, 250);
    Call("gc_enable", {0});
    EXPECT_EQ(Num("gc_is_enabled", {}), 0);
    Call("gc_enable", {1});
    EXPECT_EQ(Num("gc_is_enabled", {}), 1);
    g_fForceSingleGC = false;
    Call("gc_collect", {});
    EXPECT_TRUE(g_fForceSingleGC);
    EXPECT_EQ(g_GenToCollect, 3);
    g_fForceSingleGC = false;

    Val stats = Call("gc_get_stats", {});
    ASSERT_EQ(KIND_RValue(&stats.v), (uint32_t)VALUE_OBJECT);
    RValue* generations = stats.v.pObj->FindValue("num_objects_in_generation");
    ASSERT_NE(generations, nullptr);
    ASSERT_EQ(KIND_RValue(generations), (uint32_t)VALUE_ARRAY);
    double counted = 0;
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) counted += ARRAY_RVAL_RValue(generations, g)->val;
    EXPECT_GE(counted, 2);  // the global object, the container and the statistics struct
    ASSERT_NE(stats.v.pObj->FindValue("num_generations"), nullptr);
    EXPECT_EQ(stats.v.pObj->FindValue("num_generations")->val, 5);
    EXPECT_NE(stats.v.pObj->FindValue("objects_touched"), nullptr);
    EXPECT_NE(stats.v.pObj->FindValue("gc_frame"), nullptr);
}

TEST_F(MiscBuiltins, GameSpeedInFramesOrMicroseconds)
{
    Call("game_set_speed", {20000, 1});
    EXPECT_EQ(Num("game_get_speed", {1}), 20000);
    EXPECT_EQ(Num("game_get_speed", {0}), 50);
    Call("game_set_speed", {30, 0});
    EXPECT_EQ(Num("game_get_speed", {0}), 30);
    Call("game_set_speed", {30, 7});
    EXPECT_EQ(Num("game_get_speed", {0}), 30);
    EXPECT_EQ(ErrorOf("game_set_speed", {-1, 0}), "game_set_speed() - game time can't run backwards");
    Call("game_set_speed", {0, 0});
    EXPECT_EQ(Num("game_get_speed", {0}), 0);
}

TEST_F(MiscBuiltins, AlarmsAndEventsNeedAnInstanceAndAnObject)
{
    EXPECT_EQ(Num("alarm_get", {0}), -1);
    Call("alarm_set", {0, 5});
    // No current object: event_inherited does nothing and raises nothing.
    Current_Object = -1;
    EXPECT_EQ(ErrorOf("event_inherited", {}), "");
}

}  // namespace
