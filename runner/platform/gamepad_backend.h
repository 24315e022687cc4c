#pragma once
// The gamepad back end over SDL's game controllers: four slots that follow SDL's device order,
// each read once a step into the 26-button, 4-axis layout the gp_* constants translate into.

constexpr int kGamepadSlots = 4;
constexpr int kGamepadButtons = 26;
constexpr int kGamepadAxes = 4;

// Pad types of a slot: nothing readable, a pad with buttons only, a full pad.
enum GamepadPadType { kPadTypeNone = 0, kPadTypeStandard = 1, kPadTypeExtended = 2 };

// Starts SDL's controller support and makes the four slots, all disconnected.
void GamepadInitM();
// Starts SDL's controller support alone, ahead of GamepadInitM (which then finds it started); false
// when SDL has none to give. The shell's host calls it before it loads the GL driver on a thread of
// its own: the controller's start opens and looks into libraries, which would wait for the
// driver's whole load to end if the two met.
bool GamepadStartSdl();
// Brings the slots up to date with the devices; once a step at its start.
void GamepadUpdateM();
// Destroys the slots; the slot count becomes 0.
void GamepadQuitM();
bool GamepadSupportedM();
void GamepadReportFailureM();
// The code a slot's ButtonDown/AxisValue family reads for a gp_* constant or a raw index.
int TranslateGamepadButtonM(int slot, int button);
int TranslateGamepadAxisM(int slot, int axis);
int GamepadPadType(int slot);

// For tests of the whole runner only: the environment variable VX_TEST_GAMEPAD holds a script
// of "step:action" pairs that drives up to two virtual pads through SDL, so a test game reads pads
// without hardware. Read once by GamepadInitM. Actions address the first pad, or the second with
// "2." in front: "attach" (or "attach:vvvv:pppp" with the maker's and product's ids in
// hexadecimal), "detach", a button by its constant's name down ("gp_face1") or up ("-gp_face1"),
// a left-stick axis at a value ("gp_axislh=0.51", "gp_axislv=-1", rounded toward the centre),
// and the first forms a, -a, up and centre. Each motor speed SDL hands a pad is written to the
// console as "test pad N rumble LEFT RIGHT at step S".
void GamepadTestPad_Start(const char* script);
// More pairs, their steps counted from the current one (1 is the next step), for a test that
// runs the runner in its own process.
void GamepadTestPad_Queue(const char* script);
void GamepadTestPad_Step();
void GamepadTestPad_Stop();
