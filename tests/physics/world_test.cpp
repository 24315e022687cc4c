// labels: physics
// The world's step: sub-steps, bodies copied back into instances, contacts merged per fixture pair
// and raised as one pair of collision events per step, categories from the objects' collision
// events, and chains that collide on one side only.
#include <cmath>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace {

using WorldTest = PhysicsTest;

std::vector<float>* s_steps = nullptr;
void Record(float dt) { s_steps->push_back(dt); }

TEST_F(WorldTest, EachGameStepSimulatesOneFrameInSubStepsOfAtMostOneUpdate)
{
    struct Case {
        int updateSpeed, fps;
        std::vector<float> steps;
    };
    const Case cases[] = {
        {60, 60, {1.0f / 60}}, {120, 60, {1.0f / 120, 1.0f / 120}}, {90, 60, {1.0f / 90, 1.0f / 180}}, {60, 0, {}},
        {30, 60, {1.0f / 60}},
    };
    std::vector<float> got;
    s_steps = &got;
    g_pfnPhysicsStepObserved = Record;
    for (const Case& c : cases) {
        got.clear();
        MakeWorld(0.1f, c.updateSpeed)->Update(c.fps, false);
        ASSERT_EQ(got.size(), c.steps.size()) << c.updateSpeed << " at " << c.fps;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.steps[i], 1e-6) << c.updateSpeed;
    }
    g_pfnPhysicsStepObserved = nullptr;
}

TEST_F(WorldTest, ABallFallsOntoAStaticBoxAndRestsOnIt)
{
    MakeObject(0);
    MakeObject(1);
    Collide(0, 1);
    Pairs();
    MakeWorld(0.1f, 60);
    CInstance* ground = Body(1, 100, 210, Box(100, 10, 0));
    CInstance* ball = Body(0, 100, 100, Circle(10, 1));
    EXPECT_EQ(Obj(ground)->m_pBody->GetType(), b2_staticBody);
    EXPECT_EQ(Obj(ball)->m_pBody->GetType(), b2_dynamicBody);
    Steps(120);
    // The box's top is at 200 and the ball's radius 10; the library keeps a skin of a
    // hundredth of a metre (a tenth of a pixel here) between them.
    EXPECT_NEAR(ball->i_y, 190.0f, 1.0f);
    EXPECT_NEAR(ball->i_x, 100.0f, 0.01f);
    EXPECT_EQ(ground->i_y, 210.0f);
    EXPECT_FALSE(events.empty());
}

TEST_F(WorldTest, ATouchingPairRaisesOnePairOfEventsPerStepHoweverManySubStepsMetIt)
{
    MakeObject(0);
    MakeObject(1);
    Collide(0, 1);
    Pairs();
    MakeWorld(0.1f, 180);  // three sub-steps a frame
    CInstance* ground = Body(1, 100, 210, Box(100, 10, 0));
    CInstance* box = Body(0, 100, 195, Box(5, 5, 1));
    Steps(5);  // on the ground, and still awake
    std::vector<int> counts;
    for (int s = 0; s < 3; ++s) {
        events.clear();
        Steps(1);
        counts.push_back(int(events.size()));
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 2}));
    const std::string a = std::to_string(box->i_id), b = std::to_string(ground->i_id);
    EXPECT_TRUE((events == std::vector<std::string>{a + ">" + b, b + ">" + a}) ||
                (events == std::vector<std::string>{b + ">" + a, a + ">" + b}));

    // What the step merged: one record with a manifold from each sub-step.
    World()->PreProcess();
    World()->SubSteps(60);
    ASSERT_EQ(World()->Contacts().Count(), 1);
    EXPECT_EQ(World()->Contacts().At(0).count, 3);
    World()->DispatchContactEvents();
}

