// labels: input
// The input state between the view's writes and the step's copy: edges in the right steps, the
// typed string's rules, and codes outside the arrays ignored wherever they are written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/platform/input.h"
#include "runner/platform/input_view.h"
#include "runner/platform/virtual_keys.h"

namespace {

// Feeds key, button, text and touch events through the View_ and FakeKey calls, lets IO_Start_Step
// copy them into the state scripts read, and checks that state through the IO_ getters. The order
// matters: what is fed shows up only after the next step, and pressed and released edges last for
// that step alone. The state is global, so the fixture initialises and clears it before a test and
// shuts it down after. A few tests skip the feeding and work directly on the arrays, the virtual
// key table or the saved bytes.
class InputState : public ::testing::Test {
protected:
    void SetUp() override
    {
        IO_Init();
        View_ClearKeys();
        g_DoMouseButton_Last = 0;
    }
    void TearDown() override { IO_Quit(); }
};

TEST_F(InputState, KeyEdgesLastOneStep)
{
    struct Step {
        // Downs are fed before ups, so a code in both lists is a tap that begins and ends inside
        // one step.
        std::vector<int> downs, ups;  // fed before the step
        bool down, pressed, released;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"pressed and released between two steps", {{{65}, {65}, false, true, true}, {{}, {}, false, false, false}}},
        {"held across steps",
         {{{65}, {}, true, true, false},
          {{}, {}, true, false, false},
          {{}, {65}, false, false, true},
          {{}, {}, false, false, false}}},
    };
    for (const Case& c : cases) {
        // gtest runs SetUp once for the whole test, so it is called again here to keep one case's
        // held keys and edges out of the next.
        SetUp();
        int n = 0;
        for (const Step& s : c.steps) {
            for (int k : s.downs) View_KeyDown(k, false);
            for (int k : s.ups) View_KeyUp(k);
            IO_Start_Step();
            // After a tap the key is already up when the step copies it, so down is false while
            // pressed and released are both true: edges are kept apart from the held state.
            EXPECT_EQ(IO_Key_Down(65), s.down) << c.name << " step " << n;
            EXPECT_EQ(IO_Key_Pressed(65), s.pressed) << c.name << " step " << n;
            EXPECT_EQ(IO_Key_Released(65), s.released) << c.name << " step " << n;
            ++n;
        }
    }
}

TEST_F(InputState, Code255NeverReachesTheScriptHalf)
{
    // The key is never let go, so a false answer below cannot come from a release.
    View_KeyDown(255, false);
    IO_Start_Step();
    EXPECT_FALSE(IO_Key_Down(255));
    EXPECT_FALSE(IO_Key_Pressed(255));
}

TEST_F(InputState, CurrentButtonIsTheHighestHeldAndLastIsTheStepBefore)
{
    View_MouseButton(1, true);
    View_MouseButton(3, true);
    IO_Start_Step();
    EXPECT_EQ(IO_Button_Current_Get(0), 3);
    EXPECT_TRUE(IO_Button_Pressed(3, 0));
    View_MouseButton(3, false);
    IO_Start_Step();
    EXPECT_EQ(IO_Button_Current_Get(0), 1);
    EXPECT_EQ(IO_Button_Last_Get(0), 3);
    EXPECT_TRUE(IO_Button_Released(3, 0));
    // Button 1 becomes the current button again, but it was already down in the step before, so
    // that is no new press.
    EXPECT_FALSE(IO_Button_Pressed(1, 0));
}

