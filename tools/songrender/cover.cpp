/*
 * Paints a small grey picture from a few seeded random numbers and stores it as a PNG. WriteCover
 * draws six parameters from Rng, averages Shade over a grid of points inside each pixel, and hands
 * the finished buffer to EncodePng. The same style and seed give the same pixels, since nothing
 * else feeds the drawing.
 */
#include "tools/songrender/cover.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace songrender {

namespace {

struct Rng {
    uint32_t s;
    // Steps the state, wrapping modulo 2^32, and divides its upper 24 bits by 2^24, so the result
    // can be 0 but stays below 1.
    double Next()
    {
        s = s * 1664525u + 1013904223u;
        return double(s >> 8) / double(1u << 24);
    }
};

// Brightness in [0, 1] of one point of the picture, coordinates in [0, 1).
double Shade(const std::string& style, double x, double y, const double* k)
{
    const double pi = 3.14159265358979;
    if (style == "rings") {
        double d1 = std::hypot(x - k[0], y - k[1]), d2 = std::hypot(x - k[2], y - k[3]);
        // The two sines move v between 0 and 1, so the result needs no clamp.
        double v = 0.5 + 0.25 * std::sin(d1 * (30 + 20 * k[4])) + 0.25 * std::sin(d2 * (24 + 16 * k[5]));
        return v * (0.55 + 0.45 * (1 - y));
    }
    if (style == "waves") {
        double v = 0;
        for (int i = 0; i < 3; ++i) {
            double line = 0.25 + 0.25 * i + 0.08 * std::sin(x * (6 + 5 * k[i]) * pi + k[3 + i] * 6);
            // A bell curve around each line: at a distance of 1/28 of the picture's height it has
            // dropped to about 0.37.
            v += std::exp(-std::pow((y - line) * 28, 2));
        }
        return std::min(1.0, 0.18 + 0.2 * y + 0.8 * v);
    }
    // lattice: the board's diamonds, fading across the picture
    double u = (x + y) * (6 + 4 * k[0]), w = (x - y) * (6 + 4 * k[0]);
    // floor, not truncation, because w is negative where y > x: -0.3 gives a fraction of 0.7, so
    // the cells run on evenly across the diagonal.
    double fu = u - std::floor(u), fw = w - std::floor(w);
    double edge = std::min({fu, 1 - fu, fw, 1 - fw});
    double fill = 0.35 + 0.4 * std::sin((std::floor(u) * 1.7 + std::floor(w) * 2.3) + k[1] * 6) * 0.5 + 0.2;
    return edge < 0.08 ? 0.95 : fill * (0.5 + 0.5 * x);
}

// Kept apart, with nothing but plain locals, because the encoder reports errors by long jump.
bool EncodePng(std::FILE* f, const uint8_t* rgba)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // An encoder error in any later png call lands here a second time with a nonzero value, and
    // the structures are freed once.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kCoverSize, kCoverSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kCoverSize; ++y) png_write_row(png, rgba + size_t(y) * kCoverSize * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteCover(const std::string& path, const std::string& style, int seed, std::string* error)
{
    Rng rng{uint32_t(seed) * 2654435761u + 7};
    double k[6];
    for (double& v : k) v = rng.Next();
    std::vector<uint8_t> pixels(size_t(kCoverSize) * kCoverSize * 4);
    const int sub = 4;  // 4 x 4 samples a pixel smooth the edges
    for (int py = 0; py < kCoverSize; ++py) {
        for (int px = 0; px < kCoverSize; ++px) {
            double sum = 0;
            for (int sy = 0; sy < sub; ++sy)
                for (int sx = 0; sx < sub; ++sx)
                    sum += Shade(style, (px + (sx + 0.5) / sub) / kCoverSize, (py + (sy + 0.5) / sub) / kCoverSize, k);
            double v = std::max(0.0, std::min(1.0, sum / (sub * sub)));
            uint8_t* p = &pixels[(size_t(py) * kCoverSize + size_t(px)) * 4];
            p[0] = p[1] = p[2] = uint8_t(std::lround(v * 255));
            p[3] = 255;
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + path;
        return false;
    }
    bool encoded = EncodePng(f, pixels.data());
    // fclose stands first so that the file is closed even when encoding failed.
    if (std::fclose(f) != 0 || !encoded) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace songrender
