// The gamepad built-ins; registering them also loads the mapping database and starts the back end.
#pragma once

void InitGamepadFunctions();
// The database's three sources in order: the built-in text, gamecontrollerdb.txt (the save
// area's, else the game's), the environment's SDL_GAMECONTROLLERCONFIG line.
void Gamepad_LoadMappingDatabase();
// A mapping file read whole from the save area, else the game's files; the number added.
int Gamepad_AddMappingsFromFile(const char* name);
