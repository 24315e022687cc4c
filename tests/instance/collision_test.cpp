// labels: collisions
// The collision pass (pairs, event order, solid push-back, persistent contact) and the collision
// queries, whose tree and direct paths must give the same answers.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "instance_fixture.h"
#include "tests/draw/sprite_slot.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/collision.h"
#include "runner/instance/collision_queries.h"
#include "runner/instance/instance_move.h"

namespace {

// Shared ground for the collision tests: parentless objects 0 to 3, a one-frame 16-pixel box
// sprite, and helpers that place and move instances. The tests call PatchParents first, then
// Collide where events are needed, then Put. The event log is a member, so each test starts with
// an empty one.
class CollisionTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        // Collision state is global and outlives a test, so it is cleared here as well as in
        // TearDown; a leftover pair or list entry would change the counts checked below.
        CleanCollisions();
        g_fast_collision_add_all_objects = false;
        for (int i = 0; i < 4; ++i) MakeObject(i);
        box = Box(16);
    }
    void TearDown() override
    {
        CleanCollisions();
        g_CollisionQueriesDirectOnly = false;
        g_fast_collision_add_all_objects = false;
        InstanceTest::TearDown();
        Sprite_Init();
    }
    // The bounding box is inclusive, hence size - 1: a 16-pixel box at x 0 covers 0 to 15. It
    // therefore overlaps one at x 8 (8 to 23) and misses one at x 40.
    int Box(int size)
    {
        CSprite* s = NewTestSprite();
        s->m_numb = 1;
        s->m_width = s->m_height = size;
        s->m_bbox = {0, 0, size - 1, size - 1};
        return AddTestSprite(s);
    }
    // Objects a and b each with a collision event for the other, logging who and where.
    void Collide(int a, int b)
    {
        // Positions are read while the event runs, so the text shows whether a pair had already
        // been put back by then. The running instance's x comes first, and both are cut to whole
        // numbers.
        auto log = [this](CInstance* self, CInstance* other) {
            events.push_back(std::to_string(self->i_id) + " meets " + std::to_string(other->i_id) + " at " +
                             std::to_string(int(self->i_x)) + "," + std::to_string(int(other->i_x)));
        };
        Define(a, ev_collision, b, log);
        Define(b, ev_collision, a, log);
        Object_Lookup(a)->m_flags |= OBJFLAG_COLLISION_EVENTS;
        Object_Lookup(b)->m_flags |= OBJFLAG_COLLISION_EVENTS;
        // The refresh has to follow the flag writes, because an instance's own collision mark is
        // worked out from its object's flags.
        Instance_RefreshCollidesOf(Object_Lookup(a));
        Instance_RefreshCollidesOf(Object_Lookup(b));
    }
    // Places an instance as though it had been standing there already: previous and current
    // positions are equal, so being put back to the previous place would not shift it.
    CInstance* Put(int object, float x, float y)
    {
        CInstance* i = Spawn(object);
        i->SetSpriteIndex(box);
        i->SetPreviousX(x);
        i->SetPreviousY(y);
        i->SetPosition(x, y);
        return i;
    }
    // Makes a step as a moving instance would. The old position must be saved before SetPosition
    // overwrites it, since that is where a solid pair is put back to.
    void MoveTo(CInstance* i, float x, float y)
    {
        i->SetPreviousX(i->i_x);
        i->SetPreviousY(i->i_y);
        i->SetPosition(x, y);
    }
    int box = -1;
    std::vector<std::string> events;
};

// A pass counter that started where fresh instances stand would skip every pair of the first
// pass: each found instance would look tested already.
TEST_F(CollisionTest, TheVeryFirstPassFindsAPair)
{
    ASSERT_TRUE(PatchParents());
    Collide(0, 1);
    CInstance* a = Put(0, 0, 0);
    CInstance* b = Put(1, 8, 0);
    EXPECT_LT(a->i_lastcollisionpass, g_CollisionPass);
    HandleCollision();
    // The boxes cover 0 to 15 and 8 to 23. One tested pair yields two events, because each object
    // has its own handler for the other.
    EXPECT_EQ(g_CollisionPairsTested, 1);
    EXPECT_EQ(events.size(), 2u);
    (void)b;
}

