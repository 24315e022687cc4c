// labels: input
// links: SDL2
// The view's translation of desktop keys and buttons into the platform half of the input state:
// the keys only a full keyboard has, the last character after keys that type none, a modifier
// held on one side while the other is let go, and a click with Control held.
#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include "runner/platform/input.h"
#include "runner/platform/input_keys_sdl.h"
#include "runner/platform/input_view.h"

namespace {

TEST(InputView, KeysOfAFullKeyboardHaveCodes)
{
    const struct {
        SDL_Scancode scancode;
        int code;
    } cases[] = {
        {SDL_SCANCODE_EQUALS, 187},       {SDL_SCANCODE_GRAVE, 192},      {SDL_SCANCODE_CAPSLOCK, 20},
        {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_NONUSBACKSLASH, 226},
        {SDL_SCANCODE_MINUS, 109},        {SDL_SCANCODE_A, 65},           {SDL_SCANCODE_F1, 112},
    };
    for (const auto& c : cases) EXPECT_EQ(Key_FromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
}

TEST(InputView, KeysThatTypeNothingLeaveNoLastCharacter)
{
    for (SDL_Scancode sc : {SDL_SCANCODE_LEFT, SDL_SCANCODE_UP, SDL_SCANCODE_F5, SDL_SCANCODE_F12, SDL_SCANCODE_HOME,
                            SDL_SCANCODE_DELETE, SDL_SCANCODE_CAPSLOCK}) {
        View_ClearKeys();
        const int code = Key_FromScancode(sc);
        View_KeyDown(Key_FromScancode(SDL_SCANCODE_Q), false);
        View_Text("q");
        ASSERT_EQ(g_mac_lastchar, 'q');
        View_KeyDown(code, false);
        EXPECT_EQ(g_mac_lastchar, 0) << SDL_GetScancodeName(sc);
        View_KeyUp(code);
        View_KeyUp(Key_FromScancode(SDL_SCANCODE_Q));
    }
}

TEST(InputView, AModifierStaysHeldWhileItsOtherSideIs)
{
    const struct {
        int left, right, generic;
    } groups[] = {
        {kKeyLShift, kKeyRShift, kKeyShift}, {kKeyLControl, kKeyRControl, kKeyControl}, {kKeyLAlt, kKeyRAlt, kKeyAlt}};
    for (const auto& g : groups) {
        for (bool leftFirst : {true, false}) {
            View_ClearKeys();
            const int first = leftFirst ? g.left : g.right, second = leftFirst ? g.right : g.left;
            View_KeyDown(first, false);
            View_KeyDown(second, false);
            View_KeyUp(first);
            EXPECT_TRUE(g_mac_keysDown[g.generic]) << g.generic << " after letting go of " << first;
            EXPECT_TRUE(g_mac_keysDown[second]);
            EXPECT_FALSE(g_mac_keysDown[first]);
            View_KeyUp(second);
            EXPECT_FALSE(g_mac_keysDown[g.generic]) << g.generic;
        }
    }
}

TEST(InputView, AControlClickIsTheSecondButton)
{
    View_ClearKeys();
    View_KeyDown(kKeyLControl, false);
    View_MouseButton(1, true);
    EXPECT_EQ(g_DoMouseButton, 2);
    // Control let go before the button: the button that went down comes up.
    View_KeyUp(kKeyLControl);
    View_MouseButton(1, false);
    EXPECT_EQ(g_DoMouseButton, 0);
    View_MouseButton(1, true);
    EXPECT_EQ(g_DoMouseButton, 1);
    View_MouseButton(1, false);
    EXPECT_EQ(g_DoMouseButton, 0);
}

}  // namespace
