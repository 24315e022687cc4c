// A game that reads slot 0 through the gamepad built-ins as compiled code calls them. The pad it
// reads is the test's virtual one, which the runner attaches and moves on the steps the test
// names; the game prints what it sees each step the pad changes, and the system events of its
// coming and going. VX_GAMEPAD_GAME_STEPS names the step that ends it (40 without), and
// VX_GAMEPAD_GAME_RESTART a step at which it restarts once; with VX_GAMEPAD_GAME_IDENTITY set it
// also prints the GUID and mapping of a pad that comes.
#include <cstdlib>
#include <string>

#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::GameEnd;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {

constexpr int gp_face1 = 32769, gp_axislv = 32786;

int s_step = 0;
double s_lastAxis = 0;
bool s_restarted = false;

int EnvStep(const char* name, int otherwise)
{
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : otherwise;
}

std::string AsyncText(CInstance* self, const char* key)
{
    return test_game::AsyncText(self, fn::ds_map_find_value, key);
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

void kvl_Object_obj_pad_Create_0(CInstance* self, CInstance*)
{
    Trace(self, "supported %g, slots %g, slot 0 connected %g", Num(self, fn::gamepad_is_supported, {}),
          Num(self, fn::gamepad_get_device_count, {}), Num(self, fn::gamepad_is_connected, {0}));
    // Slots out of range answer quietly.
    Trace(self, "slot -1 check %g, slot 4 check %g, slot 99 guid '%s', slot 0 mapping '%s'",
          Num(self, fn::gamepad_button_check, {-1, gp_face1}), Num(self, fn::gamepad_button_check, {4, gp_face1}),
          Text(self, fn::gamepad_get_guid, {99}).c_str(), Text(self, fn::gamepad_get_mapping, {0}).c_str());
    Trace(self, "colour %g, missing file %g", Num(self, fn::gamepad_set_colour, {0, 255}),
          Num(self, fn::gamepad_add_hardware_mapping_from_file, {"no_such_mappings.txt"}));
    Do(self, fn::gamepad_add_hardware_mapping_from_string,
       {"00000000000000000000000000000001,Script Pad,a:b0,platform:linux,"});
    // A line that does not parse adds nothing.
    Do(self, fn::gamepad_add_hardware_mapping_from_string, {"h0"});
    Trace(self, "newest mapping '%s'", FirstLine(Text(self, fn::gamepad_get_hardware_mappings, {})).c_str());
    Do(self, fn::gamepad_set_axis_deadzone, {0, 0.25});
}

void kvl_Object_obj_pad_Step_0(CInstance* self, CInstance*)
{
    ++s_step;
    if (Num(self, fn::gamepad_button_check_pressed, {0, gp_face1}) == 1)
        Trace(self, "step %d: face1 pressed, down %g", s_step, Num(self, fn::gamepad_button_check, {0, gp_face1}));
    if (Num(self, fn::gamepad_button_check_released, {0, gp_face1}) == 1)
        Trace(self, "step %d: face1 released", s_step);
    double axis = Num(self, fn::gamepad_axis_value, {0, gp_axislv});
    if (axis != s_lastAxis) Trace(self, "step %d: left stick vertical %g", s_step, axis);
    s_lastAxis = axis;
    // VX_GAMEPAD_GAME_RUMBLE names a step that sets slot 0's motors, which stop two steps later.
    const int rumble = EnvStep("VX_GAMEPAD_GAME_RUMBLE", -1);
    if (s_step == rumble) Do(self, fn::gamepad_set_vibration, {0, 0.25, 0.75});
    if (s_step == rumble + 2) Do(self, fn::gamepad_set_vibration, {0, 0, 0});
    if (!s_restarted && s_step == EnvStep("VX_GAMEPAD_GAME_RESTART", -1)) {
        s_restarted = true;
        Trace(self, "step %d: restart", s_step);
        Do(self, fn::game_restart, {});
    }
    if (s_step == EnvStep("VX_GAMEPAD_GAME_STEPS", 40)) {
        Trace(self, "end: slot 0 connected %g, buttons %g", Num(self, fn::gamepad_is_connected, {0}),
              Num(self, fn::gamepad_button_count, {0}));
        GameEnd(self);
    }
}

void kvl_Object_obj_pad_Other_75(CInstance* self, CInstance*)
{
    std::string pad = AsyncText(self, "pad_index");
    int slot = std::atoi(pad.c_str());
    Trace(self, "step %d: %s, pad %s, '%s', connected %g", s_step, AsyncText(self, "event_type").c_str(), pad.c_str(),
          Text(self, fn::gamepad_get_description, {slot}).c_str(), Num(self, fn::gamepad_is_connected, {slot}));
    if (std::getenv("VX_GAMEPAD_GAME_IDENTITY"))
        Trace(self, "guid %s mapping %s", Text(self, fn::gamepad_get_guid, {slot}).c_str(),
              Text(self, fn::gamepad_get_mapping, {slot}).c_str());
}
