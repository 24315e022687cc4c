// labels: physics
// Debug drawing into a recorder of the drawing primitives: the script flags and the library's,
// the colour translation, polygons as fans, transforms in red and blue, and one body's shapes
// and joints drawn in room pixels.
#include <string>
#include <vector>

#include "runner/physics/physics_debug.h"
#include "tests/physics/physics_fixture.h"

namespace {

std::vector<std::string>* s_log = nullptr;
char s_buf[160];
void Colour(int c)
{
    std::snprintf(s_buf, sizeof s_buf, "colour %06x", c);
    s_log->push_back(s_buf);
}
void Line(float x1, float y1, float x2, float y2)
{
    std::snprintf(s_buf, sizeof s_buf, "line %g,%g %g,%g", x1, y1, x2, y2);
    s_log->push_back(s_buf);
}
void Triangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    std::snprintf(s_buf, sizeof s_buf, "triangle %g,%g %g,%g %g,%g", x1, y1, x2, y2, x3, y3);
    s_log->push_back(s_buf);
}
void Ellipse(float x1, float y1, float x2, float y2, bool outline)
{
    std::snprintf(s_buf, sizeof s_buf, "%s %g,%g %g,%g", outline ? "ellipse" : "disc", x1, y1, x2, y2);
    s_log->push_back(s_buf);
}

class DebugDrawTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        saved = g_PhysicsDrawOps;
        g_PhysicsDrawOps = {Colour, Line, Triangle, Ellipse};
        s_log = &log;
        MakeObject(0);
        MakeWorld(0.1f);
    }
    void TearDown() override
    {
        g_PhysicsDrawOps = saved;
        s_log = nullptr;
        PhysicsTest::TearDown();
    }
    SPhysicsDrawOps saved{};
    std::vector<std::string> log;
};

TEST_F(DebugDrawTest, ScriptFlagsSwitchTheLibrarysOwn)
{
    struct Case {
        unsigned script, library;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {4, 16}, {8, 4}, {16, 0}, {32, 0}, {64, 8}, {5, 17}, {127, 31}};
    for (const Case& c : cases) EXPECT_EQ(Physics_DebugLibraryFlags(c.script), c.library) << c.script;
    // Only during the walk.
    World()->DebugRender(1);
    EXPECT_EQ(World()->Drawer()->GetFlags(), 0u);
}

TEST_F(DebugDrawTest, LibraryColoursBecomeRunnerColours)
{
    struct Case {
        float r, g, b;
        int colour;
    };
    // Channel x 256, red lowest; a full channel stays full.
    const Case cases[] = {{0.5f, 0.9f, 0.5f, 0x80e680}, {0, 0, 0, 0}, {1, 0, 0, 0x0000ff}, {0.25f, 1, 0.5f, 0x80ff40}};
    for (const Case& c : cases)
        EXPECT_EQ(CPhysicsDebugRender::TranslateColour(b2Color(c.r, c.g, c.b)), c.colour) << c.r << c.g << c.b;
}

TEST_F(DebugDrawTest, DrawerOperationsDrawInRoomPixels)
{
    CPhysicsDebugRender* d = World()->Drawer();
    const b2Vec2 quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    d->DrawSolidPolygon(quad, 4, b2Color(1, 1, 1));
    d->DrawSolidPolygon(quad, 2, b2Color(0, 0, 1));
    d->DrawPolygon(quad, 3, b2Color(0, 1, 0));
    d->DrawCircle(b2Vec2(1, 1), 0.5f, b2Color(0, 0, 0));
    d->DrawSolidCircle(b2Vec2(1, 1), 0.5f, b2Vec2(1, 0), b2Color(0, 0, 0));
    d->DrawTransform(b2Transform(b2Vec2(1, 2), b2Rot(0)));
    const std::vector<std::string> want = {
        "colour ffffff", "triangle 0,0 10,0 10,10", "triangle 0,0 10,10 0,10",
        "colour ff0000",  // two points: only the colour
        "colour 00ff00", "line 0,0 10,0",           "line 10,0 10,10",         "line 10,10 0,0",
        "colour 000000", "ellipse 5,5 15,15",       "colour 000000",           "disc 5,5 15,15",
        "colour 0000ff", "line 10,20 14,20",        "colour ff0000",           "line 10,20 10,24",
    };
    EXPECT_EQ(log, want);
}

TEST_F(DebugDrawTest, TheWorldWalkAndOneBodysShapesAndJoints)
{
    CInstance* ground = Body(0, 100, 100, Box(10, 5, 0));
    CPhysicsFixture* f = Circle(5, 1);
    CInstance* ball = Spawn(0);
    ball->SetPosition(50, 50);
    World()->CreateBody(f, ball, 20, 0, false);  // the circle 20 pixels right of the body
    World()->DebugRender(1);
    // The ball (made last, walked first) as a disc in the library's dynamic colour, its circle
    // where the offset put it; the static box in the static colour, as two triangles.
    const std::vector<std::string> walk = {"colour b3b3e6", "disc 65,45 75,55", "colour 80e680",
                                           "triangle 90,95 110,95 110,105", "triangle 90,95 110,105 90,105"};
    ASSERT_GE(log.size(), walk.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + long(walk.size())), walk);
    log.clear();
    World()->DebugRender(16);
    EXPECT_TRUE(log.empty());

    World()->CreateRevoluteJoint(Obj(ground), Obj(ball), 60, 60, 0, 0, false, 0, 0, false, false);
    log.clear();
    Obj(ball)->DebugRenderShapes(10);
    Obj(ball)->DebugRenderJoints(10);
    // The circle is drawn round the body's origin, not its own centre; the joint as a cross.
    const std::vector<std::string> want = {"ellipse 45,45 55,55", "line 58,58 62,62", "line 58,62 62,58"};
    EXPECT_EQ(log, want);
}

}  // namespace
