#include "runner/gfx/graphics_perf_least.h"

uint32_t GraphicsPerf::ms_DisplayFlags = 0;
