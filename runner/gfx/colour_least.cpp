#include "runner/gfx/colour_least.h"

float GR_Draw_Get_Alpha() { return 1.0f; }

namespace Graphics {
const uint32_t* GetColourArray(uint32_t colour, float alpha)
{
    static uint32_t s_corners[4];
    float a = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    uint32_t c = (colour & 0xFFFFFFu) | uint32_t(a * 255.0f) << 24;
    for (uint32_t& k : s_corners) k = c;
    return s_corners;
}
}  // namespace Graphics