TEST_F(WorldTest, TheContactPointsOfTheEventAreReadForItsInstancesOnly)
{
    MakeObject(0);
    MakeObject(1);
    MakeObject(2);
    std::vector<int> points;
    std::vector<float> ys;
    CInstance* stranger = nullptr;
    auto read = [&](CInstance* self, CInstance*) {
        points.push_back(World()->GetCurrentContactPointCount(self));
        points.push_back(World()->GetCurrentContactPointCount(stranger));
        float x = 0, y = 0;
        if (World()->GetCurrentContactPosition(self, 0, x, y)) ys.push_back(y);
        EXPECT_FALSE(World()->GetCurrentContactPosition(self, 99, x, y));
        float nx = 0, ny = 0;
        EXPECT_TRUE(World()->GetCurrentContactNormal(self, 0, nx, ny));
        EXPECT_NEAR(std::hypot(nx, ny), 1.0f, 1e-4);
    };
    Define(0, ev_collision, 1, read);
    Define(1, ev_collision, 0, read);
    Pairs();
    MakeWorld(0.1f, 60);
    Body(1, 100, 210, Box(100, 10, 0));
    Body(0, 100, 195, Box(5, 5, 1));
    stranger = Body(2, 0, 0, Box(5, 5, 0));
    Steps(20);
    points.clear();
    ys.clear();
    Steps(1);
    ASSERT_EQ(points.size(), 4u);
    // A box lying on a box touches at two points, each on the ground's top.
    EXPECT_EQ(points[0], 2);
    EXPECT_EQ(points[1], 0);
    ASSERT_FALSE(ys.empty());
    EXPECT_NEAR(ys[0], 200.0f, 0.5f);
    EXPECT_EQ(World()->GetCurrentContactPointCount(stranger), 0) << "outside an event";
}

TEST_F(WorldTest, ASensorRaisesItsEventsOnceWhenTheOverlapBegins)
{
    MakeObject(0);
    MakeObject(1);
    Collide(0, 1);
    Pairs();
    MakeWorld(0.1f, 60);
    CPhysicsFixture* zone = Box(50, 20, 0);
    zone->m_def.isSensor = true;
    Body(1, 100, 150, zone);
    Body(0, 100, 50, Circle(5, 1));
    std::vector<int> stepsWithEvents;
    for (int s = 0; s < 90; ++s) {
        events.clear();
        Steps(1);
        if (!events.empty()) {
            stepsWithEvents.push_back(s);
            EXPECT_EQ(events.size(), 2u);
        }
    }
    EXPECT_EQ(stepsWithEvents.size(), 1u);
}

TEST_F(WorldTest, CategoriesComeFromCollisionEventsAndTheThirtyThirdIsRefused)
{
    // 33 objects that each collide with themselves need a category each.
    for (int i = 0; i < 33; ++i) {
        MakeObject(i);
        Collide(i, i);
    }
    Pairs();
    MakeWorld();
    for (int i = 0; i < 32; ++i) EXPECT_EQ(World()->BuildCollisionBits(i), i);
    EXPECT_EQ(ErrorOf([&] { World()->BuildCollisionBits(32); }),
              "Unable to assign a collision category for object obj32.\nConsider using parenting to reduce "
              "collision overheads where possible.");
    // A slot's mask holds its own category when the object collides with itself.
    EXPECT_EQ(World()->Category(5).mask, uint64_t(1) << 5);
}

TEST_F(WorldTest, OnlyObjectsJoinedByACollisionEventCollide)
{
    struct Case {
        const char* what;
        bool eventsBetween;  // objects 0 and 1 have events for each other
        bool falls;  // the ball falls through the ground
    };
    const Case cases[] = {{"joined", true, false}, {"each with another only", false, true}};
    for (const Case& c : cases) {
        FINALIZE_Object_Main();
        Object_Init();
        for (int i = 0; i < 3; ++i) MakeObject(i);
        if (c.eventsBetween) Collide(0, 1);
        else {
            Collide(0, 2);
            Collide(1, 2);
        }
        Pairs();
        MakeWorld();
        Body(1, 100, 210, Box(100, 10, 0));
        CInstance* ball = Body(0, 100, 150, Circle(10, 1));
        Steps(90);
        EXPECT_EQ(ball->i_y > 220.0f, c.falls) << c.what << " at y " << ball->i_y;
        delete Slot();
        Slot() = nullptr;
    }
}

TEST_F(WorldTest, AChildWithNoPartnersOfItsOwnSharesItsParentsCategory)
{
    MakeObject(0);
    MakeObject(1, 0);  // child of 0, collides with what 0 collides with
    MakeObject(2);
    Collide(0, 2);
    ASSERT_TRUE(PatchParents());
    Pairs();
    MakeWorld();
    const int parent = World()->BuildCollisionBits(0);
    EXPECT_EQ(World()->BuildCollisionBits(1), parent);
    const int other = World()->BuildCollisionBits(2);
    EXPECT_NE(other, parent);
    // Linked both ways.
    EXPECT_NE(World()->Category(parent).mask & World()->Category(other).category, 0u);
    EXPECT_NE(World()->Category(other).mask & World()->Category(parent).category, 0u);
}

