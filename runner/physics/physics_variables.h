// The phy_* built-in variables of instances, read from and written into their bodies (installed
// into the instance module's hooks by the module table).
#pragma once

class CInstance;

int Physics_GetVariable(CInstance* inst, int variable, int index, double* value);
int Physics_SetVariable(CInstance* inst, int variable, double value);
