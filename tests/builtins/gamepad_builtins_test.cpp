// labels: gamepads
// The gamepad built-ins as scripts call them: slots out of range answer quietly, the tuning
// values are checked, and the mapping built-ins reach the database and the slot's own mapping.
#include <gmock/gmock.h>

#include "runner/builtins/gamepad_builtins.h"
#include "runner/platform/gamepad.h"
#include "runner/platform/gamepad_backend.h"
#include "runner/platform/gamepad_mapping.h"
#include "tests/builtins/builtin_call.h"

namespace {

// Calls the gamepad built-ins by name and checks what a script gets back when no pad is in the
// slot. The system is started once for the suite and shut down after its last test, so slot values
// and added mappings carry over from one test to the next. The tests therefore keep to different
// slots: 0 for an empty one, 1 for tuning and 2 for mappings. The mapping test also relies on
// nothing having been added to the database before it.
constexpr int gp_face1 = 32769, gp_axislh = 32785;

class GamepadBuiltins : public BuiltinCall {
protected:
    static void SetUpTestSuite() { InitGamepadFunctions(); }
    static void TearDownTestSuite() { GamepadQuitM(); }
};

TEST_F(GamepadBuiltins, SlotsOutOfRangeAnswerQuietly)
{
    EXPECT_EQ(Num("gamepad_is_supported", {}), 1);
    EXPECT_EQ(Num("gamepad_get_device_count", {}), 4);
    // Grouped by arguments: these take the slot alone, the next group a slot and a button, axis or
    // hat.
    const char* numeric[] = {"gamepad_is_connected", "gamepad_get_button_threshold", "gamepad_get_axis_deadzone",
                             "gamepad_button_count", "gamepad_axis_count",           "gamepad_hat_count"};
    const char* withButton[] = {"gamepad_button_check", "gamepad_button_check_pressed", "gamepad_button_check_released",
                                "gamepad_button_value", "gamepad_axis_value",           "gamepad_hat_value"};
    // There are four slots, 0 to 3, so -1 and 4 are the nearest values outside.
    for (int slot : {-1, 4, 99}) {
        for (const char* name : numeric) EXPECT_EQ(Num(name, {slot}), 0) << name << " " << slot;
        for (const char* name : withButton) EXPECT_EQ(Num(name, {slot, gp_face1}), 0) << name << " " << slot;
        EXPECT_EQ(Str("gamepad_get_description", {slot}), "") << slot;
        EXPECT_EQ(Str("gamepad_get_guid", {slot}), "device index out of range") << slot;
        EXPECT_EQ(Str("gamepad_get_mapping", {slot}), "device index out of range") << slot;
        // The threshold of 5.0 would be an error on a real slot; no error here means the slot is
        // checked before the value.
        EXPECT_EQ(ErrorOf("gamepad_set_button_threshold", {slot, 5.0}), "") << slot;
        EXPECT_EQ(ErrorOf("gamepad_set_vibration", {slot, 1.0, 1.0}), "") << slot;
        EXPECT_EQ(ErrorOf("gamepad_test_mapping", {slot, "g,n,a:b0"}), "") << slot;
    }
    // A slot with nothing plugged in reads nothing either.
    EXPECT_EQ(Num("gamepad_is_connected", {0}), 0);
    EXPECT_EQ(Num("gamepad_axis_value", {0, gp_axislh}), 0);
    // An empty slot within range has texts of its own, different from those for a bad index.
    EXPECT_EQ(Str("gamepad_get_guid", {0}), "none");
    EXPECT_EQ(Str("gamepad_get_mapping", {0}), "no mapping");
    EXPECT_EQ(Num("gamepad_set_colour", {0, 0xff00ff}), 0);
}

TEST_F(GamepadBuiltins, TuningValuesOutsideZeroToOneAreErrors)
{
    // Both ends of the range are accepted, 1.0 here and 0.0 for the dead zone below.
    EXPECT_EQ(ErrorOf("gamepad_set_button_threshold", {1, 1.0}), "");
    EXPECT_EQ(Num("gamepad_get_button_threshold", {1}), 1.0);
    EXPECT_THAT(ErrorOf("gamepad_set_button_threshold", {1, 1.01}),
                ::testing::HasSubstr("Button threshold is outside the accepted range"));
    EXPECT_THAT(ErrorOf("gamepad_set_button_threshold", {1, -0.1}),
                ::testing::HasSubstr("Button threshold is outside the accepted range"));
    // A refused value leaves the last accepted one in place.
    EXPECT_EQ(Num("gamepad_get_button_threshold", {1}), 1.0);
    EXPECT_EQ(ErrorOf("gamepad_set_axis_deadzone", {1, 0.0}), "");
    EXPECT_THAT(ErrorOf("gamepad_set_axis_deadzone", {1, 2.0}),
                ::testing::HasSubstr("Axis dead zone is outside the accepted range"));
    EXPECT_EQ(Num("gamepad_get_axis_deadzone", {1}), 0.0);
    // Motor strengths are clamped instead of refused: 1.5 becomes 1 and -0.5 becomes 0.
    Call("gamepad_set_vibration", {1, 1.5, -0.5});
    EXPECT_EQ(GamePad_Slot(1)->LeftMotor(), 1.0f);
    EXPECT_EQ(GamePad_Slot(1)->RightMotor(), 0.0f);
}

TEST_F(GamepadBuiltins, OptionsWithoutANameOrRecordFail)
{
    Val on;
    on.v = MakeBool(true);
    // The option's name is a number here, not a string, and the answer is a false of boolean kind.
    // Reading an option by a proper name gives undefined, not false.
    Val r = Call("gamepad_set_option", {0, 5, on});
    EXPECT_EQ(KIND_RValue(&r.v), unsigned(VALUE_BOOL));
    EXPECT_EQ(r.v.val, 0.0);
    Val got = Call("gamepad_get_option", {0, "rumble"});
    EXPECT_EQ(KIND_RValue(&got.v), unsigned(VALUE_UNDEFINED));
}

TEST_F(GamepadBuiltins, MappingsReachTheDatabaseAndTheSlot)
{
    // Right after start the built-in lines are there, the last one first.
    std::string all = Str("gamepad_get_hardware_mappings", {});
    EXPECT_EQ(all.substr(0, all.find('\n')),
              "03000000110100002014000001000000,SteelSeries Nimbus,platform:Mac OS X,a:b0,b:b1,x:b2,y:b3,"
              "leftshoulder:b4,rightshoulder:b5,lefttrigger:b6,righttrigger:b7,guide:b12,dpup:b8,dpdown:b9,"
              "dpleft:b11,dpright:b10,leftx:a0,lefty:a1,rightx:a2,righty:a3,");
    Call("gamepad_add_hardware_mapping_from_string", {"guid9,Added,b:b7"});
    // A text that is no mapping is dropped without an error, so the line added before it is still
    // the first.
    Call("gamepad_add_hardware_mapping_from_string", {"not a mapping"});
    all = Str("gamepad_get_hardware_mappings", {});
    // New lines go to the front and are written out in full form: the platform is put in after the
    // name and a comma closes the line.
    EXPECT_EQ(all.substr(0, all.find('\n')), "guid9,Added,platform:linux,b:b7,");
    EXPECT_EQ(Num("gamepad_add_hardware_mapping_from_file", {"no_such_file.txt"}), 0);

    // This mapping belongs to slot 2 itself, so removing it brings back the "no mapping" text.
    Call("gamepad_test_mapping", {2, "guid2,Mine,x:b3,"});
    EXPECT_EQ(Str("gamepad_get_mapping", {2}), "guid2,Mine,platform:linux,x:b3,");
    Call("gamepad_remove_mapping", {2});
    EXPECT_EQ(Str("gamepad_get_mapping", {2}), "no mapping");
}

}  // namespace
