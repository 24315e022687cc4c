// labels: passes instance
#include "runner/instance/passes_timeline.h"
#include "tests/instance/passes_fixture.h"

namespace {

class TimelinePass : public PassTest {
protected:
    void SetUp() override
    {
        PassTest::SetUp();
        MakeObject(0);
        for (int i = 0; i < 3; ++i) {
            auto* code = new TestCode{[this, i](CInstance*, CInstance*) {
                log.push_back("m" + std::to_string(steps[i]) + "@" + std::to_string(Current_Event_Number));
            }};
            codes.push_back(code);
            events[i].m_code = reinterpret_cast<CCode*>(code);
            eventPtrs[i] = &events[i];
        }
        tl.m_count = 3;
        tl.m_steps = steps;
        tl.m_events = eventPtrs;
        index = TimeLine_AddLeast(&tl);
    }
    void TearDown() override
    {
        TimeLine_ClearLeast();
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
    CEvent events[3];
    CEvent* eventPtrs[3];
    CTimeLine tl;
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
    inst->i_pathstate->timelinePosition = 6;
    EXPECT_EQ(Passes(inst, 1), "[m0@0 m5@5]6 ");
}

TEST_F(TimelinePass, StoppedOrMissingTimelinesAreSkipped)
{
    CInstance* inst = Runner(0, 1, false);
    inst->i_flags &= ~INSTF_TIMELINE_RUNNING;
    EXPECT_EQ(Passes(inst, 1), "[]0 ");
    inst->i_flags |= INSTF_TIMELINE_RUNNING;
    inst->i_pathstate->timelineIndex = 99;
    EXPECT_EQ(Passes(inst, 1), "[]0 ");
}

}  // namespace
