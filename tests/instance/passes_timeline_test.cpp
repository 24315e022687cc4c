// labels: passes instance
#include "runner/instance/passes_timeline.h"
#include "tests/instance/passes_fixture.h"

namespace {

// Runs HandleTimeLine one pass at a time and compares a text trace of what happened. SetUp builds
// one timeline with moments at steps 0, 5 and 10, each logging its step and the current event
// number. Runner puts an instance on that timeline, and Passes adds the joined log and the new
// position for each pass, so "[m5@5]6 " means the moment at 5 ran and the position became 6.
class TimelinePass : public PassTest {
protected:
    void SetUp() override
    {
        PassTest::SetUp();
        MakeObject(0);
        TimeLine_Init();
        index = TimeLine_Add();
        CTimeLine* tl = TimeLine_Data(index);
        for (int i = 0; i < 3; ++i) {
            auto* code = new TestCode{[this, i](CInstance*, CInstance*) {
                log.push_back("m" + std::to_string(steps[i]) + "@" + std::to_string(Current_Event_Number));
            }};
            codes.push_back(code);
            tl->AddMoment(steps[i]);
            // steps is ascending, so event i is the moment just added and gets the code that
            // reports steps[i].
            tl->GetEvent(i)->m_code = reinterpret_cast<CCode*>(code);
        }
    }
    void TearDown() override
    {
        TimeLine_Quit();
        PassTest::TearDown();
    }
    CInstance* Runner(float position, float speed, bool loop)
    {
        CInstance* i = Spawn(0, 1);
        SInstancePathState* r = i->PathState();
        r->timelineIndex = index;
        r->timelinePosition = r->timelinePrevPosition = position;
        r->timelineSpeed = speed;
        i->i_flags |= INSTF_TIMELINE_RUNNING | (loop ? uint32_t{INSTF_TIMELINE_LOOP} : 0u);
        return i;
    }
    // What each pass ran, and the position after it.
    std::string Passes(CInstance* inst, int n)
    {
        std::string out;
        for (int k = 0; k < n; ++k) {
            log.clear();
            HandleTimeLine();
            out += "[" + Joined() + "]" + std::to_string(static_cast<int>(inst->i_pathstate->timelinePosition)) + " ";
        }
        return out;
    }
    int32_t steps[3] = {0, 5, 10};
    int index = -1;
};

TEST_F(TimelinePass, MomentsRunAsThePositionPassesThem)
{
    struct Case {
        float position, speed;
        bool loop;
        int passes;
        const char* expect;
    } cases[] = {
        {0, 2, false, 6, "[m0@0]2 []4 [m5@5]6 []8 []10 [m10@10]12 "},
        {0, 2, true, 6, "[m0@0]2 []4 [m5@5]6 []8 []10 [m10@10]0 "},
        {0, 0, false, 2, "[]0 []0 "},
        // Backwards: the moments with steps in (p + s, p], the mirror of the forward range.
        {10, -2, false, 4, "[m10@10]8 []6 [m5@5]4 []2 "},
        {2, -3, true, 2, "[m0@0]10 [m10@10]7 "},
    };
    // Forward passes cover [p, p + s): 8 to 10 runs nothing and 10 to 12 runs m10. When looping,
    // 12 lies past the last step and becomes 0; going backwards, 2 - 3 = -1 becomes 10.
    for (const Case& c : cases) {
        CInstance* inst = Runner(c.position, c.speed, c.loop);
        EXPECT_EQ(Passes(inst, c.passes), c.expect) << c.position << " speed " << c.speed;
        Forget(inst);
    }
}

TEST_F(TimelinePass, ScriptSetPositionRunsTheSkippedMomentsWhenStopped)
{
    CInstance* inst = Runner(0, 0, false);
    inst->i_pathstate->timelinePrevPosition = 0;
    // The range starts at the previous position, so even with speed 0 it is [0, 6), which takes
    // steps 0 and 5 but not 10.
    inst->i_pathstate->timelinePosition = 6;
    EXPECT_EQ(Passes(inst, 1), "[m0@0 m5@5]6 ");
}

// A script moment runs its script through the runner's hook, for the instance, under the
// timeline's pseudo event; a pending room change holds every moment back.
TEST_F(TimelinePass, ScriptMomentsRunTheirScript)
{
    static std::vector<std::string>* s_log = nullptr;
    // The hook's lambda captures nothing, so it reaches this fixture's log through a static
    // pointer, cleared along with the hook before the log goes away.
    s_log = &log;
    g_pfnTimeLineScript = [](int script, CInstance*, CInstance*) {
        s_log->push_back("s" + std::to_string(script) + "@" + std::to_string(Current_Event_Number) + " type " +
                         std::to_string(Current_Event_Type));
    };
    TimeLine_Data(index)->MakeMomentScript(5, 7);
    CInstance* inst = Runner(4, 2, false);
    EXPECT_EQ(Passes(inst, 1), "[s7@5 type 100000]6 ");
    New_Room = 3;
    inst->i_pathstate->timelinePosition = 4;
    // Speed 2 still carries the position from 4 to 6; only the moment at 5 is withheld.
    EXPECT_EQ(Passes(inst, 1), "[]6 ");
    New_Room = ROOM_NONE;
    g_pfnTimeLineScript = nullptr;
    s_log = nullptr;
}

TEST_F(TimelinePass, StoppedOrMissingTimelinesAreSkipped)
{
    CInstance* inst = Runner(0, 1, false);
    inst->i_flags &= ~INSTF_TIMELINE_RUNNING;
    EXPECT_EQ(Passes(inst, 1), "[]0 ");
    inst->i_flags |= INSTF_TIMELINE_RUNNING;
    // No timeline has this index, so the position stays at 0 although the speed is 1.
    inst->i_pathstate->timelineIndex = 99;
    EXPECT_EQ(Passes(inst, 1), "[]0 ");
}

}  // namespace
