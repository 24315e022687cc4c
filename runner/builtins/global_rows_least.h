// LEAST FORMS. Global rows whose state belongs to modules not yet built (the room records,
// input, the window views, the game data header, folders, the frame counters, graphics). Each
// getter answers what the row gives without its owner (-1 for room-backed numbers, 0, the empty
// text); each setter converts the value as the row would and changes nothing. The owners
// replace these rows with their real getters and setters in place, keeping the row order.
#pragma once

#include "runner/core/variable_table.h"

bool GV_LeastMinusOne(CInstance*, int, RValue* r);
bool GV_LeastZero(CInstance*, int, RValue* r);
bool GV_LeastEmptyText(CInstance*, int, RValue* r);
bool SV_LeastNumber(CInstance*, int, RValue* v);
bool SV_LeastAny(CInstance*, int, RValue* v);

bool GV_DebugMode(CInstance*, int, RValue* r);
bool GV_Room(CInstance*, int, RValue* r);
bool SV_Room(CInstance*, int, RValue* v);
bool GV_RoomCaption(CInstance*, int, RValue* r);
bool GV_RoomSpeed(CInstance*, int, RValue* r);
bool SV_RoomSpeed(CInstance*, int, RValue* v);
bool GV_GameDisplayName(CInstance*, int, RValue* r);
bool GV_SaveDirectory(CInstance*, int, RValue* r);
bool GV_WorkingDirectory(CInstance*, int, RValue* r);
bool GV_TempDirectory(CInstance*, int, RValue* r);
bool GV_ProgramDirectory(CInstance*, int, RValue* r);

// "/" appended unless the text already ends in "/" or "\\".
void CreateDirectoryWithTrailingSlash(RValue* result, const char* text);
