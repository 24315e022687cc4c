/*
 * Moves input from the platform half, which events write at any time, to the script half that
 * queries read. At each step IO_Start_Step wipes the edge arrays, then either loads a record from
 * the playback file or has IO_UpdateM copy the live state, runs the touch, gamepad, virtual key
 * and recorder steps, and appends the result to a raw recording if one is open. The setters for
 * text, last key and last character write both halves, because the next copy replaces a value held
 * in the script half alone. Key, button and wheel queries answer false for an index out of range.
 */
#include "runner/platform/input.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/platform/gamepad_backend.h"
#include "runner/platform/gestures.h"
#include "runner/platform/touch_test_script.h"
#include "runner/platform/virtual_keys.h"

bool IO_KeyDown[IO_KEY_COUNT];
bool IO_KeyPressed[IO_KEY_COUNT];
bool IO_KeyReleased[IO_KEY_COUNT];
int IO_CurrentKey = 0, IO_LastKey = 0, IO_LastChar = 0;
uint32_t IO_InputString[IO_STRING_SIZE];
bool IO_AnySpecialKeysDown = false;
bool IO_AnySpecialKeysPressed = false;
bool IO_AnySpecialKeysReleased = false;
int IO_CurrentButton[IO_MOUSE_DEVICES];
int IO_LastButton[IO_MOUSE_DEVICES];
bool IO_ButtonDown[IO_MOUSE_DEVICES][IO_MOUSE_BUTTONS];
bool IO_ButtonPressed[IO_MOUSE_DEVICES][IO_MOUSE_BUTTONS];
bool IO_ButtonReleased[IO_MOUSE_DEVICES][IO_MOUSE_BUTTONS];
bool IO_WheelUp[IO_MOUSE_DEVICES];
bool IO_WheelDown[IO_MOUSE_DEVICES];
int g_MousePosX[IO_MOUSE_DEVICES];
int g_MousePosY[IO_MOUSE_DEVICES];
int IO_KeyMap[IO_KEY_COUNT];

bool g_mac_keysDown[IO_KEY_COUNT];
// Edges gather here between steps until IO_UpdateM has copied them, so a key tapped within one
// step still shows as both pressed and released.
bool g_mac_keysDownEdge[IO_KEY_COUNT];
bool g_mac_keysUpEdge[IO_KEY_COUNT];
int g_mac_curkey = 0, g_mac_lastkey = 0, g_mac_lastchar = 0;
uint32_t g_mac_IO_String[IO_STRING_SIZE];
int g_IO_String_Curr = 0;
int g_DoMouseButton = 0;
// The button mask as IO_UpdateM last saw it; its difference from g_DoMouseButton gives the button
// edges.
int g_DoMouseButton_Last = 0;
int g_MouseX = 0, g_MouseY = 0;
bool g_MouseWheelUp = false, g_MouseWheelDown = false;
SInputEvent g_InputEvents[IO_TOUCH_RECORDS];

bool g_Visible = true;
void (*g_pfnInputRecorderStep)() = nullptr;

