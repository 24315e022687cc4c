#include "runner/platform/input.h"

#include <cstring>
#include <string>

bool IO_KeyDown[IO_KEY_COUNT];
bool IO_KeyPressed[IO_KEY_COUNT];
bool IO_KeyReleased[IO_KEY_COUNT];
bool IO_AnySpecialKeysDown = false;
bool IO_AnySpecialKeysPressed = false;
bool IO_AnySpecialKeysReleased = false;
bool g_Visible = true;

namespace {

constexpr int kDevices = 5;

struct SMouseDevice {
    bool down[IO_MOUSE_BUTTONS + 1];
    bool pressed[IO_MOUSE_BUTTONS + 1];
    bool released[IO_MOUSE_BUTTONS + 1];
    bool wheelUp, wheelDown;
    int current, last;
    float x, y;
};

SMouseDevice g_mouse[kDevices];
int g_keyCurrent = 0, g_keyLast = 0, g_charLast = 0;
std::string& TypedText()
{
    static auto* s = new std::string();
    return *s;
}

SMouseDevice* Device(int device) { return device >= 0 && device < kDevices ? &g_mouse[device] : nullptr; }
bool ValidButton(int b) { return b >= 1 && b <= IO_MOUSE_BUTTONS; }

}  // namespace

void IO_Init() { IO_Clear(); }

void IO_Start_Step()
{
    std::memset(IO_KeyPressed, 0, sizeof IO_KeyPressed);
    std::memset(IO_KeyReleased, 0, sizeof IO_KeyReleased);
    IO_AnySpecialKeysPressed = IO_AnySpecialKeysReleased = false;
    for (SMouseDevice& d : g_mouse) {
        std::memset(d.pressed, 0, sizeof d.pressed);
        std::memset(d.released, 0, sizeof d.released);
        d.wheelUp = d.wheelDown = false;
    }
}

void IO_Clear()
{
    std::memset(IO_KeyDown, 0, sizeof IO_KeyDown);
    IO_AnySpecialKeysDown = false;
    IO_Start_Step();
    for (SMouseDevice& d : g_mouse) {
        std::memset(d.down, 0, sizeof d.down);
        d.current = 0;
    }
    g_keyCurrent = 0;
}

bool IO_Button_Down(int button, int device)
{
    SMouseDevice* d = Device(device);
    return d && ValidButton(button) && d->down[button];
}
bool IO_Button_Pressed(int button, int device)
{
    SMouseDevice* d = Device(device);
    return d && ValidButton(button) && d->pressed[button];
}
bool IO_Button_Released(int button, int device)
{
    SMouseDevice* d = Device(device);
    return d && ValidButton(button) && d->released[button];
}
bool IO_Wheel_Up(int device)
{
    SMouseDevice* d = Device(device);
    return d && d->wheelUp;
}
bool IO_Wheel_Down(int device)
{
    SMouseDevice* d = Device(device);
    return d && d->wheelDown;
}

int IO_Button_Current_Get(int device)
{
    SMouseDevice* d = Device(device);
    return d ? d->current : 0;
}
void IO_Button_Current_Set(int button, int device)
{
    if (SMouseDevice* d = Device(device)) d->current = button;
}
int IO_Button_Last_Get(int device)
{
    SMouseDevice* d = Device(device);
    return d ? d->last : 0;
}
void IO_Button_Last_Set(int button, int device)
{
    if (SMouseDevice* d = Device(device)) d->last = button;
}
int IO_Key_Current_Get() { return g_keyCurrent; }
void IO_Key_Current_Set(int key) { g_keyCurrent = key; }
int IO_Key_Last_Get() { return g_keyLast; }
void IO_Key_Last_Set(int key) { g_keyLast = key; }
int IO_Char_Last_Get() { return g_charLast; }
void IO_Char_Last_Set(int ch) { g_charLast = ch; }
const char* IO_String_Get() { return TypedText().c_str(); }
void IO_String_Set(const char* text) { TypedText() = text ? text : ""; }

void (*g_pfnWindowToRoom)(float wx, float wy, float* rx, float* ry) = nullptr;

float GR_Window_Views_Mouse_Get_X(int device)
{
    SMouseDevice* d = Device(device);
    if (!d) return 0.0f;
    float rx = d->x, ry = d->y;
    if (g_pfnWindowToRoom) g_pfnWindowToRoom(d->x, d->y, &rx, &ry);
    return rx;
}
float GR_Window_Views_Mouse_Get_Y(int device)
{
    SMouseDevice* d = Device(device);
    if (!d) return 0.0f;
    float rx = d->x, ry = d->y;
    if (g_pfnWindowToRoom) g_pfnWindowToRoom(d->x, d->y, &rx, &ry);
    return ry;
}

void IO_Feed_Key(int key, bool down)
{
    if (key < 0 || key >= IO_KEY_COUNT) return;
    if (down && !IO_KeyDown[key]) {
        IO_KeyPressed[key] = true;
        g_keyLast = key;
    }
    if (!down && IO_KeyDown[key]) IO_KeyReleased[key] = true;
    IO_KeyDown[key] = down;
    g_keyCurrent = down ? key : 0;
}

void IO_Feed_Button(int button, int device, bool down)
{
    SMouseDevice* d = Device(device);
    if (!d || !ValidButton(button)) return;
    if (down && !d->down[button]) {
        d->pressed[button] = true;
        d->last = button;
    }
    if (!down && d->down[button]) d->released[button] = true;
    d->down[button] = down;
    d->current = down ? button : 0;
}

void IO_Feed_Wheel(int device, int direction)
{
    SMouseDevice* d = Device(device);
    if (!d) return;
    if (direction > 0) d->wheelUp = true;
    if (direction < 0) d->wheelDown = true;
}

void IO_Feed_Mouse(int device, float x, float y)
{
    if (SMouseDevice* d = Device(device)) {
        d->x = x;
        d->y = y;
    }
}
