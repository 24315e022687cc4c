// labels: instances
#include <vector>

#include "instance_fixture.h"
#include "runner/instance/object_lists.h"
#include "runner/instance/with_obj_iterator.h"

namespace {

// Checks which instances a WithObjIterator yields for a target, and in which order, and then what
// Create_Object_Lists builds for events and collisions. Yield runs an iterator to its end and
// keeps order and duplicates, so a test can compare the exact sequence. An object target is walked
// in phases: the lists of the object and its descendants, then pending object changes, then
// pending activations, and deactivated instances when asked for. The lists and the classification
// mask are global, so TearDown clears them before the base fixture goes.
class IterationTest : public InstanceTest {
protected:
    std::vector<VXObjectBase*> Yield(int target, CInstance* self = nullptr, CInstance* other = nullptr,
                                     bool deactivated = false)
    {
        std::vector<VXObjectBase*> out;
        WithObjIterator it(target, self, other, deactivated);
        for (VXObjectBase* p = *it; p; p = *it) {
            out.push_back(p);
            it.Next();
        }
        return out;
    }
    void TearDown() override
    {
        FINALIZE_Object_Lists();
        g_FunctionClassificationMask = 0;
        InstanceTest::TearDown();
    }
};

using Seq = std::vector<VXObjectBase*>;

TEST_F(IterationTest, SingleTargetsYieldOnceEvenWhenDestroyed)
{
    MakeObject(0);
    CInstance* a = Spawn(0, 100010);
    CInstance* b = Spawn(0, 100011);
    // A destroyed instance is still yielded, both as self and in the walk over the whole room, so
    // a loop body may meet one.
    a->i_flags |= INSTF_DESTROYED;
    // Targets -1 and -2 stand for the self and other passed in, -3 for the room's instances and -4
    // for none; 100011 is matched as an instance id.
    EXPECT_EQ(Yield(-1, a, b), (Seq{a}));
    EXPECT_EQ(Yield(-2, a, b), (Seq{b}));
    EXPECT_EQ(Yield(100011), (Seq{b}));
    EXPECT_TRUE(Yield(100099).empty());
    EXPECT_TRUE(Yield(-4).empty());
    EXPECT_TRUE(Yield(-1, nullptr, b).empty());
    EXPECT_EQ(Yield(-3), (Seq{a, b}));
    g_pRunInstances = nullptr;
    EXPECT_TRUE(Yield(-3).empty());
}

TEST_F(IterationTest, ObjectTargetIncludesDescendantsAndPendingLists)
{
    MakeObject(0);
    MakeObject(1, 0);
    MakeObject(2);
    ASSERT_TRUE(PatchParents());
    CInstance* p = Spawn(0);
    CInstance* c = Spawn(1);
    CInstance* changed = Spawn(2);
    CInstance* toggled = Spawn(0);
    EXPECT_EQ(Yield(0), (Seq{p, c, toggled}));

    // Changed to object 0 this step: still in object 2's lists, and phase 1 yields it for 0.
    changed->ChangeObjectIndex(0);
    // Deactivated this step: still in the object's lists and in the pending activation list.
    toggled->Deactivate();
    // The toggled instance comes twice, once from its object's list and once from the pending
    // activations, so a loop body can run twice for it. The changed one comes between them because
    // object changes are walked first.
    EXPECT_EQ(Yield(0), (Seq{p, c, toggled, changed, toggled}));
    // Until the change is committed, the instance is still yielded for its old object too.
    EXPECT_EQ(Yield(2), (Seq{changed}));
    EXPECT_TRUE(Yield(7).empty());
}

TEST_F(IterationTest, EmptyObjectListMovesStraightToThePendingPhases)
{
    MakeObject(0);
    MakeObject(1);
    CInstance* i = Spawn(1);
    // Object 0 has no listed instance of its own, so the iterator must not take the empty list for
    // the end.
    i->ChangeObjectIndex(0);
    EXPECT_EQ(Yield(0), (Seq{i}));
}

TEST_F(IterationTest, DeactivatedPhaseOnlyOnRequestAndWithDescendants)
{
    MakeObject(0);
    MakeObject(1, 0);
    MakeObject(2);
    ASSERT_TRUE(PatchParents());
    CInstance* a = Spawn(1);
    CInstance* other = Spawn(2);
    // Committed as deactivated: out of the object's lists and into the room's second list.
    for (CInstance* i : {a, other}) {
        // The steps of a committed deactivation are done by hand: out of the active list and the
        // object's list, flagged, then into the room's list of deactivated ones.
        room.RemoveActive(i);
        i->i_object->RemoveInstance(i);
        i->i_flags |= INSTF_DEACTIVATED | INSTF_IN_DEACTIVE_LIST;
        room.AddDeactive(i);
    }
    EXPECT_TRUE(Yield(0).empty());
    // The instance belongs to object 1, whose parent is 0, so the descendant test holds in this
    // phase too, and the instance of object 2 is left out.
    EXPECT_EQ(Yield(0, nullptr, nullptr, true), (Seq{a}));
    EXPECT_EQ(Yield(2, nullptr, nullptr, true), (Seq{other}));
    for (CInstance* i : {a, other}) room.RemoveDeactive(i);
}

TEST_F(IterationTest, InstancesMadeDuringTheLoopAreReached)
{
    MakeObject(0);
    Spawn(0);
    int seen = 0;
    WithObjIterator it(0, nullptr, nullptr, false);
    for (VXObjectBase* p = *it; p; p = *it) {
        // Spawning on the first pass alone keeps the loop finite, since an instance added during
        // the walk is itself reached. It is made before Next, while the iterator still stands on
        // the first one.
        if (++seen == 1) Spawn(0);
        it.Next();
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(IterationTest, PerEventListsHoldObjectsWithOwnOrInheritedEvents)
{
    MakeObject(0);
    MakeObject(1, 0);
    MakeObject(3);
    Define(0, ev_alarm, 12);
    Define(3, ev_step, ev_step_end);
    Define(1, ev_draw, 64);
    ASSERT_TRUE(PatchParents());
    Create_Object_Lists();
    // Object 1 defines no alarm event of its own and is counted for the one it inherits from
    // object 0.
    EXPECT_EQ(obj_numb_event[ev_alarm][12], 2);
    EXPECT_EQ(obj_has_event[ev_alarm][12].items[0], 0);
    EXPECT_EQ(obj_has_event[ev_alarm][12].items[1], 1);
    EXPECT_EQ(obj_numb_event[ev_step][ev_step_end], 1);
    EXPECT_EQ(obj_has_event[ev_step][ev_step_end].items[0], 3);
    EXPECT_EQ(obj_numb_event[ev_step][ev_step_normal], 0);
    EXPECT_EQ(obj_numb_event[ev_draw][64], 1);
    // A rebuild after a change starts the counts again.
    Object_Lookup(3)->ClearParentEvents();
    Object_Lookup(1)->ClearParentEvents();
    Create_Object_Lists();
    // Object 1 has lost the inherited event, which leaves object 0. Had the old count of 2 been
    // carried over, this would be 3.
    EXPECT_EQ(obj_numb_event[ev_alarm][12], 1);
}

TEST_F(IterationTest, CollisionPairsOnlyWithPhysicsOrTheClassificationBit)
{
    MakeObject(0);
    MakeObject(1);
    MakeObject(2);
    Define(2, ev_collision, 0);
    ASSERT_TRUE(PatchParents());
    Create_Object_Lists();
    // The flags on both sides of the collision event are set regardless, but the pairs are built
    // only on one of the two conditions below.
    EXPECT_EQ(ColPairs_Count(), 0);
    EXPECT_TRUE(Object_Lookup(2)->m_flags & OBJFLAG_COLLISION_EVENTS);
    EXPECT_TRUE(Object_Lookup(0)->m_flags & OBJFLAG_COLLISION_EVENTS);
    EXPECT_FALSE(Object_Lookup(1)->m_flags & OBJFLAG_COLLISION_EVENTS);

    g_FunctionClassificationMask = 1ull << 57;
    Create_Object_Lists();
    EXPECT_EQ(ColPairs_Count(), 1);
    // One stored pair answers in either order.
    EXPECT_TRUE(ColPairs_Contains(0, 2));
    EXPECT_TRUE(ColPairs_Contains(2, 0));
    // The mask is cleared so that physics alone has to bring the pairs back. Object 1 takes part
    // in no collision event, yet its use of physics is enough.
    g_FunctionClassificationMask = 0;
    Object_Lookup(1)->m_usesPhysics = true;
    Create_Object_Lists();
    EXPECT_EQ(ColPairs_Count(), 1);
    EXPECT_NE(console.text.find("CreateColPairs took"), std::string::npos);
}

}  // namespace
