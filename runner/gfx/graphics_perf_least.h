// LEAST FORM of the performance overlay: only its display flags, which show_debug_overlay sets,
// and the frame count.
// The overlay that draws them replaces this file.
#pragma once

#include <cstdint>

struct GraphicsPerf {
    static uint32_t ms_DisplayFlags;  // bit 1: the debug overlay is shown
    static uint32_t ms_frameCount;  // frames finished so far
};
