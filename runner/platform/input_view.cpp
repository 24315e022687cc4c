#include "runner/platform/input_view.h"

#include <cstring>

#include "runner/gfx/display.h"
#include "runner/platform/input.h"

namespace {

bool s_newMouseDown = false;
// A key press lets one typed character through; its repeats and other keys' text do not.
bool s_textAllowed = false;

bool Storable(int code) { return code >= 0 && code < IO_KEY_COUNT; }

int GenericOf(int code)
{
    switch (code) {
    case kKeyLShift:
    case kKeyRShift:
        return kKeyShift;
    case kKeyLControl:
    case kKeyRControl:
        return kKeyControl;
    case kKeyLAlt:
    case kKeyRAlt:
        return kKeyAlt;
    default:
        return 0;
    }
}

void Press(int c)
{
    if (!Storable(c)) return;
    g_mac_lastkey = g_mac_curkey = c;
    if (!g_mac_keysDown[c]) g_mac_keysDownEdge[c] = true;
    g_mac_keysDown[c] = true;
}

// The key on the other side of the keyboard that shares a modifier's generic code.
int OtherSideOf(int code)
{
    switch (code) {
    case kKeyLShift:
        return kKeyRShift;
    case kKeyRShift:
        return kKeyLShift;
    case kKeyLControl:
        return kKeyRControl;
    case kKeyRControl:
        return kKeyLControl;
    case kKeyLAlt:
        return kKeyRAlt;
    case kKeyRAlt:
        return kKeyLAlt;
    default:
        return 0;
    }
}

// Keys that type no character: pressing one leaves no last character, as the desktop's own
// characters for them (none below 32 or above 255) do.
bool TypesNothing(int code)
{
    return (code >= 33 && code <= 40) || code == 19 || code == 44 || code == 45 || code == 46 ||
           (code >= 112 && code <= 123) || code == 128 || code == 129 || code == 20 || code == 144 || code == 145;
}

// A left button pressed with Control held is the right button, until it is let go.
bool s_controlClick = false;

void Release(int c)
{
    if (!Storable(c)) return;
    if (g_mac_keysDown[c]) g_mac_keysUpEdge[c] = true;
    g_mac_keysDown[c] = false;
    if (g_mac_curkey == c) g_mac_curkey = 0;
}

// The characters the desktop types for control keys, which its text events leave out.
int ControlCharacterOf(int code)
{
    switch (code) {
    case 8:
        return 127;  // the erase character
    case 9:
    case 13:
    case 27:
        return code;
    default:
        return -1;
    }
}

}  // namespace

void View_KeyDown(int code, bool repeat)
{
    if (int generic = GenericOf(code)) {
        // Modifiers bypass the key map: scripts test their fixed codes.
        Press(generic);
        Press(code);
        return;
    }
    int c = IO_Keymap_Get(code);
    // A mapped code outside the arrays is reported nowhere.
    if (!Storable(c)) return;
    bool fresh = !g_mac_keysDown[c] && !repeat;
    s_textAllowed = fresh;
    g_mac_lastkey = g_mac_curkey = c;
    if (!g_mac_keysDown[c]) g_mac_keysDownEdge[c] = true;
    g_mac_keysDown[c] = true;
    int ch = ControlCharacterOf(code);
    if (fresh && ch >= 0) {
        View_AppendToIOString(ch);
        s_textAllowed = false;
    } else if (fresh && TypesNothing(code)) {
        g_mac_lastchar = 0;
        s_textAllowed = false;
    }
}

void View_KeyUp(int code)
{
    if (int generic = GenericOf(code)) {
        // The generic code stays held while the other side's key is.
        if (!g_mac_keysDown[OtherSideOf(code)]) Release(generic);
        Release(code);
        return;
    }
    int c = IO_Keymap_Get(code);
    if (!Storable(c)) return;
    g_mac_keysUpEdge[c] = true;
    g_mac_keysDown[c] = false;
    if (g_mac_curkey == c) g_mac_curkey = 0;
}

void View_Text(const char* utf8)
{
    if (!utf8 || !*utf8 || !s_textAllowed) return;
    s_textAllowed = false;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    uint32_t c = *p;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) c = c << 6 | (*p & 0x3F);
    View_AppendToIOString(int(c));
}

void View_AppendToIOString(int c)
{
    if (c < 32 || c > 255) {
        g_mac_lastchar = 0;
        return;
    }
    g_mac_lastchar = c;
    if (g_IO_String_Curr >= IO_STRING_SIZE - 2) {
        // A full string starts again from its last character.
        uint32_t last = g_IO_String_Curr > 0 ? g_mac_IO_String[g_IO_String_Curr - 1] : 0;
        std::memset(g_mac_IO_String, 0, sizeof g_mac_IO_String);
        g_mac_IO_String[0] = last;
        g_IO_String_Curr = 1;
    }
    if (c == 127 && g_IO_String_Curr > 0) {
        --g_IO_String_Curr;
    } else {
        g_mac_IO_String[g_IO_String_Curr++] = uint32_t(c);
    }
    g_mac_IO_String[g_IO_String_Curr] = 0;
}

void View_MouseButton(int button, bool down)
{
    if (button < 1 || button > IO_MOUSE_BUTTONS) return;
    if (button == 1) {
        if (down) s_controlClick = g_mac_keysDown[kKeyControl];
        if (s_controlClick) button = 2;
        if (!down) s_controlClick = false;
    }
    int bit = 1 << (button - 1);
    if (down) g_DoMouseButton |= bit;
    else g_DoMouseButton &= ~bit;
    s_newMouseDown = down;
}

void View_MousePos(int x, int y, int contentW, int contentH)
{
    if (contentW <= 0 || contentH <= 0) return;
    g_MouseX = int(double(x) * g_DeviceWidth / contentW);
    g_MouseY = int(float(g_DeviceHeight) * float(y) / float(contentH));
}

void View_Wheel(int dy)
{
    if (dy > 0) g_MouseWheelUp = true;
    if (dy < 0) g_MouseWheelDown = true;
}

void View_UpdateMouseEvents()
{
    SInputEvent& e = g_InputEvents[0];
    e.state = (g_DoMouseButton & 0x1F) ? (s_newMouseDown ? kTouchBegan : kTouchHeld) : 0;
    e.x = g_MouseX;
    e.y = g_MouseY;
    s_newMouseDown = false;
}

void View_ClearKeys()
{
    std::memset(g_mac_keysDown, 0, sizeof g_mac_keysDown);
    std::memset(g_mac_keysDownEdge, 0, sizeof g_mac_keysDownEdge);
    std::memset(g_mac_keysUpEdge, 0, sizeof g_mac_keysUpEdge);
    g_mac_curkey = 0;
    g_DoMouseButton = 0;
}

void FakeKeyDown(int key)
{
    int c = IO_Keymap_Get(key);
    if (!Storable(c)) return;
    g_mac_lastkey = g_mac_curkey = c;
    if (!g_mac_keysDown[c]) g_mac_keysDownEdge[c] = true;
    g_mac_keysDown[c] = true;
}

void FakeKeyUp(int key)
{
    int c = IO_Keymap_Get(key);
    if (!Storable(c)) return;
    g_mac_keysUpEdge[c] = true;
    g_mac_keysDown[c] = false;
}
