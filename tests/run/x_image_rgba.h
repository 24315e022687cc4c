// An image read back from an X server (XGetImage) as opaque RGBA, rows top first, whatever the
// visual's order of its colour bits. It brings Xlib's headers, whose names (None, Bool, Status)
// clash with the runner's: only for files that include those already.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace x_image_rgba {

inline int MaskShift(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}

// The image's first w x h pixels.
inline std::vector<uint8_t> Pixels(XImage* image, int w, int h)
{
    const int rs = MaskShift(image->red_mask), gs = MaskShift(image->green_mask), bs = MaskShift(image->blue_mask);
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* o = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            o[0] = uint8_t((p & image->red_mask) >> rs);
            o[1] = uint8_t((p & image->green_mask) >> gs);
            o[2] = uint8_t((p & image->blue_mask) >> bs);
            o[3] = 255;
        }
    return rgba;
}

}  // namespace x_image_rgba
