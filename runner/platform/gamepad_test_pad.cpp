// Virtual pads for tests of the whole runner: a script of "step:action" pairs from the
// environment attaches, moves and detaches them through SDL, so a test game reads pads that go
// through the same back end as real ones, and the motor speeds SDL hands a pad are written to the
// console by step.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/platform/gamepad_backend.h"
#include "runner/platform/sdl_library.h"

namespace {

struct SPadAction {
    int step;
    std::string action;
};

struct STestPad {
    int number;  // 1 or 2, as the script names it
    SDL_Joystick* joystick;
};

constexpr int kPads = 2;
std::vector<SPadAction> s_actions;
int s_step = 0;
STestPad s_pads[kPads] = {{1, nullptr}, {2, nullptr}};

// The engine's button constants by name, gp_face1 first, as SDL's controller buttons; the two
// triggers are axes there.
struct SButtonName {
    const char* name;
    int button;  // an SDL_GameControllerButton, or -1 for a trigger
    int axis;  // the trigger's SDL_GameControllerAxis
};
const SButtonName kButtons[] = {
    {"gp_face1", SDL_CONTROLLER_BUTTON_A, 0},
    {"gp_face2", SDL_CONTROLLER_BUTTON_B, 0},
    {"gp_face3", SDL_CONTROLLER_BUTTON_X, 0},
    {"gp_face4", SDL_CONTROLLER_BUTTON_Y, 0},
    {"gp_shoulderl", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
    {"gp_shoulderr", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0},
    {"gp_shoulderlb", -1, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {"gp_shoulderrb", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
    {"gp_select", SDL_CONTROLLER_BUTTON_BACK, 0},
    {"gp_start", SDL_CONTROLLER_BUTTON_START, 0},
    {"gp_stickl", SDL_CONTROLLER_BUTTON_LEFTSTICK, 0},
    {"gp_stickr", SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0},
    {"gp_padu", SDL_CONTROLLER_BUTTON_DPAD_UP, 0},
    {"gp_padd", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0},
    {"gp_padl", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0},
    {"gp_padr", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0},
};

int SDLCALL Rumble(void* userdata, Uint16 low, Uint16 high)
{
    const STestPad* pad = static_cast<const STestPad*>(userdata);
    rel_csol->Output("test pad %d rumble %.3f %.3f at step %d\n", pad->number, low / 65535.0, high / 65535.0, s_step);
    return 0;
}

void Attach(STestPad& pad, const std::string& ids)
{
    if (pad.joystick) return;
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = pad.number == 1 ? "Virtual Test Pad" : "Second Virtual Test Pad";
    // ":vvvv:pppp", the maker's and the product's ids in hexadecimal.
    if (!ids.empty()) {
        char* end = nullptr;
        desc.vendor_id = Uint16(std::strtoul(ids.c_str() + 1, &end, 16));
        if (end && *end == ':') desc.product_id = Uint16(std::strtoul(end + 1, nullptr, 16));
    }
    desc.userdata = &pad;
    desc.Rumble = Rumble;
    int index = Sdl().JoystickAttachVirtualEx(&desc);
    if (index < 0 || !(pad.joystick = Sdl().JoystickOpen(index)))
        rel_csol->Output("The test pad could not be attached: %s\n", Sdl().GetError());
}

void Detach(STestPad& pad)
{
    if (!pad.joystick) return;
    SDL_JoystickID id = Sdl().JoystickInstanceID(pad.joystick);
    Sdl().JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    for (int i = 0; i < Sdl().NumJoysticks(); ++i)
        if (Sdl().JoystickGetDeviceInstanceID(i) == id) Sdl().JoystickDetachVirtual(i);
}

// An axis value -1 to 1 as SDL's, rounded toward the centre so that a value at a threshold
// never reads past it.
Sint16 AxisValue(double v)
{
    v = std::fmax(-1.0, std::fmin(1.0, v));
    return Sint16(std::trunc(v * 32767));
}

bool Button(SDL_Joystick* j, const std::string& name, bool down)
{
    for (const SButtonName& b : kButtons) {
        if (name != b.name) continue;
        if (b.button >= 0) Sdl().JoystickSetVirtualButton(j, b.button, down ? 1 : 0);
        else Sdl().JoystickSetVirtualAxis(j, b.axis, down ? 32767 : 0);
        return true;
    }
    return false;
}

void Apply(std::string action)
{
    STestPad& pad = action.rfind("2.", 0) == 0 ? s_pads[1] : s_pads[0];
    if (&pad == &s_pads[1]) action.erase(0, 2);
    if (action.rfind("attach", 0) == 0) return Attach(pad, action.substr(6));
    if (action == "detach") return Detach(pad);
    SDL_Joystick* j = pad.joystick;
    if (!j) return;
    const bool up = !action.empty() && action[0] == '-';
    if (Button(j, up ? action.substr(1) : action, !up)) return;
    const size_t eq = action.find('=');
    if (eq != std::string::npos &&
        (action.compare(0, eq, "gp_axislh") == 0 || action.compare(0, eq, "gp_axislv") == 0)) {
        const int axis = action[eq - 1] == 'h' ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
        Sdl().JoystickSetVirtualAxis(j, axis, AxisValue(std::atof(action.c_str() + eq + 1)));
        return;
    }
    // The first forms: face button 1 down and up, the left stick all the way up and back.
    if (action == "a") Sdl().JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    else if (action == "-a") Sdl().JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 0);
    else if (action == "up") Sdl().JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    else if (action == "centre") Sdl().JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 0);
    else rel_csol->Output("The test pad has no action %s\n", action.c_str());
}

// "step:action" pairs separated by commas, their steps counted on from `base`.
void Add(const char* script, int base)
{
    // SDL drops pad presses while no window of the program has focus, and the off-screen window
    // of a test run never gets it.
    Sdl().SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string text(script);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::string pair = text.substr(at, end - at);
        size_t colon = pair.find(':');
        if (colon != std::string::npos) s_actions.push_back({base + std::atoi(pair.c_str()), pair.substr(colon + 1)});
        at = end + 1;
    }
}

}  // namespace

void GamepadTestPad_Start(const char* script)
{
    s_actions.clear();
    s_step = 0;
    if (script && *script) Add(script, 0);
}

void GamepadTestPad_Queue(const char* script)
{
    if (script && *script) Add(script, s_step);
}

void GamepadTestPad_Step()
{
    ++s_step;
    for (size_t i = 0; i < s_actions.size();) {
        if (s_actions[i].step == s_step) {
            const std::string action = s_actions[i].action;
            s_actions.erase(s_actions.begin() + long(i));
            Apply(action);
        } else {
            ++i;
        }
    }
}

void GamepadTestPad_Stop()
{
    for (STestPad& pad : s_pads) Detach(pad);
    s_actions.clear();
}
