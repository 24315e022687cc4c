// labels: instance motion
// The instance's own mark of having friction or gravity, by which the motion pass tells a plain
// mover without reading either: after every write of them it must say whether one is not zero,
// or the pass would skip the forces of a marked-off instance, or take the slow way for nothing.
#include <cmath>
#include <functional>
#include <vector>

#include "instance_fixture.h"
#include "instance_rows.h"
#include "runner/instance/instance_move.h"

namespace {

using ForcesFlag = TwoInstancesTest;

bool Marked(const CInstance* inst) { return (inst->i_flags & INSTF_FORCES) != 0; }

TEST_F(ForcesFlag, EveryWriteOfFrictionOrGravityKeepsTheMarkInStep)
{
    const struct {
        const char* write;
        std::function<void()> run;
        bool a, b;
    } steps[] = {
        {"made", [] {}, false, false},
        {"friction row 0.5", [&] { SetRow(a, "friction", 0.5); }, true, false},
        {"gravity row 1 on the other", [&] { SetRow(b, "gravity", 1); }, true, true},
        {"friction row 0", [&] { SetRow(a, "friction", 0); }, false, true},
        {"friction row negative zero", [&] { SetRow(a, "friction", -0.0); }, false, true},
        {"gravity row not a number", [&] { SetRow(a, "gravity", std::nan("")); }, true, true},
        {"gravity written 0 with friction still on", [&] {
             b->SetFriction(0.25f);
             b->SetGravity(0.0f);
         },
         true, true},
        {"copied from one with friction", [&] {
             SetRow(a, "gravity", 0);
             a->Assign(b, false);
         },
         true, true},
        {"friction taken off the copy", [&] { a->SetFriction(0.0f); }, false, true},
        {"copied from one without", [&] { b->Assign(a, false); }, false, false},
    };
    for (const auto& step : steps) {
        step.run();
        for (const CInstance* inst : {a, b}) {
            const bool forces = inst->i_friction != 0.0f || inst->i_gravity != 0.0f;
            EXPECT_EQ(Marked(inst), forces) << step.write << (inst == a ? " a" : " b");
        }
        EXPECT_EQ(Marked(a), step.a) << step.write;
        EXPECT_EQ(Marked(b), step.b) << step.write;
    }
}

}  // namespace