TEST_F(CollisionTest, TwoMovingInstancesGiveOnePairAndBothEventsTesterFirst)
{
    ASSERT_TRUE(PatchParents());
    Collide(0, 1);
    CInstance* a = Put(0, 0, 0);
    CInstance* b = Put(1, 40, 0);
    // This pass takes in the initial placing while the boxes are still apart, so what follows
    // comes from the two moves alone.
    HandleCollision();
    events.clear();
    MoveTo(a, 4, 0);
    MoveTo(b, 14, 0);  // marked last, so at the head of the test list: tested first
    HandleCollision();
    // Now a covers 4 to 19 and b 14 to 29. Both moved and both are up for testing, yet the pair
    // must count once, not once from each side.
    EXPECT_EQ(g_CollisionPairsTested, 1);
    const std::vector<std::string> want = {
        std::to_string(b->i_id) + " meets " + std::to_string(a->i_id) + " at 14,4",
        std::to_string(a->i_id) + " meets " + std::to_string(b->i_id) + " at 4,14",
    };
    EXPECT_EQ(events, want);
}

TEST_F(CollisionTest, ASolidPairStandsAtItsPreviousPlacesForTheEventsAndAfter)
{
    ASSERT_TRUE(PatchParents());
    Collide(0, 1);
    CInstance* a = Put(0, 0, 0);
    CInstance* b = Put(1, 40, 0);
    // Only b is solid, which is enough for the pair to count as solid: a is expected to be put
    // back too.
    b->i_flags |= INSTF_SOLID;
    HandleCollision();
    events.clear();
    // The speeds match the moves made below. Put back to 0 and 40, the two would step to 10 and 24
    // again, where 10 to 25 overlaps 24 to 39.
    a->SetHspeed(10);
    b->SetHspeed(-16);
    MoveTo(a, 10, 0);
    MoveTo(b, 24, 0);
    HandleCollision();
    ASSERT_EQ(events.size(), 2u);
    // The handler already sees 40 and 0, not the 24 and 10 the instances had moved to: putting
    // back comes before the events.
    EXPECT_EQ(events[0], std::to_string(b->i_id) + " meets " + std::to_string(a->i_id) + " at 40,0");
    // Moving on by their speeds they touch again, so both are put back once more.
    EXPECT_EQ(a->i_x, 0.0f);
    EXPECT_EQ(b->i_x, 40.0f);
}

TEST_F(CollisionTest, AContactThatPersistsRaisesItsEventsEveryPass)
{
    ASSERT_TRUE(PatchParents());
    Collide(0, 1);
    Put(0, 0, 0);
    Put(1, 8, 0);
    // Nothing moves between passes, so a pass that tested only moved instances would stop after
    // the first one. The log is never cleared and must grow to 2, 4 and 6 entries.
    for (int pass = 1; pass <= 3; ++pass) {
        HandleCollision();
        EXPECT_EQ(events.size(), 2u * pass) << "pass " << pass;
    }
}

TEST_F(CollisionTest, TreeMembershipFollowsSolidityEventsAndQueries)
{
    ASSERT_TRUE(PatchParents());
    Collide(0, 1);
    CInstance* withEvents = Put(0, 0, 0);
    CInstance* plain = Put(2, 0, 0);
    CInstance* solid = Put(3, 0, 0);
    solid->i_flags |= INSTF_SOLID;
    // The solid flag was written straight into the instance after Put had placed it, so the
    // instance is marked by hand for UpdateTree to look at it again.
    CollisionMarkDirty(solid);
    UpdateTree();
    EXPECT_TRUE(withEvents->i_flags & INSTF_IN_TREE);
    EXPECT_FALSE(plain->i_flags & INSTF_IN_TREE);
    EXPECT_TRUE(solid->i_flags & INSTF_IN_TREE);
    // A query about the plain object brings it in.
    bool nothing = false;
    EXPECT_TRUE(ShouldUseFastCollision(2, &nothing));
    // No UpdateTree stands between the query and this check, so the query itself must leave the
    // object's instances in the tree.
    EXPECT_TRUE(plain->i_flags & INSTF_IN_TREE);
    // Destroyed instances leave the tree and the lists.
    CollisionRemove(withEvents);
    EXPECT_FALSE(withEvents->i_flags & INSTF_IN_TREE);
    EXPECT_FALSE(CollisionInTestList(withEvents));
}

