// labels: instance instances collisions
// The instance's own mark of taking part in collisions, which a move tests instead of reading its
// object: after every write that can change the answer it must agree with the object's flags and
// the solid flag, for instances in their object's list and outside it alike.
#include <functional>
#include <string>
#include <vector>

#include "instance_fixture.h"
#include "instance_rows.h"
#include "runner/instance/collision.h"
#include "runner/instance/instance_move.h"
#include "runner/instance/object_lists.h"

namespace {

class CollidesFlag : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        CleanCollisions();
        g_fast_collision_add_all_objects = false;
        MakeObject(0);  // plain
        MakeObject(1);  // gains collision events
        MakeObject(2);  // the collision events' other side
        MakeObject(3, 1);  // a child of 1: brought in by queries on 1
        CObjectKV* solid = MakeObject(4);
        solid->m_flags |= OBJFLAG_SOLID;
        ASSERT_TRUE(PatchParents());
    }
    void TearDown() override
    {
        for (CInstance* i : loose) delete i;
        CleanCollisions();
        InstanceTest::TearDown();
    }
    // An instance of the object kept out of its object's list, as script-only instances are.
    CInstance* Loose(int object)
    {
        CInstance* i = CInstance::Alloc(0.0f, 0.0f, -1, object, false);
        loose.push_back(i);
        return i;
    }
    std::vector<CInstance*> loose;
};

TEST_F(CollidesFlag, EveryWriteThatDecidesCollisionsKeepsTheMarkInStep)
{
    CInstance* a = Spawn(0);
    CInstance* child = Spawn(3);
    CInstance* other = Spawn(2);
    CInstance* outside = Loose(3);
    const std::vector<CInstance*> all = {a, child, other, outside};
    const struct {
        const char* write;
        std::function<void()> run;
        std::vector<bool> expected;  // a, child, other, outside
    } steps[] = {
        {"made", [] {}, {false, false, false, false}},
        {"solid written 1", [&] { SetRow(a, "solid", 1); }, {true, false, false, false}},
        {"solid written 0", [&] { SetRow(a, "solid", 0); }, {false, false, false, false}},
        {"object changed to a solid one", [&] { a->ChangeObjectIndex(4); }, {true, false, false, false}},
        {"object changed to a plain one", [&] { a->ChangeObjectIndex(0); }, {false, false, false, false}},
        {"object changed to none", [&] { a->ChangeObjectIndex(99); }, {false, false, false, false}},
        {"object set again", [&] { a->SetObjectIndex(0, false); }, {false, false, false, false}},
        {"query brings the parent and child in",
         [&] { Object_Lookup(1)->SetInCollisionRecursive(); },
         {false, true, false, true}},
        {"tree rebuilt, query marks cleared", [] { RebuildTree(true); }, {false, false, false, false}},
        {"a collision event added",
         [&] {
             Define(1, ev_collision, 2);
             CreateColPairs();
         },
         {false, false, true, false}},
        {"object changed to one with collision events", [&] { a->ChangeObjectIndex(2); }, {true, false, true, false}},
        {"a collision event taken away",
         [&] {
             Object_Lookup(1)->m_flags &= ~OBJFLAG_COLLISION_EVENTS;
             Object_Lookup(2)->m_flags &= ~OBJFLAG_COLLISION_EVENTS;
             Instance_RefreshCollidesOf(nullptr);
         },
         {false, false, false, false}},
        {"solid written on one outside its object's list",
         [&] { SetRow(outside, "solid", 1); },
         {false, false, false, true}},
        {"copied from a solid one", [&] { a->Assign(outside, false); }, {true, false, false, true}},
    };
    for (const auto& step : steps) {
        step.run();
        for (size_t k = 0; k < all.size(); ++k) {
            const CInstance* inst = all[k];
            EXPECT_EQ(Instance_TakesPartInCollisions(inst), Instance_CollidesByObject(inst)) << step.write << " #" << k;
            EXPECT_EQ(Instance_TakesPartInCollisions(inst), step.expected[k]) << step.write << " #" << k;
        }
    }
}

// The move's test decides whether the collision lists hear of it: an instance that takes part
// reaches the dirty list, one that does not stays out of it.
TEST_F(CollidesFlag, AMoveReachesTheDirtyListExactlyWhenTheInstanceTakesPart)
{
    CInstance* plain = Spawn(0);
    CInstance* solid = Spawn(4);
    CInstance* queried = Spawn(3);
    UpdateTree();  // the lists start empty
    Object_Lookup(1)->SetInCollisionRecursive();
    UpdateTree();
    const struct {
        CInstance* inst;
        bool listed;
    } cases[] = {{plain, false}, {solid, true}, {queried, true}};
    for (const auto& c : cases) {
        Instance_MoveTo(c.inst, c.inst->i_x + 3.0f, c.inst->i_y);
        EXPECT_EQ(CollisionInDirtyList(c.inst), c.listed) << c.inst->i_objindex;
    }
}

}  // namespace
