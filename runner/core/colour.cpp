/*
 * Converts between colour words with red in the low byte, RGB words with red in bits 16 to 23, and
 * HSV triples whose three parts all run from 0 to 255. Colour words reach HSV and back by way of
 * the RGB form, so the hue arithmetic exists once in each direction. Merging works on either word
 * form, as long as both inputs share it.
 */
#include "runner/core/colour.h"

#include <algorithm>
#include <cmath>

namespace {

float Clamp255(float x) { return std::min(std::max(x, 0.0f), 255.0f); }

// Its own inverse, so it serves both directions; bits 24 to 31 are dropped. 0x112233 becomes
// 0x332211.
uint32_t SwapRedBlue(uint32_t word) { return (word & 0xFF) << 16 | (word & 0xFF00) | ((word >> 16) & 0xFF); }

// The channels of both words are blended at the same byte positions, so one routine serves
// colours and channel words alike.
uint32_t Blend(uint32_t a, uint32_t b, float amount)
{
    uint32_t out = 0;
    // Stops before bit 24, so the top byte of the result is zero. Blending channels 0 and 5 by
    // half gives 2.5, stored as 2; 0 and 7 gives 3.5, stored as 4.
    for (int shift = 0; shift < 24; shift += 8) {
        float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        // lrint rounds half to even in the default rounding mode.
        long v = std::lrint(cb * amount + ca * (1.0f - amount));
        out |= (uint32_t(v) & 0xFF) << shift;
    }
    return out;
}

int Channel(float c)
{
    // Adding a half before truncating rounds to nearest: 0.5 becomes 128.
    int i = int(c * 255.0f + 0.5f);
    return std::min(std::max(i, 0), 255);
}

}  // namespace

TRGB Color_RGB(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | (g & 0xFF) << 8 | (b & 0xFF); }

THSV Color_HSV(float h, float s, float v) { return THSV{Clamp255(h), Clamp255(s), Clamp255(v)}; }

TRGB Color_ColorToRGB(uint32_t colour) { return SwapRedBlue(colour); }

uint32_t Color_RGBToColor(TRGB rgb) { return SwapRedBlue(rgb); }

THSV Color_ColorToHSV(uint32_t colour) { return Color_RGBtoHSV(Color_ColorToRGB(colour)); }

THSV Color_RGBtoHSV(TRGB rgb)
{
    const float r = float((rgb >> 16) & 0xFF) / 255.0f;
    const float g = float((rgb >> 8) & 0xFF) / 255.0f;
    const float b = float(rgb & 0xFF) / 255.0f;
    const float max = std::max(r, std::max(g, b));
    const float min = std::min(r, std::min(g, b));
    const float delta = max - min;
    // Black has no maximum to divide by and gets saturation 0.
    const float s = max == 0.0f ? 0.0f : delta / max;
    float hue = 0.0f;
    // A nonzero saturation means delta is nonzero too, so the divisions below are defined; greys
    // keep hue 0.
    if (s != 0.0f) {
        if (max == r) hue = (g - b) * 60.0f / delta;
        else if (max == g) hue = (b - r) * 60.0f / delta + 120.0f;
        else hue = (r - g) * 60.0f / delta + 240.0f;
        // Magenta comes out as -60 degrees and wraps to 300, which is stored as 212.5.
        if (hue < 0.0f) hue += 360.0f;
    }
    float h = hue * 255.0f / 360.0f;
    if (h >= 255.0f) h = 255.0f;
    if (h < 0.0f) h = 0.0f;
    return THSV{h, Clamp255(s * 255.0f), std::min(max * 255.0f, 255.0f)};
}

TRGB Color_HSVToRGB(const THSV& hsv)
{
    const float s = hsv.s / 255.0f, v = hsv.v / 255.0f;
    float red = v, green = v, blue = v;
    if (s != 0.0f) {
        const float h = hsv.h * 360.0f / 255.0f;
        // Hue 255 is 360 degrees, the same red as 0. Unwrapped, it would give sector 6 and land in
        // the default case as magenta.
        const float f = h == 360.0f ? 0.0f : h / 60.0f;
        const int i = int(f);
        const float r = f - float(i);
        const float p = (1.0f - s) * v;
        const float q = (1.0f - s * r) * v;
        const float t = (1.0f - s * (1.0f - r)) * v;
        // Each sector spans 60 degrees: one channel holds v, one holds the low value p, and the
        // third falls (q) or rises (t). Hue 85 is 120 degrees, sector 2 with r = 0, so t equals p
        // and full saturation gives pure green.
        switch (i) {
        case 0:
            red = v, green = t, blue = p;
            break;
        case 1:
            red = q, green = v, blue = p;
            break;
        case 2:
            red = p, green = v, blue = t;
            break;
        case 3:
            red = p, green = q, blue = v;
            break;
        case 4:
            red = t, green = p, blue = v;
            break;
        default:
            red = v, green = p, blue = q;
            break;
        }
    }
    return uint32_t(Channel(blue)) | uint32_t(Channel(green)) << 8 | uint32_t(Channel(red)) << 16;
}

uint32_t Color_HSVToColor(const THSV& hsv) { return SwapRedBlue(Color_HSVToRGB(hsv)) & 0xFFFFFF; }

uint32_t Color_Merge(uint32_t c1, uint32_t c2, float amount) { return Blend(c1, c2, amount); }

TRGB Color_MergeRGB(TRGB rgb1, TRGB rgb2, float amount) { return Blend(rgb1, rgb2, amount); }
