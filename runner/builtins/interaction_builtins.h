// The keyboard, mouse and interaction built-ins, and the keyboard checks compiled code calls
// directly.
#pragma once

void InitInteractionFunctions();

bool VXKVL_keyboard_check(int key);
bool VXKVL_keyboard_check_direct(int key);
