// The values the game's score, lives and health rows read and write. Start-up
// (INITIALIZE_Run_Global) sets them again for each run.
#include "runner/builtins/global_state.h"

#include "runner/core/ref_string.h"

int Score = 0;
int Lives = -1;
double Health = 100.0;
bool Score_ShowCaption = true;
bool Lives_ShowCaption = false;
bool Health_ShowCaption = false;
bool Score_ShowCaptionSet = false;
RefString* Score_Caption = nullptr;
RefString* Lives_Caption = nullptr;
RefString* Health_Caption = nullptr;
int Transition_Kind = 0;
int Cursor_Sprite = -1;