// With several precise frames the shape can change while the position does not, so such an
// instance has to stay on the test list after a pass.
TEST_F(CollisionTest, PreciseMultiFrameInstancesAreTestedAgainWithoutMoving)
{
    ASSERT_TRUE(PatchParents());
    Collide(0, 1);
    CSprite* s = NewTestSprite();
    s->m_numb = 2;
    s->m_width = s->m_height = 16;
    s->m_bbox = {0, 0, 15, 15};
    SetCollisionKind(s, TEST_MASK_PRECISE);
    const int precise = AddTestSprite(s);
    CInstance* a = Put(0, 0, 0);
    a->SetSpriteIndex(precise);
    // Has a single-frame box and stands far from the other, so neither its sprite nor a lasting
    // contact gives it a reason to stay listed. It also shows that the first instance is not kept
    // by a contact.
    CInstance* lone = Put(1, 500, 500);
    HandleCollision();
    EXPECT_TRUE(CollisionInTestList(a));
    EXPECT_FALSE(CollisionInTestList(lone));
}

TEST_F(CollisionTest, WithARoomChangePendingSolidsAreStillPushedBackButNoEventRuns)
{
    ASSERT_TRUE(PatchParents());
    Collide(0, 1);
    CInstance* a = Put(0, 0, 0);
    CInstance* b = Put(1, 40, 0);
    b->i_flags |= INSTF_SOLID;
    HandleCollision();
    MoveTo(a, 10, 0);
    MoveTo(b, 20, 0);
    // The room change is pending before the pass begins. The boxes cover 10 to 25 and 20 to 35, so
    // there is a real contact whose events must be withheld.
    New_Room = 3;
    HandleCollision();
    New_Room = -1;
    // The log was not cleared after the first pass, so this also confirms that the boxes at 0 and
    // 40 did not meet there.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(a->i_x, 0.0f);
    EXPECT_EQ(b->i_x, 40.0f);
}

// Where an instance sits in the tree: its leaf and slot.
bool Locate(const CCollisionTree::Node* n, const CInstance* inst, const void** leaf, int* slot)
{
    // Nodes above level 0 lead to child nodes and level 0 nodes hold the instances, so the search
    // goes down depth first. The outputs are written only when the instance is found; the leaf
    // serves purely as an identity to compare.
    for (int i = 0; i < n->count; ++i) {
        if (n->level > 0) {
            if (Locate(n->branch[i].child, inst, leaf, slot)) return true;
        } else if (n->branch[i].data == inst) {
            *leaf = n;
            *slot = i;
            return true;
        }
    }
    return false;
}

TEST_F(CollisionTest, ABoxRecomputedWithoutChangeStaysWhereItIsInTheTree)
{
    ASSERT_TRUE(PatchParents());
    Collide(0, 1);
    for (int i = 0; i < 30; ++i) Put(0, float(i * 3), float(i % 5) * 4);
    UpdateTree();
    CInstance* inst = instances[0];
    const void* leaf = nullptr;
    int slot = -1;
    ASSERT_TRUE(Locate(g_tree->Root(), inst, &leaf, &slot));
    // Writing the same position makes the box due for recomputing although it comes out equal. The
    // next update must notice that and leave the entry alone.
    inst->SetPosition(inst->i_x, inst->i_y);
    UpdateTree();
    const void* leafAfter = nullptr;
    int slotAfter = -1;
    ASSERT_TRUE(Locate(g_tree->Root(), inst, &leafAfter, &slotAfter));
    EXPECT_EQ(leafAfter, leaf);
    EXPECT_EQ(slotAfter, slot);
    // A real move takes it out and puts it back in.
    inst->SetPosition(inst->i_x + 200, inst->i_y);
    UpdateTree();
    ASSERT_TRUE(Locate(g_tree->Root(), inst, &leafAfter, &slotAfter));
    // Either difference will do, since reinsertion may choose the same leaf but another slot. The
    // instance goes from x 0 to 200, well past the others, whose boxes end at 102.
    EXPECT_TRUE(leafAfter != leaf || slotAfter != slot);
}

