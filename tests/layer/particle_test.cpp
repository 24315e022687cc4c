// labels: particles
// Particle types, systems, emitters and the step on their own, on the seeded random generator:
// the order in which a particle draws its random values, golden positions and colours over a
// few steps, emitter regions and distributions, the life pass with its spawning (a spawn cycle
// ends), motion with gravity, and the hand-over of systems between rooms over a small fake
// layer table.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "runner/core/colour.h"
#include "runner/core/error.h"
#include "runner/core/random.h"
#include "runner/core/ref_string.h"
#include "runner/layer/particle_hooks.h"
#include "runner/layer/particle_systems.h"

namespace {

// Both the particle tables and the hook structs are globals, so they are reset before and after a
// test, and the fixed seed makes random results repeatable. TearDown drops the hooks before it
// resets the tables, because the layer tests install hooks that reach a room local to the test,
// and that room has already gone by then.
class Particles : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITIALIZE_Particle_Main();
        InitRandom(1234);
        g_ParticleHooks = SParticleHooks();
        g_ParticleLayerHooks = SParticleLayerHooks();
    }
    void TearDown() override
    {
        g_ParticleHooks = SParticleHooks();
        g_ParticleLayerHooks = SParticleLayerHooks();
        INITIALIZE_Particle_Main();
    }
    // The next n uniform draws the generator would give, without consuming them.
    static std::vector<double> Peek(int n)
    {
        uint32_t saved[16];
        const uint32_t* now = Random_State();
        std::copy(now, now + 16, saved);
        int savedIndex = g_RndIndex;
        std::vector<double> out;
        for (int i = 0; i < n; ++i) out.push_back(fVXRandom(1));
        Random_SetState(saved);
        g_RndIndex = savedIndex;
        return out;
    }
    // The reference points into the system's own array, so fetch it again after a call that may
    // grow or compact that array.
    static RParticle& P(int system, int i) { return ParticleSystem_Get(system)->particles[size_t(i)]; }
};

TEST_F(Particles, TypeAndSystemIdsReuseTheLowestFreeSlot)
{
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ParticleType_Create(), i);
    ParticleType_Destroy(2);
    EXPECT_FALSE(ParticleType_Exists(2));
    EXPECT_EQ(CountParticleTypes(), 4);
    // With 0, 1, 3 and 4 taken, the gap at 2 is filled first. The table is then full up to 4, so
    // the next id is 5.
    EXPECT_EQ(ParticleType_Create(), 2);
    EXPECT_EQ(ParticleType_Create(), 5);
    // The first argument is a layer id, with -1 naming none. The second tells whether the system
    // survives a change of room, as the layer tests further down show.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ParticleSystem_Create(-1, true), i);
    ParticleSystem_Destroy(1);
    EXPECT_EQ(ParticleSystem_Create(-1, true), 1);
    EXPECT_EQ(CountParticleSystems(), 3);
    // Invalid ids are ignored, not errors.
    ParticleType_Shape(99, 3);
    ParticleType_Destroy(-1);
    EXPECT_EQ(ParticleSystem_Particles_Count(42), 0);
}

TEST_F(Particles, ANewParticleDrawsItsRandomValuesInAFixedOrder)
{
    int t = ParticleType_Create();
    // The last two arguments are the change per step and the wobble. They are zero here, so just
    // the minimum and maximum matter for the start value.
    ParticleType_Speed(t, 1, 3, 0, 0);
    ParticleType_Direction(t, 10, 20, 0, 0);
    ParticleType_Orientation(t, 0, 90, 0, 0, false);
    ParticleType_Life(t, 10, 30);
    ParticleType_Color_Mix(t, 0x000000, 0xFFFFFF);
    ParticleType_Size(t, 0.5f, 1.5f, 0, 0);
    ParticleType_Sprite(t, 3, true, false, true);
    int s = ParticleSystem_Create(-1, true);
    // Peeking must come before the particle is made, since creation consumes these same values.
    std::vector<double> r = Peek(8);
    ParticleSystem_Particles_Create(s, 5, 6, t, 1);
    const RParticle& p = P(s, 0);
    // A range gives min + (max - min) * r, so a draw of 0.25 on speed 1 to 3 yields 1.5. The index
    // into r is the real check: swapping two draws in the runner would pair a property with the
    // wrong value.
    EXPECT_FLOAT_EQ(p.speed, float(1 + 2 * r[0]));
    EXPECT_FLOAT_EQ(p.direction, float(10 + 10 * r[1]));
    EXPECT_FLOAT_EQ(p.angle, float(90 * r[2]));
    // The lifetime is computed as a float and then truncated, so 10 + 20 * 0.47 = 19.4 becomes 19.
    EXPECT_EQ(p.lifetime, int(float(10 + 20 * r[3])));
    EXPECT_EQ(p.colour, Color_Merge(0, 0xFFFFFF, float(r[4])));
    EXPECT_FLOAT_EQ(p.size, float(0.5 + r[5]));
    // The start frame and the phase are checked by range alone, not against the peeked values.
    EXPECT_TRUE(p.startFrame >= 0 && p.startFrame < 10000);
    EXPECT_TRUE(p.phase >= 0 && p.phase < 100000);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.yprev, 6);
    EXPECT_EQ(p.age, 0);
}

