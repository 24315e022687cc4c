// A surface of the game's tests to draw on between frames: cleared to a colour, the drawing done
// with it as the target, its pixels read back.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "tests/game/game_harness.h"

namespace game_harness {

class SurfaceCanvas {
public:
    SurfaceCanvas(int width, int height, double clear = 0)
    {
        m_surface = Harness::Call("surface_create", {kvl::Value(width), kvl::Value(height)});
        Clear(clear);
    }
    ~SurfaceCanvas() { Harness::Call("surface_free", {m_surface}); }
    SurfaceCanvas(const SurfaceCanvas&) = delete;
    SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

    // The target is given back whether the drawing returns or raises a script error.
    template <class F>
    void Draw(F&& draw)
    {
        Harness::Call("surface_set_target", {m_surface});
        try {
            draw();
        } catch (...) {
            Harness::Call("surface_reset_target", {});
            throw;
        }
        Harness::Call("surface_reset_target", {});
    }
    void Clear(double colour)
    {
        Draw([&] { Harness::Call("draw_clear", {kvl::Value(colour)}); });
    }
    Picture Pixels() const { return Harness::SurfacePicture(kvl::Int(m_surface)); }

private:
    kvl::Value m_surface;
};

// One pixel as 0xBBGGRR, the game's colour order.
inline int64_t PixelColour(const Picture& p, int x, int y)
{
    const uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
    return px[0] | px[1] << 8 | px[2] << 16;
}

// Whether two 0xBBGGRR colours are within `tolerance` in each channel.
inline bool Near(int64_t a, int64_t b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
    return true;
}

}  // namespace game_harness
