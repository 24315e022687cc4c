/*
 * Turns SDL scancodes and mouse buttons into script codes. A table indexed by scancode is filled
 * once, with loops for the regular runs and kPairs for the rest, and after that a key lookup is a
 * range check and an array read. The results feed the handlers of input_view.h, where the key map
 * is applied.
 */
#include "runner/platform/input_keys_sdl.h"

#include <SDL2/SDL.h>

#include "runner/platform/input_view.h"

namespace {

// Several scancodes may share one code, as Return and keypad Enter both give 13, but a scancode
// listed twice would keep its last entry.
struct KeyPair {
    SDL_Scancode scancode;
    int code;
};

// Keys whose code is not their letter or digit. Scancodes name places on the keyboard, so a
// game reads the same key whatever the layout prints on it.
constexpr KeyPair kPairs[] = {
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_F11, 128},
    {SDL_SCANCODE_F12, 129},
    {SDL_SCANCODE_LSHIFT, kKeyLShift},
    {SDL_SCANCODE_RSHIFT, kKeyRShift},
    {SDL_SCANCODE_LCTRL, kKeyLControl},
    {SDL_SCANCODE_RCTRL, kKeyRControl},
    {SDL_SCANCODE_LALT, kKeyLAlt},
    {SDL_SCANCODE_RALT, kKeyRAlt},
    {SDL_SCANCODE_RGUI, 91},
    {SDL_SCANCODE_LGUI, 92},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 109},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222},
    // The rest of the keys a desktop keyboard has, at the codes of the same family as the
    // punctuation above.
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_KP_EQUALS, 187},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_NONUSHASH, 222},
};

// Entries start at zero, so a scancode that no step below fills reads as having no code.
struct Table {
    int codes[SDL_NUM_SCANCODES] = {};
    Table()
    {
        // Relies on SDL numbering A to Z without gaps, in alphabetical order.
        for (int i = 0; i < 26; ++i) codes[SDL_SCANCODE_A + i] = 'A' + i;
        // SDL numbers the digit row 1 to 9 then 0.
        for (int i = 0; i < 9; ++i) codes[SDL_SCANCODE_1 + i] = '1' + i;
        codes[SDL_SCANCODE_0] = '0';
        // The keypad also runs 1 to 9 then 0, so keypad 5 gives 97 + 4 = 101 and keypad 0 needs
        // its own line.
        for (int i = 0; i < 9; ++i) codes[SDL_SCANCODE_KP_1 + i] = 97 + i;
        codes[SDL_SCANCODE_KP_0] = 96;
        // Stops at F10 (121), because F11 and F12 take 128 and 129 from kPairs.
        for (int i = 0; i < 10; ++i) codes[SDL_SCANCODE_F1 + i] = 112 + i;
        // Runs last, so a pair would override a code set by the loops.
        for (const KeyPair& p : kPairs) codes[p.scancode] = p.code;
    }
};

}  // namespace

int Key_FromScancode(int scancode)
{
    // Built on the first call and constant from then on.
    static const Table s_table;
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? s_table.codes[scancode] : 0;
}

int Button_FromSdl(int button)
{
    // The numbers cannot pass straight through: SDL counts middle as 2 and right as 3, the reverse
    // of the script order. View_MouseButton ignores the 0 given for other buttons.
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    case SDL_BUTTON_X1:
        return 4;
    case SDL_BUTTON_X2:
        return 5;
    default:
        return 0;
    }
}
