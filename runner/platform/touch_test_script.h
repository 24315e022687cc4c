#pragma once
// For tests of the whole runner only: the environment variable VX_TEST_TOUCH holds a script of
// "step:finger:action:x:y" entries (action d, m or u; x and y in drawable pixels) played as
// SDL finger events, one step of the script each game step.
void TouchTestScript_Start(const char* script);
void TouchTestScript_Step();
