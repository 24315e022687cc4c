#pragma once
// What texture drawing needs of the 2D primitive layer, which is not built yet: the current draw
// alpha and the four corner colours of a colour with an alpha. The least form: alpha 1, and the
// one colour on every corner with no vertex marks.
#include <cstdint>

float GR_Draw_Get_Alpha();

namespace Graphics {
// Four 32-bit vertex colours (red in the low byte, alpha on top); valid until the next call.
const uint32_t* GetColourArray(uint32_t colour, float alpha);
}  // namespace Graphics
