/*
 * Gives the overlay's display flags and frame count their zero-initialised storage.
 */
#include "runner/gfx/graphics_perf_least.h"

uint32_t GraphicsPerf::ms_DisplayFlags = 0;
uint32_t GraphicsPerf::ms_frameCount = 0;