TEST_F(Particles, EmptyAndInvertedRangesDrawNothing)
{
    int t = ParticleType_Create();
    // A maximum below the minimum yields the minimum, here 3, and leaves the generator untouched.
    ParticleType_Speed(t, 3, 1, 0, 0);
    ParticleType_Life(t, 10, 11);
    int s = ParticleSystem_Create(-1, true);
    // Only the lifetime and the phase draw: the speed range is inverted, the rest empty.
    std::vector<double> r = Peek(3);
    ParticleSystem_Particles_Create(s, 0, 0, t, 1);
    EXPECT_EQ(P(s, 0).speed, 3);
    EXPECT_EQ(P(s, 0).lifetime, 10);
    // The next value is the third one peeked, which proves that creation consumed exactly two. One
    // needless draw for an empty range would shift all later random results.
    EXPECT_EQ(Peek(1)[0], r[2]);
    // Life 10 to 11 truncates: never 11.
    ParticleSystem_Particles_Create(s, 0, 0, t, 500);
    for (int i = 0; i < 501; ++i) ASSERT_EQ(P(s, i).lifetime, 10);
}

TEST_F(Particles, ColourModesFollowTheLife)
{
    int t = ParticleType_Create();
    ParticleType_Color3(t, 0x0000FF, 0x00FF00, 0xFF0000);
    ParticleType_Life(t, 20, 20);
    int s = ParticleSystem_Create(-1, true);
    ParticleSystem_Particles_Create(s, 0, 0, t, 1);
    // Lifetime 20 would put age 10 at the middle; here a lifetime of 10 is set by hand.
    P(s, 0).lifetime = 10;
    struct Case {
        int age;
        uint32_t colour;
    };
    // With a lifetime of 10, age 5 is halfway and gives exactly the second colour, and age 10
    // gives the third. Age 11 lies past the end and must stay at the third colour instead of
    // running beyond it.
    const Case cases[] = {{5, 0x00FF00}, {10, 0xFF0000}, {11, 0xFF0000}};
    for (const Case& c : cases) {
        P(s, 0).age = c.age;
        // The colour is computed directly, without an update, so the age set by hand is not
        // advanced first.
        Compute_Color(&P(s, 0));
        EXPECT_EQ(P(s, 0).colour, c.colour) << "age " << c.age;
    }
    // Two colours over the life; the alpha's three points over the life too.
    ParticleType_Color2(t, 0x000000, 0x0000FF);
    ParticleType_Alpha2(t, 1, 0);
    const RParticleType* type = ParticleType_Get(t);
    // Setting two alpha values fills the middle one with their mean, (1 + 0) / 2, so the
    // three-point fade runs in a straight line.
    EXPECT_FLOAT_EQ(type->alphaMiddle, 0.5f);
    ParticleSystem_Particles_Clear(s);
    ParticleSystem_Particles_Create(s, 0, 0, t, 1);
    // The new particle takes its lifetime of 20 from the type, so ten updates bring it to the
    // halfway point, where the colour is an even mix and the alpha is the middle value.
    for (int step = 1; step <= 10; ++step) ParticleSystem_Update(s);
    EXPECT_EQ(P(s, 0).colour, Color_Merge(0, 0xFF, 0.5f));
    EXPECT_NEAR(P(s, 0).alpha, 0.5f, 1e-6);
    // An RGB range draws red, then green, then blue.
    ParticleType_Color_RGB(t, 0, 100, 50, 50, 200, 255);
    std::vector<double> r = Peek(8);
    ParticleSystem_Particles_Create(s, 0, 0, t, 1);
    // The particle from the previous check is still alive at index 0, so the new one is at index
    // 1.
    const RParticle& p = P(s, 1);
    // Speed, direction, size and the fixed lifetime of 20 have empty ranges and draw nothing, so
    // red gets the first value. Red sits in the low byte and blue in the high one.
    EXPECT_EQ(p.colour & 0xFF, uint32_t(float(100 * r[0])));
    EXPECT_EQ((p.colour >> 8) & 0xFF, 50u);
    // Green runs from 50 to 50 and consumes no draw, which is why blue uses r[1] and not r[2].
    EXPECT_EQ(p.colour >> 16, uint32_t(float(200 + 55 * r[1])));
}