TEST_F(InputState, TypedStringRules)
{
    // Backspace on an empty string is typed; return only clears the last character.
    View_AppendToIOString(127);
    View_AppendToIOString('x');
    View_AppendToIOString(13);
    IO_Start_Step();
    // The first 127 finds an empty string and is stored, 'x' follows it, and 13 adds nothing but
    // sets the last character to 0. The hex escape ends at 'x', which is no hex digit.
    EXPECT_EQ(std::string(IO_String_Get()), "\x7Fx");
    EXPECT_EQ(IO_Char_Last_Get(), 0);
    // The string now holds two characters, so this 127 erases the 'x' instead of being stored.
    View_AppendToIOString(127);
    IO_Start_Step();
    EXPECT_EQ(std::string(IO_String_Get()), "\x7F");
    EXPECT_EQ(IO_Char_Last_Get(), 127);

    // The 1024th character starts the string again from the 1023rd.
    IO_String_Set(nullptr);
    for (int i = 0; i < 1023; ++i) View_AppendToIOString('a' + i % 26);
    // 1022 % 26 is 8, so the 1023rd character is 'i' and the string after the overflow is "iZ",
    // with a count of 2.
    int last = 'a' + 1022 % 26;
    View_AppendToIOString('Z');
    IO_Start_Step();
    EXPECT_EQ(std::string(IO_String_Get()), std::string(1, char(last)) + "Z");
    EXPECT_EQ(g_IO_String_Curr, 2);
}

TEST_F(InputState, StringSetKeepsAtMost1024CodePoints)
{
    std::string text(2000, 'q');
    text += "\xC3\xA9";
    IO_String_Set(text.c_str());
    EXPECT_EQ(g_IO_String_Curr, 1024);
    // strlen counts bytes; it matches the 1024 code points only because the two-byte character at
    // the end was cut off and one-byte letters remain.
    EXPECT_EQ(std::strlen(IO_String_Get()), 1024u);
    IO_String_Set("\xC3\xA9t\xC3\xA9");
    // Five bytes but three code points: the count follows characters, not bytes.
    EXPECT_EQ(g_IO_String_Curr, 3);
    EXPECT_STREQ(IO_String_Get(), "\xC3\xA9t\xC3\xA9");
}

TEST_F(InputState, WritesOutsideTheArraysAreIgnored)
{
    // Each of these once indexed the arrays with the code as given.
    FakeKeyDown(300);
    FakeKeyDown(-5);
    FakeKeyUp(256);
    // A tap of 65 would normally show as pressed. The loop below wants no code pressed at all, so
    // a key mapped outside the arrays must vanish and not fall back to its own code.
    IO_Keymap_Set(65, 300);
    View_KeyDown(65, false);
    View_KeyUp(65);
    IO_Keymap_Set(66, -1);
    FakeKeyDown(66);
    View_MouseButton(0, true);
    View_MouseButton(6, true);
    IO_Button_Current_Set(6, 0);
    IO_Button_Last_Set(-1, 0);
    // Button 1 is valid here; the device number 10 is what lies outside.
    IO_Button_Current_Set(1, 10);
    IO_Key_Clear(256);
    IO_Button_Clear(6, 0);
    IO_Key_Current_Set(999);
    IO_Start_Step();
    for (int k = 0; k < IO_KEY_COUNT; ++k) ASSERT_FALSE(IO_Key_Down(k) || IO_Key_Pressed(k)) << k;
    EXPECT_EQ(g_DoMouseButton, 0);
    EXPECT_EQ(IO_Button_Current_Get(0), 0);
    EXPECT_EQ(IO_Button_Last_Get(0), 0);
    EXPECT_EQ(IO_Key_Current_Get(), 0);
    // A code outside the map comes back unchanged.
    EXPECT_EQ(IO_Keymap_Get(300), 300);
    EXPECT_FALSE(IO_Key_Down(300));
}

TEST_F(InputState, KeyMapReportsTheMappedCode)
{
    IO_Keymap_Set(65, 66);
    View_KeyDown(65, false);
    IO_Start_Step();
    EXPECT_TRUE(IO_Key_Down(66));
    EXPECT_FALSE(IO_Key_Down(65));
    EXPECT_EQ(IO_Key_Current_Get(), 66);
}

