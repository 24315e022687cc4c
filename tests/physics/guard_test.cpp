// labels: physics
// Inputs the library's assertions would end the process on: each is refused with an error and
// the process goes on; and the fixture definitions' own rules for polygon and chain points.
#include <functional>
#include <string>

#include "tests/physics/physics_fixture.h"

namespace {

// Drives fixture, body and joint calls with values that trip Box2D's assertions, and checks that
// each comes back as an error text with the world still able to step. The remaining tests look at
// what a fixture definition keeps: which points it accepts, how its storage grows, and how it
// stays apart from the shape made on a body. Every test starts from a fresh world with two
// circles, a and b, 50 pixels apart. Bind spawns a new instance per call, so one binding never
// lands on the body of another.
class GuardTest : public PhysicsTest {
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        MakeObject(0);
        MakeWorld();
        a = Body(0, 10, 10, Circle(5, 1));
        b = Body(0, 60, 10, Circle(5, 1));
    }
    // Scales the points by 0.1, so {10, 0} is stored as one metre along x. The density is written
    // straight into the definition.
    CPhysicsFixture* Polygon(std::initializer_list<std::pair<float, float>> points)
    {
        CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
        f->SetPolygonShape();
        for (auto [x, y] : points) f->AddShapePoint(x * 0.1f, y * 0.1f);
        f->m_def.density = 1;
        return f;
    }
    // Unlike Polygon, the points go in unscaled: 0.001 here is a millimetre and 1 is a metre.
    CPhysicsFixture* Chain(bool loop, std::initializer_list<std::pair<float, float>> points)
    {
        CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
        f->SetChainShape(loop);
        for (auto [x, y] : points) f->AddShapePoint(x, y);
        return f;
    }
    // Returns the index of the new fixture on its body, which is 0 for a fresh instance.
    int Bind(CPhysicsFixture* f) { return World()->CreateBody(f, Spawn(0), 0, 0, false); }
    CInstance* a = nullptr;
    CInstance* b = nullptr;
};

