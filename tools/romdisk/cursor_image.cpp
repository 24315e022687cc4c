// The mouse cursor: a white arrow with a black rim on a clear 32 x 32 image, written as PNG.
#include <png.h>

#include <cmath>

#include "tools/romdisk/images.h"

namespace {

constexpr int kSize = 32;

// Even-odd test: counts the edges crossed by a ray going right from the point, with j trailing i
// so that the last corner joins the first. An edge counts only if its ends lie on different sides
// of y, which also skips the level edge at y 16 and its division by zero. At (2.5, 5.5) only the
// slanted edge, at x 5.2, is crossed, so the point is inside.
bool InsideArrow(double x, double y)
{
    static const double kx[] = {1, 1, 6, 10, 13, 9, 15};
    static const double ky[] = {1, 22, 17, 25, 24, 16, 16};
    bool inside = false;
    for (int i = 0, j = 6; i < 7; j = i++)
        if ((ky[i] > y) != (ky[j] > y) && x < (kx[j] - kx[i]) * (y - ky[i]) / (ky[j] - ky[i]) + kx[i]) inside = !inside;
    return inside;
}

// libpng hands over the file in several pieces, so each is appended to the vector given to
// png_set_write_fn.
void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

bool CursorPNG(std::vector<uint8_t>* out, std::string* error)
{
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Tests the pixel's centre. In row 5, pixel 1 is rim because 0.5 lies left of the
            // arrow, and pixel 2 is white.
            double cx = x + 0.5, cy = y + 0.5;
            if (!InsideArrow(cx, cy)) continue;
            // A pixel whose neighbour lies outside is the rim.
            bool rim = !InsideArrow(cx - 1, cy) || !InsideArrow(cx + 1, cy) || !InsideArrow(cx, cy - 1) ||
                       !InsideArrow(cx, cy + 1);
            uint8_t* p = &rgba[(size_t(y) * kSize + x) * 4];
            p[0] = p[1] = p[2] = rim ? 0 : 255;
            p[3] = 255;
        }

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // png may itself be null here, which libpng's destroy call accepts.
        png_destroy_write_struct(&png, nullptr);
        *error = "cannot start the PNG writer";
        return false;
    }
    // libpng reports errors by jumping back to this point, so it must be set before the first
    // writing call. After a failure `out` may hold part of an image.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "the PNG writer failed";
        return false;
    }
    out->clear();
    png_set_write_fn(png, out, WriteToVector, nullptr);
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kSize; ++y) png_write_row(png, &rgba[size_t(y) * kSize * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
