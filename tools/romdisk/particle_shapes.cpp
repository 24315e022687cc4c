// The fourteen particle shapes. They are white with the shape in alpha, so a particle's colour
// tints them; soft edges are drawn with a little supersampling so small particles do not shimmer.
#include <algorithm>
#include <cmath>

#include "tools/romdisk/images.h"

namespace {

constexpr int N = kParticleShapeSize;
constexpr double kCentre = N / 2.0;
constexpr double kPi = 3.14159265358979323846;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// A fixed pseudo-random sequence, so the images are the same on every build.
struct Lcg {
    uint32_t state;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24);
    }
};

// Smooth value noise on a lattice of `cell` pixels, from a seeded hash.
double LatticeValue(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double ValueNoise(double x, double y, double cell, uint32_t seed)
{
    double fx = x / cell, fy = y / cell;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
    double c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

double Fractal(double x, double y, uint32_t seed)
{
    return 0.5 * ValueNoise(x, y, 16, seed) + 0.3 * ValueNoise(x, y, 8, seed + 1) + 0.2 * ValueNoise(x, y, 4, seed + 2);
}

double Distance(double x, double y) { return std::hypot(x - kCentre, y - kCentre); }

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    double dx = bx - ax, dy = by - ay;
    double t = Clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

bool InsideStar(double x, double y)
{
    // Ten corners alternating between the outer and inner radius, first point straight up.
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        double r = (i % 2 == 0) ? 31.0 : 12.5;
        double a = -kPi / 2 + i * kPi / 5;
        px[i] = kCentre + r * std::cos(a);
        py[i] = kCentre + r * std::sin(a);
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) inside = !inside;
    return inside;
}

double Snowflake(double x, double y)
{
    double best = 1e9;
    for (int arm = 0; arm < 6; ++arm) {
        double a = arm * kPi / 3 - kPi / 2;
        double ex = kCentre + 29 * std::cos(a), ey = kCentre + 29 * std::sin(a);
        best = std::min(best, SegmentDistance(x, y, kCentre, kCentre, ex, ey));
        // Two short branches two thirds of the way out.
        double bx = kCentre + 18 * std::cos(a), by = kCentre + 18 * std::sin(a);
        for (int side = -1; side <= 1; side += 2) {
            double b = a + side * kPi / 4;
            best = std::min(best, SegmentDistance(x, y, bx, by, bx + 9 * std::cos(b), by + 9 * std::sin(b)));
        }
    }
    return Clamp01(1.8 - best);
}

// Alpha in [0, 1] of shape `shape` at the sample point (x, y).
double ShapeAlpha(int shape, double x, double y)
{
    double d = Distance(x, y);
    switch (shape) {
    case 0:
        return (std::fabs(x - kCentre) < 1.5 && std::fabs(y - kCentre) < 1.5) ? 1.0 : 0.0;
    case 1:
        return Clamp01((31.5 - d) / 2.0);
    case 2:
        return 1.0;
    case 3:
        return std::fabs(y - kCentre) < 2.0 ? 1.0 : 0.0;
    case 4:
        return InsideStar(x, y) ? 1.0 : 0.0;
    case 5:
        return Clamp01(1.5 - std::fabs(d - 29.5));
    case 6:
        return d > 31.5 ? 0.0 : Clamp01((31.5 - d) / 1.5) * std::pow(d / 31.5, 3.0);
    case 7:
        return Clamp01(1.0 - d / 31.5);
    case 8:
        return Clamp01(std::exp(-d * d / 32.0) + 0.55 * std::exp(-d / 9.0)) * Clamp01((31.5 - d) / 3.0);
    case 9:
        return Clamp01(std::exp(-d * d / 6.0));
    case 10: {
        double a = std::atan2(y - kCentre, x - kCentre);
        double r = 23 + 4 * std::sin(3 * a + 1.0) + 2.5 * std::sin(7 * a + 2.0) + 1.5 * std::sin(11 * a);
        double density = 0.75 + 0.25 * Fractal(x, y, 7);
        return Clamp01((r - d) / 3.0) * density;
    }
    case 11:
        return 0.36 * Clamp01(Fractal(x, y, 11) * 1.6 - 0.5) * Clamp01((31.5 - d) / 8.0);
    case 12: {
        double t = Clamp01(1.0 - (d / 31.0) * (d / 31.0));
        return t * t;
    }
    case 13:
        return Snowflake(x, y);
    }
    return 0.0;
}

}  // namespace

std::vector<uint8_t> ParticleShapePixels(int shape)
{
    std::vector<uint8_t> rgba(size_t(N) * N * 4, 255);
    constexpr int kSub = 4;
    for (int py = 0; py < N; ++py)
        for (int px = 0; px < N; ++px) {
            double sum = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx)
                    sum += ShapeAlpha(shape, px + (sx + 0.5) / kSub, py + (sy + 0.5) / kSub);
            rgba[(size_t(py) * N + px) * 4 + 3] = uint8_t(std::lround(255 * Clamp01(sum / (kSub * kSub))));
        }
    if (shape == 9) {
        // The spark's specks: single bright pixels scattered around the core.
        Lcg rng{0x5EED};
        for (int i = 0; i < 48; ++i) {
            double a = rng.Next() * 2 * kPi, r = 5 + rng.Next() * 24;
            int sx = int(kCentre + r * std::cos(a)), sy = int(kCentre + r * std::sin(a));
            uint8_t& alpha = rgba[(size_t(sy) * N + sx) * 4 + 3];
            alpha = std::max<uint8_t>(alpha, uint8_t(140 + rng.Next() * 115));
        }
    }
    return rgba;
}

std::vector<uint8_t> RawImage(int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'A', 'W', ' '});
    u32(uint32_t(width));
    u32(uint32_t(height));
    u32(0);
    out.insert(out.end(), rgba.begin(), rgba.end());
    return out;
}
