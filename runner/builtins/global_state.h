// State that the global rows read and write but other modules own: the game's score, lives, health and their captions, the transition
// kind and the cursor sprite. Until the owners define these names, global_rows_least.cpp holds
// weak stand-ins that give way to the owners' definitions at link time.
#pragma once

#include <cstdint>

struct RValue;
template <typename T> struct _RefThing;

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
