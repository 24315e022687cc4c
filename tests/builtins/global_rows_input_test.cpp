// labels: passes variables
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/platform/input.h"
#include "runner/platform/input_view.h"
#include "variables_fixture.h"

namespace {

// Reaches the built-in variables by row name through the same direct getter and setter for each
// test. The input state behind them is global, so SetUp empties it to keep one test's keys and
// text out of the next.
class InputRows : public VariablesTest {
protected:
    void SetUp() override
    {
        VariablesTest::SetUp();
        IO_Clear();
        IO_String_Set(nullptr);
        IO_Char_Last_Set(0);
    }
    static RValue Get(const char* name)
    {
        RValue r = MakeUnset();
        EXPECT_TRUE(Variable_GetBuiltIn_Direct(nullptr, Row(name), NO_INDEX, &r)) << name;
        return r;
    }
    static double GetNum(const char* name)
    {
        RValue r = Get(name);
        EXPECT_EQ(KIND_RValue(&r), VALUE_REAL) << name;
        double d = r.val;
        FREE_RValue(&r);
        return d;
    }
    static std::string GetText(const char* name)
    {
        RValue r = Get(name);
        EXPECT_EQ(KIND_RValue(&r), VALUE_STRING) << name;
        // A string value without a holder or without text counts as empty, so no null reaches
        // std::string.
        std::string s = r.pRefString && r.pRefString->get() ? r.pRefString->get() : "";
        FREE_RValue(&r);
        return s;
    }
    // Uses up the value: it is freed after the setter returns, whether or not the setter accepted
    // it, so the caller must not touch it again.
    static bool Set(const char* name, RValue v)
    {
        bool ok = Variable_SetBuiltIn_Direct(nullptr, Row(name), NO_INDEX, &v);
        FREE_RValue(&v);
        return ok;
    }
    static RValue Text(const char* t)
    {
        RValue v = MakeUnset();
        VXCreateString(&v, t);
        return v;
    }
};

TEST_F(InputRows, MouseAndKeysReadTheInputOfTheStep)
{
    View_ClearKeys();
    g_MouseX = 12;
    g_MouseY = 30;
    View_MouseButton(2, true);
    FakeKeyDown(65);
    // The mouse and key state is put in place first, because starting the step is what turns it
    // into the values the rows report.
    IO_Start_Step();
    EXPECT_EQ(GetNum("mouse_x"), 12.0);
    EXPECT_EQ(GetNum("mouse_y"), 30.0);
    EXPECT_EQ(GetNum("mouse_button"), 2.0);
    EXPECT_EQ(GetNum("mouse_lastbutton"), 0.0);  // the button of the step before
    EXPECT_EQ(GetNum("keyboard_key"), 65.0);
    EXPECT_EQ(GetNum("keyboard_lastkey"), 65.0);
}

TEST_F(InputRows, SettersStoreRoundedNumbers)
{
    struct Case {
        const char* name;
        // Ties go to the even number: 2.5 becomes 2 but 3.5 becomes 4.
        double in, out;
    } cases[] = {{"mouse_button", 2.5, 2},
                 {"mouse_lastbutton", 3.5, 4},
                 {"keyboard_key", 65.4, 65},
                 {"keyboard_lastkey", 0.6, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Set(c.name, MakeReal(c.in))) << c.name;
        EXPECT_EQ(GetNum(c.name), c.out) << c.name;
    }
}

TEST_F(InputRows, LastCharTakesTheFirstLetterAndReadsAsUtf8)
{
    ASSERT_TRUE(Set("keyboard_lastchar", Text("hello")));
    EXPECT_EQ(GetText("keyboard_lastchar"), "h");
    ASSERT_TRUE(Set("keyboard_lastchar", MakeReal(66)));  // not a string: nothing changes
    EXPECT_EQ(GetText("keyboard_lastchar"), "h");
    // 0xE9 is one character code above ASCII, so reading it as UTF-8 takes two bytes, C3 A9.
    IO_Char_Last_Set(0xE9);
    EXPECT_EQ(GetText("keyboard_lastchar"), "\xC3\xA9");
}

TEST_F(InputRows, KeyboardStringIsTheTypedTextAndNonTextEmptiesIt)
{
    ASSERT_TRUE(Set("keyboard_string", Text("abc")));
    EXPECT_EQ(GetText("keyboard_string"), "abc");
    EXPECT_STREQ(IO_String_Get(), "abc");
    // Unlike keyboard_lastchar, which keeps its value when given a number, this row is emptied by
    // one.
    ASSERT_TRUE(Set("keyboard_string", MakeReal(1)));
    EXPECT_EQ(GetText("keyboard_string"), "");
}

}  // namespace