TEST_F(Particles, ClearingATypeKeepsItsBlendAndUpperColourSlots)
{
    int t = ParticleType_Create();
    // The six bounds land in colour slots 0 to 5, in argument order, so slot 3 holds 4 and slot 5
    // holds 6.
    ParticleType_Color_RGB(t, 1, 2, 3, 4, 5, 6);
    ParticleType_Blend(t, true);
    ParticleType_Speed(t, 4, 4, 0, 0);
    ParticleType_Sprite(t, 7, false, true, true);
    ParticleType_Clear(t);
    const RParticleType* type = ParticleType_Get(t);
    EXPECT_TRUE(type->additive);
    // Clearing rewrites the first slot to white and the mode to a single colour. Slots 3 and 5
    // keep their old numbers, and so does the additive flag.
    EXPECT_EQ(type->colour[0], 0xFFFFFFu);
    EXPECT_EQ(type->colour[3], 4u);
    EXPECT_EQ(type->colour[5], 6u);
    EXPECT_EQ(type->colourMode, PT_COLOUR_ONE);
    EXPECT_EQ(type->speedMax, 0);
    EXPECT_EQ(type->sprite, -1);
    ParticleType_Sprite(t, 7, true, false, false);
    ParticleType_Shape(t, PT_SHAPE_STAR);
    // Choosing a shape drops the sprite set just before, so the later of the two calls wins.
    EXPECT_EQ(type->sprite, -1);
}

// Positions and colours of a seeded burst over three steps, as this runner has always drawn
// them: a change in the draw order, the motion or the wobble shows here.
TEST_F(Particles, SeededBurstFollowsItsGoldenSequence)
{
    int t = ParticleType_Create();
    ParticleType_Speed(t, 1, 2, 0.25f, 0.5f);
    ParticleType_Direction(t, 0, 360, 1, 10);
    ParticleType_Color2(t, 0x0000FF, 0xFF0000);
    ParticleType_Life(t, 8, 8);
    int s = ParticleSystem_Create(-1, true);
    int e = ParticleSystem_Emitter_Create(s);
    // The bounds come as left, right, top, bottom, not as two corner points: x lies in 10 to 30
    // and y in 40 to 60.
    ParticleSystem_Emitter_Region(s, e, 10, 30, 40, 60, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR);
    ParticleSystem_Emitter_Burst(s, e, t, 3);
    for (int step = 0; step < 3; ++step) ParticleSystem_Update(s);
    struct Golden {
        float x, y;
        uint32_t colour;
    };
    // The colours can be worked out by hand: at age 3 of 8 the mix is 0.375, so the low byte is
    // 255 * 0.625 = 159 (0x9F) and the high byte 255 * 0.375 = 96 (0x60) after rounding. The
    // positions depend on the seed and on the order of the draws.
    const Golden golden[] = {
        {18.6946f, 51.7789f, 0x60009F},
        {24.7069f, 43.1755f, 0x60009F},
        {16.4953f, 53.2664f, 0x60009F},
    };
    ASSERT_EQ(ParticleSystem_Particles_Count(s), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(P(s, i).x, golden[i].x, 1e-3) << i;
        EXPECT_NEAR(P(s, i).y, golden[i].y, 1e-3) << i;
        EXPECT_EQ(P(s, i).colour, golden[i].colour) << i;
    }
}

