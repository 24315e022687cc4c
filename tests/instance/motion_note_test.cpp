// labels: instance motion
// The motion pass passes over the instances it found standing while no write that may set one
// moving has been noted. Each way such a write can happen must be noted, the instance the pass
// is moving excepted, or a standing instance given a speed would never move.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "instance_fixture.h"
#include "instance_rows.h"
#include "runner/core/value.h"
#include "runner/core/variable_table.h"
#include "runner/instance/instance_variables.h"

namespace {

// Writes a built-in variable through its row's setter, as the variable interface does: `a` is the
// instance written, `b` another one of the same object.
class MotionNote : public TwoInstancesTest {
protected:
    void TearDown() override
    {
        g_MotionPassCurrent = nullptr;
        TwoInstancesTest::TearDown();
    }
};

struct SWriteCase {
    const char* what;
    std::function<void(CInstance* target)> write;
};

const std::vector<SWriteCase>& Writes()
{
    static const std::vector<SWriteCase> cases = {
        {"hspeed", [](CInstance* t) { t->SetHspeed(2); }},
        {"vspeed", [](CInstance* t) { t->SetVspeed(-1); }},
        {"speed", [](CInstance* t) { t->SetSpeed(3); }},
        {"direction of a moving one", [](CInstance* t) { t->SetDirection(90); }},
        {"a push", [](CInstance* t) { t->AddTo_Speed(45, 1); }},
        {"the friction row", [](CInstance* t) { SetRow(t, "friction", 0.5); }},
        {"the gravity row", [](CInstance* t) { SetRow(t, "gravity", 0.25); }},
        {"the hspeed row", [](CInstance* t) { SetRow(t, "hspeed", 4); }},
        {"a path record", [](CInstance* t) { t->PathState(); }},
    };
    return cases;
}

TEST_F(MotionNote, EveryWriteThatMaySetAnInstanceMovingIsNoted)
{
    for (const SWriteCase& c : Writes()) {
        Forget(a);
        a = Spawn(0);
        if (std::strcmp(c.what, "direction of a moving one") == 0) a->SetSpeed(1);
        const uint64_t before = g_MotionWrites;
        c.write(a);
        EXPECT_NE(g_MotionWrites, before) << c.what;
    }
}

TEST_F(MotionNote, TheInstanceThePassIsMovingWritesUnnoted)
{
    for (const SWriteCase& c : Writes()) {
        Forget(a);
        a = Spawn(0);
        if (std::strcmp(c.what, "direction of a moving one") == 0) a->SetSpeed(1);
        g_MotionPassCurrent = a;
        const uint64_t before = g_MotionWrites;
        c.write(a);
        EXPECT_EQ(g_MotionWrites, before) << c.what;
        // Another instance written meanwhile is noted.
        b->SetHspeed(b->i_hspeed + 1);
        EXPECT_NE(g_MotionWrites, before) << c.what;
        g_MotionPassCurrent = nullptr;
    }
}

TEST_F(MotionNote, CompiledCodeWritesTheMotionFieldsThroughTheirSetters)
{
    ExpectWrittenThroughSetters({"hspeed", "vspeed", "speed", "direction", "friction", "gravity"});
}

}  // namespace
