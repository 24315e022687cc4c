// labels: room_draw
// links: vx_run
// How a tile's orientation bits turn its image: the texture corners of a batched quad for every
// combination of mirror, flip and rotate, and where a part-drawn tile starts so that its image
// covers the cell from the cell's top-left corner, for tiles that are not square.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/layer/tile_data.h"
#include "runner/run/drawing/room_draw_tiles.h"

namespace {

// The corner letters name the texture corner shown: L/R for uL/uR, T/B for vT/vB.
struct CornerCase {
    uint32_t bits;
    const char* corners[4];  // top-left, top-right, bottom-left, bottom-right
};

TEST(TileCorners, MirrorAndFlipReverseThenRotateTurnsClockwise)
{
    const CornerCase cases[] = {
        {0, {"LT", "RT", "LB", "RB"}},
        {TILE_MIRROR, {"RT", "LT", "RB", "LB"}},
        {TILE_FLIP, {"LB", "RB", "LT", "RT"}},
        {TILE_MIRROR | TILE_FLIP, {"RB", "LB", "RT", "LT"}},
        {TILE_ROTATE, {"LB", "LT", "RB", "RT"}},
        {TILE_MIRROR | TILE_ROTATE, {"RB", "RT", "LB", "LT"}},
        {TILE_FLIP | TILE_ROTATE, {"LT", "LB", "RT", "RB"}},
        {TILE_MIRROR | TILE_FLIP | TILE_ROTATE, {"RT", "RB", "LT", "LB"}},
    };
    const float uL = 0.25f, uR = 0.5f, vT = 0.125f, vB = 0.375f;
    for (const CornerCase& c : cases) {
        const STileUV got = Tile_Corners(c.bits | 3, uL, vT, uR, vB);
        for (int k = 0; k < 4; ++k) {
            const char* want = c.corners[k];
            EXPECT_EQ(got.u[k], want[0] == 'L' ? uL : uR) << "bits " << std::hex << c.bits << " corner " << k;
            EXPECT_EQ(got.v[k], want[1] == 'T' ? vT : vB) << "bits " << std::hex << c.bits << " corner " << k;
        }
    }
}

// Where each corner of the tile image lands when drawn from (dx, dy) with scales sx, sy and a
// clockwise quarter turn when rotated, as the part draw does (y down): the image must fill the
// box from (0, 0), tile height wide and tile width high when turned.
struct Box {
    float x0, y0, x1, y1;
};
Box Covered(uint32_t bits, int tw, int th)
{
    const STileOffset o = Tile_PartOffset(bits, tw, th);
    const float sx = (bits & TILE_MIRROR) ? -1.0f : 1.0f, sy = (bits & TILE_FLIP) ? -1.0f : 1.0f;
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (float px : {0.0f, float(tw)})
        for (float py : {0.0f, float(th)}) {
            float x = px * sx, y = py * sy;
            // Turned clockwise on a y-down screen: right becomes down.
            if (bits & TILE_ROTATE) {
                const float t = x;
                x = -y, y = t;
            }
            x += o.dx, y += o.dy;
            b.x0 = std::fmin(b.x0, x), b.y0 = std::fmin(b.y0, y), b.x1 = std::fmax(b.x1, x), b.y1 = std::fmax(b.y1, y);
        }
    return b;
}

TEST(TilePartOffset, EveryOrientationCoversTheCellFromItsCornerForNonSquareTiles)
{
    struct Size {
        int tw, th;
    };
    for (Size s : {Size{16, 8}, Size{8, 24}, Size{10, 10}})
        for (uint32_t bits = 0; bits < 8; ++bits) {
            const uint32_t word =
                (bits & 1 ? TILE_MIRROR : 0) | (bits & 2 ? TILE_FLIP : 0) | (bits & 4 ? TILE_ROTATE : 0);
            const Box b = Covered(word, s.tw, s.th);
            const bool turned = word & TILE_ROTATE;
            EXPECT_EQ(b.x0, 0.0f) << s.tw << "x" << s.th << " bits " << bits;
            EXPECT_EQ(b.y0, 0.0f) << s.tw << "x" << s.th << " bits " << bits;
            EXPECT_EQ(b.x1, float(turned ? s.th : s.tw)) << s.tw << "x" << s.th << " bits " << bits;
            EXPECT_EQ(b.y1, float(turned ? s.tw : s.th)) << s.tw << "x" << s.th << " bits " << bits;
        }
}

}  // namespace
