// The keyboard, mouse and interaction built-ins, and the keyboard checks compiled code calls
// directly.
#pragma once
#include "runner/core/value.h"

class CInstance;

void InitInteractionFunctions();
// The in-app-purchase names, kept so old games load: each only says it is gone.
void InitIAPFunctions();

// Mouse-button checks of one device (argument 0) for a button (argument 1), for the
// platform-service table.
void F_Vexo_MouseCheckButton(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Vexo_MouseCheckButtonPressed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Vexo_MouseCheckButtonReleased(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

bool VXKVL_keyboard_check(int key);
bool VXKVL_keyboard_check_direct(int key);
