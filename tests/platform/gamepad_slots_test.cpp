// labels: gamepads
// A slot's reading rules: threshold and edges, axes read as buttons, the dead zone's rescaling,
// codes beyond the counts, connection events once per change, options and motors.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/core/strings.h"
#include "runner/platform/gamepad.h"
#include "runner/platform/gamepad_mapping.h"

namespace {

// Drives pad slots with hand-written values, so no device is involved. Most tests build their own
// pad, feed it through Update and read it back by code, where flag bits in the code choose an axis
// as a button, its negative half or an inverted axis. Edges come from comparing one Update with
// the one before, so the order of steps matters. The connection test and the mapping test also
// touch shared state, the slot table with its event hook and the mapping database, and both put it
// back at the end.
constexpr int kAxisButton = kGamepadCodeAxisButton, kNegative = kGamepadCodeNegativeHalf, kInvert = kGamepadCodeInvert;

// A connected pad of 4 buttons and 2 axes, fed one step of values.
struct Pad {
    KVGamePad pad{4, 2};
    Pad() { pad.SetConnected(true); }
    // Only button 0 varies; buttons 1 to 3 stay at 0. The array lengths must match the 4 and 2 the
    // pad was built with.
    void Step(float button0, float axis0, float axis1 = 0)
    {
        float b[4] = {button0, 0, 0, 0}, a[2] = {axis0, axis1};
        pad.Update(b, a);
    }
};

TEST(GamepadSlot, ANewPadReadsNothing)
{
    KVGamePad pad(26, 4);
    pad.SetConnected(true);
    for (int i = 0; i < 26; ++i) EXPECT_FALSE(pad.ButtonDown(i));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pad.AxisValue(i), 0.0f);
    EXPECT_EQ(pad.m_buttonThreshold, 0.5f);
    EXPECT_EQ(pad.m_axisDeadZone, 0.0f);
    EXPECT_STREQ(pad.Description(), "");
}

TEST(GamepadSlot, ButtonsAreDownAtTheThresholdAndEdgesLastOneStep)
{
    Pad p;
    // Exactly the default threshold of 0.5 counts as down, and 0.49 is already up.
    p.Step(0.5f, 0);
    EXPECT_TRUE(p.pad.ButtonDown(0));
    p.Step(0.49f, 0);
    EXPECT_FALSE(p.pad.ButtonDown(0));

    struct Row {
        float value;
        bool down, pressed, released;
    };
    // The rows run in order on the same pad, which starts up after the 0.49 step, so the first row
    // has no release edge. The repeated 0.7 and 0.2 rows show that an edge is gone one step later
    // while the state holds.
    const Row rows[] = {{0.0f, false, false, false},
                        {0.7f, true, true, false},
                        {0.7f, true, false, false},
                        {0.2f, false, false, true},
                        {0.2f, false, false, false}};
    for (const Row& r : rows) {
        p.Step(r.value, 0);
        EXPECT_EQ(p.pad.ButtonDown(0), r.down) << r.value;
        EXPECT_EQ(p.pad.ButtonPressed(0), r.pressed) << r.value;
        EXPECT_EQ(p.pad.ButtonReleased(0), r.released) << r.value;
    }
}

TEST(GamepadSlot, CodesPastTheCountsReadNothing)
{
    Pad p;
    p.Step(1, 1, 1);
    // Every axis and button 0 are at 1, so a wrapped or clamped index could show up as a nonzero
    // value. With 4 buttons and 2 axes, 4 and axis 2 are the first codes out of range.
    for (int code : {-1, 4, 99, kAxisButton | 2, kAxisButton | kNegative | 7}) {
        EXPECT_FALSE(p.pad.ButtonDown(code)) << code;
        EXPECT_EQ(p.pad.ButtonValue(code), 0.0f) << code;
    }
    for (int code : {-1, 2, 2 | kInvert, kAxisButton | 4}) EXPECT_EQ(p.pad.AxisValue(code), 0.0f) << code;
    EXPECT_EQ(p.pad.HatValue(0), 0u);
}