TEST_F(Particles, EmitterRegionsPlaceExactlyTheirCountInsideTheShape)
{
    struct Case {
        int shape, distribution;
        const char* what;
    };
    const Case cases[] = {
        {PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR, "rectangle"},
        {PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR, "ellipse"},
        {PS_SHAPE_ELLIPSE, PS_DISTR_GAUSSIAN, "gaussian ellipse"},
        {PS_SHAPE_DIAMOND, PS_DISTR_INVGAUSSIAN, "inverse gaussian diamond"},
        {PS_SHAPE_LINE, PS_DISTR_LINEAR, "line"},
        {PS_SHAPE_LINE, PS_DISTR_INVGAUSSIAN, "inverse gaussian line"},
    };
    int t = ParticleType_Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int s = ParticleSystem_Create(-1, true);
        int e = ParticleSystem_Emitter_Create(s);
        ParticleSystem_Emitter_Region(s, e, 100, 300, 50, 150, c.shape, c.distribution);
        ParticleSystem_Emitter_Burst(s, e, t, 400);
        // The count must be exact for the round shapes too: a random point that misses the ellipse
        // or diamond may not cost a particle.
        ASSERT_EQ(ParticleSystem_Particles_Count(s), 400);
        for (int i = 0; i < 400; ++i) {
            // The position is scaled to 0..1 across the region, so x = 250 gives u = 0.75 and y =
            // 100 gives v = 0.5. One set of formulas then serves a region that is wider than it is
            // high.
            float u = (P(s, i).x - 100) / 200, v = (P(s, i).y - 50) / 100;
            ASSERT_TRUE(u >= 0 && u <= 1 && v >= 0 && v <= 1) << u << " " << v;
            // In scaled units the ellipse is a circle of radius 0.5 about the centre, hence the
            // squared limit of 0.25.
            if (c.shape == PS_SHAPE_ELLIPSE) ASSERT_LE((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f), 0.25f);
            if (c.shape == PS_SHAPE_DIAMOND) ASSERT_LE(std::fabs(u - 0.5f) + std::fabs(v - 0.5f), 0.5f);
            // The line runs from the left top corner to the right bottom one, so both scaled
            // coordinates are equal up to float rounding.
            if (c.shape == PS_SHAPE_LINE) ASSERT_NEAR(u, v, 1e-5);
        }
        ParticleSystem_Destroy(s);
    }
}

TEST_F(Particles, DistributionsClusterWhereTheySay)
{
    int middle[3] = {}, edges[3] = {};
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < 4000; ++i) {
            float v = MyRandom(0, 1, d);
            ASSERT_TRUE(v >= 0 && v <= 1) << d;
            // A comparison adds 0 or 1. The middle band and the two edge bands together each cover
            // a fifth of the range, so an even spread puts about 800 of the 4000 values in either
            // count.
            middle[d] += v > 0.4f && v < 0.6f;
            edges[d] += v < 0.1f || v > 0.9f;
        }
    // Linear spreads evenly; gaussian gathers at the middle, inverse gaussian at both ends.
    EXPECT_NEAR(middle[0], 800, 120);
    EXPECT_GT(middle[1], 1300);
    EXPECT_LT(edges[1], 200);
    EXPECT_GT(edges[2], 2 * edges[0]);
    EXPECT_LT(middle[2], 100);
    // Equal or inverted bounds return the minimum, whichever distribution is asked for.
    EXPECT_EQ(MyRandom(5, 5, 1), 5);
    EXPECT_EQ(MyRandom(5, 2, 2), 5);
}

