/*
 * Answers each surface query as for an empty table and fills no outputs.
 */
#include "runner/gfx/surface_least.h"

bool GR_Surface_Exists(int) { return false; }
int GR_Surface_Get_Width(int) { return 0; }
int GR_Surface_Get_Height(int) { return 0; }
bool GR_Surface_ReadPixels(int, std::vector<uint32_t>*, int*, int*) { return false; }
