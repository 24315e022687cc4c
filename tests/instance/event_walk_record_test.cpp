// labels: instance instances passes
// links: vx_run
// A step walk that finds every instance of its list alive, active, of the object and made before
// the pass runs the next walk's bodies without reading the instances, until something that decides
// those tests is written. Whatever the bodies or the code between walks change, the bodies run
// must be those of the plain walk along the nodes, every instance tested as it is reached. The
// bodies are events of the helper layer, run through the compiled table's pointer or through the
// row each hands over (its body inline in the walk's loop, its stack-trace frame the row's).
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/kvl/kvl.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/error.h"
#include "runner/core/variable_table.h"
#include "runner/instance/active_walk.h"
#include "runner/instance/event_row.h"
#include "runner/run/functions/game_builtins.h"
#include "tests/instance/passes_fixture.h"

namespace {

class EventWalkRecord;
EventWalkRecord* g_test = nullptr;

void BodyOf(int object, CInstance* self);

}  // namespace

KVL_EVENT(walk_record0, Step, 0)
{
    KVL_FRAME();
    BodyOf(0, self);
}
KVL_EVENT(walk_record1, Step, 0)
{
    KVL_FRAME();
    BodyOf(1, self);
}

namespace {

// How the walk runs the bodies.
enum class Bodies { kThroughPointer, kInRows };

const SVXCompiledEntry kBodies[] = {
    {"kvl_Object_walk_record0_Step_0", reinterpret_cast<void*>(&kvl_Object_walk_record0_Step_0)},
    {"kvl_Object_walk_record1_Step_0", reinterpret_cast<void*>(&kvl_Object_walk_record1_Step_0)}};
const SVXCompiledEntry kBodiesInRows[] = {
    {kBodies[0].pName, kBodies[0].pFunc, reinterpret_cast<void*>(Event_RowOf(&kvl_Object_walk_record0_Step_0))},
    {kBodies[1].pName, kBodies[1].pFunc, reinterpret_cast<void*>(Event_RowOf(&kvl_Object_walk_record1_Step_0))}};

// The stack-trace frames on the chain, innermost first.
std::string Chain()
{
    std::string names;
    for (const SVXStackTrace* f = SVXStackTrace::s_pStart; f; f = f->pNext) names += std::string(" ") + f->pName;
    return names.empty() ? " none" : names;
}

constexpr int kInstances = 8;
constexpr int kFrames = 5;

class EventWalkRecord : public PassTest {
public:
    using InstanceTest::instances;
    using InstanceTest::room;
    using InstanceTest::Spawn;

    // Called before each walk (self null) and at each body run, with the frame it is in.
    using Change = std::function<void(EventWalkRecord& t, int frame, CInstance* self)>;

    // What a body sees is part of what it ran with: the nesting, the relative flag it starts with
    // whatever the body before it left, and the stack-trace frames.
    void Ran(int object, CInstance* self)
    {
        ran.push_back(std::to_string(frame) + ":" + std::to_string(object) + ":" + std::to_string(self->i_id - 100000) +
                      " depth " + std::to_string(g_EventDepth) + " relative " +
                      std::to_string(Code_Main_GET_Argument_Relative() ? 1 : 0) + " frames" + Chain());
        if (change) change(*this, frame, self);
    }
    void Uncaught()
    {
        ran.push_back(std::to_string(frame) + ": uncaught at depth " + std::to_string(g_EventDepth) + " frames" +
                      Chain());
    }

    // The instance at `k` in the order made.
    CInstance* At(int k) { return instances[static_cast<size_t>(k)]; }

    bool walkedAgain = false;  // for a change that runs once in each run

protected:
    void SetUp() override
    {
        PassTest::SetUp();
        g_test = this;
        MakeObject(0);
        MakeObject(1);
        for (int o = 0; o < 2; ++o) {
            bodies[o] = new CCode(-1, false);
            bodies[o]->m_pCompiled = how == Bodies::kInRows ? &kBodiesInRows[o] : &kBodies[o];
            CEvent* ev = new CEvent();
            ev->m_owner = o;
            ev->m_code = bodies[o];
            Object_Lookup(o)->AddEvent(ev_step, ev_step_normal, ev);
        }
        Lists();
        for (int k = 0; k < kInstances; ++k) Spawn(0);
        // The bodies are compiled functions run the usual way: the batch's own fast path.
        g_pfnEventCodeRun = Code_Execute;
        savedUncaught = g_pfnEventUncaught;
        g_pfnEventUncaught = [](const VXKVLException&) { g_test->Uncaught(); };
        ran.clear();
        frame = 0;
        change = nullptr;
    }
    void TearDown() override
    {
        g_pfnEventUncaught = savedUncaught;
        PassTest::TearDown();
        for (CCode*& c : bodies) {
            delete c;
            c = nullptr;
        }
        g_test = nullptr;
    }

    void Fresh()
    {
        TearDown();
        room = SRoomInstances();
        SetUp();
    }