TEST_F(GuardTest, EveryAssertingInputIsRefusedWithAnErrorAndTheProcessGoesOn)
{
    // The call is held as a function so that it runs inside ErrorOf, which collects its error
    // text.
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* error;  // the start of the error text
    };
    const Case cases[] = {
        {"a polygon of three points in a line",
         [&] {
             // The points become (0, 0), (1, 0) and (2, 0) metres, which enclose no area, so no
             // hull can be built from them.
             Bind(Polygon({{0, 0}, {10, 0}, {20, 0}}));
         },
         "The polygon shape for fixture"},
        {"a polygon of two points",
         [&] {
             Bind(Polygon({{0, 0}, {10, 0}}));
         },
         "Too few vertices in polygon"},
        {"a polygon whose points weld into one",
         [&] {
             // After scaling, the points lie 0.0001 metres apart. Box2D merges points this close,
             // which leaves one where a polygon needs three.
             Bind(Polygon({{0, 0}, {0.001f, 0}, {0.001f, 0.001f}}));
         },
         "The polygon shape for fixture"},
        {"a chain of points closer than the library allows",
         [&] {
             // The first two points are 0.001 metres apart, below Box2D's linear slop of 0.005.
             Bind(Chain(false, {{0, 0}, {0.001f, 0}, {1, 0}}));
         },
         "The chain shape for fixture"},
        {"a loop of two points",
         [&] {
             // The points are a metre apart, so spacing is not the cause: a closed loop needs at
             // least three.
             Bind(Chain(true, {{0, 0}, {1, 0}}));
         },
         "The chain shape for fixture"},
        {"an edge of no length",
         [&] {
             CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
             f->SetEdgeShape(1, 1, 1, 1);
             Bind(f);
         },
         "The edge shape for fixture"},
        {"a box of no width", [&] { CPhysicsFixtureFactory::CreateFixture()->SetBoxShape(0, 1); },
         "The box shape for fixture"},
        {"negative damping",
         [&] {
             // The value goes directly into the field, past any setter, so binding is where it has
             // to be caught.
             CPhysicsFixture* f = Circle(5, 1);
             f->m_linearDamping = -1;
             Bind(f);
         },
         "The damping of fixture"},
        {"a negative density set on a fixture", [&] { Obj(a)->SetDensity(0, -2); }, "The density of a fixture"},
        {"an inertia smaller than the centre of mass allows", [&] { Obj(a)->SetMass(1, 3, 0, 0.5f); },
         "The inertia 0.5 is too small"},
        {"a revolute joint whose lower limit is above its upper",
         [&] { World()->CreateRevoluteJoint(Obj(a), Obj(b), 30, 10, 1, -1, true, 0, 0, false, false); },
         "physics_joint_revolute_create: the lower angle limit"},
        {"a prismatic joint whose lower translation is above its upper",
         [&] { World()->CreatePrismaticJoint(Obj(a), Obj(b), 30, 10, 1, 0, 5, -5, true, 0, 0, false, false); },
         "physics_joint_prismatic_create: the lower translation"},
        {"a body joined to itself", [&] { World()->CreateDistanceJoint(Obj(a), Obj(a), 10, 10, 20, 20, false); },
         "physics_joint_distance_create: a joint cannot join a body to itself"},
        {"a pulley of ratio 0", [&] { World()->CreatePulleyJoint(Obj(a), Obj(b), 10, 0, 60, 0, 0, 0, 0, 0, 0, false); },
         "physics_joint_pulley_create: the ratio"},
        {"a friction joint of negative force",
         [&] { World()->CreateFrictionJoint(Obj(a), Obj(b), 30, 10, -1, 0, false); },
         "physics_joint_friction_create: the maximum force"},
        {"limits crossed through a property",
         [&] {
             // The joint is made with valid limits of -0.5 and 0.5 radians, about 28.6 degrees
             // either way. Writing 60 degrees to the lower limit would then put it above the upper
             // one.
             const int id = World()->CreateRevoluteJoint(Obj(a), Obj(b), 30, 10, -0.5f, 0.5f, true, 0, 0, false, false);
             CPhysicsJointFactory::FindJoint(unsigned(id))->SetValue(19, 60);
         },
         "The lower angle limit of joint"},
        {"a negative friction torque through a property",
         [&] {
             // Creation succeeds with a torque of 1; only the later write of -1 is refused.
             const int id = World()->CreateFrictionJoint(Obj(a), Obj(b), 30, 10, 1, 1, false);
             CPhysicsJointFactory::FindJoint(unsigned(id))->SetValue(23, -1);
         },
         "The maximum torque of joint"},
    };
    for (const Case& c : cases) {
        const std::string e = ErrorOf(c.run);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An empty text, meaning no error was raised, fails it too.
        EXPECT_EQ(e.rfind(c.error, 0), 0u) << c.what << ": " << e;
    }
    // Still alive, and the world still steps.
    Steps(5);
    // Room y grows downwards, so a circle that started at 10 and fell has a larger y.
    EXPECT_GT(a->i_y, 10.0f);
}

TEST_F(GuardTest, AChainBoundTwiceIsMadeAgainForEachBinding)
{
    // Box2D's chain shape asserts if it is given vertices a second time, so each binding has to
    // build its shape from the definition's points.
    CPhysicsFixture* f = Chain(false, {{0, 0}, {1, 0}, {2, 0.5f}});
    EXPECT_EQ(Bind(f), 0);
    EXPECT_EQ(Bind(f), 0);
    // The definition stays editable after being bound, and the next binding takes all four points.
    f->AddShapePoint(3, 0);
    EXPECT_EQ(Bind(f), 0);
}