namespace {

bool ValidKey(int k) { return k >= 0 && k < IO_KEY_COUNT; }
// Buttons count from 1 and the arrays from 0, so callers subtract 1 once this has passed.
bool ValidButton(int b) { return b >= 1 && b <= IO_MOUSE_BUTTONS; }
bool ValidDevice(int d) { return d >= 0 && d < IO_MOUSE_DEVICES; }

std::string s_rawRecordName, s_rawPlaybackName;
FILE* s_rawFile = nullptr;
// Means something only while s_rawFile is open: true reads a record each step, false writes one.
bool s_rawPlayback = false;

// Identity from the start, so input reaches the state before IO_Init as after it.
const bool s_keyMapReady = (IO_Keymap_Clear(), true);

void CloseRaw()
{
    if (s_rawFile) std::fclose(s_rawFile);
    s_rawFile = nullptr;
    s_rawPlayback = false;
}

void OpenRaw()
{
    CloseRaw();
    bool playback = !s_rawPlaybackName.empty();
    const std::string& name = playback ? s_rawPlaybackName : s_rawRecordName;
    if (name.empty()) return;
    // Recording empties an existing file of that name, while playback needs the file to exist.
    // When the open fails s_rawFile stays null and the steps run on live input without recording.
    s_rawFile = std::fopen(name.c_str(), playback ? "rb" : "w+b");
    if (!s_rawFile) {
        dbg_csol->Output("The input file %s could not be opened\n", name.c_str());
        return;
    }
    // setvbuf must come before any other operation on the stream.
    std::setvbuf(s_rawFile, nullptr, _IONBF, 0);
    s_rawPlayback = playback;
}

// Needs s_rawFile open for writing; the caller checks.
void RawRecord()
{
    uint8_t record[IO_RAW_RECORD_SIZE];
    IO_Raw_Write(record);
    std::fwrite(record, 1, sizeof record, s_rawFile);
    std::fflush(s_rawFile);
}

void RawPlayback()
{
    uint8_t record[IO_RAW_RECORD_SIZE];
    // At the end of the file the state stays as the cleared edges leave it.
    if (std::fread(record, 1, sizeof record, s_rawFile) == sizeof record) IO_Raw_Read(record);
}

// Both halves and the count go together. Clearing IO_InputString alone would let the next
// IO_UpdateM bring the old text back, and a stale count would put the next typed character beyond
// the terminator.
void StringsEmpty()
{
    std::memset(IO_InputString, 0, sizeof IO_InputString);
    std::memset(g_mac_IO_String, 0, sizeof g_mac_IO_String);
    g_IO_String_Curr = 0;
}

// A cursor over a raw record: the machine's own byte order, as the file was always written.
struct RawCursor {
    // One of the two pointers is set by the user of the cursor: w stores the fields, r loads them.
    uint8_t* w = nullptr;
    const uint8_t* r = nullptr;
    // An array argument keeps its array type, so one call moves all of it: IO_InputString goes as
    // 1025 * 4 = 4100 bytes. memcpy allows fields at unaligned offsets.
    template <class T>
    void Move(T& v)
    {
        if (w) {
            std::memcpy(w, &v, sizeof v);
            w += sizeof v;
        } else {
            std::memcpy(&v, r, sizeof v);
            r += sizeof v;
        }
    }
};

// One list serves writing and reading, so the two cannot drift apart. Its order and sizes are the
// file format: a change makes earlier recordings unreadable, and the sum must equal
// IO_RAW_RECORD_SIZE. For example, 4 + 4100 + 4 + 4 bytes put IO_KeyDown at offset 4112, and all
// fields together make 5146.
template <class C>
void RawFields(C& c)
{
    static_assert(sizeof(bool) == 1, "the raw record holds the key arrays byte for byte");
    c.Move(IO_LastChar);
    c.Move(IO_InputString);
    c.Move(IO_LastKey);
    c.Move(IO_CurrentKey);
    c.Move(IO_KeyDown);
    c.Move(IO_KeyReleased);
    c.Move(IO_KeyPressed);
    c.Move(IO_LastButton);
    c.Move(IO_CurrentButton);
    c.Move(IO_ButtonDown);
    c.Move(IO_ButtonReleased);
    c.Move(IO_ButtonPressed);
    c.Move(IO_WheelUp);
    c.Move(IO_WheelDown);
    // Eight bytes written as zero and discarded on reading; they hold the mouse fields at their
    // offsets.
    uint64_t reserved = 0;
    c.Move(reserved);
    c.Move(g_MouseX);
    c.Move(g_MouseY);
}

}  // namespace

// Only stores the names; a file already open carries on until IO_Init opens the new choice.
void IO_SetRawFiles(const char* record, const char* playback)
{
    s_rawRecordName = record ? record : "";
    s_rawPlaybackName = playback ? playback : "";
}

void IO_Init()
{
    std::memset(g_InputEvents, 0, sizeof g_InputEvents);
    IO_Clear();
    IO_Keymap_Clear();
    OpenRaw();
    // Keys read from options.ini before the input came up stay.
    if (!g_pVirtualKeys) VirtualKeys_Init();
}

void IO_Quit()
{
    CloseRaw();
    VirtualKeys_Free();
}