TEST_F(InputState, ClearTouchesDeviceZeroOnly)
{
    // The second index is the button number less one: slot 0 is the button that IO_Button_Down(1,
    // 3) asks about.
    IO_ButtonDown[3][0] = true;
    IO_CurrentButton[3] = 1;
    IO_ButtonDown[0][0] = true;
    IO_Clear();
    EXPECT_TRUE(IO_Button_Down(1, 3));
    EXPECT_EQ(IO_Button_Current_Get(3), 1);
    EXPECT_FALSE(IO_Button_Down(1, 0));
    // IO_Clear leaves device 3 as it was, so the button set above is cleared by hand.
    IO_Button_Clear_All(3);
}

TEST_F(InputState, RawRecordRoundTripsTheScriptHalf)
{
    View_KeyDown(39, false);
    View_MouseButton(2, true);
    g_MouseX = 17;
    g_MouseY = 23;
    View_AppendToIOString('k');
    IO_Start_Step();
    std::vector<uint8_t> record(IO_RAW_RECORD_SIZE);
    IO_Raw_Write(record.data());
    // Wiped first, so that whatever the checks find can only have come from the record.
    IO_Clear();
    g_MouseX = g_MouseY = 0;
    // The down bytes start at 4 + 4100 + 8 = 4112, so key 40 lies at 4152. That key was never
    // pressed, so only this byte can make it read as down.
    record[4 + 4100 + 8 + 40] = 7;  // a down byte that is neither 0 nor 1 still reads as down
    IO_Raw_Read(record.data());
    EXPECT_TRUE(IO_Key_Down(39));
    EXPECT_TRUE(IO_Key_Pressed(39));
    EXPECT_TRUE(IO_Key_Down(40));
    EXPECT_TRUE(IO_Button_Down(2, 0));
    EXPECT_EQ(IO_Key_Current_Get(), 39);
    EXPECT_EQ(std::string(IO_String_Get()), "k");
    EXPECT_EQ(g_MouseX, 17);
    EXPECT_EQ(g_MouseY, 23);
}

// A touch on a virtual key for three steps, then none.
TEST_F(InputState, VirtualKeyPressesThenHoldsThenReleases)
{
    SVirtualKeyDef* k = AllocateVirtualKey();
    // Stops before a null pointer is written through. The assignment below reads k->id before it
    // overwrites the record, so the key keeps its id.
    ASSERT_NE(k, nullptr);
    *k = {kVirtualKeyInUse, k->id, 10, 10, 30, 30, 20, 20, 0, 0, 32, 0};
    struct Step {
        int x, y;
        bool touching;
        bool pressed, down, released;
    } steps[] = {
        {10, 10, true, true, false, false},  // the left and top edges are inside
        {29, 29, true, false, true, false}, {20, 20, true, false, true, false},
        {0, 0, false, false, false, true},  {30, 20, true, false, false, false},  // the right edge is outside
    };
    int n = 0;
    for (const Step& s : steps) {
        g_MouseX = s.x;
        g_MouseY = s.y;
        View_MouseButton(1, s.touching);
        // Has to come after the position and button are set and before the step, since it turns
        // the touch into key events for that step to copy.
        View_UpdateMouseEvents();
        IO_Start_Step();
        EXPECT_EQ(IO_Key_Pressed(32), s.pressed) << n;
        EXPECT_EQ(IO_Key_Down(32), s.down) << n;
        EXPECT_EQ(IO_Key_Released(32), s.released) << n;
        ++n;
    }
}

TEST_F(InputState, VirtualKeysBeyondTheMaskOrTheArraysNeverPress)
{
    // All three rectangles contain the touch at (5, 5), so a key that does not press was refused,
    // not missed.
    SVirtualKeyDef& high = g_pVirtualKeys[40];
    high = {kVirtualKeyInUse, 40, 0, 0, 50, 50, 50, 50, 0, 0, 65, 0};
    SVirtualKeyDef& wide = g_pVirtualKeys[1];
    wide = {kVirtualKeyInUse, 1, 0, 0, 50, 50, 50, 50, 0, 0, 300, 0};
    SVirtualKeyDef& button = g_pVirtualKeys[2];
    button = {kVirtualKeyInUse, 2, 0, 0, 50, 50, 50, 50, 0, 0, 0, 9};
    g_MouseX = g_MouseY = 5;
    View_MouseButton(1, true);
    View_UpdateMouseEvents();
    IO_Start_Step();
    EXPECT_FALSE(IO_Key_Pressed(65));
    for (int k = 0; k < IO_KEY_COUNT; ++k) EXPECT_FALSE(IO_KeyPressed[k]) << k;
    // 0x6 is bits 1 and 2: slots 1 and 2 count as touched even though their codes press nothing,
    // and slot 40 sets no bit.
    EXPECT_EQ(g_LastVirtualKeys, 0x6u);
}