TEST_F(GuardTest, PolygonPointsAreAcceptedOnlyClockwiseOnTheScreenAndConvex)
{
    struct Case {
        std::vector<std::pair<float, float>> points;
        int accepted;  // points the definition keeps without an error
    };
    // With y pointing down, a clockwise turn has a positive cross product of successive edges. In
    // the last case edges (10, 0) and (-8, 2) give 20, so the third point passes; (-8, 2) and (-2,
    // 8) give -60, so the fourth is refused and three are kept.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}}, 3},
        {{{0, 0}, {0, 10}, {10, 10}}, 2},  // anti-clockwise: the third is refused
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4},
        {{{0, 0}, {10, 0}, {2, 2}, {0, 10}}, 3},  // concave at the third
    };
    for (const Case& c : cases) {
        CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
        f->SetPolygonShape();
        int ok = 0;
        for (auto [x, y] : c.points) {
            // Stops at the first refusal, since later points would be judged against a list with a
            // gap in it.
            if (ErrorOf([&] { f->AddShapePoint(x, y); }).empty()) ++ok;
            else break;
        }
        EXPECT_EQ(ok, c.accepted) << c.points.size() << " points";
    }
}

TEST_F(GuardTest, ANinthPolygonPointIsRefusedAndChainsGrowByHalves)
{
    CPhysicsFixture* poly = CPhysicsFixtureFactory::CreateFixture();
    poly->SetPolygonShape();
    // Eight points of an octagon, clockwise on the screen.
    const float xs[8] = {2, 4, 6, 6, 4, 2, 0, 0}, ys[8] = {0, 0, 2, 4, 6, 6, 4, 2};
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(poly->AddShapePoint(xs[i], ys[i])) << i;
    // (1, 1) lies on the closing edge from (0, 2) to (2, 0), so it makes no concave corner: the
    // limit of eight is what refuses it.
    EXPECT_FALSE(poly->AddShapePoint(1, 1));
    EXPECT_EQ(poly->PointCount(), 8);

    CPhysicsFixture* chain = CPhysicsFixtureFactory::CreateFixture();
    chain->SetChainShape(false);
    std::vector<int> capacities;
    for (int i = 0; i < 20; ++i) {
        chain->AddShapePoint(float(i), 0);
        // Records a capacity only when it changes. Growth comes at the 9th, 13th and 19th points,
        // each time by half: 8, 12, 18, 27.
        if (capacities.empty() || capacities.back() != chain->PointCapacity())
            capacities.push_back(chain->PointCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{8, 12, 18, 27}));
    // A new polygon shape starts from no points.
    poly->SetPolygonShape();
    EXPECT_EQ(poly->PointCount(), 0);
}

TEST_F(GuardTest, BodyTypeIsSetOnlyWhileTheBodyHasNoFixture)
{
    CInstance* i = Spawn(0);
    EXPECT_EQ(World()->CreateBody(Box(5, 5, 0), i, 0, 0, false), 0);
    // A density of 1 would call for a dynamic body, but the first fixture's density of 0 has
    // already settled the type.
    EXPECT_EQ(World()->CreateBody(Box(5, 5, 1), i, 0, 0, false), 1);
    EXPECT_EQ(Obj(i)->m_pBody->GetType(), b2_staticBody);
    // A bound definition keeps its points where they were: the offset moved only the copy.
    CPhysicsFixture* f = Circle(5, 1);
    CInstance* j = Spawn(0);
    World()->CreateBody(f, j, 20, 0, false);
    EXPECT_EQ(static_cast<const b2CircleShape*>(f->m_def.shape)->m_p.x, 0.0f);
    // Only one fixture was bound to this body, so the head of the list is the copy. Its offset of
    // 20 pixels is 2 metres at a scale of 0.1.
    const auto* made = static_cast<const b2CircleShape*>(Obj(j)->m_pBody->GetFixtureList()->GetShape());
    EXPECT_FLOAT_EQ(made->m_p.x, 2.0f);
    // Velocity on a static body: none leaves it static, some makes it kinematic.
    Obj(i)->SetLinearVelocity(0, 0);
    EXPECT_EQ(Obj(i)->m_pBody->GetType(), b2_staticBody);
    Obj(i)->SetLinearVelocity(1, 0);
    EXPECT_EQ(Obj(i)->m_pBody->GetType(), b2_kinematicBody);
}

}  // namespace
