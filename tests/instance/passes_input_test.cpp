// labels: passes instance
#include <string>
#include <vector>

#include "tests/instance/passes_fixture.h"

namespace {

// Feeds fake keys, mouse buttons and wheel turns to the input state and checks which events
// HandleKeyboard and HandleMouse raise, for which instances and in what order. IO_Start_Step has
// to run between a change of input and the handlers, since it turns what has arrived into the
// state of this step and ends the presses of the last one. Handlers append to the log, so the
// expected strings check order as well as content.
class InputPass : public PassTest {
protected:
    // One frame of input. The log is cleared first, so Joined gives the events of this step alone.
    void Step()
    {
        log.clear();
        IO_Start_Step();
        HandleKeyboard();
        HandleMouse();
    }
};

TEST_F(InputPass, KeyboardEventsByKeyState)
{
    struct Case {
        const char* name;
        int key;
        bool down, up;  // down this step; released this step after having been down
        const char* expect;
    } cases[] = {
        {"nothing held", -1, false, false, "key0:1 press0:1 release0:1"},
        {"A pressed", 65, true, false, "key65:1 press65:1 key1:1 press1:1 release0:1"},
        {"A released", 65, false, true, "release65:1 key0:1 press0:1 release1:1"},
        {"code above the lists", 200, true, false, "key1:1 press1:1 release0:1"},
    };
    MakeObject(0);
    // Subtype 0 stands for no key in that state and 1 for some key, judged separately for held,
    // pressed and released. With A newly down, held and pressed give 65 and then 1, while release
    // gives 0.
    for (int s : {0, 1, 65}) {
        Log(0, ev_keyboard, s, "key" + std::to_string(s));
        Log(0, ev_keypress, s, "press" + std::to_string(s));
        Log(0, ev_keyrelease, s, "release" + std::to_string(s));
    }
    Lists();
    Spawn(0, 1);
    for (const Case& c : cases) {
        IO_Clear();
        View_ClearKeys();
        if (c.up) {
            // The key goes down before one step start and up before the next, so the second step
            // sees the release of a key that was held.
            FakeKeyDown(c.key);
            IO_Start_Step();
            FakeKeyUp(c.key);
        } else if (c.down) {
            FakeKeyDown(c.key);
        }
        IO_Start_Step();
        log.clear();
        HandleKeyboard();
        EXPECT_EQ(Joined(), c.expect) << c.name;
    }
}

// The keys are raised in order one by one, whichever eight they fall in, each read as it stands
// when its turn comes: an event may press a key after its own, in its eight or a later one.
TEST_F(InputPass, KeysAreRaisedInOrderEachReadWhenReached)
{
    struct Case {
        const char* name;
        std::vector<int> down;
        const char* expect;
    } cases[] = {
        {"the first key of the lists", {8}, "key8 key1"},
        {"the last and first of two eights", {15, 16}, "key15 key16 key1"},
        {"far apart", {23, 24, 128}, "key23 key24 key128 key1"},
        {"an event presses a later key of its eight and of a later eight",
         {9},
         "key9 key12 press12 key40 press40 key1"},
        {"an event presses an earlier key", {41}, "key41 key1"},
    };
    MakeObject(0);
    for (int k : {8, 15, 16, 23, 24, 128, 12, 40}) Log(0, ev_keyboard, k, "key" + std::to_string(k));
    for (int k : {12, 40}) Log(0, ev_keypress, k, "press" + std::to_string(k));
    Log(0, ev_keyboard, 1, "key1");
    Define(0, ev_keyboard, 9, [this](CInstance*, CInstance*) {
        log.push_back("key9");
        // Set directly while the pass is running. Key 12 is in the same eight as 9 (8 to 15) and
        // 40 in a later one (40 to 47). Both are still ahead, so each gets its keyboard and its
        // press event in this same pass.
        IO_KeyPressed[12] = IO_KeyPressed[40] = true;
    });
    Define(0, ev_keyboard, 41, [this](CInstance*, CInstance*) {
        log.push_back("key41");
        // Key 16 was passed before 41 was reached, so it raises nothing in this pass.
        IO_KeyPressed[16] = true;
    });
    Lists();
    Spawn(0, 1);
    for (const Case& c : cases) {
        IO_Clear();
        View_ClearKeys();
        IO_Start_Step();
        for (int k : c.down) FakeKeyDown(k);
        IO_Start_Step();
        log.clear();
        HandleKeyboard();
        std::string got;
        // Cuts off the instance id. The handlers of 9 and 41 log no colon, and for them find gives
        // npos, which keeps the whole name.
        for (const std::string& e : log) got += (got.empty() ? "" : " ") + e.substr(0, e.find(':'));
        EXPECT_EQ(got, c.expect) << c.name;
    }
}

TEST_F(InputPass, HeldKeyKeepsItsKeyboardEventButPressesOnce)
{
    MakeObject(0);
    Log(0, ev_keyboard, 65, "key");
    Log(0, ev_keypress, 65, "press");
    Lists();
    Spawn(0, 1);
    FakeKeyDown(65);
    Step();
    EXPECT_EQ(Joined(), "key:1 press:1");
    // The key is still down but the press lasted one step, so only the keyboard event comes again.
    Step();
    EXPECT_EQ(Joined(), "key:1");
}

TEST_F(InputPass, ButtonEventsNeedTheMouseOverTheInstanceGlobalOnesDoNot)
{
    MakeObject(0);
    Log(0, ev_mouse, 0, "left");
    Log(0, ev_mouse, 3, "none");
    Log(0, ev_mouse, 4, "lpress");
    Log(0, ev_mouse, 7, "lrelease");
    Log(0, ev_mouse, 12, "gpress");
    Log(0, ev_mouse, 13, "grelease");
    Log(0, ev_mouse, 50, "gleft");
    Log(0, ev_mouse, 60, "wheelup");
    Lists();
    int spr = Square();
    SpawnAt(0, 0, 0, spr)->i_id = 1;
    // Two squares, with the mouse at (5, 5) over the first only. Events that name just instance 1
    // needed the mouse over it; those that name both did not.
    SpawnAt(0, 100, 100, spr)->i_id = 2;
    MouseAt(5, 5);
    Step();
    EXPECT_EQ(Joined(), "none:1");
    View_MouseButton(1, true);
    Step();
    // A held button replaces the "none" event, and held events come before pressed ones.
    EXPECT_EQ(Joined(), "left:1 gleft:1 gleft:2 lpress:1 gpress:1 gpress:2");
    View_MouseButton(1, false);
    View_Wheel(1);
    Step();
    EXPECT_EQ(Joined(), "none:1 lrelease:1 grelease:1 grelease:2 wheelup:1 wheelup:2");
}

TEST_F(InputPass, TwoButtonsPressedTogetherRaiseGlobalPressTwice)
{
    MakeObject(0);
    Log(0, ev_mouse, 12, "gpress");
    Lists();
    Spawn(0, 1);
    View_MouseButton(1, true);
    View_MouseButton(2, true);
    Step();
    // The global press is raised once for each button that went down, not once for each step.
    EXPECT_EQ(Joined(), "gpress:1 gpress:1");
}

TEST_F(InputPass, EnterAndLeaveFireOnceWhenTheStateFlips)
{
    MakeObject(0);
    Log(0, ev_mouse, 10, "enter");
    Log(0, ev_mouse, 11, "leave");
    Lists();
    int spr = Square();
    MouseAt(5, 5);
    // A new instance counts as not having the mouse over it, so being made under the pointer gives
    // an enter event on the first step.
    SpawnAt(0, 0, 0, spr)->i_id = 1;  // made under the mouse
    SpawnAt(0, 50, 50, spr)->i_id = 2;  // made away from it
    Step();
    EXPECT_EQ(Joined(), "enter:1");
    Step();
    EXPECT_EQ(Joined(), "");
    MouseAt(55, 55);
    Step();
    // All enter events come before the leave events, so instance 2 is logged ahead of instance 1.
    EXPECT_EQ(Joined(), "enter:2 leave:1");
    Step();
    EXPECT_EQ(Joined(), "");
}

TEST_F(InputPass, MousePassRestsWhileTheWindowIsHidden)
{
    MakeObject(0);
    Log(0, ev_mouse, 3, "none");
    Lists();
    int spr = Square();
    MouseAt(5, 5);
    SpawnAt(0, 0, 0, spr)->i_id = 1;
    // The fixture's SetUp turns this on again for the next test.
    g_Visible = false;
    Step();
    EXPECT_EQ(Joined(), "");
}

}  // namespace
