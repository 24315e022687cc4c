#pragma once
// The script's file search: names matching a pattern in the save area, then among the game's files.

void InitFileFindFunctions();
void FINALIZE_FileFind();
