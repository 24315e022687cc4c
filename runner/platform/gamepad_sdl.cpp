// The back end over SDL's game controllers: the one place the pads reach SDL.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "runner/core/console.h"
#include "runner/platform/gamepad.h"
#include "runner/platform/gamepad_backend.h"
#include "runner/platform/gamepad_mapping.h"
#include "runner/platform/sdl_library.h"

namespace {

bool s_started = false;
int s_padType[kGamepadSlots];
// The device each slot reads: its SDL instance id (-1 for none) and handle.
SDL_JoystickID s_deviceId[kGamepadSlots];
SDL_GameController* s_controller[kGamepadSlots];
SDL_Joystick* s_joystick[kGamepadSlots];
float s_sentLeft[kGamepadSlots], s_sentRight[kGamepadSlots];

constexpr int kGpFirst = 32769;  // gp_face1
constexpr int kGpAxisFirst = 32785;  // gp_axislh
constexpr Uint16 kSonyVendor = 0x054C;

// gp_face1 .. gp_padr in order; 21 and 22 are the triggers, which a full pad alone has.
const int s_buttonOfConstant[16] = {11, 12, 13, 14, 15, 16, 21, 22, 25, 6, 24, 23, 17, 18, 19, 20};

void CloseSlot(int slot)
{
    if (s_controller[slot]) Sdl().GameControllerClose(s_controller[slot]);
    else if (s_joystick[slot]) Sdl().JoystickClose(s_joystick[slot]);
    s_controller[slot] = nullptr;
    s_joystick[slot] = nullptr;
    s_deviceId[slot] = -1;
    s_sentLeft[slot] = s_sentRight[slot] = 0;
}

// SDL's name of the pad, with its maker's name in front for the one maker whose pads the game
// tells apart by a token in the description, which SDL's names do not hold.
std::string Description(SDL_GameController* c)
{
    const char* sdlName = c ? Sdl().GameControllerName(c) : nullptr;
    std::string name = sdlName && *sdlName ? sdlName : "Unrecognised Controller";
    if (!c) return name;
    const SDL_GameControllerType type = Sdl().GameControllerGetType(c);
    const bool sony = type == SDL_CONTROLLER_TYPE_PS3 || type == SDL_CONTROLLER_TYPE_PS4 ||
                      type == SDL_CONTROLLER_TYPE_PS5 || Sdl().GameControllerGetVendor(c) == kSonyVendor;
    std::string lower = name;
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (sony && lower.find("sony") == std::string::npos) name = "Sony " + name;
    return name;
}

// The device at index slot of SDL's list now sits in the slot: open it and take its identity.
void OpenSlot(int slot, KVGamePad* pad)
{
    CloseSlot(slot);
    s_deviceId[slot] = Sdl().JoystickGetDeviceInstanceID(slot);
    if (Sdl().IsGameController(slot)) s_controller[slot] = Sdl().GameControllerOpen(slot);
    if (!s_controller[slot]) s_joystick[slot] = Sdl().JoystickOpen(slot);
    SDL_JoystickGUID guid = Sdl().JoystickGetDeviceGUID(slot);
    pad->FindMappingFromGUID(guid.data);
    pad->SetDeviceId(Description(s_controller[slot]).c_str());
}

float Unit(Sint16 v) { return std::clamp(float(v) / 32767.0f, -1.0f, 1.0f); }

void ReadController(SDL_GameController* c, float* buttons, float* axes)
{
    static const SDL_GameControllerButton kFace[6] = {SDL_CONTROLLER_BUTTON_A,
                                                      SDL_CONTROLLER_BUTTON_B,
                                                      SDL_CONTROLLER_BUTTON_X,
                                                      SDL_CONTROLLER_BUTTON_Y,
                                                      SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                      SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
    static const SDL_GameControllerButton kPad[4] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                     SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    auto down = [c](SDL_GameControllerButton b) { return Sdl().GameControllerGetButton(c, b) ? 1.0f : 0.0f; };
    // SDL's buttons are on or off, so each value and its pressed flag agree.
    for (int i = 0; i < 6; ++i) buttons[i] = buttons[11 + i] = down(kFace[i]);
    buttons[6] = down(SDL_CONTROLLER_BUTTON_START);
    for (int i = 0; i < 4; ++i) buttons[7 + i] = buttons[17 + i] = down(kPad[i]);
    buttons[21] = std::max(0.0f, Unit(Sdl().GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    buttons[22] = std::max(0.0f, Unit(Sdl().GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
    buttons[23] = down(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    buttons[24] = down(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    buttons[25] = down(SDL_CONTROLLER_BUTTON_BACK);
    // SDL's vertical axes already read up as negative.
    axes[0] = Unit(Sdl().GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
    axes[1] = Unit(Sdl().GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    axes[2] = Unit(Sdl().GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
    axes[3] = Unit(Sdl().GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
}

void Rumble(int slot, const KVGamePad* pad)
{
    float l = pad->LeftMotor(), r = pad->RightMotor();
    if (l == s_sentLeft[slot] && r == s_sentRight[slot] && l == 0 && r == 0) return;
    // Renewed each step while the motors run, so they stop within a second of the game's
    // last word even if it never sets them back to 0.
    Sdl().GameControllerRumble(s_controller[slot], Uint16(l * 65535), Uint16(r * 65535), 1000);
    s_sentLeft[slot] = l;
    s_sentRight[slot] = r;
}

}  // namespace

bool GamepadStartSdl()
{
    if (s_started) return true;
    if (!Sdl_Library()) {
        rel_csol->Output("Gamepads are not available: %s\n", Sdl_LoadError());
        return false;
    }
    // The pads are read once a step, in GamepadUpdateM. Left on, SDL would also update them
    // in every event pump: a second look for plugged devices each frame (a poll of each
    // hot-plug socket) whose values the step's own update replaces before anything reads them.
    Sdl().SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    if (Sdl().InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        rel_csol->Output("Gamepads are not available: %s\n", Sdl().GetError());
        return false;
    }
    s_started = true;
    return true;
}

void GamepadInitM()
{
    SetGamePadCount(kGamepadSlots);
    rel_csol->Output("GamepadInitM");
    for (int i = 0; i < kGamepadSlots; ++i) {
        delete KVGamePad::ms_ppGamePads[i];
        auto* pad = new KVGamePad(kGamepadButtons, kGamepadAxes);
        KVGamePad::ms_ppGamePads[i] = pad;
        pad->SetConnected(false);
        s_padType[i] = kPadTypeNone;
        CloseSlot(i);
    }
    if (!GamepadStartSdl()) return;
    GamepadTestPad_Start(std::getenv("VX_TEST_GAMEPAD"));
}

void GamepadUpdateM()
{
    if (!s_started) return;
    GamepadTestPad_Step();
    // Takes in device changes and new values even when no one pumps the event queue.
    Sdl().GameControllerUpdate();
    int devices = Sdl().NumJoysticks();
    float buttons[kGamepadButtons], axes[kGamepadAxes];
    for (int slot = 0; slot < kGamepadSlots && slot < KVGamePad::msGamePadCount; ++slot) {
        KVGamePad* pad = KVGamePad::ms_ppGamePads[slot];
        if (!pad) continue;
        if (slot >= devices) {
            CloseSlot(slot);
            s_padType[slot] = kPadTypeNone;
            if (pad->Connected()) {
                pad->SetDeviceId("");
                pad->SetConnected(false);
            }
            continue;
        }
        // A device that moved up SDL's list takes over the slot, as it does on every platform.
        if (s_deviceId[slot] != Sdl().JoystickGetDeviceInstanceID(slot)) OpenSlot(slot, pad);
        if (SDL_GameController* c = s_controller[slot]) {
            s_padType[slot] = kPadTypeExtended;
            pad->UpdateCounts(kGamepadButtons, kGamepadAxes);
            if (!pad->Connected()) pad->SetConnected(true);
            ReadController(c, buttons, axes);
            pad->Update(buttons, axes);
            Rumble(slot, pad);
        } else {
            s_padType[slot] = kPadTypeNone;
            if (!pad->Connected()) pad->SetConnected(true);
        }
    }
}

void GamepadQuitM()
{
    GamepadTestPad_Stop();
    for (int i = 0; i < KVGamePad::msGamePadCount; ++i) {
        if (i < kGamepadSlots) CloseSlot(i);
        delete KVGamePad::ms_ppGamePads[i];
        KVGamePad::ms_ppGamePads[i] = nullptr;
    }
    SetGamePadCount(0);
    SGamepadMapping::FreeDatabase();
    rel_csol->Output("GamepadQuitM\n");
    if (s_started) Sdl().QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s_started = false;
}

bool GamepadSupportedM() { return true; }
void GamepadReportFailureM() {}

int GamepadPadType(int slot) { return slot >= 0 && slot < kGamepadSlots ? s_padType[slot] : kPadTypeNone; }

int TranslateGamepadButtonM(int slot, int button)
{
    if (button < 32768) return button;
    if (slot < 0 || slot >= kGamepadSlots || s_padType[slot] == kPadTypeNone) return -1;
    if (button < kGpFirst || button >= kGpAxisFirst) return -1;
    int index = s_buttonOfConstant[button - kGpFirst];
    if ((index == 21 || index == 22) && s_padType[slot] != kPadTypeExtended) return -1;
    return index;
}

int TranslateGamepadAxisM(int slot, int axis)
{
    if (axis < 32768) return axis;
    if (slot < 0 || slot >= kGamepadSlots || s_padType[slot] != kPadTypeExtended) return -1;
    if (axis >= kGpAxisFirst && axis < kGpAxisFirst + 4) return axis - kGpAxisFirst;
    // The motion axes are not read on this platform.
    return -1;
}
