#include "runner/gfx/colour_least.h"

float GR_Draw_Get_Alpha() { return 1.0f; }