void IO_Start_Step()
{
    // IO_UpdateM only ever sets button edges to true, so without this wipe a press would be
    // reported again on every later step.
    std::memset(IO_KeyPressed, 0, sizeof IO_KeyPressed);
    std::memset(IO_KeyReleased, 0, sizeof IO_KeyReleased);
    std::memset(IO_ButtonPressed, 0, sizeof IO_ButtonPressed);
    std::memset(IO_ButtonReleased, 0, sizeof IO_ButtonReleased);
    std::memset(IO_WheelUp, 0, sizeof IO_WheelUp);
    std::memset(IO_WheelDown, 0, sizeof IO_WheelDown);
    if (s_rawFile && s_rawPlayback) {
        RawPlayback();
        // Returning here keeps live devices from altering the replayed step.
        return;
    }
    // The platform copy goes first because it overwrites the key arrays, and would erase key
    // changes made by the steps after it.
    IO_UpdateM();
    Touch_UpdateDevices();
    TouchTestScript_Step();
    GamepadUpdateM();
    ProcessVirtualKeys();
    if (g_pfnInputRecorderStep) g_pfnInputRecorderStep();
    // Written last, so the file holds the state as the recorder step left it. The file is open for
    // recording here, since playback has returned above.
    if (s_rawFile) RawRecord();
}

void IO_UpdateM()
{
    g_MousePosX[0] = g_MouseX;
    g_MousePosY[0] = g_MouseY;
    // Has to precede the reset of IO_CurrentButton below, so that the previous step's button is
    // kept.
    IO_LastButton[0] = IO_CurrentButton[0];
    int now = g_DoMouseButton, last = g_DoMouseButton_Last;
    IO_CurrentButton[0] = 0;
    for (int b = 1; b <= IO_MOUSE_BUTTONS; ++b) {
        int bit = 1 << (b - 1);
        IO_ButtonDown[0][b - 1] = (now & bit) != 0;
        // The exclusive or leaves the buttons that changed: with last = 1 and now = 3 only bit 1
        // differs, so button 2 is pressed and button 1 merely stays down.
        if ((now ^ last) & bit) {
            if (now & bit) IO_ButtonPressed[0][b - 1] = true;
            else IO_ButtonReleased[0][b - 1] = true;
        }
        // The highest held button wins: a mask of 5 (buttons 1 and 3) gives 3.
        if (now & bit) IO_CurrentButton[0] = b;
    }
    IO_WheelUp[0] = g_MouseWheelUp;
    // When both directions arrived within one step, up wins.
    IO_WheelDown[0] = g_MouseWheelDown && !g_MouseWheelUp;
    g_MouseWheelUp = g_MouseWheelDown = false;
    std::memcpy(IO_InputString, g_mac_IO_String, sizeof IO_InputString);
    IO_LastChar = g_mac_lastchar;
    g_DoMouseButton_Last = now;
    IO_CurrentKey = g_mac_curkey;
    IO_LastKey = g_mac_lastkey;
    // Entry 255 never reaches the script half.
    constexpr int kCarried = IO_KEY_COUNT - 1;
    std::memcpy(IO_KeyDown, g_mac_keysDown, kCarried);
    std::memcpy(IO_KeyPressed, g_mac_keysDownEdge, kCarried);
    std::memcpy(IO_KeyReleased, g_mac_keysUpEdge, kCarried);
    std::memset(g_mac_keysDownEdge, 0, kCarried);
    std::memset(g_mac_keysUpEdge, 0, kCarried);
}

void IO_String_Clear() { StringsEmpty(); }

// The held keys in g_mac_keysDown are left alone, so a key still physically down reads as down
// again after the next step's copy.
void IO_Key_Clear_All()
{
    IO_LastKey = IO_CurrentKey = IO_LastChar = 0;
    IO_AnySpecialKeysDown = IO_AnySpecialKeysPressed = IO_AnySpecialKeysReleased = false;
    g_mac_lastkey = g_mac_curkey = 0;
    std::memset(IO_KeyDown, 0, sizeof IO_KeyDown);
    std::memset(IO_KeyPressed, 0, sizeof IO_KeyPressed);
    std::memset(IO_KeyReleased, 0, sizeof IO_KeyReleased);
}

