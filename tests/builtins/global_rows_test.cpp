// labels: variables
#include <cmath>
#include <cstring>
#include <ctime>

#include "runner/builtins/global_state.h"
#include "runner/vm/vm_arguments.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/core/timing.h"
#include "variables_fixture.h"

class GlobalRows : public VariablesTest {
protected:
    // Reads a global row (the instance does not matter to them).
    static RValue Get(const char* name, int index = NO_INDEX)
    {
        RValue r = MakeUnset();
        EXPECT_TRUE(Variable_GetBuiltIn_Direct(nullptr, Row(name), index, &r)) << name;
        return r;
    }
    static double GetNum(const char* name, int index = NO_INDEX)
    {
        // The kind is not checked, so this is only for rows known to hold a real; tests of other
        // kinds use Get.
        RValue r = Get(name, index);
        double d = r.val;
        FREE_RValue(&r);
        return d;
    }
    // Frees the value after the setter has seen it, so any reference the setter wants to keep must
    // be its own.
    static bool Set(const char* name, RValue v, int index = NO_INDEX)
    {
        bool ok = Variable_SetBuiltIn_Direct(nullptr, Row(name), index, &v);
        FREE_RValue(&v);
        return ok;
    }
};

TEST_F(GlobalRows, LivesAndHealthRaiseTheirEventsOnTheWayDown)
{
    Spawn(0);
    int noMoreLives = 0, noMoreHealth = 0;
    Define(0, ev_other, 6, [&](CInstance*, CInstance*) { ++noMoreLives; });
    Define(0, ev_other, 9, [&](CInstance*, CInstance*) { ++noMoreHealth; });
    struct {
        double from, to, stored;
        // The event belongs to the step from above zero to zero or below. 1 to 0 raises it, 0 to
        // -1 does not because the count was already down, and 3 to 0.4 does because 0.4 is stored
        // as 0.
        int events;
    } lives[] = {{1, 0, 0, 1}, {0, -1, -1, 0}, {3, 0.4, 0, 1}, {3, 2.5, 2, 0}};
    for (const auto& c : lives) {
        // The starting value is written straight to the variable, past the setter, so that
        // preparing a case cannot raise the event being counted.
        Lives = static_cast<int>(c.from);
        noMoreLives = 0;
        ASSERT_TRUE(Set("lives", MakeReal(c.to)));
        EXPECT_EQ(GetNum("lives"), c.stored) << c.from << "->" << c.to;
        EXPECT_EQ(noMoreLives, c.events) << c.from << "->" << c.to;
    }
    struct {
        double from, to;
        int events;
    } health[] = {{5, 0, 1}, {5, 5.5, 0}, {0, -3, 0}, {0.5, -0.25, 1}};
    for (const auto& c : health) {
        Health = c.from;
        noMoreHealth = 0;
        ASSERT_TRUE(Set("health", MakeReal(c.to)));
        EXPECT_EQ(GetNum("health"), c.to);  // fractions kept
        EXPECT_EQ(noMoreHealth, c.events) << c.from << "->" << c.to;
    }
}

TEST_F(GlobalRows, ScoreRoundsHalfToEven)
{
    struct {
        double in, out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-0.5, 0}, {7.49, 7}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Set("score", MakeReal(c.in)));
        EXPECT_EQ(GetNum("score"), c.out) << c.in;
    }
    RValue text = MakeUndefined();
    VXCreateString(&text, "12");
    // Text is accepted too and is converted to its number before it is stored.
    ASSERT_TRUE(Set("score", text));
    EXPECT_EQ(Score, 12);
}

TEST_F(GlobalRows, TransitionKindFallsBackToZeroWithAConsoleLine)
{
    // The assignment succeeds although the value is not kept; the row reads 0 and the console line
    // is the only sign.
    ASSERT_TRUE(Set("transition_kind", MakeReal(3)));
    EXPECT_EQ(GetNum("transition_kind"), 0);
    EXPECT_NE(console.text.find("BUG: Room transitions don't function well - setting to 0"), std::string::npos);
    ASSERT_TRUE(Set("transition_steps", MakeReal(9)));
    EXPECT_EQ(GetNum("transition_steps"), 0);
}

