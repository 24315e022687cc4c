#pragma once
// The program's parameters and environment as scripts read them.

void InitProgramFunctions();
// The command line the runner was started with; the text stays the caller's.
void Files_SetParameters(int argc, char** argv);