// Sorting removes the order in which a path happens to find instances, which is not part of the
// agreement. Duplicates are kept, so an instance reported twice by one path would still show.
std::vector<int> Ids(const CInstanceHits& hits)
{
    std::vector<int> ids;
    for (CInstance* i : hits) ids.push_back(i->i_id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(CollisionTest, QueriesByTreeAndByDirectWalkAgree)
{
    MakeObject(4, 2);  // a child of 2: object 2 targets find it too
    ASSERT_TRUE(PatchParents());
    // The seed is fixed so that a disagreement can be reproduced by running the test again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0.0f, 300.0f);
    for (int i = 0; i < 120; ++i) {
        CInstance* inst = Put(std::uniform_int_distribution<int>(0, 4)(rng), pos(rng), pos(rng));
        // The two strides mix the states: 18 instances are solid, 11 deactivated, and numbers 0
        // and 77 are both. Numbers 3 and 5, used below as the asker and as a target, are neither.
        if (i % 7 == 0) inst->i_flags |= INSTF_SOLID;
        if (i % 11 == 0) inst->i_flags |= INSTF_DEACTIVATED;
    }
    CInstance* self = instances[3];
    // Covers each way of naming a target: everything, a plain object, a parent with its child, the
    // child alone, one instance id, the asker, nobody, and a number that belongs to no object or
    // instance here.
    const int targets[] = {TARGET_ALL, 0, 2, 4, instances[5]->i_id, TARGET_SELF, TARGET_NOONE, 77};
    for (int round = 0; round < 40; ++round) {
        // The corners are drawn independently, so the second may lie left of or above the first,
        // and both paths must treat such input alike.
        const float x1 = pos(rng), y1 = pos(rng), x2 = pos(rng), y2 = pos(rng);
        for (int target : targets) {
            std::vector<int> results[2];
            bool free[2], empty[2], meeting[2], at[2];
            for (int direct = 0; direct < 2; ++direct) {
                // Round 0 lets the queries use the tree and round 1 forces the direct walk. The
                // switch is left on after the last target, and TearDown turns it off.
                g_CollisionQueriesDirectOnly = direct == 1;
                CInstanceHits rect, line, place, point;
                Command_CollisionRectangle(self, target, true, true, &rect, x1, y1, x2, y2);
                Command_CollisionLine(self, target, true, false, &line, x1, y1, x2, y2);
                Command_InstancePlace(self, target, &place, x1, y1);
                Command_InstancePosition(x1, y1, target, &point);
                results[direct] = Ids(rect);
                for (auto* list : {&line, &place, &point}) {
                    std::vector<int> ids = Ids(*list);
                    // No instance has the id -1, so it can mark where a list begins. Without it, a
                    // hit moving from the line list to the place list could go unnoticed.
                    results[direct].push_back(-1);
                    results[direct].insert(results[direct].end(), ids.begin(), ids.end());
                }
                free[direct] = Command_IsFree(self, x1, y1);
                empty[direct] = Command_IsEmpty(self, target, x1, y1);
                meeting[direct] = Command_IsMeeting(self, target, x1, y1);
                at[direct] = Command_PositionMeeting(std::floor(x1), std::floor(y1), target);
            }
            ASSERT_EQ(results[0], results[1]) << "round " << round << " target " << target;
            EXPECT_EQ(free[0], free[1]);
            EXPECT_EQ(empty[0], empty[1]);
            EXPECT_EQ(meeting[0], meeting[1]);
            EXPECT_EQ(at[0], at[1]);
        }
    }
}

}  // namespace
