// labels: instance motion
// The instance's note that a move of this walk left it needing nothing more of a move, by which a
// further write of x or y is only stored: after every write that ends what it stands for (the
// previous position stored, the box marked out of date, no part taken in collisions) the note
// must be gone, or a later move would leave the box, the collision lists or the previous
// position behind.
#include <functional>

#include "instance_fixture.h"
#include "instance_rows.h"
#include "runner/instance/instance_move.h"

namespace {

using MoveNote = TwoInstancesTest;

bool NoteTaken(const CInstance* inst) { return inst->i_movenoted == g_PreviousWalk; }

// What a taken note stands for.
bool NoteHolds(const CInstance* inst)
{
    return inst->PreviousStored() && (inst->i_flags & INSTF_BBOX_DIRTY) != 0 && (inst->i_flags & INSTF_COLLIDES) == 0;
}

TEST_F(MoveNote, EveryWriteThatEndsWhatTheNoteStandsForForgetsIt)
{
    auto moveX = [](CInstance* inst, float to) { Instance_MoveAxisTo(inst, &inst->i_x, to); };
    // Once in 2^32 walks the number comes round: here to its first value at once.
    auto wrapToFirst = [] {
        g_PreviousWalk = ~uint32_t(0);
        Instance_AdvancePreviousWalk();
        ASSERT_EQ(g_PreviousWalk, INSTANCE_PREVIOUS_KEPT + 1);
    };
    const struct {
        const char* write;
        std::function<void()> run;
        bool taken;  // a's note, after the write
    } steps[] = {
        {"made", [] {}, false},
        {"moved", [&] { moveX(a, 5); }, true},
        {"moved again", [&] { Instance_MoveAxisTo(a, &a->i_y, 7); }, true},
        {"the box computed", [&] { a->Compute_BoundingBox(false); }, false},
        {"moved after the box", [&] { moveX(a, 6); }, true},
        {"a new walk", [] { Instance_AdvancePreviousWalk(); }, false},
        {"the walk's first move", [&] { moveX(a, 8); }, true},
        {"copied from one whose box is up to date",
         [&] {
             b->Compute_BoundingBox(false);
             a->Assign(b, false);
         },
         false},
        {"moved after the copy", [&] { moveX(a, 9); }, true},
        {"made solid", [&] { SetRow(a, "solid", 1); }, false},
        {"moved while solid", [&] { moveX(a, 10); }, false},
        {"made not solid", [&] { SetRow(a, "solid", 0); }, false},
        {"moved once more", [&] { moveX(a, 11); }, true},
        {"the walks' number wrapped round", wrapToFirst, false},
        {"moved in the first walk", [&] { moveX(a, 12); }, true},
        {"wrapped round to that walk again", wrapToFirst, false},
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(NoteTaken(a), step.taken) << step.write;
        for (const CInstance* inst : {a, b}) {
            if (NoteTaken(inst)) {
                EXPECT_TRUE(NoteHolds(inst)) << step.write << (inst == a ? " a" : " b");
            }
        }
    }
}

}  // namespace
