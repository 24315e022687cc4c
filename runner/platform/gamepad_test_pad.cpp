// A virtual pad for tests of the whole runner: a script of "step:action" pairs from the
// environment attaches, moves and detaches it through SDL, so a test game reads a pad that
// goes through the same back end as a real one.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/platform/gamepad_backend.h"

namespace {

struct SPadAction {
    int step;
    std::string action;
};

std::vector<SPadAction> s_actions;
int s_step = 0;
SDL_Joystick* s_pad = nullptr;

void Attach()
{
    if (s_pad) return;
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual Test Pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0 || !(s_pad = SDL_JoystickOpen(index)))
        rel_csol->Output("The test pad could not be attached: %s\n", SDL_GetError());
}

void Detach()
{
    if (!s_pad) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(s_pad);
    SDL_JoystickClose(s_pad);
    s_pad = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

void Apply(const std::string& action)
{
    if (action == "attach") return Attach();
    if (action == "detach") return Detach();
    if (!s_pad) return;
    if (action == "a") SDL_JoystickSetVirtualButton(s_pad, SDL_CONTROLLER_BUTTON_A, 1);
    else if (action == "-a") SDL_JoystickSetVirtualButton(s_pad, SDL_CONTROLLER_BUTTON_A, 0);
    else if (action == "up") SDL_JoystickSetVirtualAxis(s_pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    else if (action == "centre") SDL_JoystickSetVirtualAxis(s_pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    else rel_csol->Output("The test pad has no action %s\n", action.c_str());
}

}  // namespace

void GamepadTestPad_Start(const char* script)
{
    s_actions.clear();
    s_step = 0;
    if (!script || !*script) return;
    // SDL drops pad presses while no window of the program has focus, and the off-screen window
    // of a test run never gets it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string text(script);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::string pair = text.substr(at, end - at);
        size_t colon = pair.find(':');
        if (colon != std::string::npos) s_actions.push_back({std::atoi(pair.c_str()), pair.substr(colon + 1)});
        at = end + 1;
    }
}

void GamepadTestPad_Step()
{
    if (s_actions.empty()) return;
    ++s_step;
    for (const SPadAction& a : s_actions)
        if (a.step == s_step) Apply(a.action);
}

void GamepadTestPad_Stop()
{
    Detach();
    s_actions.clear();
}