TEST_F(InputState, VirtualKeySavedFormRoundTripsAndRefusesWhatItCannotHold)
{
    SVirtualKeyDef* k = AllocateVirtualKey();
    *k = {kVirtualKeyInUse | kVirtualKeyShown, k->id, 1, 2, 4, 6, 3, 4, 5, 6, 40, 0};
    std::vector<uint8_t> saved;
    VirtualKeys_Serialise(saved);
    // An 8-byte head, with the version at 0 and the count at 4, then 44 bytes for each of 128
    // slots: 5640 bytes, though only one key is in use.
    ASSERT_EQ(saved.size(), 8u + 128u * 44u);
    DeleteAllVirtualKeys();
    ASSERT_TRUE(VirtualKeys_DeSerialise(saved.data(), int(saved.size())));
    EXPECT_EQ(g_pVirtualKeys[0].key, 40);
    EXPECT_EQ(g_pVirtualKeys[0].flags, kVirtualKeyInUse | kVirtualKeyShown);
    EXPECT_EQ(g_pVirtualKeys[0].bottom, 6);

    struct Case {
        const char* name;
        int version, count;
        size_t cut;  // bytes dropped from the end
    } refused[] = {
        {"another version", 851, 128, 0},
        {"more records than the table holds", 852, 200, 0},
        {"a negative count", 852, -1, 0},
        {"fewer bytes than the count says", 852, 128, 10},
    };
    for (const Case& c : refused) {
        std::vector<uint8_t> data = saved;
        data[0] = uint8_t(c.version);
        data[1] = uint8_t(c.version >> 8);
        // The count is stored low byte first. Going through uint32_t turns -1 into four 0xFF
        // bytes, and 200 becomes C8 00 00 00.
        for (int i = 0; i < 4; ++i) data[4 + i] = uint8_t(uint32_t(c.count) >> (8 * i));
        data.resize(data.size() - c.cut);
        EXPECT_FALSE(VirtualKeys_DeSerialise(data.data(), int(data.size()))) << c.name;
        // A refused load must leave the table's size alone, not take over the count it read.
        EXPECT_EQ(g_NumSoftwareKeys, 128) << c.name;
    }
}

TEST_F(InputState, IniValuesOfVirtualKeys)
{
    g_pfnVirtualKeyConstant = [](const char* name, double* v) {
        std::string n(name);
        // tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char.
        for (char& ch : n) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (n == "vk_space") *v = 32;
        else if (n == "mb_right") *v = 2;
        else return false;
        return true;
    };
    struct Case {
        const char* text;
        int key, button;
    } cases[] = {
        {"VK_SPACE", 32, 0}, {"Vk_space", 32, 0}, {"VK_NOPE", 0, 0}, {"MB_RIGHT", 0, 2},
        {"A", 65, 0},        {"a", 97, 0},        {" x", 0, 0},      {"", 0, 0},
    };
    for (const Case& c : cases) {
        // The lookup knows both names, yet VK_SPACE gives no button and MB_RIGHT no key, so each
        // function takes only its own kind. A single letter gives its own character code with case
        // kept: "A" is 65, "a" is 97.
        EXPECT_EQ(ValueToKey(c.text), c.key) << c.text;
        EXPECT_EQ(ValueToButton(c.text), c.button) << c.text;
    }
    // The hook is global and would otherwise stay in place for later tests.
    g_pfnVirtualKeyConstant = nullptr;
}

}  // namespace
