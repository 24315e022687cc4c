#pragma once
// The few built-ins the runner needs before their modules exist: game_end (its row is in the game
// built-ins' table until room control arrives) and show_debug_message (miscellaneous built-ins).
// Those modules take the names over.
struct RValue;
class CInstance;

void F_GameEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ShowDebugMessage(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void InitLeastMiscFunctions();