    // Along the nodes, as the walk did before it had arrays or records.
    void PlainStep()
    {
        uint64_t pass = Pass_TakeValue();
        for (int n = 0; n < obj_numb_event[ev_step][ev_step_normal]; ++n) {
            CObjectKV* obj = Object_Lookup(obj_has_event[ev_step][ev_step_normal].items[n]);
            for (SInstanceNode* node = obj->m_Instances.head; node;) {
                SInstanceNode* next = node->next;
                CInstance* inst = node->inst;
                if (inst && inst->IsActive() && inst->i_createcounter <= pass)
                    Perform_Event(inst, inst, ev_step, ev_step_normal);
                node = next;
            }
        }
    }

    std::vector<std::string> Run(const Change& c, bool plain, Bodies bodiesRun = Bodies::kThroughPointer)
    {
        how = bodiesRun;
        Fresh();
        change = c;
        for (frame = 0; frame < kFrames; ++frame) {
            if (change) change(*this, frame, nullptr);
            if (plain) PlainStep();
            else HandleStep(ev_step_normal);
        }
        change = nullptr;
        New_Room = ROOM_NONE;
        return ran;
    }

    Bodies how = Bodies::kThroughPointer;
    CCode* bodies[2] = {nullptr, nullptr};
    void (*savedUncaught)(const VXKVLException&) = nullptr;
    std::vector<std::string> ran;
    int frame = 0;
    Change change;
};

void BodyOf(int object, CInstance* self) { g_test->Ran(object, self); }

// A change made by the body of instance `by` on frame `when`.
EventWalkRecord::Change InBody(int when, int by, std::function<void(EventWalkRecord&)> what)
{
    return [=](EventWalkRecord& t, int frame, CInstance* self) {
        if (frame == when && self == t.At(by)) what(t);
    };
}

// A change made before the walk of frame `when`.
EventWalkRecord::Change Before(int when, std::function<void(EventWalkRecord&)> what)
{
    return [=](EventWalkRecord& t, int frame, CInstance* self) {
        if (frame == when && !self) what(t);
    };
}

TEST_F(EventWalkRecord, BodiesRunAreThoseOfThePlainWalk)
{
    // Frame 0 finds no record and notes the list before its walk; most changes come on later
    // frames, once walks trust the record.
    struct {
        const char* what;
        Change change;
    } cases[] = {
        {"nothing changes", nullptr},
        {"an earlier body destroys a later instance",
         InBody(2, 1, [](EventWalkRecord& t) { Command_Destroy(t.At(4)); })},
        {"an earlier body destroys a later instance without events",
         InBody(2, 0,
                [](EventWalkRecord& t) {
                    RValue args[2] = {MakeReal(t.At(7)->i_id), MakeBool(false)};
                    VXKVL_instance_destroy(t.At(0), t.At(0), 2, args);
                })},
        {"a body destroys an earlier instance", InBody(2, 5, [](EventWalkRecord& t) { Command_Destroy(t.At(2)); })},
        {"a body destroys its own instance", InBody(2, 3, [](EventWalkRecord& t) { Command_Destroy(t.At(3)); })},
        {"an earlier body deactivates a later instance",
         InBody(2, 0, [](EventWalkRecord& t) { t.At(6)->Deactivate(); })},
        {"a later instance deactivated, then activated on the next frame",
         [](EventWalkRecord& t, int frame, CInstance* self) {
             if (frame == 2 && self == t.At(1)) t.At(2)->Deactivate();
             if (frame == 3 && self == t.At(0)) t.At(2)->Activate();
         }},
        {"a later instance changes object",
         InBody(2, 1, [](EventWalkRecord& t) { Command_Change(t.At(5), 1, false); })},
        {"a body changes its own object", InBody(2, 4, [](EventWalkRecord& t) { Command_Change(t.At(4), 1, false); })},
        {"an instance made during the pass", InBody(2, 2, [](EventWalkRecord& t) { t.Spawn(0); })},
        {"an instance made during a pass, a later one destroyed the pass after",
         [](EventWalkRecord& t, int frame, CInstance* self) {
             if (frame == 1 && self == t.At(0)) t.Spawn(0);
             if (frame == 3 && self == t.At(1)) Command_Destroy(t.At(7));
         }},
        {"a later instance leaves the list",
         InBody(2, 2, [](EventWalkRecord& t) { Object_Lookup(0)->m_Instances.Remove(t.At(6)); })},
        {"a room change starts", InBody(2, 3, [](EventWalkRecord&) { New_Room = 0; })},
        {"a room change starts in the first walk", InBody(0, 2, [](EventWalkRecord&) { New_Room = 0; })},
        {"a room change starts and is called off", InBody(2, 3,
                                                          [](EventWalkRecord&) {
                                                              New_Room = 0;
                                                              New_Room = ROOM_NONE;
                                                          })},
        {"a body throws", InBody(2, 3, [](EventWalkRecord&) { throw VXKVLException("thrown"); })},
        {"every body of a frame throws",
         [](EventWalkRecord&, int frame, CInstance* self) {
             if (frame == 3 && self) throw VXKVLException("thrown");
         }},
        {"a body throws and destroys a later instance", InBody(1, 2,
                                                               [](EventWalkRecord& t) {
                                                                   Command_Destroy(t.At(6));
                                                                   throw VXKVLException("thrown");
                                                               })},
        {"a body sets the relative flag", InBody(2, 4, [](EventWalkRecord&) { Code_Main_SET_Argument_Relative(1); })},
        {"deactivated between walks", Before(2, [](EventWalkRecord& t) { t.At(3)->SetDeactivated(true); })},
        {"destroyed between walks", Before(3, [](EventWalkRecord& t) { Command_Destroy(t.At(0)); })},
        {"changed object between walks", Before(2, [](EventWalkRecord& t) { Command_Change(t.At(7), 1, false); })},
        {"a body leaves the room", InBody(2, 3, [](EventWalkRecord&) { Instance_SetRunInstances(nullptr); })},
        // The inner walk takes the list's copy again while the outer one is in it.
        {"a body makes an instance and walks the list again",
         [](EventWalkRecord& t, int frame, CInstance* self) {
             if (!self) t.walkedAgain = false;
             if (frame != 2 || self != t.At(2) || t.walkedAgain) return;
             t.walkedAgain = true;
             t.Spawn(0);
             HandleStep(ev_step_normal);
         }},
    };
    for (const auto& c : cases) {
        Change change = c.change;
        // A room change lasts the frame it starts in.
        Change withRoom = [change](EventWalkRecord& t, int frame, CInstance* self) {
            if (!self) {
                New_Room = ROOM_NONE;
                Instance_SetRunInstances(&t.room);
            }
            if (change) change(t, frame, self);
        };
        // The bodies' copy for an instance read in place, and the one for any other self.
        for (const bool marked : {true, false}) {
            const bool wasMarked = g_instanceFieldsMarked;
            g_instanceFieldsMarked = marked;
            std::vector<std::string> plain = Run(withRoom, true);
            for (const Bodies how : {Bodies::kThroughPointer, Bodies::kInRows}) {
                std::vector<std::string> walked = Run(withRoom, false, how);
                const std::string what = std::string(c.what) + (how == Bodies::kInRows ? ", in rows" : "") +
                                         (marked ? "" : ", fields not marked");
                EXPECT_EQ(walked, plain) << what;
                EXPECT_EQ(g_EventDepth, 0) << what;
                EXPECT_EQ(Chain(), " none") << what;
            }
            g_instanceFieldsMarked = wasMarked;
            EXPECT_GT(plain.size(), static_cast<size_t>(kInstances)) << c.what;
        }
    }
}

TEST_F(EventWalkRecord, EachEventHandsOverItsRow)
{
    EXPECT_NE(Event_RowOf(&kvl_Object_walk_record0_Step_0), nullptr);
    EXPECT_NE(Event_RowOf(&kvl_Object_walk_record0_Step_0), Event_RowOf(&kvl_Object_walk_record1_Step_0));
    EXPECT_EQ(Event_RowOf([](CInstance*, CInstance*) {}), nullptr);
}

// The record is what lets a walk pass over the instance tests: a write to the tests' fields that
// is not counted is not seen by a walk that trusts it, and once counted it is.
TEST_F(EventWalkRecord, AWalkTrustsItsRecordUntilALifeWriteIsCounted)
{
    for (frame = 0; frame < 2; ++frame) HandleStep(ev_step_normal);
    ASSERT_EQ(ran.size(), 2u * kInstances);
    ran.clear();
    At(3)->i_flags |= INSTF_DEACTIVATED;  // behind the counter's back
    HandleStep(ev_step_normal);
    EXPECT_EQ(ran.size(), static_cast<size_t>(kInstances));
    ran.clear();
    Instance_NoteLife();
    HandleStep(ev_step_normal);
    EXPECT_EQ(ran.size(), static_cast<size_t>(kInstances - 1));
}

// An uncaught-exception handler that does not return (one that ends the game may leave by an
// exception of its own): the walks leave the nesting as they found it.
TEST_F(EventWalkRecord, AHandlerThatThrowsLeavesTheNestingAsItWas)
{
    for (const Bodies bodiesRun : {Bodies::kThroughPointer, Bodies::kInRows}) {
        how = bodiesRun;
        Fresh();
        for (frame = 0; frame < 2; ++frame) HandleStep(ev_step_normal);  // the record now holds
        change = InBody(2, 3, [](EventWalkRecord&) { throw VXKVLException("thrown"); });
        g_pfnEventUncaught = [](const VXKVLException&) { throw std::runtime_error("handler"); };
        EXPECT_THROW(HandleStep(ev_step_normal), std::runtime_error);
        EXPECT_EQ(g_EventDepth, 0);
        EXPECT_EQ(Chain(), " none");
        change = nullptr;
        ran.clear();
        ++frame;
        HandleStep(ev_step_normal);
        EXPECT_EQ(ran.size(), static_cast<size_t>(kInstances));
        EXPECT_EQ(ran.front(), "3:0:0 depth 1 relative 0 frames kvl_Object_walk_record0_Step_0");
    }
}

}  // namespace