TEST_F(Particles, NegativeBurstsAndStreamsFireByChance)
{
    int t = ParticleType_Create();
    int s = ParticleSystem_Create(-1, true);
    int e = ParticleSystem_Emitter_Create(s);
    // A negative number -n means one particle with a chance of 1 in n, so 4000 bursts of -4 give
    // about 1000.
    for (int i = 0; i < 4000; ++i) ParticleSystem_Emitter_Burst(s, e, t, -4);
    EXPECT_NEAR(ParticleSystem_Particles_Count(s), 1000, 120);
    ParticleSystem_Particles_Clear(s);
    // The long life keeps particles from dying during the 2000 updates, so the final count equals
    // the number spawned, about 2000 / 10.
    ParticleType_Life(t, 100000, 100000);
    ParticleSystem_Emitter_Stream(s, e, t, -10);
    for (int i = 0; i < 2000; ++i) ParticleSystem_Update(s);
    EXPECT_NEAR(ParticleSystem_Particles_Count(s), 200, 50);
    // A stream accepts a destroyed emitter's slot; an emitter past the end is refused.
    ParticleSystem_Emitter_Destroy(s, e);
    EXPECT_FALSE(ParticleSystem_Emitter_Exists(s, e));
    ParticleSystem_Emitter_Stream(s, e, t, 3);
    EXPECT_EQ(ParticleSystem_Get(s)->emitters[0].number, 3);
    EXPECT_EQ(ParticleSystem_Emitter_Create(s), e);
    // Destroying the emitter and creating it again in the same slot must leave the global count at
    // one. Destroying the system then has to release its emitters from that count.
    EXPECT_EQ(g_ActiveParticleEmitters, 1);
    ParticleSystem_Destroy(s);
    EXPECT_EQ(g_ActiveParticleEmitters, 0);
}

TEST_F(Particles, TheLifePassAgesKillsSpawnsAndKeepsOrder)
{
    int shortLived = ParticleType_Create();
    int child = ParticleType_Create();
    ParticleType_Life(shortLived, 1, 1);
    ParticleType_Speed(shortLived, 5, 5, 0, 0);
    ParticleType_Death(shortLived, 3, child);
    ParticleType_Life(child, 4, 4);
    int s = ParticleSystem_Create(-1, true);
    ParticleSystem_Particles_Create(s, 1, 0, child, 1);
    // The short-lived particle goes between two others so that its removal has to close a gap
    // without reordering the survivors.
    ParticleSystem_Particles_Create(s, 7, 8, shortLived, 1);
    ParticleSystem_Particles_Create(s, 2, 0, child, 1);
    ParticleSystem_Update(s);
    // The lifetime-1 particle died in its first step unmoved; its three children sit where it
    // died, after the survivors, which kept their order.
    ASSERT_EQ(ParticleSystem_Particles_Count(s), 5);
    EXPECT_EQ(P(s, 0).x, 1);
    EXPECT_EQ(P(s, 1).x, 2);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(P(s, i).type, child);
        EXPECT_EQ(P(s, i).x, 7);
        EXPECT_EQ(P(s, i).y, 8);
        // The children are made with age 0 during the pass and are aged by that same pass.
        EXPECT_EQ(P(s, i).age, 1);
    }
    // Children made during the pass aged with it: all five die together at age 4.
    for (int i = 0; i < 2; ++i) ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 5);
    // The fourth update brings the age to 4, and a particle dies as soon as its age reaches its
    // lifetime.
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 0);
    // A type that is gone: its particles age and die but are no longer moved.
    ParticleType_Speed(child, 2, 2, 0, 0);
    ParticleSystem_Particles_Create(s, 0, 0, child, 1);
    // The particle keeps its own copy of the lifetime, so it still dies at age 4 without its type.
    // Its speed of 2 no longer moves it, and x stays 0.
    ParticleType_Destroy(child);
    for (int i = 0; i < 3; ++i) ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 1);
    EXPECT_EQ(P(s, 0).x, 0);
    EXPECT_EQ(P(s, 0).age, 3);
    ParticleSystem_Update(s);
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 0);
}

