// labels: gamepads
// links: SDL2
// The back end over SDL's game controllers with virtual pads attached through SDL: the slots
// follow SDL's device list, the gp_* constants read the pad's face button and left stick, and a
// pad that goes away is announced.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "runner/platform/gamepad.h"
#include "runner/platform/gamepad_backend.h"

namespace {

// These are the numbers a game script passes. The tests feed them to the Translate functions,
// which give back an index into the slot's own button or axis layout: 32769 becomes button 11,
// while a small raw number such as 5 stays 5.
constexpr int gp_face1 = 32769, gp_face2 = 32770, gp_shoulderlb = 32775, gp_select = 32777, gp_start = 32778,
              gp_stickl = 32779, gp_stickr = 32780, gp_padu = 32781, gp_padr = 32784, gp_axislh = 32785,
              gp_axislv = 32786, gp_axisrv = 32788, gp_axis_orientation_w = 32798;

// Record is a free function that cannot reach the fixture, so its log sits at namespace scope and
// outlives a single test. SetUp has to empty it, or the exact event counts below would include an
// earlier test's entries.
std::vector<std::pair<int, bool>> s_events;
void Record(int slot, bool connected) { s_events.push_back({slot, connected}); }

// A test changes a virtual pad through its SDL handle, calls GamepadUpdateM, and only then looks
// at the slots and the logged events.
class GamepadSdl : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_events.clear();
        // Set before GamepadInitM so that a connection announced during start-up would be logged
        // too.
        g_pfnGamepadConnectionEvent = Record;
        GamepadInitM();
    }
    void TearDown() override
    {
        // Handles are closed before their devices go. Index 0 is detached each time because SDL
        // numbers the remaining devices down after a removal.
        for (SDL_Joystick* j : m_pads) SDL_JoystickClose(j);
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        GamepadQuitM();
        g_pfnGamepadConnectionEvent = nullptr;
    }

    // A virtual pad with every controller button and axis; its handle sets its values.
    SDL_Joystick* Attach(const char* name, Uint16 vendor = 0, Uint16 product = 0)
    {
        SDL_VirtualJoystickDesc desc;
        // Zeroing leaves the optional callbacks null and the masks empty. SDL checks the version
        // field and refuses a descriptor without the right one.
        std::memset(&desc, 0, sizeof desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.vendor_id = vendor;
        desc.product_id = product;
        // With this type and the full controller counts, raw button and axis numbers match SDL's
        // controller enums. That is why the tests can pass SDL_CONTROLLER_* values to the joystick
        // setters.
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        // The index is only a place in SDL's current list and shifts as pads come and go, so the
        // pad is opened at once and known by its handle from then on.
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        m_pads.push_back(j);
        return j;
    }
    // Unplugs one pad in mid-test. The handle must come from Attach and still be in m_pads, since
    // erasing end() is undefined.
    void Detach(SDL_Joystick* j)
    {
        // Read before the close, which ends the handle's use. The instance id stays with the
        // device, so it finds the pad's present index whatever was unplugged before.
        SDL_JoystickID id = SDL_JoystickInstanceID(j);
        SDL_JoystickClose(j);
        m_pads.erase(std::find(m_pads.begin(), m_pads.end(), j));
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) != id) continue;
            ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0);
            break;
        }
    }

    bool Down(int slot, int gp) { return GamePad_Slot(slot)->ButtonDown(TranslateGamepadButtonM(slot, gp)); }
    float Axis(int slot, int gp) { return GamePad_Slot(slot)->AxisValue(TranslateGamepadAxisM(slot, gp)); }

    // Handles still open, which TearDown closes. Detach takes its own out so that none is closed
    // twice.
    std::vector<SDL_Joystick*> m_pads;
};

TEST_F(GamepadSdl, FourSlotsWaitDisconnectedUntilAPadComes)
{
    EXPECT_EQ(KVGamePad::msGamePadCount, 4);
    GamepadUpdateM();
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(GamePad_Slot(i), nullptr);
        EXPECT_FALSE(GamePad_Slot(i)->Connected());
        EXPECT_EQ(GamePad_Slot(i)->ButtonCount(), 0);
        // Without a pad every constant names nothing; raw numbers pass as they are.
        EXPECT_EQ(TranslateGamepadButtonM(i, gp_face1), -1);
        EXPECT_EQ(TranslateGamepadButtonM(i, 3), 3);
    }
    EXPECT_TRUE(s_events.empty());
}

