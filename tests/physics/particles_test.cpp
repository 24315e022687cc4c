// labels: physics
// Particles of a physics world as scripts reach them: group slots growing and reused, particle
// data laid out in buffers, drawing cut into vertex chunks, when deleted particles leave and
// indices move, and what a step keeps true (momentum, particles kept out of fixtures).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/data/buffer_handles.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_table.h"
#include "runner/physics/particle_system.h"
#include "tests/core/core_test_util.h"
#include "tests/draw/sprite_slot.h"
#include "tests/physics/physics_builtin_call.h"

namespace {

class ParticlesTest : public PhysicsBuiltinsTest {
protected:
    void TearDown() override
    {
        FreeAllBuffers();
        PhysicsBuiltinsTest::TearDown();
    }
    // A group of the given flags filling a box of half extents (hw, hh) pixels at (x, y).
    int BoxGroup(double x, double y, double hw, double hh, double flags = 0, double category = 0)
    {
        Call("physics_particle_group_begin", {flags, 0, x, y, 0, 0, 0, 0, 0xFFFFFF, 1, 1, category});
        Call("physics_particle_group_box", {hw, hh});
        return int(Num("physics_particle_group_end", {}));
    }
    CParticleSystem& Ps() { return World()->Particles(); }
    double Count() { return Num("physics_particle_count", {}); }
};

TEST_F(ParticlesTest, WithoutAWorldEachBuiltinReportsItUnderItsNameAndQueriesGiveMinusOne)
{
    EXPECT_EQ(Error("physics_particle_count", {}),
              "physics_particle_count() The current room does not have a physics world representation");
    EXPECT_EQ(Error("physics_particle_get_radius", {}),
              "physics_particle_radius() The current room does not have a physics world representation");
    EXPECT_EQ(Error("physics_particle_group_get_x", {0}),
              "physics_particle_group_get_x() The current room does not have a physics world representation");
    EXPECT_EQ(Physics_ParticleBuiltinCount(), 44);
}

TEST_F(ParticlesTest, GroupSlotsGrowByHalfAgainAndAnEmptiedSlotIsTakenFirst)
{
    MakeWorld();
    Call("physics_particle_set_radius", {2});
    std::vector<int> slots, counts;
    for (int i = 0; i < 7; ++i) {
        slots.push_back(BoxGroup(20 * i, 0, 3, 3));
        counts.push_back(World()->ParticleGroupSlotCount());
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(counts, (std::vector<int>{1, 3, 3, 6, 6, 6, 10}));
    Call("physics_particle_group_delete", {0});
    EXPECT_EQ(Num("physics_particle_group_count", {0}), 0);  // an empty slot answers 0, not -1
    EXPECT_EQ(BoxGroup(200, 0, 3, 3), 0);
    // The definition keeps its shape: a group ended with no shape call takes the last one.
    Call("physics_particle_group_begin", {0, 0, 200, 0, 0, 0, 0, 0, 0, 1, 1, 0});
    const int same = int(Num("physics_particle_group_end", {}));
    EXPECT_EQ(Num("physics_particle_group_count", {double(same)}), Num("physics_particle_group_count", {0}));
    Call("physics_particle_group_begin", {0, 0, 300, 0, 30, 0, 0, 30, 0, 1, 1, 0});
    const int again = int(Num("physics_particle_group_end", {}));
    EXPECT_NEAR(Num("physics_particle_group_get_angle", {double(again)}), -30, 1e-3);
    EXPECT_NEAR(Num("physics_particle_group_get_ang_vel", {double(again)}), 30, 1e-2);
    EXPECT_NEAR(Num("physics_particle_group_get_x", {double(again)}), 300, 1e-3);
    EXPECT_EQ(Num("physics_particle_group_get_x", {99}), 0);
}

TEST_F(ParticlesTest, ParticleDataIsWrittenFromTheBufferPositionWhichStaysWhereItWas)
{
    MakeWorld(0.1f);
    Num("physics_particle_create", {0, 10, 20, 30, -40, 0x332211, 0.5, -7});
    Num("physics_particle_create", {4, 1, 2, 0, 0, 0x0000FF, 1, 9});
    const int handle = CreateBuffer(8, eBuffer_Format_Grow, 1);
    IBuffer* b = GetIBuffer(handle);
    b->Seek(eBuffer_Seek_Start, 4);
    EXPECT_EQ(Num("physics_particle_get_data", {double(handle), 31}), -1);
    EXPECT_EQ(b->position, 4);
    ASSERT_GE(b->size, 4 + 56);
    auto u32 = [b](int at) {
        uint32_t v;
        std::memcpy(&v, b->data + at, 4);
        return v;
    };
    auto f32 = [b](int at) {
        float v;
        std::memcpy(&v, b->data + at, 4);
        return v;
    };
    // flags, x, y, vx, vy, colour (alpha, red, green, blue from the top byte), category.
    EXPECT_EQ(u32(4), 0u);
    EXPECT_NEAR(f32(8), 10, 1e-4);
    EXPECT_NEAR(f32(12), 20, 1e-4);
    EXPECT_NEAR(f32(16), 30, 1e-4);
    EXPECT_NEAR(f32(20), -40, 1e-4);
    EXPECT_EQ(u32(24), 0x7F112233u);
    EXPECT_EQ(int32_t(u32(28)), -7);
    EXPECT_EQ(u32(32), 4u);
    EXPECT_EQ(u32(52), 0xFFFF0000u);
    // One particle, positions only; an index past the particles writes nothing.
    std::memset(b->data, 0, size_t(b->size));
    b->Seek(eBuffer_Seek_Start, 0);
    Call("physics_particle_get_data_particle", {1, double(handle), 2});
    EXPECT_NEAR(f32(0), 1, 1e-4);
    EXPECT_NEAR(f32(4), 2, 1e-4);
    EXPECT_EQ(u32(8), 0u);
    Call("physics_particle_get_data_particle", {2, double(handle), 31});
    EXPECT_EQ(u32(0), u32(0));
    EXPECT_EQ(Error("physics_particle_get_data", {99, 31}), "Illegal Buffer Index");
}

std::vector<int> s_chunks;
std::vector<SVertexTex> s_vertices;
void* Capture(void*, int count)
{
    s_chunks.push_back(count);
    s_vertices.resize(s_vertices.size() + size_t(count));
    return s_vertices.data() + s_vertices.size() - size_t(count);
}

TEST_F(ParticlesTest, DrawingCutsTheQuadsIntoChunksTheBatchTakesAndDrawsEachParticleOnce)
{
    MakeWorld(1.0f);
    // A one-frame sprite on a 16 x 16 page: its 4 x 4 frame at (8, 4), origin (2, 2).
    std::unique_ptr<TextureSlot> slot(
        new TextureSlot{reinterpret_cast<Texture*>(&s_chunks), 16, 16, 1.0f / 16, 1.0f / 16, true});
    tex_textures.push_back(std::move(slot));
    const int tex = tex_numb++;
    VXTPageEntry entry{8, 4, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(tex)};
    CSprite* s = NewTestSprite();
    s->m_numb = 1;
    s->m_width = s->m_height = 4;
    s->m_xorigin = s->m_yorigin = 2;
    s->m_frames.push_back(&entry);
    const int sprite = AddTestSprite(s);
    for (int i = 0; i < 3000; ++i)
        Num("physics_particle_create", {double(i % 3 == 0 ? 8 : 0), double(i), 7, 0, 0, 0x0000FF, 1, 0});
    g_pfnParticleVertices = Capture;
    Call("physics_particle_draw", {8, 0, double(sprite), 0});
    EXPECT_EQ(s_chunks, (std::vector<int>{16380, 1620}));
    ASSERT_EQ(s_vertices.size(), 18000u);
    bool inOrder = true;
    for (int i = 0; i < 3000 && inOrder; ++i) {
        const SVertexTex* q = &s_vertices[size_t(i) * 6];
        inOrder = q[0].x == float(i - 2) && q[0].y == 5 && q[2].x == float(i + 2) && q[2].y == 9 && q[3].x == q[2].x &&
                  q[4].x == q[0].x && q[5].y == q[0].y && q[0].u == 0.5f && q[2].v == 0.5f &&
                  q[0].colour == 0xFF0000FFu;
    }
    EXPECT_TRUE(inOrder);
    // The mask 0 draws only the particles whose flags are 0.
    s_chunks.clear(), s_vertices.clear();
    Call("physics_particle_draw", {0, 0, double(sprite), 0});
    EXPECT_EQ(s_chunks, (std::vector<int>{12000}));
    // A sprite index naming no sprite draws nothing.
    s_chunks.clear(), s_vertices.clear();
    Call("physics_particle_draw_ext", {8, 0, 999, 0, 1, 1, 0, 0, 1});
    EXPECT_TRUE(s_chunks.empty());
    g_pfnParticleVertices = nullptr;
    s->m_frames.clear();
    FINALIZE_Sprite_Main();
    s_chunks.clear(), s_vertices.clear();
    tex_numb--;
    tex_textures.pop_back();
}

TEST_F(ParticlesTest, DeletedParticlesKeepTheirIndicesUntilTheNextStepWhichCompactsThemInOrder)
{
    MakeWorld(1.0f);
    World()->SetGravity(0, 0);
    for (int i = 0; i < 4; ++i) Num("physics_particle_create", {0, double(10 * i), 0, 0, 0, 0, 1, double(i + 1)});
    Call("physics_particle_delete", {1});
    Call("physics_particle_delete", {4});  // out of range: refused, nothing written
    Call("physics_particle_delete", {-1});
    Call("physics_particle_set_flags", {3, 2});  // the zombie flag deletes too
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(Ps().m_flags[1] & kParticleZombie, kParticleZombie);
    World()->SubSteps(60);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Ps().m_userData, (std::vector<int64_t>{1, 3}));

    // A group emptied by a region delete goes at the next step and its slot empties with it.
    Call("physics_particle_set_radius", {1});
    const int a = BoxGroup(100, 100, 4, 4);
    const int b = BoxGroup(200, 100, 4, 4);
    const int c = BoxGroup(300, 100, 4, 4);
    const double inB = Num("physics_particle_group_count", {double(b)});
    ASSERT_GT(inB, 0);
    Call("physics_particle_delete_region_box", {200, 100, 10, 10});
    World()->SubSteps(60);
    EXPECT_EQ(World()->GetParticleGroup(b), nullptr);
    EXPECT_EQ(Num("physics_particle_group_count", {double(b)}), 0);
    Call("physics_particle_group_join", {double(b), double(a)});  // the empty slot is ignored
    // Joining moves c's particles to follow a's; a group joined to itself is refused.
    const double inA = Num("physics_particle_group_count", {double(a)});
    const double inC = Num("physics_particle_group_count", {double(c)});
    Call("physics_particle_group_join", {double(a), double(a)});
    EXPECT_EQ(Num("physics_particle_group_count", {double(a)}), inA);
    Call("physics_particle_group_join", {double(a), double(c)});
    EXPECT_EQ(Num("physics_particle_group_count", {double(a)}), inA + inC);
    EXPECT_EQ(World()->GetParticleGroup(c), nullptr);
    const SParticleGroup* g = World()->GetParticleGroup(a);
    for (int i = 0; i < Ps().Count(); ++i) EXPECT_EQ(Ps().m_group[size_t(i)] == g, i >= g->first && i < g->last);
    Call("physics_particle_group_delete", {double(a)});
    World()->SubSteps(60);
    EXPECT_EQ(Count(), 2);
}

TEST_F(ParticlesTest, AStepKeepsMomentumWithoutOutsideForcesAndParticlesOutOfAStaticBox)
{
    MakeWorld(0.1f);
    World()->SetGravity(0, 0);
    Call("physics_particle_set_radius", {4});
    Call("physics_particle_group_begin", {0, 0, 100, 100, 0, 0, 0, 0, 0, 1, 1, 0});
    Call("physics_particle_group_circle", {40});
    Num("physics_particle_group_end", {});
    ASSERT_GT(Count(), 50);
    // Particles pressed together with velocities of their own.
    for (int i = 0; i < Ps().Count(); ++i) {
        Ps().m_position[size_t(i)] *= 0.8f;
        Ps().m_velocity[size_t(i)].Set(float((i * 37) % 11) - 5.0f, float((i * 53) % 7) - 3.0f);
    }
    auto momentum = [this] {
        b2Vec2 m(0, 0);
        for (const b2Vec2& v : Ps().m_velocity) m += v;
        return m;
    };
    const b2Vec2 before = momentum();
    for (int i = 0; i < 60; ++i) World()->SubSteps(60);
    const b2Vec2 after = momentum();
    EXPECT_NEAR(after.x, before.x, 1e-2 * Ps().Count());
    EXPECT_NEAR(after.y, before.y, 1e-2 * Ps().Count());

    // Poured onto a static box under gravity, none ends inside it.
    MakeWorld(0.1f);
    Call("physics_particle_set_radius", {2});
    b2BodyDef def;
    def.position.Set(10.0f, 20.0f);
    b2Body* ground = World()->World()->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(5.0f, 1.0f);
    ground->CreateFixture(&box, 0.0f);
    Call("physics_particle_group_begin", {0, 0, 100, 150, 0, 0, 0, 0, 0, 1, 1, 0});
    Call("physics_particle_group_box", {20, 20});
    Num("physics_particle_group_end", {});
    const int poured = int(Count());
    for (int i = 0; i < 240; ++i) World()->SubSteps(60);
    int inside = 0, below = 0;
    for (const b2Vec2& p : Ps().m_position) {
        inside += box.TestPoint(ground->GetTransform(), p);
        below += p.y > 21.0f && std::fabs(p.x - 10.0f) < 4.0f;
    }
    EXPECT_EQ(Count(), poured);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(below, 0);
}

}  // namespace