TEST_F(Particles, SpawnCyclesEndEveryPass)
{
    struct Case {
        const char* what;
        int lifeA, stepA, deathA, lifeB, stepB, deathB;
    };
    // A and B: lives, step numbers and death numbers; A spawns B and B spawns A.
    const Case cases[] = {
        {"step spawns each other", 50, 2, 0, 50, 2, 0},
        {"death spawns each other at once", 1, 0, 2, 1, 0, 2},
        {"step and death mixed", 1, 0, 3, 50, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int a = ParticleType_Create(), b = ParticleType_Create();
        ParticleType_Life(a, c.lifeA, c.lifeA);
        ParticleType_Step(a, c.stepA, b);
        ParticleType_Death(a, c.deathA, b);
        ParticleType_Life(b, c.lifeB, c.lifeB);
        ParticleType_Step(b, c.stepB, a);
        ParticleType_Death(b, c.deathB, a);
        int s = ParticleSystem_Create(-1, true);
        ParticleSystem_Particles_Create(s, 0, 0, a, 1);
        int before = 1;
        for (int step = 0; step < 4; ++step) {
            ParticleSystem_Update(s);
            int now = ParticleSystem_Particles_Count(s);
            // Each pass spawns only from those alive when it began: at most three per particle.
            ASSERT_LE(now, before * 4);
            // A pass may leave no particles at all, and the floor of 1 keeps the bound above zero.
            before = std::max(now, 1);
        }
        ParticleSystem_Destroy(s);
        ParticleType_Destroy(a);
        ParticleType_Destroy(b);
    }
    // A death type equal to its own type with lifetime 1 replaces itself once a pass.
    int self = ParticleType_Create();
    ParticleType_Life(self, 1, 1);
    ParticleType_Death(self, 1, self);
    int s = ParticleSystem_Create(-1, true);
    ParticleSystem_Particles_Create(s, 0, 0, self, 1);
    for (int step = 0; step < 3; ++step) ParticleSystem_Update(s);
    // Nothing is left at the end: a replacement made during a pass is aged to 1 in it, which is
    // already its whole lifetime.
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 0);
}

TEST_F(Particles, AStepTypeOfItsOwnTypeIsFatal)
{
    bool savedWindow = g_fNoErrorWindow;
    g_fNoErrorWindow = true;
    int t = ParticleType_Create();
    ParticleType_Step(t, 1, t);
    int s = ParticleSystem_Create(-1, true);
    ParticleSystem_Particles_Create(s, 0, 0, t, 1);
    // The flag is global, so it is cleared right before the update to tie the error to that call.
    Display_Error_Occurred = false;
    ParticleSystem_Update(s);
    EXPECT_TRUE(Display_Error_Occurred);
    EXPECT_TRUE(aborterror);
    ASSERT_NE(Display_Error_Message, nullptr);
    EXPECT_STREQ(Display_Error_Message->get(), "Error: a particle cannot spawn another of the same type");
    // The fixture does not reset these error globals, so the test does it here, before the second
    // half checks the flag again.
    aborterror = false;
    Display_Error_Occurred = false;
    g_fNoErrorWindow = savedWindow;
    // A step number of 0 never spawns, so type 0 stepping type 0 by default is fine.
    int plain = ParticleType_Create();
    ParticleSystem_Particles_Create(s, 0, 0, plain, 1);
    // The system may still hold the particle of the offending type. Destroying the type stops it
    // from raising the same error in the next update.
    ParticleType_Destroy(t);
    ParticleSystem_Update(s);
    EXPECT_FALSE(Display_Error_Occurred);
}

TEST_F(Particles, GravityAcceleratesFromRestStraightDown)
{
    int t = ParticleType_Create();
    ParticleType_Gravity(t, 0.5f, 270);
    int s = ParticleSystem_Create(-1, true);
    ParticleSystem_Particles_Create(s, 0, 0, t, 1);
    float y = 0;
    for (int step = 1; step <= 4; ++step) {
        ParticleSystem_Update(s);
        // Gravity is added to the speed before the move, so the first step already travels 0.5.
        // The positions are 0.5, 1.5, 3 and 5.
        y += 0.5f * step;
        EXPECT_NEAR(P(s, 0).speed, 0.5f * step, 1e-5);
        // The particle starts with no speed, so its direction comes entirely from gravity. At 270
        // degrees y grows, which is down on the screen.
        EXPECT_NEAR(P(s, 0).direction, 270, 1e-3);
        EXPECT_NEAR(P(s, 0).y, y, 1e-4);
        EXPECT_NEAR(P(s, 0).x, 0, 1e-4);
    }
}

