// labels: sprites
// Masks and boxes of sprites with frames in CPU bitmaps: the mask shapes and the alpha tolerance,
// masks united when not separate, box modes, the scaled box, and the precise tests (instance,
// point, line) on small sprites, plain, scaled, rotated and mirrored, at half-pixel boundaries.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "runner/draw/sprite.h"
#include "runner/gfx/bitmap32.h"

namespace {

using AlphaAt = std::function<uint8_t(int frame, int x, int y)>;

// A sprite owning `frames` bitmaps of w x h whose alpha the function gives; masks made as after
// a load.
std::unique_ptr<CSprite> Sprite(int w, int h, const AlphaAt& alpha, int frames = 1)
{
    auto s = std::make_unique<CSprite>();
    s->m_width = w;
    s->m_height = h;
    s->m_numb = frames;
    for (int f = 0; f < frames; ++f) {
        auto* b = new CBitmap32(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b->Pixels()[(y * w + x) * 4 + 3] = alpha(f, x, y);
        s->m_bitmaps.push_back(b);
    }
    s->ComputeBoundingBox();
    s->CreateMask();
    return s;
}

uint8_t At(const CSprite& s, int mask, int x, int y) { return s.Mask(mask)->m_mask[size_t(y * s.m_width + x)]; }

TEST(SpriteMasks, ShapesFillTheBox)
{
    struct Case {
        int kind, x, y;
        uint8_t solid;
    };
    const Case cases[] = {
        {MASK_KIND_ELLIPSE, 0, 4, 1},  // |-4 / 4.5| < 1
        {MASK_KIND_ELLIPSE, 0, 0, 0},    {MASK_KIND_DIAMOND, 2, 2, 1},  // (2 + 2) / 4.5 < 1
        {MASK_KIND_DIAMOND, 1, 1, 0},    {MASK_KIND_RECTANGLE, 9, 9, 1},
        {MASK_KIND_RECTANGLE, 10, 0, 0},  // outside the box
    };
    for (const Case& c : cases) {
        auto s = Sprite(12, 12, [](int, int, int) { return 0; });
        s->ComputeMask(true, BBOX_MODE_MANUAL, {0, 0, 9, 9}, c.kind, 0);
        EXPECT_EQ(At(*s, 0, c.x, c.y), c.solid) << "kind " << c.kind << " at " << c.x << "," << c.y;
    }
}

TEST(SpriteMasks, AlphaMustExceedTheTolerance)
{
    auto s = Sprite(4, 4, [](int, int x, int y) -> uint8_t {
        return x == 1 && y == 1 ? 128 : x == 2 && y == 2 ? 129 : 0;
    });
    s->ComputeMask(true, BBOX_MODE_AUTOMATIC, {}, MASK_KIND_PRECISE, 128u << 24);
    EXPECT_EQ(At(*s, 0, 1, 1), 0);
    EXPECT_EQ(At(*s, 0, 2, 2), 1);
    EXPECT_EQ(s->m_bbox.left, 2);
    EXPECT_EQ(s->m_bbox.bottom, 2);
}

TEST(SpriteMasks, OneMaskForAllFramesUnitesThem)
{
    // Frame f has only pixel (f, 0).
    auto s = Sprite(
        3, 1, [](int f, int x, int) -> uint8_t { return x == f ? 255 : 0; }, 3);
    s->ComputeMask(false, BBOX_MODE_FULL, {}, MASK_KIND_PRECISE, 0);
    EXPECT_EQ(s->Mask(0)->m_mask, (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(s->Mask(1)->m_mask, (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_EQ(s->Mask(2)->m_mask, (std::vector<uint8_t>{1, 0, 1}));
}

TEST(SpriteMasks, BoxModes)
{
    auto s =
        Sprite(64, 32, [](int, int x, int y) -> uint8_t { return x >= 10 && x < 20 && y >= 4 && y < 8 ? 255 : 0; });
    EXPECT_EQ(s->m_bbox.left, 10);
    EXPECT_EQ(s->m_bbox.right, 19);
    s->SetBoundingBoxMode(3);  // not a mode: ignored
    EXPECT_EQ(s->m_bboxMode, BBOX_MODE_AUTOMATIC);
    s->SetBoundingBoxMode(BBOX_MODE_FULL);
    EXPECT_EQ(s->m_bbox.right, 63);
    s->ComputeMask(true, BBOX_MODE_MANUAL, {-5, 2, 500, 300}, MASK_KIND_RECTANGLE, 0);
    EXPECT_EQ(s->m_bbox.left, 0);
    EXPECT_EQ(s->m_bbox.top, 2);
    EXPECT_EQ(s->m_bbox.right, 63);
    EXPECT_EQ(s->m_bbox.bottom, 31);
}

TEST(SpriteMasks, ScaledBoxMirrorsAroundTheOrigin)
{
    auto s = Sprite(16, 16, [](int, int, int) { return 255; });
    SSpriteRect r = s->GetScaledBoundingBox(-1, 1);
    EXPECT_EQ(r.left, -16);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.bottom, 15);
}

TEST(SpriteMasks, Fwrap)
{
    EXPECT_EQ(fwrap(-1, 4), 3);
    EXPECT_EQ(fwrap(5, 0), 5);
    EXPECT_EQ(fwrap(9, 4), 1);
}

// Two 4x4 sprites, origin (0, 0): `left` solid in column 0 only, `right` in column 3 only.
struct Placed {
    float x, y, xs, ys, angle;
};

TEST(SpritePrecise, TwoSmallSpritesMeetOnlyWhereTheirPixelsDo)
{
    auto left = Sprite(4, 4, [](int, int x, int) -> uint8_t { return x == 0 ? 255 : 0; });
    auto right = Sprite(4, 4, [](int, int x, int) -> uint8_t { return x == 3 ? 255 : 0; });
    struct Case {
        const char* what;
        Placed a, b;
        SSpriteRect box;
        bool hit;
    };
    const Case cases[] = {
        {"plain, columns apart", {0, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 3, 3}, false},
        {"plain, right moved onto left's column", {3, 0, 1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 6, 3}, true},
        {"left doubled reaches column 1", {0, 0, 2, 2, 0}, {-2, 0, 1, 1, 0}, {0, 0, 1, 3}, true},
        {"left unscaled does not", {0, 0, 1, 1, 0}, {-2, 0, 1, 1, 0}, {0, 0, 1, 3}, false},
        {"left mirrored puts its column at the right", {4, 0, -1, 1, 0}, {0, 0, 1, 1, 0}, {0, 0, 3, 3}, true},
        {"left turned half round", {4, 4, 1, 1, 180}, {1, 1, 1, 1, 0}, {1, 1, 4, 4}, true},
        {"left unturned at that place", {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {1, 1, 4, 4}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(left->PreciseCollision(0, c.box, c.a.x, c.a.y, c.a.xs, c.a.ys, c.a.angle, right.get(), 0, c.box,
                                         c.b.x, c.b.y, c.b.xs, c.b.ys, c.b.angle),
                  c.hit)
            << c.what;
    }
    // A zero scale never collides.
    EXPECT_FALSE(left->PreciseCollision(0, {0, 0, 3, 3}, 3, 0, 0, 1, 0, right.get(), 0, {0, 0, 3, 3}, 0, 0, 1, 1, 0));
}

TEST(SpritePrecise, PointsAndLinesAtHalfPixels)
{
    // Only frame pixel (0, 2) is solid; the instance stands at (10, 10).
    auto s = Sprite(4, 4, [](int, int x, int y) -> uint8_t { return x == 0 && y == 2 ? 255 : 0; });
    const SSpriteRect box = {10, 10, 13, 13};
    struct Case {
        int px, py;
        float xs;
        bool hit;
    };
    const Case points[] = {
        {10, 12, 1, true},  // 0.5 into the pixel
        {9, 12, 1, false},  // half a pixel before it
        {11, 12, 1, false}, {11, 12, 2, true},  // doubled: 1.5 / 2 is still in pixel 0
        {12, 12, 2, false},
    };
    for (const Case& c : points)
        EXPECT_EQ(s->PreciseCollisionPoint(0, box, 10, 10, c.xs, 1, 0, c.px, c.py), c.hit) << c.px << " scale " << c.xs;
    // Horizontal lines are rectangles, whichever end comes first.
    EXPECT_TRUE(s->PreciseCollisionLine(0, box, 10, 10, 1, 1, 0, 20, 12, 0, 12));
    EXPECT_FALSE(s->PreciseCollisionLine(0, box, 10, 10, 1, 1, 0, 20, 11, 0, 11));
    // A diagonal sampled along x: through (10, 12), then one pixel lower.
    EXPECT_TRUE(s->PreciseCollisionLine(0, box, 10, 10, 1, 1, 0, 8, 10, 14, 16));
    EXPECT_FALSE(s->PreciseCollisionLine(0, box, 10, 10, 1, 1, 0, 8, 11, 14, 17));
}

TEST(SpritePrecise, WithoutMasksTheBoxDecides)
{
    auto s = Sprite(4, 4, [](int, int, int) { return 0; });
    s->SetCollisionChecking(false);
    EXPECT_TRUE(s->PreciseCollisionPoint(0, {0, 0, 3, 3}, 0, 0, 1, 1, 0, 1, 1));
    EXPECT_TRUE(s->PreciseCollisionRectangle(0, {0, 0, 3, 3}, 0, 0, 1, 1, 0, {0, 0, 3, 3}));
}

}  // namespace
