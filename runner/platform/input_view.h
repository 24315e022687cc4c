// The view's keyboard and mouse handling: the window's events written into the platform half of
// the input state, which the next step copies. Key codes arrive already translated from the
// desktop's key numbering (input_keys_sdl.cpp); the key map is applied here.
#pragma once

// A key went down or up. Repeats add no typed character and raise no new edge.
void View_KeyDown(int code, bool repeat);
void View_KeyUp(int code);
// Characters typed (UTF-8): one key press types at most one character.
void View_Text(const char* utf8);
// The typed-string rules for one character: control characters only clear the last character,
// 127 erases.
void View_AppendToIOString(int c);
// Buttons numbered 1 to 5 as the scripts see them; others change nothing.
void View_MouseButton(int button, bool down);
// The pointer in content points, scaled to drawable pixels.
void View_MousePos(int x, int y, int contentW, int contentH);
void View_Wheel(int dy);
// Once a frame before the runner's frame: the pointer's touch record for the virtual keys.
void View_UpdateMouseEvents();
// Focus lost or a message window closed: nothing stays held.
void View_ClearKeys();
// Key presses made by scripts: edges and held state, no typed character.
void FakeKeyDown(int key);
void FakeKeyUp(int key);

// Codes the key translation gives the modifier keys; each also holds its generic code.
constexpr int kKeyShift = 16, kKeyControl = 17, kKeyAlt = 18;
constexpr int kKeyLShift = 160, kKeyRShift = 161, kKeyLControl = 162, kKeyRControl = 163;
constexpr int kKeyLAlt = 164, kKeyRAlt = 165;