TEST_F(Particles, TheArrayGrowsAHundredAtATimeAndBurstsReserveAtOnce)
{
    int t = ParticleType_Create();
    int s = ParticleSystem_Create(-1, true);
    std::vector<int> capacities;
    for (int i = 0; i < 250; ++i) {
        ParticleSystem_Particles_Create(s, 0, 0, t, 1);
        // A capacity is noted just when it differs from the last one, which leaves one entry per
        // growth: at the 1st, 101st and 201st particle.
        if (capacities.empty() || capacities.back() != ParticleSystem_Get(s)->capacity)
            capacities.push_back(ParticleSystem_Get(s)->capacity);
    }
    EXPECT_EQ(capacities, (std::vector<int>{100, 200, 300}));
    int e = ParticleSystem_Emitter_Create(s);
    ParticleSystem_Emitter_Burst(s, e, t, 500);
    // The burst reserves exactly 250 + 500 places. Growth by hundreds would have ended at 800.
    EXPECT_EQ(ParticleSystem_Get(s)->capacity, 750);
    // A type id that does not exist creates nothing, so the count stays at 750.
    ParticleSystem_Particles_Create(s, 0, 0, -5, 1);
    EXPECT_EQ(ParticleSystem_Particles_Count(s), 750);
}

// ---- layers, over a fake table of layers and elements ----

struct FakeLayer {
    int id, depth;
    bool dynamic;
    std::string name;
};
// New element and layer ids start at 100 and 10, clear of the small layer ids that the tests
// assign by hand.
struct FakeRoom {
    std::vector<FakeLayer> layers;
    std::map<int, std::pair<int, int>> elements;  // element -> (layer, system)
    int nextElement = 100;
    int nextLayer = 10;
};
// The hooks capture nothing and find the current room through this pointer, so pointing it at
// another room is how a test changes rooms. The rooms are locals, so it is set back to null before
// they go.
FakeRoom* s_room = nullptr;

// Takes the first layer at that depth, dynamic or not, and otherwise adds a nameless dynamic one.
int FakeLayerOfDepth(int depth)
{
    for (const FakeLayer& l : s_room->layers)
        if (l.depth == depth) return l.id;
    s_room->layers.push_back({s_room->nextLayer++, depth, true, ""});
    return s_room->layers.back().id;
}
// The result points into the room's vector and goes stale once a layer is added.
const FakeLayer* FakeFind(int id)
{
    for (const FakeLayer& l : s_room->layers)
        if (l.id == id) return &l;
    return nullptr;
}
// An unknown layer gives -1 and uses up no element id. Ids are not reused, so a changed id shows
// that a system was placed anew.
int FakeAddToLayer(int layer, int system)
{
    if (!FakeFind(layer)) return -1;
    s_room->elements[s_room->nextElement] = {layer, system};
    return s_room->nextElement++;
}

void InstallFakeLayers()
{
    g_ParticleHooks.layered = [] { return true; };
    g_ParticleLayerHooks.addAtDepth = [](int depth, int system) {
        return FakeAddToLayer(FakeLayerOfDepth(depth), system);
    };
    g_ParticleLayerHooks.addToLayer = FakeAddToLayer;
    g_ParticleLayerHooks.removeElement = [](int element) { s_room->elements.erase(element); };
    g_ParticleLayerHooks.elementLayer = [](int element) {
        auto it = s_room->elements.find(element);
        return it == s_room->elements.end() ? -1 : it->second.first;
    };
    // An unknown layer returns false and leaves the outputs unset. A nameless layer reports a null
    // name, and a real name stays valid as long as the room's layers are unchanged.
    g_ParticleLayerHooks.layerInfo = [](int layer, int* depth, bool* dynamic, const char** name) {
        const FakeLayer* l = FakeFind(layer);
        if (!l) return false;
        *depth = l->depth;
        *dynamic = l->dynamic;
        *name = l->name.empty() ? nullptr : l->name.c_str();
        return true;
    };
    g_ParticleLayerHooks.findLayer = [](const char* name) {
        for (const FakeLayer& l : s_room->layers)
            if (l.name == name) return l.id;
        return -1;
    };
    // Unlike the layers made for a depth, a layer made by name is not dynamic.
    g_ParticleLayerHooks.createLayer = [](const char* name, int depth) {
        s_room->layers.push_back({s_room->nextLayer++, depth, false, name});
        return s_room->layers.back().id;
    };
    g_ParticleLayerHooks.targetLayer = [](int layer) { return FakeFind(layer) ? 1 : 0; };
}

