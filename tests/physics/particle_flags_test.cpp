// labels: physics
// What particle flags and group flags do, each told from plain liquid by where its particles are
// (or what colour they have) after some steps: spring and elastic blocks keep their shape on a
// floor where liquid spreads, viscous neighbours lose their shear, powder grains do not rest
// overlapping, a tensile drop holds together, a rigid group moves and turns as one body, solid
// groups meet without mixing, and colour-mixing particles that touch share their colours.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runner/data/buffer_handles.h"
#include "runner/physics/particle_system.h"
#include "tests/physics/physics_builtin_call.h"

namespace {

constexpr double kSpring = 8, kElastic = 16, kViscous = 32, kPowder = 64, kTensile = 128, kMixing = 256;
constexpr double kSolid = 1, kRigid = 2;

struct Extent {
    float width, height;
};

class ParticleFlagsTest : public PhysicsBuiltinsTest {
protected:
    // A world of 10 pixels a metre with particles of radius 2 pixels (a lattice stride of 3).
    void Room(bool gravity)
    {
        MakeWorld(0.1f);
        if (!gravity) World()->SetGravity(0, 0);
        Call("physics_particle_set_radius", {2});
    }
    // A group filling a box of half extents (hw, hh) pixels at (x, y), moving at (vx, vy) px/s.
    int BoxGroup(double flags, double groupFlags, double x, double y, double hw, double hh, double vx = 0,
                 double vy = 0, double colour = 0xFFFFFF)
    {
        Call("physics_particle_group_begin", {flags, groupFlags, x, y, 0, vx, vy, 0, colour, 1, 1, 0});
        Call("physics_particle_group_box", {hw, hh});
        return int(Num("physics_particle_group_end", {}));
    }
    CParticleSystem& Ps() { return World()->Particles(); }
    const SParticleGroup* Group(int slot) { return World()->GetParticleGroup(slot); }
    // The group's extent in pixels.
    Extent Size(int slot)
    {
        const SParticleGroup* g = Group(slot);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int i = g->first; i < g->last; ++i) {
            const b2Vec2 p = Ps().m_position[size_t(i)];
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return {(x1 - x0) * 10.0f, (y1 - y0) * 10.0f};
    }
    // The largest change of a distance between two of the group's particles since `before`.
    float DistanceChange(int slot, const std::vector<b2Vec2>& before)
    {
        const SParticleGroup* g = Group(slot);
        float most = 0.0f;
        for (int i = g->first; i < g->last; ++i)
            for (int j = i + 1; j < g->last; ++j) {
                const float now = (Ps().m_position[size_t(j)] - Ps().m_position[size_t(i)]).Length();
                const float then = (before[size_t(j - g->first)] - before[size_t(i - g->first)]).Length();
                most = std::max(most, std::fabs(now - then));
            }
        return most * 10.0f;
    }
    std::vector<b2Vec2> Positions(int slot)
    {
        const SParticleGroup* g = Group(slot);
        return {Ps().m_position.begin() + g->first, Ps().m_position.begin() + g->last};
    }
    void Floor()
    {
        b2BodyDef def;
        def.position.Set(10.0f, 20.0f);
        b2Body* ground = World()->World()->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(40.0f, 0.5f);
        ground->CreateFixture(&box, 0.0f);
    }
};

TEST_F(ParticleFlagsTest, SpringAndElasticBlocksKeepTheirShapeOnAFloorWhereLiquidSpreads)
{
    struct Case {
        double flags;
        bool keepsShape;
    };
    for (const Case& c : {Case{0, false}, Case{kSpring, true}, Case{kElastic, true}}) {
        Room(true);
        Floor();
        const int slot = BoxGroup(c.flags, 0, 100, 170, 15, 15);
        const Extent made = Size(slot);
        Steps(180);
        const Extent now = Size(slot);
        SCOPED_TRACE(c.flags);
        if (c.keepsShape) {
            EXPECT_GT(now.height, 0.75f * made.height);
            EXPECT_LT(now.width, 1.3f * made.width);
        } else {
            EXPECT_LT(now.height, 0.5f * made.height);
            EXPECT_GT(now.width, 1.5f * made.width);
        }
    }
}

TEST_F(ParticleFlagsTest, ColourMixingParticlesThatTouchShareTheirColoursAndNoOthersChange)
{
    Room(false);
    // Red and blue touching, both mixing; green mixing but far off; white touching the red one
    // without the flag. Colours are 0xBBGGRR.
    const int red = int(Num("physics_particle_create", {kMixing, 0, 0, 0, 0, 0x0000FF, 1, 0}));
    const int blue = int(Num("physics_particle_create", {kMixing, 2, 0, 0, 0, 0xFF0000, 1, 0}));
    const int green = int(Num("physics_particle_create", {kMixing, 100, 0, 0, 0, 0x00FF00, 1, 0}));
    const int white = int(Num("physics_particle_create", {0, -2, 0, 0, 0, 0xFFFFFF, 1, 0}));
    Steps(1);
    auto colour = [this](int i) { return Ps().m_colour[size_t(i)] & 0xFFFFFFu; };
    const uint32_t r1 = colour(red), b1 = colour(blue);
    EXPECT_LT(r1 & 0xFF, 0xFFu);  // the red one lost red and took blue
    EXPECT_GT(r1 >> 16, 0u);
    EXPECT_GT(b1 & 0xFF, 0u);
    EXPECT_LT(b1 >> 16, 0xFFu);
    EXPECT_EQ((r1 & 0xFF) + (b1 & 0xFF), 0xFFu);  // what one gives the other takes
    EXPECT_EQ(colour(green), 0x00FF00u);
    EXPECT_EQ(colour(white), 0xFFFFFFu);
    Steps(30);
    // Both end the same purple, read back through the particle data as scripts read it.
    const int handle = CreateBuffer(8, eBuffer_Format_Grow, 1);
    Call("physics_particle_get_data", {double(handle), 8});
    IBuffer* b = GetIBuffer(handle);
    uint32_t argb[4];
    std::memcpy(argb, b->data, sizeof argb);
    FreeAllBuffers();
    for (int i : {red, blue}) {
        EXPECT_NEAR(double((argb[i] >> 16) & 0xFF), 127.5, 2.0) << i;  // red
        EXPECT_NEAR(double(argb[i] & 0xFF), 127.5, 2.0) << i;  // blue
    }
    EXPECT_EQ(argb[green] & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(argb[white] & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(ParticleFlagsTest, ViscousNeighboursLoseTheirShearWhereLiquidKeepsIt)
{
    float spread[2];
    for (int viscous = 0; viscous < 2; ++viscous) {
        Room(false);
        const int slot = BoxGroup(viscous ? kViscous : 0, 0, 100, 100, 15, 15);
        const SParticleGroup* g = Group(slot);
        // Neighbours moving every way, none faster than 0.3 m/s.
        for (int i = g->first; i < g->last; ++i)
            Ps().m_velocity[size_t(i)].Set(float((i * 37) % 11) / 5.0f - 1.0f, float((i * 53) % 7) / 3.0f - 1.0f);
        for (int i = g->first; i < g->last; ++i) Ps().m_velocity[size_t(i)] *= 0.3f;
        Steps(30);
        const b2Vec2 mean = Ps().GroupVelocity(g);
        float sum = 0.0f;
        for (int i = g->first; i < g->last; ++i) sum += (Ps().m_velocity[size_t(i)] - mean).LengthSquared();
        spread[viscous] = std::sqrt(sum / float(g->Count()));
    }
    EXPECT_GT(spread[0], 0.1f);
    EXPECT_LT(spread[1], 0.3f * spread[0]);
}

TEST_F(ParticleFlagsTest, PowderGrainsPushedTogetherPartWhereLiquidStaysOverlapping)
{
    float closest[2];
    for (int powder = 0; powder < 2; ++powder) {
        Room(false);
        // Two particles a quarter of a diameter apart, too few to raise the liquid's pressure.
        Num("physics_particle_create", {powder ? kPowder : 0, 0, 0, 0, 0, 0, 1, 0});
        Num("physics_particle_create", {powder ? kPowder : 0, 1, 0, 0, 0, 0, 1, 0});
        Steps(120);
        closest[powder] = (Ps().m_position[1] - Ps().m_position[0]).Length() * 10.0f;
    }
    EXPECT_LT(closest[0], 1.5f);
    EXPECT_GT(closest[1], 3.0f);  // most of a diameter (4 pixels)
    EXPECT_LT(closest[1], 8.0f);  // and not flung apart
}

TEST_F(ParticleFlagsTest, ATensileDropHoldsTogetherWhereLiquidFliesApart)
{
    float reach[2];
    for (int tensile = 0; tensile < 2; ++tensile) {
        Room(false);
        Call("physics_particle_group_begin", {tensile ? kTensile : 0, 0, 100, 100, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
        Call("physics_particle_group_circle", {12});
        const int slot = int(Num("physics_particle_group_end", {}));
        const SParticleGroup* g = Group(slot);
        const b2Vec2 centre = Ps().GroupCentre(g);
        // Each particle moving out from the centre at a speed growing with its distance.
        for (int i = g->first; i < g->last; ++i)
            Ps().m_velocity[size_t(i)] = 0.5f * (Ps().m_position[size_t(i)] - centre);
        Steps(120);
        float most = 0.0f;
        for (int i = g->first; i < g->last; ++i)
            most = std::max(most, (Ps().m_position[size_t(i)] - Ps().GroupCentre(g)).Length() * 10.0f);
        reach[tensile] = most;
    }
    EXPECT_GT(reach[0], 20.0f);
    EXPECT_LT(reach[1], 16.0f);
}

TEST_F(ParticleFlagsTest, ARigidGroupMovesAndTurnsAsOneBodyWhereLiquidDeforms)
{
    struct Case {
        bool rigid, turn;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        Room(false);
        const int slot = BoxGroup(0, c.rigid ? kRigid : 0, 100, 100, 12, 12);
        const SParticleGroup* g = Group(slot);
        const std::vector<b2Vec2> made = Positions(slot);
        const float left = made.front().x, top = made.front().y, bottom = made.back().y;
        // A kick to the left column; with `turn` instead one to the top row and the opposite one
        // to the bottom row.
        for (int i = g->first; i < g->last; ++i) {
            const b2Vec2 p = Ps().m_position[size_t(i)];
            if (!c.turn && p.x == left) Ps().m_velocity[size_t(i)].Set(2.0f, 0.0f);
            if (c.turn && p.y == top) Ps().m_velocity[size_t(i)].Set(2.0f, 0.0f);
            if (c.turn && p.y == bottom) Ps().m_velocity[size_t(i)].Set(-2.0f, 0.0f);
        }
        const b2Vec2 before = Ps().GroupCentre(g);
        const double x0 = Num("physics_particle_group_get_x", {double(slot)});
        Steps(60);
        const float change = DistanceChange(slot, made);
        const b2Vec2 moved = Ps().GroupCentre(g) - before;
        const double angle = Num("physics_particle_group_get_angle", {double(slot)});
        SCOPED_TRACE(c.turn ? "turn" : "kick");
        if (!c.rigid) {
            EXPECT_GT(change, 2.0f);
            continue;
        }
        EXPECT_LT(change, 0.1f);
        bool same = true;
        if (!c.turn) {
            // The kick's momentum shared by all: an eighth of the column's speed for 8 columns.
            EXPECT_NEAR(moved.x * 10.0f, 20.0f / 8.0f, 0.05f);
            EXPECT_NEAR(Num("physics_particle_group_get_x", {double(slot)}) - x0, moved.x * 10.0f, 0.05);
            EXPECT_NEAR(angle, 0.0, 1e-3);
            for (int i = g->first; i < g->last; ++i)
                same = same && (Ps().m_velocity[size_t(i)] - Ps().m_velocity[size_t(g->first)]).Length() < 1e-3f;
        } else {
            EXPECT_NEAR(moved.Length() * 10.0f, 0.0f, 0.05f);
            EXPECT_GT(std::fabs(angle), 10.0);
        }
        EXPECT_TRUE(same);
    }
}

TEST_F(ParticleFlagsTest, SolidGroupsMeetWithoutMixingWhereLiquidGroupsPassIntoEachOther)
{
    float deepest[2];
    for (int solid = 0; solid < 2; ++solid) {
        Room(false);
        const int a = BoxGroup(0, solid ? kSolid : 0, 80, 100, 9, 9, 30, 0);
        const int b = BoxGroup(0, solid ? kSolid : 0, 120, 100, 9, 9, -30, 0);
        // The closest a particle of one group comes to one of the other over the steps.
        float least = 1e9f;
        for (int s = 0; s < 90; ++s) {
            Steps(1);
            const SParticleGroup* ga = Group(a);
            const SParticleGroup* gb = Group(b);
            for (int i = ga->first; i < ga->last; ++i)
                for (int j = gb->first; j < gb->last; ++j)
                    least = std::min(least, (Ps().m_position[size_t(i)] - Ps().m_position[size_t(j)]).Length());
        }
        deepest[solid] = least * 10.0f;
    }
    EXPECT_LT(deepest[0], 2.0f);
    EXPECT_GT(deepest[1], 3.0f);  // three quarters of a diameter
}

TEST_F(ParticleFlagsTest, BondsFollowTheirParticlesThroughJoinsAndDeletes)
{
    Room(false);
    const double both = kSpring + kElastic;
    // Reach of a bond: 1.1 diameters, and a little for the steps taken since.
    auto tiesNeighbours = [this](float reach) {
        const int n = Ps().Count();
        auto near = [&](int i, int j) {
            return i >= 0 && j >= 0 && i < n && j < n && Ps().m_group[size_t(i)] == Ps().m_group[size_t(j)] &&
                   (Ps().m_position[size_t(i)] - Ps().m_position[size_t(j)]).Length() * 10.0f < reach;
        };
        bool ok = true;
        for (const auto& p : Ps().Springs()) ok = ok && near(p.a, p.b);
        for (const auto& t : Ps().Triangles()) ok = ok && near(t.a, t.b) && near(t.b, t.c) && near(t.a, t.c);
        return ok;
    };
    // Two blocks side by side, and two more made the other way round, so that one join moves
    // later particles down and the other earlier ones up.
    const int a = BoxGroup(both, 0, 100, 100, 6, 6);
    const int b = BoxGroup(both, 0, 112, 100, 6, 6);
    const int c = BoxGroup(both, 0, 212, 100, 6, 6);
    const int d = BoxGroup(both, 0, 200, 100, 6, 6);
    const size_t springs = Ps().Springs().size(), triangles = Ps().Triangles().size();
    ASSERT_GT(springs, 0u);
    ASSERT_GT(triangles, 0u);
    ASSERT_TRUE(tiesNeighbours(4.4f));
    Call("physics_particle_group_join", {double(a), double(b)});
    Call("physics_particle_group_join", {double(d), double(c)});
    // Bonds now tie the joined blocks together across where they met.
    EXPECT_GT(Ps().Springs().size(), springs);
    EXPECT_GT(Ps().Triangles().size(), triangles);
    EXPECT_TRUE(tiesNeighbours(4.4f));
    const size_t joinedSprings = Ps().Springs().size();
    // Half of each joined block goes; the bonds of the particles left keep tying neighbours.
    Call("physics_particle_delete_region_box", {100, 100, 8, 8});
    Call("physics_particle_delete_region_box", {212, 100, 8, 8});
    Steps(1);
    EXPECT_LT(Ps().Springs().size(), joinedSprings);
    EXPECT_GT(Ps().Springs().size(), 0u);
    EXPECT_TRUE(tiesNeighbours(4.6f));
    // Of two bonded particles taken far from their blocks, the one that lost its flag is let go
    // and the other pulled back.
    const int loose = Ps().Springs().front().a, held = Ps().Springs().back().b;
    ASSERT_NE(loose, held);
    Call("physics_particle_set_flags", {double(loose), 0});
    Ps().m_position[size_t(loose)].Set(15.0f, 30.0f);
    Ps().m_position[size_t(held)].Set(15.0f, -10.0f);
    Ps().m_velocity[size_t(loose)].SetZero();
    Ps().m_velocity[size_t(held)].SetZero();
    Steps(1);
    EXPECT_EQ(Ps().m_velocity[size_t(loose)].Length(), 0.0f);
    EXPECT_GT(Ps().m_velocity[size_t(held)].Length(), 1.0f);
}

TEST_F(ParticleFlagsTest, AGroupMadeRigidAndDroppedOnAFloorComesToRestOnItWhole)
{
    Room(true);
    Floor();
    const int slot = BoxGroup(0, 0, 100, 150, 12, 6);
    Call("physics_particle_set_group_flags", {double(slot), kRigid});
    EXPECT_EQ(Num("physics_particle_get_group_flags", {double(slot)}), kRigid);
    const std::vector<b2Vec2> made = Positions(slot);
    Steps(240);
    const SParticleGroup* g = Group(slot);
    float lowest = -1e9f;
    for (int i = g->first; i < g->last; ++i) lowest = std::max(lowest, Ps().m_position[size_t(i)].y);
    // The lowest row rests a radius above the floor's top (195), the block unbent and still.
    EXPECT_NEAR(lowest * 10.0f, 193.0f, 0.5f);
    EXPECT_LT(DistanceChange(slot, made), 0.5f);
    EXPECT_NEAR(Ps().GroupVelocity(g).y, 0.0f, 0.05f);
}

}  // namespace
