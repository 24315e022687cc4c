// The keyboard, mouse and interaction built-ins, and the keyboard checks compiled code calls
// directly.
#pragma once

void InitInteractionFunctions();
// The in-app-purchase names, kept so old games load: each only says it is gone.
void InitIAPFunctions();

bool VXKVL_keyboard_check(int key);
bool VXKVL_keyboard_check_direct(int key);