TEST(GamepadSlot, AxesReadAsButtonHalves)
{
    Pad p;
    p.Step(0, 0, -0.8f);
    // Each half reads as a positive amount or 0: at -0.8 the negative half gives 0.8 and the
    // positive half 0.
    EXPECT_FLOAT_EQ(p.pad.ButtonValue(kAxisButton | kNegative | 1), 0.8f);
    EXPECT_TRUE(p.pad.ButtonDown(kAxisButton | kNegative | 1));
    EXPECT_FLOAT_EQ(p.pad.ButtonValue(kAxisButton | 1), 0.0f);
    p.Step(0, 0, 0.6f);
    EXPECT_FLOAT_EQ(p.pad.ButtonValue(kAxisButton | 1), 0.6f);
    EXPECT_TRUE(p.pad.ButtonPressed(kAxisButton | 1));
    // The reserved bit is not part of the axis index.
    EXPECT_FLOAT_EQ(p.pad.ButtonValue(kAxisButton | kGamepadCodeReserved | 1), 0.6f);
    // An axis code with 0x1000 reads a button as an axis.
    p.Step(0.75f, 0);
    EXPECT_FLOAT_EQ(p.pad.AxisValue(kAxisButton | 0), 0.75f);
}

TEST(GamepadSlot, TheDeadZoneRescalesTheAxis)
{
    struct Row {
        float zone, value;
        int code;
        float expected;
    };
    // Outside the zone the rest of the travel is stretched to the full range, keeping the sign:
    // zone 0.2 and value 0.6 give (0.6 - 0.2) / (1 - 0.2) = 0.5, and invert then makes it -0.5. A
    // value right on the zone's edge reads 0. With zone 1 that divisor would be 0, so only full
    // deflection reads, as 1 or -1, and 0.99 gives 0.
    const Row rows[] = {
        {0.2f, 0.1f, 0, 0.0f},  {0.2f, 0.6f, 0, 0.5f},        {0.2f, -1.0f, 0, -1.0f}, {0.2f, 0.6f, kInvert, -0.5f},
        {0.2f, -0.2f, 0, 0.0f}, {0.0f, 0.3f, 0, 0.3f},        {1.0f, 1.0f, 0, 1.0f},   {1.0f, -1.0f, 0, -1.0f},
        {1.0f, 0.99f, 0, 0.0f}, {0.0f, -0.4f, kInvert, 0.4f},
    };
    for (const Row& r : rows) {
        Pad p;
        p.pad.m_axisDeadZone = r.zone;
        p.Step(0, r.value);
        EXPECT_NEAR(p.pad.AxisValue(r.code), r.expected, 1e-6) << r.zone << " " << r.value;
    }
}

// At namespace scope because RecordSlot gets no context argument through which to reach a local
// log.
std::vector<std::pair<int, bool>> s_slotEvents;
void RecordSlot(int slot, bool connected) { s_slotEvents.push_back({slot, connected}); }

TEST(GamepadSlot, ConnectionChangesAreAnnouncedOnceAndClearThePad)
{
    s_slotEvents.clear();
    g_pfnGamepadConnectionEvent = RecordSlot;
    SetGamePadCount(4);
    SetGamePadCount(4);
    // The test allocates these pads and deletes them itself, while the table still has its 4
    // slots.
    for (int i = 0; i < 4; ++i) KVGamePad::ms_ppGamePads[i] = new KVGamePad(4, 2);
    KVGamePad* pad = KVGamePad::ms_ppGamePads[2];
    pad->SetConnected(true);
    pad->SetConnected(true);
    float b[4] = {1, 1, 1, 1}, a[2] = {1, -1};
    pad->Update(b, a);
    EXPECT_EQ(pad->ButtonCount(), 4);
    pad->SetConnected(false);
    // Disconnecting drops the counts to 0, and the values of 1 fed before it must not reappear on
    // reconnecting.
    EXPECT_EQ(pad->ButtonCount(), 0);
    pad->SetConnected(true);
    EXPECT_FALSE(pad->ButtonDown(0));
    EXPECT_EQ(pad->AxisValue(1), 0.0f);
    // Forgetting loses every connected pad once; a restart re-announces the connected ones.
    KVGamePad::ms_ppGamePads[0]->SetConnected(true);
    ForgetAllGamePads();
    KVGamePad::ms_ppGamePads[3]->SetConnected(true);
    GamePadRestart();
    // The second SetConnected(true) on slot 2 adds no entry. Forgetting reports slots 0 and 2 in
    // table order, not in the order they connected. Slot 3 then appears twice, once for its own
    // connection and once for the restart, while the forgotten slots stay silent.
    const std::vector<std::pair<int, bool>> expected = {{2, true},  {2, false}, {2, true}, {0, true},
                                                        {0, false}, {2, false}, {3, true}, {3, true}};
    EXPECT_EQ(s_slotEvents, expected);
    for (int i = 0; i < 4; ++i) delete KVGamePad::ms_ppGamePads[i];
    SetGamePadCount(0);
    // The hook is global, so it is cleared to keep later tests in this program from logging here.
    g_pfnGamepadConnectionEvent = nullptr;
}

