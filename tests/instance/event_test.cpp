// labels: instances
#include <string>
#include <utility>
#include <vector>

#include "instance_fixture.h"
#include "runner/core/error.h"

namespace {

// The uncaught hook is a plain function pointer and cannot capture a fixture, so the message
// travels through this global. It holds the latest message only.
std::string g_uncaught;
void RecordUncaught(const VXKVLException& e) { g_uncaught = e.what(); }

// Records what Perform_Event reports as uncaught, so tests can check the message instead of having
// the exception reach them. TearDown leaves a handler that does nothing in place.
class EventTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        g_uncaught.clear();
        g_pfnEventUncaught = RecordUncaught;
    }
    void TearDown() override
    {
        InstanceTest::TearDown();
        g_pfnEventUncaught = [](const VXKVLException&) {};
    }
};

TEST_F(EventTest, ThirtyTwoNestedEventsRunAndTheThirtyThirdIsRefused)
{
    MakeObject(0);
    int deepest = 0;
    int resumedAt = -1;
    // User event 0 performs itself again on the same instance.
    Define(0, ev_other, 10, [&](CInstance* self, CInstance* other) {
        // The depth already includes the running event, so the first body sees 1 and the deepest
        // one allowed sees the limit.
        int level = g_EventDepth;
        if (level > deepest) deepest = level;
        // Below the limit this call recurses. At the limit it must come back without running a
        // body, and the lines after it then run on every level as the nesting unwinds.
        Perform_Event(self, other, ev_other, 10);
        if (level == EVENT_NESTING_LIMIT) resumedAt = level;
        EXPECT_EQ(g_EventDepth, level);
        EXPECT_EQ(Current_Event_Number, 10);
    });
    ASSERT_TRUE(PatchParents());
    CInstance* i = Spawn(0);
    // Known values from outside any event; the checks at the end show that the whole unwinding
    // brought them back.
    Current_Object = -1;
    Current_Event_Type = 0;
    Current_Event_Number = 0;
    Perform_Event(i, i, ev_other, 10);
    EXPECT_EQ(deepest, EVENT_NESTING_LIMIT);
    EXPECT_EQ(resumedAt, EVENT_NESTING_LIMIT);  // the 32nd level carried on after the refusal
    // The refusal goes to the uncaught hook and is not thrown into the body that asked, which is
    // why that body could carry on and set resumedAt.
    EXPECT_EQ(g_uncaught,
              "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
    EXPECT_EQ(g_EventDepth, 0);
    EXPECT_EQ(Current_Object, -1);
    EXPECT_EQ(Current_Event_Type, 0);
    EXPECT_EQ(Current_Event_Number, 0);
}

TEST_F(EventTest, CurrentEventValuesNameTheDefiningObjectAndAreRestored)
{
    MakeObject(0);
    MakeObject(1, 0);
    // These start at a value no check expects, so a handler that never ran cannot pass for one
    // that saw the right event.
    int seenObject = -9, seenType = -9, seenNumber = -9;
    Define(0, ev_alarm, 4, [&](CInstance*, CInstance*) {
        seenObject = Current_Object;
        seenType = Current_Event_Type;
        seenNumber = Current_Event_Number;
        EXPECT_FALSE(Code_Main_GET_Argument_Relative());
    });
    ASSERT_TRUE(PatchParents());
    CInstance* i = Spawn(1);
    // Arbitrary outer values, none equal to what the alarm event sets, so both the change inside
    // the event and the restoring after it are visible.
    Current_Object = 77;
    Current_Event_Type = 3;
    Current_Event_Number = 2;
    // The relative flag is on outside, must read as off inside the handler, and must be on again
    // afterwards.
    Code_Main_SET_Argument_Relative(1);
    Perform_Event(i, i, ev_alarm, 4);
    // The instance is of object 1, but its alarm event is found in parent 0, and it is the
    // defining object that counts.
    EXPECT_EQ(seenObject, 0);
    EXPECT_EQ(seenType, ev_alarm);
    EXPECT_EQ(seenNumber, 4);
    EXPECT_EQ(Current_Object, 77);
    EXPECT_EQ(Current_Event_Type, 3);
    EXPECT_EQ(Current_Event_Number, 2);
    EXPECT_TRUE(Code_Main_GET_Argument_Relative());
    // The flag is global, so it is switched off again for the tests that follow.
    Code_Main_SET_Argument_Relative(0);
}

TEST_F(EventTest, StateIsRestoredWhenAScriptErrorLeavesTheEvent)
{
    MakeObject(0);
    // The error is thrown out of the handler with its text already formatted, hence "boom 1"
    // below.
    Define(0, ev_step, 0, [](CInstance*, CInstance*) { VXError("boom %d", 1); });
    ASSERT_TRUE(PatchParents());
    CInstance* i = Spawn(0);
    Current_Object = 5;
    Perform_Event(i, i, ev_step, 0);
    EXPECT_EQ(g_uncaught, "boom 1");
    EXPECT_EQ(g_EventDepth, 0);
    EXPECT_EQ(Current_Object, 5);
    // Perform_Event_Object lets the exception reach its caller.
    EXPECT_THROW(Perform_Event_Object(i, i, 0, ev_step, 0), VXKVLException);
    // The exception passed right through Perform_Event_Object, and the depth still has to be taken
    // back on the way out.
    EXPECT_EQ(g_EventDepth, 0);
}

// One row of the room change filter: an event type, the three conditions that may matter to it,
// and whether the event is then expected to run.
struct FilterCase {
    int type;
    bool selfPersistent;
    bool roomPersistent;
    bool pending;
    bool runs;
};

class RoomChangeFilterTest : public EventTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(RoomChangeFilterTest, HoldsBackEventsWhileARoomChangeIsPending)
{
    const FilterCase& c = GetParam();
    MakeObject(0);
    int ran = 0;
    Define(0, c.type, 0, [&](CInstance*, CInstance*) { ++ran; });
    ASSERT_TRUE(PatchParents());
    CInstance* i = Spawn(0);
    if (c.selfPersistent) i->i_flags |= INSTF_PERSISTENT;
    room.m_persistent = c.roomPersistent;
    // Any value other than -1 stands for a pending room change here; room 3 is never entered.
    New_Room = c.pending ? 3 : -1;
    Perform_Event(i, i, c.type, 0);
    Perform_Event_Object(i, i, 0, c.type, 0);
    // Both entry points must apply the same filter, so the count is 2 or 0. A count of 1 would
    // mean that they disagree.
    EXPECT_EQ(ran, c.runs ? 2 : 0);
}

// In the pending rows, step, draw and keyboard events are held back even where the instance or
// room is persistent. Create runs only for the persistent instance, while clean-up runs with
// nothing persistent. The first and last rows have no change pending and serve as the normal case.
INSTANTIATE_TEST_SUITE_P(
    Table, RoomChangeFilterTest,
    ::testing::Values(FilterCase{ev_step, false, false, false, true}, FilterCase{ev_step, false, false, true, false},
                      FilterCase{ev_step, true, false, true, false}, FilterCase{ev_draw, false, true, true, false},
                      FilterCase{ev_create, false, false, true, false}, FilterCase{ev_create, true, false, true, true},
                      FilterCase{ev_destroy, false, true, true, true}, FilterCase{ev_alarm, true, false, true, true},
                      FilterCase{ev_other, false, true, true, true}, FilterCase{ev_pre_create, true, true, true, true},
                      FilterCase{ev_keyboard, true, true, true, false},
                      FilterCase{ev_cleanup, false, false, true, true},
                      FilterCase{ev_cleanup, false, false, false, true}));

TEST_F(EventTest, CleanUpDoesNotRunRightAfterAnErrorAndNoRoomRunsNothing)
{
    MakeObject(0);
    int cleanups = 0, steps = 0;
    Define(0, ev_cleanup, 0, [&](CInstance*, CInstance*) { ++cleanups; });
    Define(0, ev_step, 0, [&](CInstance*, CInstance*) { ++steps; });
    ASSERT_TRUE(PatchParents());
    CInstance* i = Spawn(0);
    // Set by hand to stand for an error in the code that ran just before.
    Code_Error_Occured = true;
    Perform_Event(i, i, ev_cleanup, 0);
    EXPECT_EQ(cleanups, 0);
    Perform_Event(i, i, ev_step, 0);  // code that runs without error clears the flag
    Perform_Event(i, i, ev_cleanup, 0);
    EXPECT_EQ(cleanups, 1);
    // Without a room to run in, both entry points must do nothing, so the counts checked below
    // stay at 1.
    g_pRunInstances = nullptr;
    Perform_Event(i, i, ev_step, 0);
    Perform_Event_Object(i, i, 0, ev_cleanup, 0);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(cleanups, 1);
    // Nothing is checked afterwards: with no room and null instances, the call just has to return.
    Perform_Event(nullptr, nullptr, ev_step, 0);
}

TEST_F(EventTest, EventInheritedRunsTheParentOfTheDefiningObject)
{
    // GG <- G <- P <- K: G and GG define step, P and K inherit G's.
    MakeObject(0, -1, "GG");
    MakeObject(1, 0, "G");
    MakeObject(2, 1, "P");
    MakeObject(3, 2, "K");
    std::string order;
    Define(0, ev_step, 0, [&](CInstance*, CInstance*) { order += "GG"; });
    Define(1, ev_step, 0, [&](CInstance* self, CInstance* other) {
        order += "G>";
        // The search starts from the object whose code is running, G, and so finds GG. Starting
        // from the instance's object K would reach P, which answers with G's own event, and G
        // would run again.
        Event_Inherited(self, other);
    });
    ASSERT_TRUE(PatchParents());
    CInstance* k = Spawn(3);
    Perform_Event(k, k, ev_step, 0);
    EXPECT_EQ(order, "G>GG");
    // At the top of the chain there is nothing to inherit.
    Current_Object = 0;
    // GG has no parent, so the call must return without running anything and leave the order as it
    // was.
    Event_Inherited(k, k);
    EXPECT_EQ(order, "G>GG");
}

TEST_F(EventTest, PerformAllSkipsInactiveAndSurvivesSelfRemoval)
{
    MakeObject(0);
    std::vector<int> seen;
    CInstance* removeMe = nullptr;
    Define(0, ev_other, 4, [&](CInstance* self, CInstance* other) {
        EXPECT_EQ(self, other);
        seen.push_back(self->i_id);
        // Takes the running instance off the list being walked; the walk must still go on to the
        // next one.
        if (self == removeMe) room.RemoveActive(self);
        // The third instance asks for a room change in the middle of the walk, so the filter
        // applies from the fourth onwards.
        if (self->i_id == 100002) New_Room = 1;  // the rest runs under the filter
    });
    ASSERT_TRUE(PatchParents());
    CInstance* a = Spawn(0);
    CInstance* b = Spawn(0);
    CInstance* c = Spawn(0);
    CInstance* d = Spawn(0);
    CInstance* e = Spawn(0);
    removeMe = a;
    b->i_flags |= INSTF_DEACTIVATED;
    e->i_flags |= INSTF_PERSISTENT;
    (void)c;
    (void)d;
    // The second instance is deactivated and never seen, which accounts for the gap between 100000
    // and 100002.
    Perform_Event_All(ev_other, 4);
    // d is held back by the room change that c requested; e is persistent and "other" runs.
    EXPECT_EQ(seen, (std::vector<int>{100000, 100002, 100004}));
    seen.clear();
    // The change requested in the first walk is still pending. Being persistent does not help the
    // last instance now, as the whole walk is skipped.
    Perform_Event_All(ev_other, 4);  // pending at entry: nothing
    EXPECT_TRUE(seen.empty());
}

// Only an object that answers the event, itself or through a parent, has its instances run it,
// in the order of the room's list; an event no object answers runs nothing at all.
TEST_F(EventTest, PerformAllRunsTheInstancesWhoseObjectOrParentAnswers)
{
    MakeObject(0);
    MakeObject(1, 0);  // answers through its parent
    MakeObject(2);  // answers nothing
    MakeObject(3);  // its own handler
    std::vector<std::pair<int, int>> seen;  // id, defining object
    // Both handlers log alike; Current_Object tells which of them ran, so an instance of object 1
    // is recorded with 0, its parent.
    Define(0, ev_other, 5, [&](CInstance* self, CInstance*) { seen.push_back({self->i_id, Current_Object}); });
    Define(3, ev_other, 5, [&](CInstance* self, CInstance*) { seen.push_back({self->i_id, Current_Object}); });
    ASSERT_TRUE(PatchParents());
    // Ids follow this order from 100000 up, so 100000 and 100003 belong to the object without a
    // handler. The kinds are interleaved so that a walk going object by object would give a
    // different order.
    const int objects[] = {2, 1, 0, 2, 3, 1};
    for (int o : objects) Spawn(o);
    Perform_Event_All(ev_other, 5);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{100001, 0}, {100002, 0}, {100004, 3}, {100005, 0}}));
    seen.clear();
    // Another number of a type that does have handlers, then a type without any: neither may fall
    // back to the handlers for number 5.
    Perform_Event_All(ev_other, 6);
    Perform_Event_All(ev_step, 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(EventTest, EventNames)
{
    // Object 3 exists so that a collision subtype can be turned into a name; subtype 9 has no
    // object and must give the undefined text.
    MakeObject(3, -1, "oWall");
    // Each row gives the exact long and short text, spaces included. User events start at number
    // 10, so number 25 is User Defined 15. Numbers without a name are listed too, to pin down
    // their fallback texts.
    struct Case {
        int type, subtype;
        const char* full;
        const char* brief;
    } cases[] = {
        {ev_create, 0, "Create Event", "Create"},
        {ev_alarm, 11, "Alarm Event for alarm 11", "Alarm 11"},
        {ev_step, 1, " Step Event1", "BeginStep"},
        {ev_step, 0, " Step Event0", "Step"},
        {ev_collision, 3, " Step EventoWall", "oWall"},
        {ev_collision, 9, " Step Event<undefined>", "<undefined>"},
        {ev_keyboard, 65, "Keyboard Event for A-key Key", "A-key"},
        {ev_keypress, 112, "Key Press Event for F1 Key", "press F1"},
        {ev_keyrelease, 99, "Key Release Event for Keypad-3 Key", "release Keypad-3"},
        {ev_mouse, 37, "Mouse Event for Joystick 2 Button 2", "Joystick 2 Button 2"},
        {ev_mouse, 20, "Mouse Event for <unknown>", "<unknown>"},
        {ev_other, 59, "Other Event: <unknown>", "<unknown>"},
        {ev_other, 64, "Async Event: <unknown>", "<unknown>"},
        {ev_other, 62, "Async Event: HTTP", "HTTP"},
        {ev_other, 25, "Other Event: User Defined 15", "User Defined 15"},
        {ev_draw, 64, "Draw Event", "Draw"},
        {ev_pre_create, 0, "PreCreate Event", "PreCreate"},
        {ev_cleanup, 0, "<Unknown Event>", "<Unknown Event>"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Get_Event_Name(c.type, c.subtype), c.full) << c.type << "/" << c.subtype;
        EXPECT_STREQ(Get_Event_Name_Short(c.type, c.subtype), c.brief) << c.type << "/" << c.subtype;
    }
    // Called directly for a key code without a name, which must still give a printable string.
    EXPECT_STREQ(KeyToStr(200), "<unknown>");
    EXPECT_STREQ(KeyToStr(13), "<Enter>");
}

}  // namespace