TEST_F(Particles, SystemsMoveBetweenRoomsByLayerNameOrDepth)
{
    FakeRoom first{{{1, 100, false, "sparks"}, {2, 300, true, ""}}};
    s_room = &first;
    InstallFakeLayers();
    int onNamed = ParticleSystem_Create(1, true);
    int onDynamic = ParticleSystem_Create(2, true);
    int leaving = ParticleSystem_Create(1, false);
    int t = ParticleType_Create();
    ParticleSystem_Particles_Create(onNamed, 3, 4, t, 2);
    EXPECT_EQ(ParticleSystem_GetLayer(onNamed), 1);
    EXPECT_EQ(ParticleSystem_Get(onNamed)->depth, 100);
    // A system asked for on a layer that does not exist is not created at all.
    EXPECT_EQ(ParticleSystem_Create(77, true), -1);
    // Leaving the room takes the elements off its layers while s_room still points at it. Systems
    // that do not persist are destroyed, and the others remember their layer's name or depth for
    // the next room.
    ParticleSystem_RemoveAllFromLayers();
    EXPECT_TRUE(first.elements.empty());
    EXPECT_FALSE(ParticleSystem_Exists(leaving));

    // The next room has no layer of that name: it is made at the system's depth.
    FakeRoom second;
    s_room = &second;
    ParticleSystem_AddAllToLayers();
    int named = ParticleSystem_GetLayer(onNamed);
    const FakeLayer* l = FakeFind(named);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->name, "sparks");
    EXPECT_EQ(l->depth, 100);
    EXPECT_EQ(ParticleSystem_Particles_Count(onNamed), 2);
    const FakeLayer* d = FakeFind(ParticleSystem_GetLayer(onDynamic));
    ASSERT_NE(d, nullptr);
    // The second system came from a nameless dynamic layer, so it is placed again by its depth of
    // 300 alone.
    EXPECT_TRUE(d->dynamic);
    EXPECT_EQ(d->depth, 300);

    // A room that has the name already puts the system there.
    ParticleSystem_RemoveAllFromLayers();
    FakeRoom third{{{5, -20, false, "sparks"}}};
    s_room = &third;
    ParticleSystem_AddAllToLayers();
    // The name outranks the depth: this layer lies at -20, although the system came from one at
    // 100.
    EXPECT_EQ(ParticleSystem_GetLayer(onNamed), 5);
    s_room = nullptr;
}

TEST_F(Particles, DepthChangesWaitForTheDeferredPassAndClearRelayers)
{
    FakeRoom room{{{1, 100, false, "top"}}};
    s_room = &room;
    InstallFakeLayers();
    int s = ParticleSystem_Create(1, true);
    ParticleSystem_Depth(s, 40);
    ParticleSystem_Depth(s, 60.7f);
    // Two changes queue the system once, and until the deferred pass it stays on its old layer.
    // The last depth set wins.
    EXPECT_EQ(g_ParticleDepthChange, std::vector<int>{s});
    EXPECT_EQ(ParticleSystem_GetLayer(s), 1);
    ParticleSystem_ChangeDepths();
    EXPECT_TRUE(g_ParticleDepthChange.empty());
    const FakeLayer* l = FakeFind(ParticleSystem_GetLayer(s));
    ASSERT_NE(l, nullptr);
    // Layers have whole depths, so 60.7 is truncated to 60.
    EXPECT_EQ(l->depth, 60);
    // A single element shows that the move removed the old one as well as adding the new.
    EXPECT_EQ(room.elements.size(), 1u);
    // Clearing puts the system on a layer of depth 0, unless it is on one already.
    ParticleSystem_Clear(s, true);
    l = FakeFind(ParticleSystem_GetLayer(s));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->depth, 0);
    int element = ParticleSystem_Get(s)->element;
    ParticleSystem_Clear(s, true);
    // The element id would have changed if the second clear had taken the system off its layer and
    // added it again.
    EXPECT_EQ(ParticleSystem_Get(s)->element, element);
    // Moving to a layer takes its depth.
    ParticleSystem_Layer(s, 1);
    EXPECT_EQ(ParticleSystem_GetLayer(s), 1);
    EXPECT_EQ(ParticleSystem_Get(s)->depth, 100);
    ParticleSystem_Destroy(s);
    EXPECT_TRUE(room.elements.empty());
    s_room = nullptr;
}

}  // namespace