void IO_Button_Clear_All(int device)
{
    if (!ValidDevice(device)) return;
    IO_LastButton[device] = IO_CurrentButton[device] = 0;
    for (int b = 0; b < IO_MOUSE_BUTTONS; ++b)
        IO_ButtonDown[device][b] = IO_ButtonPressed[device][b] = IO_ButtonReleased[device][b] = false;
    IO_WheelUp[device] = IO_WheelDown[device] = false;
}

void IO_Clear()
{
    StringsEmpty();
    IO_Key_Clear_All();
    IO_Button_Clear_All(0);
}

void IO_Key_Clear(int key)
{
    if (!ValidKey(key)) return;
    IO_KeyDown[key] = IO_KeyPressed[key] = IO_KeyReleased[key] = false;
}

void IO_Button_Clear(int button, int device)
{
    if (!ValidButton(button) || !ValidDevice(device)) return;
    IO_ButtonDown[device][button - 1] = IO_ButtonPressed[device][button - 1] = false;
    IO_ButtonReleased[device][button - 1] = false;
}

bool IO_Key_Down(int key) { return ValidKey(key) && IO_KeyDown[key]; }
bool IO_Key_Pressed(int key) { return ValidKey(key) && IO_KeyPressed[key]; }
bool IO_Key_Released(int key) { return ValidKey(key) && IO_KeyReleased[key]; }

bool IO_Button_Down(int button, int device)
{
    return ValidButton(button) && ValidDevice(device) && IO_ButtonDown[device][button - 1];
}
bool IO_Button_Pressed(int button, int device)
{
    return ValidButton(button) && ValidDevice(device) && IO_ButtonPressed[device][button - 1];
}
bool IO_Button_Released(int button, int device)
{
    return ValidButton(button) && ValidDevice(device) && IO_ButtonReleased[device][button - 1];
}
bool IO_Wheel_Up(int device) { return ValidDevice(device) && IO_WheelUp[device]; }
bool IO_Wheel_Down(int device) { return ValidDevice(device) && IO_WheelDown[device]; }

int IO_Button_Current_Get(int device) { return ValidDevice(device) ? IO_CurrentButton[device] : 0; }
// Button 0 is refused, so this cannot set "none". For device 0 the value lasts until the next
// IO_UpdateM, which moves it to IO_LastButton.
void IO_Button_Current_Set(int button, int device)
{
    if (ValidDevice(device) && ValidButton(button)) IO_CurrentButton[device] = button;
}
int IO_Button_Last_Get(int device) { return ValidDevice(device) ? IO_LastButton[device] : 0; }
void IO_Button_Last_Set(int button, int device)
{
    if (ValidDevice(device) && ValidButton(button)) IO_LastButton[device] = button;
}

int IO_Key_Current_Get() { return IO_CurrentKey; }
// Changes the script half only, so the next IO_UpdateM replaces it.
void IO_Key_Current_Set(int key)
{
    if (ValidKey(key)) IO_CurrentKey = key;
}
int IO_Key_Last_Get() { return IO_LastKey; }
// Stores the key without a range check. Zeroing g_mac_curkey makes the current key read 0 from the
// next copy on, unless another press arrives first.
void IO_Key_Last_Set(int key)
{
    IO_LastKey = g_mac_lastkey = key;
    g_mac_curkey = 0;
}
int IO_Char_Last_Get() { return IO_LastChar; }
void IO_Char_Last_Set(int ch) { IO_LastChar = g_mac_lastchar = ch; }

