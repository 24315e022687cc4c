// Input state of the current step, as the application shell leaves it: keys, mouse buttons,
// wheel and the mouse position in the room. This is the least form the passes and the input
// variables read until the shell's input layer exists; the shell (or a test) feeds it through
// the IO_Feed_ calls and IO_Start_Step clears the one-step states.
#pragma once

constexpr int IO_KEY_COUNT = 256;
constexpr int IO_MOUSE_BUTTONS = 3;  // 1 left, 2 right, 3 middle

extern bool IO_KeyDown[IO_KEY_COUNT];
extern bool IO_KeyPressed[IO_KEY_COUNT];
extern bool IO_KeyReleased[IO_KEY_COUNT];
// Keys outside the table; set only by input playback.
extern bool IO_AnySpecialKeysDown;
extern bool IO_AnySpecialKeysPressed;
extern bool IO_AnySpecialKeysReleased;

extern bool g_Visible;  // the window counts as visible; the mouse pass runs only then

void IO_Init();
void IO_Start_Step();  // pressed, released and wheel states end with the step
void IO_Clear();  // everything up, nothing pressed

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
const char* IO_String_Get();  // never null
void IO_String_Set(const char* text);  // null empties it

// The mouse position in the room for a device in view 0.
// A device's window position taken into the room through the view under it; unset, the
// position is read as the window gives it.
extern void (*g_pfnWindowToRoom)(float wx, float wy, float* rx, float* ry);
float GR_Window_Views_Mouse_Get_X(int device);
float GR_Window_Views_Mouse_Get_Y(int device);

// What the shell reports.
void IO_Feed_Key(int key, bool down);
void IO_Feed_Button(int button, int device, bool down);
void IO_Feed_Wheel(int device, int direction);  // > 0 up, < 0 down
void IO_Feed_Mouse(int device, float x, float y);
