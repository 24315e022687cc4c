// The table of paths: one slot per asset index, kept for the life of the process. Emptied
// slots are never reused.
#pragma once

class CPath;

void INITIALIZE_Path();
void Path_Quit();
int Path_Number();
int CountPaths();
bool Path_Exists(int index);
CPath* Path_Data(int index);
const char* Path_Name(int index);
int Path_Find(const char* name);
int Path_Add();
int Path_Duplicate(int index);
bool Path_Delete(int index);
bool Path_Assign(int dest, int src);
