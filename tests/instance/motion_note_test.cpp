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

// Writes a built-in variable through its row's setter, as the variable interface does.
class MotionNote : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        MakeObject(0);
        inst = Spawn(0);
        other = Spawn(0);
    }
    void TearDown() override
    {
        g_MotionPassCurrent = nullptr;
        InstanceTest::TearDown();
    }

    CInstance* inst = nullptr;
    CInstance* other = nullptr;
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
        Forget(inst);
        inst = Spawn(0);
        if (std::strcmp(c.what, "direction of a moving one") == 0) inst->SetSpeed(1);
        const uint64_t before = g_MotionWrites;
        c.write(inst);
        EXPECT_NE(g_MotionWrites, before) << c.what;
    }
}

TEST_F(MotionNote, TheInstanceThePassIsMovingWritesUnnoted)
{
    for (const SWriteCase& c : Writes()) {
        Forget(inst);
        inst = Spawn(0);
        if (std::strcmp(c.what, "direction of a moving one") == 0) inst->SetSpeed(1);
        g_MotionPassCurrent = inst;
        const uint64_t before = g_MotionWrites;
        c.write(inst);
        EXPECT_EQ(g_MotionWrites, before) << c.what;
        // Another instance written meanwhile is noted.
        other->SetHspeed(other->i_hspeed + 1);
        EXPECT_NE(g_MotionWrites, before) << c.what;
        g_MotionPassCurrent = nullptr;
    }
}

TEST_F(MotionNote, CompiledCodeWritesTheMotionFieldsThroughTheirSetters)
{
    ExpectWrittenThroughSetters({"hspeed", "vspeed", "speed", "direction", "friction", "gravity"});
}

}  // namespace
