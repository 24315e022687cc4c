#pragma once
// The built-in the runner needs before its module exists: game_end (its row is in the game
// built-ins' table until room control arrives). That module takes the name over.
struct RValue;
class CInstance;

void F_GameEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
