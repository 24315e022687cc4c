// labels: motion
#include "instance_fixture.h"
#include "tests/draw/sprite_slot.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/separating_axis.h"

namespace {

class ShapeTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        MakeObject(0);
        ASSERT_TRUE(PatchParents());
    }
    void TearDown() override
    {
        Sprite_Init();
        InstanceTest::TearDown();
    }
    // A 32 x 32 sprite with its origin at the top left.
    int Sprite32(int maskKind, int frames = 1)
    {
        CSprite* s = NewTestSprite();
        s->m_numb = frames;
        s->m_width = s->m_height = 32;
        s->m_bbox = {0, 0, 31, 31};
        SetCollisionKind(s, maskKind);
        return AddTestSprite(s);
    }
    CInstance* At(float x, float y, int sprite, float angle = 0)
    {
        CInstance* i = Spawn(0);
        i->SetSpriteIndex(sprite);
        i->SetPosition(x, y);
        i->SetImageAngle(angle);
        return i;
    }
};

struct PointCase {
    float x, y;
    bool hit;
};

TEST_F(ShapeTest, PointAgainstTheInclusiveBox)
{
    CInstance* i = At(0, 0, Sprite32(TEST_MASK_RECT));  // box 0..31
    const PointCase cases[] = {{31, 10, true},    {31.5f, 10, true}, {32, 10, false}, {0, 0, true},
                               {-0.5f, 0, false}, {10, 31.9f, true}, {10, 32, false}};
    for (const PointCase& c : cases) EXPECT_EQ(i->Collision_Point(c.x, c.y, false), c.hit) << c.x << "," << c.y;
}

TEST_F(ShapeTest, RotatedRectangleExcludesTheBoxCorners)
{
    // Turned 45 degrees about its top-left corner: a diamond whose bounding box is far larger.
    CInstance* i = At(100, 100, Sprite32(TEST_MASK_ROTRECT), 45);
    i->Compute_BoundingBox(true);
    const SInstanceBBox b = i->i_bbox;
    EXPECT_FALSE(i->Collision_Point(b.left + 1, b.top + 1, false));
    EXPECT_FALSE(i->Collision_Point(b.right, b.bottom, false));
    EXPECT_TRUE(i->Collision_Point(122, 100, false));  // along the turned top edge
    EXPECT_FALSE(i->Collision_Rectangle(b.left, b.top, b.left + 4, b.top + 4, false));
    EXPECT_TRUE(i->Collision_Rectangle(118, 95, 126, 104, false));
    EXPECT_FALSE(i->Collision_Line(b.left, b.top + 4, b.left + 4, b.top, false));
    EXPECT_TRUE(i->Collision_Line(b.left, 100, b.right, 100, false));
    // A plain box mask takes the whole bounding box.
    CInstance* plain = At(100, 100, Sprite32(TEST_MASK_RECT), 45);
    plain->Compute_BoundingBox(true);
    EXPECT_TRUE(plain->Collision_Point(plain->i_bbox.left + 1, plain->i_bbox.top + 1, false));
}

TEST_F(ShapeTest, TouchingRotatedMasksAreSeparatedButTouchingBoxesOverlap)
{
    // Boxes 0..31 and 31..62 share a column.
    CInstance* a = At(0, 0, Sprite32(TEST_MASK_RECT));
    CInstance* b = At(31, 0, Sprite32(TEST_MASK_RECT));
    EXPECT_TRUE(a->Collision_Instance(b, false, true));
    EXPECT_TRUE(b->Collision_Instance(a, true, true));
    // Rotated-rectangle masks side by side at x 0..32 and 32..64 (in the room) only touch.
    int rr = Sprite32(TEST_MASK_ROTRECT);
    CInstance* c = At(0, 100, rr);
    CInstance* d = At(32, 100, rr);
    c->Compute_BoundingBox(true);
    d->Compute_BoundingBox(true);
    d->i_bbox.left = c->i_bbox.right;  // let the boxes overlap, so the separating axes decide
    d->i_flags &= ~INSTF_BBOX_DIRTY;
    EXPECT_FALSE(c->Collision_Instance(d, false, false));
    d->SetPosition(31, 100);
    EXPECT_TRUE(c->Collision_Instance(d, false, true));
    EXPECT_FALSE(c->Collision_Instance(c, false, true));
}

TEST_F(ShapeTest, NoFramesNoSpriteOrDestroyedNeverCollide)
{
    CInstance* none = At(0, 0, -1);
    EXPECT_FALSE(none->Collision_Point(0, 0, false));
    CInstance* empty = At(0, 0, Sprite32(TEST_MASK_RECT, 0));
    EXPECT_FALSE(empty->Collision_Rectangle(-10, -10, 10, 10, false));
    CInstance* live = At(0, 0, Sprite32(TEST_MASK_RECT));
    EXPECT_FALSE(live->Collision_Instance(empty, false, true));
    EXPECT_TRUE(live->Collision_Rectangle(40, 40, 20, 20, false));  // corners in any order
    live->i_flags |= INSTF_DESTROYED;
    EXPECT_FALSE(live->Collision_Point(5, 5, false));
}

struct EllipseCase {
    float x1, y1, x2, y2;
    bool hit;
};

TEST_F(ShapeTest, EllipseTestsTheBoxCornersWhenItsCentreIsOutside)
{
    CInstance* i = At(0, 0, Sprite32(TEST_MASK_RECT));  // box 0..31
    const EllipseCase cases[] = {
        {-20, -20, 2, 2, false},  // only the rectangles' corners overlap; the ellipse misses (0, 0)
        {-10, -10, 10, 10, true},  // (0, 0) lies inside
        {10, -10, 20, 10, true},  // centre above the box's span: goes on
        {-20, -20, 2, -19.6f, false},  // one unit tall: a rectangle, missing the box
        {-20, 0, 2, 0.4f, true},  // one unit tall: a rectangle, meeting the box
    };
    for (const EllipseCase& c : cases)
        EXPECT_EQ(i->Collision_Ellipse(c.x1, c.y1, c.x2, c.y2, false), c.hit) << c.x1 << "," << c.y1;
}

TEST_F(ShapeTest, LineIsClippedToTheBoxSpan)
{
    CInstance* i = At(0, 0, Sprite32(TEST_MASK_RECT));
    EXPECT_TRUE(i->Collision_Line(-10, 5, 50, 5, false));
    EXPECT_FALSE(i->Collision_Line(-40, 0, 0, -40, false));  // its box overlaps, the line passes above
    EXPECT_TRUE(i->Collision_Line(-10, 10, 10, -10, false));
    EXPECT_FALSE(i->Collision_Line(-10, 40, 50, 33, false));
}

TEST(SeparatingAxis, BoxPointAndEllipse)
{
    SABox b = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    EXPECT_TRUE(sa_checkCollisionPoint(b, {5, 5}));
    EXPECT_FALSE(sa_checkCollisionPoint(b, {10, 5}));  // on the edge: outside
    EXPECT_TRUE(sa_checkCollisionEllipse(b, {20, 5}, 11, 5));
    EXPECT_FALSE(sa_checkCollisionEllipse(b, {20, 5}, 10, 5));  // touches
    SABox far = {{{20, 0}, {30, 0}, {30, 10}, {20, 10}}};
    EXPECT_FALSE(sa_checkCollision(b, far));
    SALine l;
    getPointsLine(-5, 12, 12, -5, l);
    EXPECT_TRUE(sa_checkCollisionLine(b, l));
    getPointsLine(-5, 30, 30, -5, l);
    EXPECT_FALSE(sa_checkCollisionLine(b, l));
}

}  // namespace