TEST_F(GamepadSdl, AnAttachedPadIsSlotZeroWithItsFaceButtonAndLeftStick)
{
    SDL_Joystick* pad = Attach("Test Pad");
    GamepadUpdateM();
    KVGamePad* slot = GamePad_Slot(0);
    ASSERT_TRUE(slot->Connected());
    // Indices 0 to 25, the last being gp_select's. SDL's pad has six axes but the slot shows four:
    // the sticks are axes, and the right trigger is read as a button value further down.
    EXPECT_EQ(slot->ButtonCount(), 26);
    EXPECT_EQ(slot->AxisCount(), 4);
    EXPECT_STREQ(slot->Description(), "Test Pad");
    ASSERT_EQ(s_events.size(), 1u);
    EXPECT_EQ(s_events[0], std::make_pair(0, true));
    EXPECT_FALSE(Down(0, gp_face1));

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    // Full deflection must come out as -1: dividing by 32767 without a clamp would give about
    // -1.00003 and fail.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    GamepadUpdateM();
    EXPECT_EQ(TranslateGamepadButtonM(0, gp_face1), 11);
    EXPECT_TRUE(Down(0, gp_face1));
    EXPECT_TRUE(slot->ButtonPressed(TranslateGamepadButtonM(0, gp_face1)));
    EXPECT_FALSE(Down(0, gp_face2));
    EXPECT_FLOAT_EQ(Axis(0, gp_axislv), -1.0f);
    EXPECT_FLOAT_EQ(Axis(0, gp_axislh), 0.0f);
    // The raw value behind gp_face1's pressed flag is the analogue slot 0.
    EXPECT_FLOAT_EQ(slot->ButtonValue(0), 1.0f);

    // Nothing changed since the last update, so the button is still down but no longer newly
    // pressed: the pressed flag lasts one update.
    GamepadUpdateM();
    EXPECT_TRUE(Down(0, gp_face1));
    EXPECT_FALSE(slot->ButtonPressed(TranslateGamepadButtonM(0, gp_face1)));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    GamepadUpdateM();
    EXPECT_TRUE(slot->ButtonReleased(TranslateGamepadButtonM(0, gp_face1)));

    Detach(pad);
    GamepadUpdateM();
    // The slot pointer taken before the unplugging is still used: the slot object stays and only
    // its state changes. Axis 1 read -1 earlier, so the 0 below shows that the old value is
    // dropped.
    EXPECT_FALSE(slot->Connected());
    EXPECT_FLOAT_EQ(slot->AxisValue(1), 0.0f);
    ASSERT_EQ(s_events.size(), 2u);
    EXPECT_EQ(s_events[1], std::make_pair(0, false));
}

TEST_F(GamepadSdl, UnpluggingTheFirstOfTwoMovesTheSecondIntoSlotZero)
{
    SDL_Joystick* first = Attach("First Pad");
    SDL_Joystick* second = Attach("Second Pad");
    GamepadUpdateM();
    ASSERT_EQ(s_events.size(), 2u);
    // Held before the first pad goes, so slot 0 can show button B only if it really reads the
    // second pad afterwards.
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_B, 1);
    Detach(first);
    GamepadUpdateM();
    // Slot 0 stays connected and now reads the second pad; slot 1 is lost.
    EXPECT_TRUE(GamePad_Slot(0)->Connected());
    EXPECT_STREQ(GamePad_Slot(0)->Description(), "Second Pad");
    EXPECT_TRUE(Down(0, gp_face2));
    EXPECT_FALSE(GamePad_Slot(1)->Connected());
    // Events follow slots, not pads: two connections, then one loss for slot 1. Slot 0 changes
    // pads without an event.
    ASSERT_EQ(s_events.size(), 3u);
    EXPECT_EQ(s_events[2], std::make_pair(1, false));
}

TEST_F(GamepadSdl, AJoystickThatIsNoControllerHoldsItsSlotAndReadsNothing)
{
    // Two axes, four buttons and no hats, of a type SDL does not take for a controller.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    m_pads.push_back(stick);
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    GamepadUpdateM();
    KVGamePad* slot = GamePad_Slot(0);
    EXPECT_TRUE(slot->Connected());
    EXPECT_STREQ(slot->Description(), "Unrecognised Controller");
    EXPECT_EQ(GamepadPadType(0), kPadTypeNone);
    EXPECT_EQ(TranslateGamepadButtonM(0, gp_face1), -1);
    // Raw button 0 is held on the device, yet the slot reports it up.
    EXPECT_FALSE(slot->ButtonDown(0));
    // Its GUID is known all the same, so a script can see which device it is.
    ASSERT_NE(slot->GetGuid(), nullptr);
    // Sixteen GUID bytes written as two hex digits each.
    EXPECT_EQ(std::strlen(slot->GetGuid()), 32u);
}

