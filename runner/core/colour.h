// The colour word (0xBBGGRR, red in the low byte), its byte-swapped channel form and HSV with
// every channel on a 0 to 255 scale, and the linear blend of two colours. The HSV built-ins, the
// colour merge, coloured text, health bars and particle colours all share these.
#pragma once

#include <cstdint>

// Blue, green and red bytes in that order: held in an integer it reads 0xRRGGBB.
using TRGB = uint32_t;

// Hue, saturation and value, each 0 to 255 (hue 255 is a full turn).
struct THSV {
    float h, s, v;
};

// Red is not masked: a caller's out-of-range red stays visible above bit 23.
TRGB Color_RGB(uint32_t r, uint32_t g, uint32_t b);
THSV Color_HSV(float h, float s, float v);
TRGB Color_ColorToRGB(uint32_t colour);
uint32_t Color_RGBToColor(TRGB rgb);
THSV Color_ColorToHSV(uint32_t colour);
THSV Color_RGBtoHSV(TRGB rgb);
uint32_t Color_HSVToColor(const THSV& hsv);
TRGB Color_HSVToRGB(const THSV& hsv);
// amount 0 gives c1, 1 gives c2; channels round half to even, in single precision.
uint32_t Color_Merge(uint32_t c1, uint32_t c2, float amount);
TRGB Color_MergeRGB(TRGB rgb1, TRGB rgb2, float amount);