// Chains collide on one side only: the side to the right of the direction the points run in,
// which for points listed left to right on the screen (y down) is the top.
TEST_F(WorldTest, AChainCollidesOnOneSideOnly)
{
    struct Case {
        const char* what;
        float startY;  // the ball, above (< 200) or below the chain at y 200
        float gravity;
        bool stopped;
    };
    const Case cases[] = {{"falling onto the top", 150, 10, true}, {"rising into the bottom", 250, -10, false}};
    for (const Case& c : cases) {
        FINALIZE_Object_Main();
        Object_Init();
        MakeObject(0);
        MakeObject(1);
        Collide(0, 1);
        Pairs();
        MakeWorld();
        World()->SetGravity(0, c.gravity);
        CPhysicsFixture* chain = CPhysicsFixtureFactory::CreateFixture();
        chain->SetChainShape(false);
        for (float x : {0.0f, 100.0f, 200.0f}) ASSERT_TRUE(chain->AddShapePoint(x * 0.1f, 20.0f));
        Body(1, 0, 0, chain);
        CInstance* ball = Body(0, 100, c.startY, Circle(5, 1));
        Steps(90);
        const bool stopped = std::fabs(ball->i_y - 200.0f) < 10.0f;
        EXPECT_EQ(stopped, c.stopped) << c.what << " at y " << ball->i_y;
        delete Slot();
        Slot() = nullptr;
    }
}

TEST_F(WorldTest, APausedWorldStillMovesPathBodiesButStepsNothing)
{
    MakeObject(0);
    MakeWorld();
    CInstance* ball = Body(0, 100, 100, Circle(5, 1));
    World()->SetPaused(true);
    Steps(30);
    EXPECT_EQ(ball->i_y, 100.0f);
    World()->SetPaused(false);
    Steps(30);
    EXPECT_GT(ball->i_y, 100.0f);
}

TEST_F(WorldTest, GravityOfZeroLeavesSleepersAsleepAndAnyOtherWakesThem)
{
    MakeObject(0);
    MakeWorld();
    CInstance* ball = Body(0, 100, 100, Circle(5, 1));
    b2Body* body = Obj(ball)->m_pBody;
    body->SetAwake(false);
    World()->SetGravity(0, 0);
    EXPECT_FALSE(body->IsAwake());
    World()->SetGravity(0, 5);
    EXPECT_TRUE(body->IsAwake());
}

TEST_F(WorldTest, DestroyedInstancesRaiseNoEventsAndLoseTheirBodiesNextStep)
{
    MakeObject(0);
    MakeObject(1);
    Collide(0, 1);
    Pairs();
    MakeWorld();
    Body(1, 100, 210, Box(100, 10, 0));
    CInstance* box = Body(0, 100, 195, Box(5, 5, 1));
    Steps(10);
    box->i_flags |= INSTF_DESTROYED;
    events.clear();
    Steps(1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(box->i_physics, nullptr);
    EXPECT_EQ(World()->World()->GetBodyCount(), 1);
}

TEST_F(WorldTest, AWorldThatGoesClearsTheLinksOfItsInstances)
{
    MakeObject(0);
    MakeWorld();
    CInstance* a = Body(0, 10, 10, Circle(5, 1));
    CInstance* b = Body(0, 50, 10, Circle(5, 1));
    CPhysicsWorld* w = World();
    const int joint = w->CreateDistanceJoint(Obj(a), Obj(b), 10, 10, 50, 10, false);
    EXPECT_NE(CPhysicsJointFactory::FindJoint(unsigned(joint)), nullptr);
    delete w;
    Slot() = nullptr;
    EXPECT_EQ(a->i_physics, nullptr);
    EXPECT_EQ(b->i_physics, nullptr);
    EXPECT_EQ(CPhysicsJointFactory::FindJoint(unsigned(joint)), nullptr);
}

// An event that takes bodies away while other contacts of them wait to be raised: the waiting
// records are cleared and raise nothing, and nothing reads the fixtures that went.
TEST_F(WorldTest, BodiesRemovedByAnEventRaiseNoMoreOfTheirWaitingContacts)
{
    MakeObject(0);
    MakeObject(1);
    std::vector<CInstance*> boxes;
    int raised = 0;
    Define(0, ev_collision, 1, [&](CInstance*, CInstance*) { ++raised; });
    Define(1, ev_collision, 0, [&](CInstance*, CInstance*) {
        ++raised;
        for (CInstance* b : boxes) Physics_FreeInstanceBody(b);
    });
    Pairs();
    MakeWorld();
    Body(1, 100, 210, Box(100, 10, 0));
    for (float x : {40.0f, 100.0f, 160.0f}) boxes.push_back(Body(0, x, 195, Box(5, 5, 1)));
    Steps(1);
    // One pair was raised (both of its events); the other two records went with their bodies.
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(World()->World()->GetBodyCount(), 1);
    Steps(2);
}

}  // namespace