TEST_F(GlobalRows, FixedValues)
{
    RValue r = Get("pointer_invalid");
    EXPECT_EQ(r.kind, VALUE_PTR);
    EXPECT_EQ(r.v64, -1);
    r = Get("pointer_null");
    EXPECT_EQ(r.kind, VALUE_PTR);
    EXPECT_EQ(r.v64, 0);
    EXPECT_EQ(Get("undefined").kind, VALUE_UNDEFINED);
    r = Get("NaN");
    uint64_t bits;
    // NaN compares unequal even to itself, so its bits are compared: the quiet NaN with a clear
    // sign.
    std::memcpy(&bits, &r.val, sizeof bits);
    EXPECT_EQ(bits, 0x7FF8000000000000ull);
    EXPECT_EQ(GetNum("infinity"), INFINITY);
}

// A test's fixed date is what the date rows read, and it moves with the fixed clock; with the
// real clock given back they read the system's date again.
TEST_F(GlobalRows, DateRowsReadTheFixedDateAsTheClockMoves)
{
    std::tm start{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and the row has to read 3.
    // The -1 lets mktime work out daylight saving itself.
    start.tm_year = 2024 - 1900, start.tm_mon = 2, start.tm_mday = 5, start.tm_hour = 9, start.tm_min = 7;
    start.tm_sec = 59, start.tm_isdst = -1;
    Timing_SetFixedFrame(500000);
    Timing_SetFixedDate(int64_t(std::mktime(&start)));
    const char* rows[] = {"current_year", "current_month",  "current_day",
                          "current_hour", "current_minute", "current_second"};
    // Each frame adds half a second to 9:07:59. Frame 1 is at 59.5 and still reads 59; frame 2
    // reaches the full minute, so the seconds drop to 0 and the minute becomes 8.
    const double at[][6] = {{2024, 3, 5, 9, 7, 59}, {2024, 3, 5, 9, 7, 59}, {2024, 3, 5, 9, 8, 0}};
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 6; ++i) EXPECT_EQ(GetNum(rows[i]), at[frame][i]) << rows[i] << " at frame " << frame;
        Timing_AdvanceFixedFrame();
    }
    // A frame length of 0 hands the clock back, so the year must now come from the system and be
    // later than the fixed one.
    Timing_SetFixedFrame(0);
    EXPECT_GT(GetNum("current_year"), 2024);
}

// Argument writes stay inside the argument array the call was given.
TEST_F(GlobalRows, ArgumentsReadAndWriteOnlyWhatWasPassed)
{
    RValue args[2] = {MakeReal(10), MakeReal(20)};
    Argument = args;
    g_ArgumentCount = 2;
    EXPECT_EQ(GetNum("argument_count"), 2);
    EXPECT_EQ(GetNum("argument", 1), 20);
    EXPECT_EQ(GetNum("argument0"), 10);
    // A numbered row past the count reads as undefined, whereas the indexed row below raises an
    // error for the same position.
    EXPECT_EQ(Get("argument2").kind, VALUE_UNDEFINED);
    RValue r = MakeUnset();
    for (int index : {2, -1, 15})
        EXPECT_EQ(ErrorOf([&] { Variable_GetBuiltIn_Direct(nullptr, Row("argument"), index, &r); }),
                  "illegal access of argument, argument is not provided to script");
    EXPECT_TRUE(Set("argument1", MakeReal(21)));
    EXPECT_EQ(args[1].val, 21);
    // Reading and writing differ: a write with an index outside 0..15 lands in argument 0, while a
    // read with -1 was an error.
    EXPECT_TRUE(Set("argument", MakeReal(11), 99));  // outside 0..15: argument 0
    EXPECT_EQ(args[0].val, 11);
    // Past the arguments passed nothing is written (the array has two cells).
    EXPECT_FALSE(Set("argument", MakeReal(5), 7));
    EXPECT_FALSE(Set("argument15", MakeReal(5)));
    EXPECT_EQ(args[0].val, 11);
    EXPECT_EQ(args[1].val, 21);
    // Argument points at a local array, so it is cleared before the array goes away.
    Argument = nullptr;
    g_ArgumentCount = 0;
    EXPECT_FALSE(Set("argument", MakeReal(1), 0));
}