TEST(GamepadSlot, OptionsTakeFreeRecordsAndAreFoundIgnoringCase)
{
    // The third argument is the number of option records, here 2.
    KVGamePad pad(4, 2, 2);
    pad.InitOptionBool("Rumble", true);
    pad.InitOptionString("Label", "left");
    pad.InitOptionInt32("Third", 3);  // no free record left: nothing happens
    ASSERT_NE(pad.GetOption("rUMBLE"), nullptr);
    EXPECT_EQ(KIND_RValue(&pad.GetOption("rumble")->value), unsigned(VALUE_BOOL));
    EXPECT_EQ(pad.GetOption("third"), nullptr);
    EXPECT_EQ(pad.GetOption(nullptr), nullptr);
    RValue v = MakeReal(7);
    // An option that began as a string accepts a number; the lookup ignores case for setting too.
    EXPECT_TRUE(pad.SetOption("LABEL", v));
    EXPECT_EQ(pad.GetOption("label")->value.val, 7.0);
    EXPECT_FALSE(pad.SetOption("missing", v));
    pad.Clear();
    EXPECT_EQ(pad.GetOption("rumble"), nullptr);

    // Built without an option count, this pad has no records, so setting fails quietly.
    KVGamePad none(4, 2);
    EXPECT_FALSE(none.SetOption("rumble", v));
}

TEST(GamepadSlot, MotorsAreClampedAndMappingsOwnedByTheSlotAlone)
{
    KVGamePad pad(4, 2);
    pad.SetMotorSpeeds(1.5f, -0.2f);
    EXPECT_EQ(pad.LeftMotor(), 1.0f);
    EXPECT_EQ(pad.RightMotor(), 0.0f);

    EXPECT_EQ(pad.GetMappingString(), nullptr);
    pad.AddMapping("g,Private,a:b2");
    char* text = pad.GetMappingString();
    // The text is rebuilt rather than echoed: a platform field is inserted and a comma ends it.
    // The caller owns the array and frees it with delete[].
    EXPECT_STREQ(text, "g,Private,platform:linux,a:b2,");
    delete[] text;
    // Text that cannot be parsed still replaces the earlier mapping, leaving none.
    pad.AddMapping("no commas");
    EXPECT_EQ(pad.Mapping(), nullptr);

    // A database mapping found by GUID stays the database's when the pad lets it go.
    SGamepadMapping::FreeDatabase();
    SGamepadMapping::AddToDatabase(
        SGamepadMapping::CreateFromString("000102030405060708090a0b0c0d0e0f,Known,a:b0,platform:linux"));
    // These bytes spell the GUID text above, two hex digits each in order, so 10 becomes 0a.
    const unsigned char guid[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    {
        // The inner scope destroys the pad before the database entry is checked again.
        KVGamePad known(4, 2);
        known.FindMappingFromGUID(guid);
        EXPECT_STREQ(known.GetGuid(), "000102030405060708090a0b0c0d0e0f");
        ASSERT_NE(known.Mapping(), nullptr);
        EXPECT_STREQ(known.Mapping()->name, "Known");
    }
    ASSERT_NE(SGamepadMapping::s_pGPDatabaseEntries, nullptr);
    EXPECT_STREQ(SGamepadMapping::s_pGPDatabaseEntries->name, "Known");
    SGamepadMapping::FreeDatabase();
}

TEST(GamepadSlot, DescriptionsKeepAtMost511Characters)
{
    KVGamePad pad;
    std::string long_name(700, 'x');
    pad.SetDeviceId(long_name.c_str());
    EXPECT_EQ(std::string(pad.Description()), std::string(511, 'x'));
    // A null id leaves the earlier description in place.
    pad.SetDeviceId(nullptr);
    EXPECT_EQ(std::string(pad.Description()).size(), 511u);
}

}  // namespace
