#pragma once
// LEAST FORMS, until the per-event passes and the room life cycle land: the entry points the
// game step and start-up call. The passes module replaces this header and passes_least.cpp.
class CInstance;

void HandleStep(int subtype);
void HandleTimeLine();
void HandleAlarm();
void HandleKeyboard();
void HandleJoystick();
void HandleMouse();
void HandleOther();
void HandleAsyncEvents();
void HandleCollision();

void Game_Prepare();
void StartGame();
void StartRoom(int index, bool startingGame);
void EndRoom(bool endingGame);
void SwitchRoom(int index);
void Run_EndGame();

// Motion of one instance: friction and gravity, then its path; true when the path ended.
void Adapt_Speed(CInstance* inst);
bool Adapt_Path(CInstance* inst);
