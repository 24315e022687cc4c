#pragma once
// What texture drawing needs of the 2D primitive layer, which is not built yet: the current draw
// alpha. The least form: alpha 1. The corner colours come from the context (gl/context.h).
#include "runner/gfx/gl/context.h"

float GR_Draw_Get_Alpha();
