// The input rows of the global built-in variables: mouse position and buttons, keys, the last
// character and the typed text, over the input state of the step.
#pragma once

struct RValue;
class CInstance;

bool GV_MouseX(CInstance*, int, RValue* r);
bool GV_MouseY(CInstance*, int, RValue* r);
bool GV_MouseButton(CInstance*, int, RValue* r);
bool SV_MouseButton(CInstance*, int, RValue* v);
bool GV_MouseLastButton(CInstance*, int, RValue* r);
bool SV_MouseLastButton(CInstance*, int, RValue* v);
bool GV_KeyboardKey(CInstance*, int, RValue* r);
bool SV_KeyboardKey(CInstance*, int, RValue* v);
bool GV_KeyboardLastKey(CInstance*, int, RValue* r);
bool SV_KeyboardLastKey(CInstance*, int, RValue* v);
bool GV_KeyboardLastChar(CInstance*, int, RValue* r);
bool SV_KeyboardLastChar(CInstance*, int, RValue* v);
bool GV_KeyboardString(CInstance*, int, RValue* r);
bool SV_KeyboardString(CInstance*, int, RValue* v);