TEST_F(GlobalRows, RoomRowsWithAndWithoutARoom)
{
    Spawn(0);
    EXPECT_EQ(GetNum("instance_count"), 1);
    ASSERT_TRUE(Set("room_persistent", MakeReal(0.6)));
    EXPECT_TRUE(room.m_persistent);
    EXPECT_EQ(GetNum("room_persistent"), 1);
    // From here on there is no room. Each row has its own fallback, -1 for the room width, 0 for
    // counts and sizes, -4 for an instance id, and none of them is an error.
    g_pRunInstances = nullptr;
    EXPECT_EQ(GetNum("instance_count"), 0);
    EXPECT_EQ(GetNum("instance_id", 0), -4);
    EXPECT_EQ(GetNum("room_width"), -1);
    EXPECT_EQ(GetNum("background_width"), 0);
    EXPECT_EQ(GetNum("view_camera"), 0);
    RValue caption = Get("room_caption");
    EXPECT_STREQ(VXStringText(&caption), "");
    FREE_RValue(&caption);
    EXPECT_TRUE(Set("room_persistent", MakeReal(0)));
    EXPECT_TRUE(room.m_persistent);  // no room: nothing changes
    // 0.4 is above zero but is still refused, so the limit applies to the whole number it turns
    // into. The check comes even without a room.
    EXPECT_EQ(ErrorOf([&] { Set("room_speed", MakeReal(0.4)); }), "Trying to set the room speed to a value <= 0.");
}

TEST_F(GlobalRows, CaptionsShareTheAssignedTextAndRefuseOtherKinds)
{
    RValue text = MakeUndefined();
    VXCreateString(&text, "Points: ");
    RefString* holder = text.pRefString;
    RValue copy = MakeUndefined();
    COPY_RValue(&copy, &text);
    ASSERT_TRUE(Set("caption_score", copy));
    // The same holder, not an equal text: the caption shares the string by reference.
    EXPECT_EQ(Score_Caption, holder);
    ASSERT_TRUE(Set("caption_score", MakeReal(5)));
    RValue r = Get("caption_score");
    EXPECT_STREQ(VXStringText(&r), "Points: ");
    FREE_RValue(&r);
    FREE_RValue(&text);
    // text and copy each held a reference. Set freed the copy and the line above freed text, which
    // leaves just the one the caption took.
    EXPECT_EQ(holder->count(), 1);  // only the caption keeps it
    Score_Caption->dec();
    // The last reference is gone, so the global must not keep pointing at the holder when the next
    // test runs.
    Score_Caption = nullptr;
}

TEST_F(GlobalRows, FoldersEndInASeparator)
{
    for (const char* n : {"working_directory", "temp_directory", "program_directory", "game_save_id"}) {
        RValue r = Get(n);
        // The text belongs to r, so r is freed only after the last character has been checked.
        const char* t = VXStringText(&r);
        ASSERT_NE(t, nullptr) << n;
        size_t len = std::strlen(t);
        ASSERT_GT(len, 0u) << n;
        EXPECT_TRUE(t[len - 1] == '/' || t[len - 1] == '\\') << n;
        FREE_RValue(&r);
    }
}

TEST_F(GlobalRows, ShowFlagsAndErrorState)
{
    Score_ShowCaptionSet = false;
    ASSERT_TRUE(Set("show_lives", MakeReal(1)));
    // show_lives leaves this mark alone; assigning show_score sets it, even when the value
    // assigned is false.
    EXPECT_FALSE(Score_ShowCaptionSet);
    ASSERT_TRUE(Set("show_score", MakeReal(0.4)));
    EXPECT_FALSE(Score_ShowCaption);  // 0.4 rounds to 0
    EXPECT_TRUE(Score_ShowCaptionSet);
    // These are truth values with the limit at 0.5: 0.5 counts as true, where rounding half to
    // even, as score does, would give 0.
    ASSERT_TRUE(Set("error_occurred", MakeReal(0.5)));
    EXPECT_EQ(GetNum("error_occurred"), 1);
    ASSERT_TRUE(Set("error_occurred", MakeReal(0.49)));
    EXPECT_EQ(GetNum("error_occurred"), 0);
}
