// The game's score, lives, health and their captions, the transition kind and the cursor sprite:
// state the global rows read and write and the run module resets at start-up. Defined in
// game_state.cpp.
#pragma once

#include <cstdint>

struct RValue;
template <typename T>
struct _RefThing;

// The game.
extern int Score;
extern int Lives;
extern double Health;
extern bool Score_ShowCaption;
extern bool Lives_ShowCaption;
extern bool Health_ShowCaption;
extern bool Score_ShowCaptionSet;
extern _RefThing<const char*>* Score_Caption;
extern _RefThing<const char*>* Lives_Caption;
extern _RefThing<const char*>* Health_Caption;
extern int Transition_Kind;
extern int Cursor_Sprite;