TEST_F(GamepadSdl, ConstantsTranslateToTheSlotLayout)
{
    Attach("Test Pad");
    GamepadUpdateM();
    // The last three rows are the edges: an axis constant is no button, a raw number passes
    // through, and a large number that is no constant gives -1.
    const std::pair<int, int> buttons[] = {
        {gp_face1, 11},  {gp_face2, 12}, {gp_shoulderlb, 21}, {gp_select, 25}, {gp_start, 6}, {gp_stickl, 24},
        {gp_stickr, 23}, {gp_padu, 17},  {gp_padr, 20},       {gp_axislh, -1}, {5, 5},        {40000, -1}};
    for (auto [gp, code] : buttons) EXPECT_EQ(TranslateGamepadButtonM(0, gp), code) << gp;
    const std::pair<int, int> axes[] = {{gp_axislh, 0}, {gp_axislv, 1}, {gp_axisrv, 3}, {gp_axis_orientation_w, -1},
                                        {gp_face1, -1}, {2, 2}};
    for (auto [gp, code] : axes) EXPECT_EQ(TranslateGamepadAxisM(0, gp), code) << gp;
    // Slots past the table translate nothing.
    EXPECT_EQ(TranslateGamepadButtonM(4, gp_face1), -1);
    EXPECT_EQ(TranslateGamepadAxisM(-1, gp_axislh), -1);
}

TEST_F(GamepadSdl, EveryPadButtonReachesItsSlotIndex)
{
    SDL_Joystick* pad = Attach("Test Pad");
    GamepadUpdateM();
    const std::pair<SDL_GameControllerButton, int> rows[] = {{SDL_CONTROLLER_BUTTON_X, 13},
                                                             {SDL_CONTROLLER_BUTTON_Y, 14},
                                                             {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 15},
                                                             {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 16},
                                                             {SDL_CONTROLLER_BUTTON_START, 6},
                                                             {SDL_CONTROLLER_BUTTON_BACK, 25},
                                                             {SDL_CONTROLLER_BUTTON_LEFTSTICK, 24},
                                                             {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 23},
                                                             {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 18},
                                                             {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 19}};
    // Each button is released before the next is pressed, so an index found down is not left over
    // from an earlier row.
    for (auto [button, index] : rows) {
        SDL_JoystickSetVirtualButton(pad, button, 1);
        GamepadUpdateM();
        EXPECT_TRUE(GamePad_Slot(0)->ButtonDown(index)) << index;
        SDL_JoystickSetVirtualButton(pad, button, 0);
        GamepadUpdateM();
        EXPECT_FALSE(GamePad_Slot(0)->ButtonDown(index)) << index;
    }
    // The trigger is an axis to SDL but arrives as the analogue value of button 22. Half of the
    // right stick's range, 16384, is about 0.5 whether divided by 32767 or 32768, hence the
    // tolerance.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
    GamepadUpdateM();
    EXPECT_FLOAT_EQ(GamePad_Slot(0)->ButtonValue(22), 1.0f);
    EXPECT_NEAR(GamePad_Slot(0)->AxisValue(2), 0.5f, 0.001f);
}

}  // namespace

// The game tells one maker's pads apart by the token "sony" in the description, which SDL's names
// do not hold: that maker's pads carry its name in front; other pads keep SDL's name.
TEST_F(GamepadSdl, TheDescriptionNamesTheMakerWhoseIconsDiffer)
{
    // The first three rows share a vendor id. The second gets the prefix with a different product
    // id, and the third shows that a name already holding the token, in capitals, is not given it
    // twice.
    const struct {
        const char* name;
        Uint16 vendor, product;
        const char* description;
    } cases[] = {
        {"Pad Of That Maker", 0x054C, 0x05C4, "Sony Pad Of That Maker"},
        {"Unknown Model", 0x054C, 0x1234, "Sony Unknown Model"},
        {"SONY Branded Pad", 0x054C, 0x09CC, "SONY Branded Pad"},
        {"Other Maker Pad", 0x045E, 0x028E, "Other Maker Pad"},
        {"No Ids Pad", 0, 0, "No Ids Pad"},
    };
    // Each case has ids of its own: SDL keeps the name it first saw for a pair of ids.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Joystick* pad = Attach(c.name, c.vendor, c.product);
        GamepadUpdateM();
        ASSERT_TRUE(GamePad_Slot(0)->Connected());
        EXPECT_STREQ(GamePad_Slot(0)->Description(), c.description);
        // The slot must be empty again before the next case, whose pad is also looked for in slot
        // 0.
        Detach(pad);
        GamepadUpdateM();
    }
}