const char* IO_String_Get()
{
    // Never deleted, so the returned text outlives the destruction of static objects at exit.
    static auto* s = new std::string();
    s->clear();
    for (int i = 0; i < IO_STRING_SIZE && IO_InputString[i]; ++i) {
        uint32_t c = IO_InputString[i];
        // Encodes by size of the code point: 0xE9 takes two bytes, 0xC0 | 3 = 0xC3 and 0x80 | 0x29
        // = 0xA9. Values above 0x10FFFF are left out.
        if (c < 0x80) {
            s->push_back(char(c));
        } else if (c < 0x800) {
            s->push_back(char(0xC0 | (c >> 6)));
            s->push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            s->push_back(char(0xE0 | (c >> 12)));
            s->push_back(char(0x80 | ((c >> 6) & 0x3F)));
            s->push_back(char(0x80 | (c & 0x3F)));
        } else if (c <= 0x10FFFF) {
            s->push_back(char(0xF0 | (c >> 18)));
            s->push_back(char(0x80 | ((c >> 12) & 0x3F)));
            s->push_back(char(0x80 | ((c >> 6) & 0x3F)));
            s->push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return s->c_str();
}

void IO_String_Set(const char* text)
{
    std::memset(IO_InputString, 0, sizeof IO_InputString);
    int n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    // Stops at 1024 code points, so the last element stays zero as the terminator.
    while (*p && n < IO_STRING_SIZE - 1) {
        uint32_t c = *p;
        // The lead byte tells how many bytes follow, and the mask strips its length bits: 0xC3
        // gives one more byte and c = 3, then 0xA9 makes 3 << 6 | 0x29 = 0xE9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        ++p;
        // A sequence cut short by the end of the text ends the text there.
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) c = c << 6 | (*p & 0x3F);
        IO_InputString[n++] = c;
    }
    // With the count and platform copy updated too, typing continues after this text and the next
    // step does not undo it.
    g_IO_String_Curr = n;
    std::memcpy(g_mac_IO_String, IO_InputString, sizeof IO_InputString);
}

// A key outside the table maps to itself.
int IO_Keymap_Get(int key) { return ValidKey(key) ? IO_KeyMap[key] : key; }
// The value is not checked here; the key handlers test the mapped code before they index with it.
void IO_Keymap_Set(int key, int value)
{
    if (ValidKey(key)) IO_KeyMap[key] = value;
}
void IO_Keymap_Clear()
{
    for (int i = 0; i < IO_KEY_COUNT; ++i) IO_KeyMap[i] = i;
}

void (*g_pfnWindowToRoom)(float wx, float wy, float* rx, float* ry) = nullptr;

namespace {

void MouseInRoom(int device, float* rx, float* ry)
{
    *rx = *ry = 0.0f;
    if (!ValidDevice(device)) return;
    float wx = float(g_MousePosX[device]), wy = float(g_MousePosY[device]);
    *rx = wx;
    *ry = wy;
    // rx and ry already hold the window position, which stands when no hook is set.
    if (g_pfnWindowToRoom) g_pfnWindowToRoom(wx, wy, rx, ry);
}

}  // namespace

float GR_Window_Views_Mouse_Get_X(int device)
{
    float x, y;
    MouseInRoom(device, &x, &y);
    return x;
}
float GR_Window_Views_Mouse_Get_Y(int device)
{
    float x, y;
    MouseInRoom(device, &x, &y);
    return y;
}

void IO_Raw_Write(uint8_t* out)
{
    RawCursor c;
    c.w = out;
    RawFields(c);
}

void IO_Raw_Read(const uint8_t* in)
{
    RawCursor c;
    // w stays null, which makes the cursor read.
    c.r = in;
    RawFields(c);
    // The file's bytes are trusted no further than the arrays: a byte other than 0 or 1 is down.
    for (bool* a : {IO_KeyDown, IO_KeyReleased, IO_KeyPressed, &IO_ButtonDown[0][0], &IO_ButtonReleased[0][0],
                    &IO_ButtonPressed[0][0], IO_WheelUp, IO_WheelDown}) {
        // The button arrays are walked as one run of 10 * 5 = 50 flags.
        int n = a == IO_KeyDown || a == IO_KeyReleased || a == IO_KeyPressed ? IO_KEY_COUNT
                : a == IO_WheelUp || a == IO_WheelDown                       ? IO_MOUSE_DEVICES
                                                                             : IO_MOUSE_DEVICES * IO_MOUSE_BUTTONS;
        auto* bytes = reinterpret_cast<uint8_t*>(a);
        for (int i = 0; i < n; ++i) bytes[i] = bytes[i] ? 1 : 0;
    }
}
