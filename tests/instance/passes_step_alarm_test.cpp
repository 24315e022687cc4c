// labels: passes instance
#include "tests/instance/passes_fixture.h"

namespace {

// Checks when HandleAlarm and HandleStep raise their events and for which instances. Both passes
// work through the objects that have the event, as gathered by Create_Object_Lists, so the lists
// are built after the events are defined. Instances that a handler spawns are left for the next
// pass.
class StepAlarmPass : public PassTest {};

TEST_F(StepAlarmPass, AlarmFiresInThePassNamedByItsCount)
{
    struct Case {
        int set;
        int firesInPass;  // 0: never
        // Each pass takes one off: 3 goes to 2, 1 and 0 and fires in the third pass, and 6 is at 2
        // after four. A count of 0 drops to -1 without firing, and -1 stays as it is.
        int afterFour;
    } cases[] = {{3, 3, -1}, {1, 1, -1}, {0, 0, -1}, {-1, 0, -1}, {6, 0, 2}};
    MakeObject(0);
    Log(0, ev_alarm, 0, "alarm");
    Lists();
    for (const Case& c : cases) {
        log.clear();
        CInstance* inst = Spawn(0);
        inst->i_timer[0] = c.set;
        int fired = 0;
        for (int pass = 1; pass <= 4; ++pass) {
            size_t before = log.size();
            HandleAlarm();
            if (log.size() != before) {
                EXPECT_EQ(fired, 0) << "set " << c.set << " fired twice";
                fired = pass;
            }
        }
        EXPECT_EQ(fired, c.firesInPass) << "set " << c.set;
        EXPECT_EQ(inst->i_timer[0], c.afterFour) << "set " << c.set;
        // Removes the instance so that the next case has only its own in play.
        Forget(inst);
    }
}

TEST_F(StepAlarmPass, AlarmsRunInNumberOrderAndOnlyForObjectsWithTheEvent)
{
    MakeObject(0);
    MakeObject(1);
    // Alarm 11 is defined first on purpose: the order of firing follows the alarm number, not the
    // definition.
    Log(0, ev_alarm, 11, "a11");
    Log(0, ev_alarm, 2, "a2");
    Lists();
    CInstance* with = Spawn(0, 1);
    CInstance* without = Spawn(1, 2);
    with->i_timer[11] = 1;
    with->i_timer[2] = 1;
    without->i_timer[2] = 1;
    HandleAlarm();
    EXPECT_EQ(Joined(), "a2:1 a11:1");
    EXPECT_EQ(without->i_timer[2], 1);  // never counted down
}

TEST_F(StepAlarmPass, InstanceMadeByAnAlarmWaitsForTheNextPass)
{
    MakeObject(0);
    CInstance* child = nullptr;
    Define(0, ev_alarm, 0, [&](CInstance* self, CInstance*) {
        log.push_back("fire:" + std::to_string(self->i_id));
        if (!child) {
            child = Spawn(0, 7);
            // A count of 1 would fire at once if this pass reached the child. Finding it still at
            // 1 afterwards shows that it was not even counted down.
            child->i_timer[0] = 1;
        }
    });
    Lists();
    Spawn(0, 1)->i_timer[0] = 1;
    HandleAlarm();
    EXPECT_EQ(Joined(), "fire:1");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->i_timer[0], 1);
    HandleAlarm();
    EXPECT_EQ(Joined(), "fire:1 fire:7");
}

TEST_F(StepAlarmPass, StepKindsRaiseTheirOwnSubtypeAndSkipDestroyedAndDeactivated)
{
    MakeObject(0);
    Log(0, ev_step, ev_step_begin, "begin");
    Log(0, ev_step, ev_step_normal, "step");
    Log(0, ev_step, ev_step_end, "end");
    Lists();
    Spawn(0, 1);
    // The flags are set after the spawn, so these two are in the lists and the pass itself has to
    // skip them.
    Spawn(0, 2)->i_flags |= INSTF_DESTROYED;
    Spawn(0, 3)->i_flags |= INSTF_DEACTIVATED;
    HandleStep(ev_step_begin);
    HandleStep(ev_step_normal);
    HandleStep(ev_step_end);
    EXPECT_EQ(Joined(), "begin:1 step:1 end:1");
}

TEST_F(StepAlarmPass, StepReachesInheritedEventsAndNotNewInstances)
{
    MakeObject(0);
    MakeObject(1, 0);
    Define(0, ev_step, 0, [&](CInstance* self, CInstance*) {
        log.push_back("step:" + std::to_string(self->i_id));
        if (self->i_id == 1) Spawn(0, 9);
    });
    // Runs before the lists are built, so that object 1 already has its inherited step event by
    // then.
    ASSERT_TRUE(PatchParents());
    Lists();
    Spawn(0, 1);
    Spawn(1, 2);
    HandleStep(0);
    EXPECT_EQ(Joined(), "step:1 step:2");
    log.clear();
    HandleStep(0);
    // Instance 9 belongs to object 0 and so comes before 2, which is of object 1: the pass goes
    // object by object, not by age.
    EXPECT_EQ(Joined(), "step:1 step:9 step:2");
}

}  // namespace
