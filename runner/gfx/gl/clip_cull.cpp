#include "runner/gfx/gl/clip_cull.h"

#include <cmath>
#include <cstring>

namespace {

// How far past a side, as a share of w, a corner must be to count as beyond it: the rasteriser's
// own transform rounds far below this, so a corner counted out is out for it too.
constexpr float kMargin = 1.0f / 4096.0f;

enum : unsigned { kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8 };

// The sides of the clip volume the corner lies beyond (none for a NaN, which is left to GL).
inline __attribute__((always_inline)) unsigned Outside(const unsigned char* vertex, const float* m)
{
    float p[3];
    std::memcpy(p, vertex, sizeof p);
    const float x = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
    const float y = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
    const float w = p[0] * m[3] + p[1] * m[7] + p[2] * m[11] + m[15];
    const float reach = w + std::fabs(w) * kMargin;
    unsigned out = 0;
    if (x > reach) out |= kRight;
    if (-x > reach) out |= kLeft;
    if (y > reach) out |= kAbove;
    if (-y > reach) out |= kBelow;
    return out;
}

}  // namespace

int ClipCull_Remove(unsigned char* vertices, int count, int stride, const float* wvp)
{
    const int whole = count - count % 3;
    int kept = 0;
    bool moved = false;
    for (int t = 0; t < whole; t += 3) {
        unsigned char* tri = vertices + size_t(t) * size_t(stride);
        // Most triangles of a list are in view, which their first corner most often shows.
        unsigned out = Outside(tri, wvp);
        if (out) out &= Outside(tri + stride, wvp);
        if (out) out &= Outside(tri + 2 * stride, wvp);
        if (out) {
            moved = true;
            continue;
        }
        if (moved) std::memmove(vertices + size_t(kept) * size_t(stride), tri, size_t(3 * stride));
        kept += 3;
    }
    if (!moved) return count;
    if (whole < count)
        std::memmove(vertices + size_t(kept) * size_t(stride), vertices + size_t(whole) * size_t(stride),
                     size_t(count - whole) * size_t(stride));
    return kept + (count - whole);
}
