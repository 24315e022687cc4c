// The input state in two halves. The platform half is written whenever the window's events
// arrive (input_view.h); the script half is what every query of a step reads, and it changes only
// in IO_Start_Step, which the game step calls first, and in the clears and setters below.
#pragma once

#include <cstdint>

constexpr int IO_KEY_COUNT = 256;
constexpr int IO_MOUSE_BUTTONS = 5;  // 1 left, 2 right, 3 middle, 4 and 5 the side buttons
constexpr int IO_MOUSE_DEVICES = 10;
constexpr int IO_STRING_SIZE = 1025;  // code points of the typed string, its terminator included
constexpr int IO_TOUCH_RECORDS = 128;

// Script half.
extern bool IO_KeyDown[IO_KEY_COUNT];
extern bool IO_KeyPressed[IO_KEY_COUNT];
extern bool IO_KeyReleased[IO_KEY_COUNT];
extern int IO_CurrentKey, IO_LastKey, IO_LastChar;
extern uint32_t IO_InputString[IO_STRING_SIZE];
// Keys outside the table; set only by input playback.
extern bool IO_AnySpecialKeysDown;
extern bool IO_AnySpecialKeysPressed;
extern bool IO_AnySpecialKeysReleased;
extern int IO_CurrentButton[IO_MOUSE_DEVICES];
extern int IO_LastButton[IO_MOUSE_DEVICES];
extern bool IO_ButtonDown[IO_MOUSE_DEVICES][IO_MOUSE_BUTTONS];  // [device][button - 1]
extern bool IO_ButtonPressed[IO_MOUSE_DEVICES][IO_MOUSE_BUTTONS];
extern bool IO_ButtonReleased[IO_MOUSE_DEVICES][IO_MOUSE_BUTTONS];
extern bool IO_WheelUp[IO_MOUSE_DEVICES];
extern bool IO_WheelDown[IO_MOUSE_DEVICES];
extern int g_MousePosX[IO_MOUSE_DEVICES];  // drawable pixels, y down
extern int g_MousePosY[IO_MOUSE_DEVICES];
extern int IO_KeyMap[IO_KEY_COUNT];

// Platform half.
extern bool g_mac_keysDown[IO_KEY_COUNT];
extern bool g_mac_keysDownEdge[IO_KEY_COUNT];
extern bool g_mac_keysUpEdge[IO_KEY_COUNT];
extern int g_mac_curkey, g_mac_lastkey, g_mac_lastchar;
extern uint32_t g_mac_IO_String[IO_STRING_SIZE];
extern int g_IO_String_Curr;  // characters in the typed string (both halves)
extern int g_DoMouseButton;  // bit b - 1 while button b is held
extern int g_DoMouseButton_Last;
extern int g_MouseX, g_MouseY;  // the view's pointer, drawable pixels, y down
extern bool g_MouseWheelUp, g_MouseWheelDown;

// One touch: state below zero while active (0x80000003 on its first frame, 0x80000002 held).
struct SInputEvent {
    int32_t state, x, y, reserved0, reserved1;
};
extern SInputEvent g_InputEvents[IO_TOUCH_RECORDS];
constexpr int32_t kTouchBegan = int32_t(0x80000003u);
constexpr int32_t kTouchHeld = int32_t(0x80000002u);

extern bool g_Visible;  // the window counts as visible; the mouse pass runs only then

// What the step hands to the recorder (installed above this module): records or replaces the
// frame once the live state is in.
extern void (*g_pfnInputRecorderStep)();

void IO_Init();
// The raw input file of the start-up options: playback wins over recording; null or empty names
// none. The file is opened by IO_Init.
void IO_SetRawFiles(const char* record, const char* playback);
void IO_Quit();
void IO_Start_Step();
void IO_UpdateM();  // the platform copy
void IO_Clear();  // everything up, nothing pressed, the typed text empty (device 0 only)
void IO_Key_Clear_All();
void IO_String_Clear();
void IO_Button_Clear_All(int device);
void IO_Key_Clear(int key);
void IO_Button_Clear(int button, int device);

bool IO_Key_Down(int key);
bool IO_Key_Pressed(int key);
bool IO_Key_Released(int key);
bool IO_Button_Down(int button, int device);
bool IO_Button_Pressed(int button, int device);
bool IO_Button_Released(int button, int device);
bool IO_Wheel_Up(int device);
bool IO_Wheel_Down(int device);

int IO_Button_Current_Get(int device);
void IO_Button_Current_Set(int button, int device);
int IO_Button_Last_Get(int device);
void IO_Button_Last_Set(int button, int device);
int IO_Key_Current_Get();
void IO_Key_Current_Set(int key);
int IO_Key_Last_Get();
void IO_Key_Last_Set(int key);
int IO_Char_Last_Get();
void IO_Char_Last_Set(int ch);
const char* IO_String_Get();  // UTF-8, valid until the next call; never null
void IO_String_Set(const char* text);  // null empties it

int IO_Keymap_Get(int key);
void IO_Keymap_Set(int key, int value);
void IO_Keymap_Clear();

// The mouse position in the room for a device: its window position taken through the view under
// it (the window views set the hook); unset, the room fills the drawable area one to one.
extern void (*g_pfnWindowToRoom)(float wx, float wy, float* rx, float* ry);
float GR_Window_Views_Mouse_Get_X(int device);
float GR_Window_Views_Mouse_Get_Y(int device);

// The raw record of one step, as the -record and -playback files hold it.
constexpr int IO_RAW_RECORD_SIZE = 5146;
void IO_Raw_Write(uint8_t* out);  // IO_RAW_RECORD_SIZE bytes
void IO_Raw_Read(const uint8_t* in);
